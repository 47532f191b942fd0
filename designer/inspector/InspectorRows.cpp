/*
 * Fills an object inspector's property grids from the model. Rows are keyed by caret-separated
 * paths, so a child row such as "Fields^Name" sits under its parent "Fields", and each helper adds
 * parent rows before their children. Connector and transformer nodes share the configuration rows,
 * which read the numbered "sysConfigParamName<n>" parameters together with their display, value,
 * size and allow entries under the same n. The pictures set on rows tell later code, such as drag
 * start, what kind of item a row is.
 */
#include "designer/inspector/InspectorRows.h"

#include "designer/inspector/UIObjectInspector.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTextObject.h"
#include "model/OBJTransformer.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "model/SocketMsg.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/PropertyGrid.h"

#include <string>
#include <vector>

namespace
{

const char *const HiddenValue = "*********";

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

std::string trimmed(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // Only spaces are trimmed; a text of nothing but spaces gives an empty string.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The name of the parameter held under code, or null when there is none.
const std::string *paramName(const TServletParamCollection &params, const std::string &code)
{
    const TServletParam *param = params.find(code);
    // Values and flags are read as the name of the parameter stored under their code.
    return param ? &param->getName() : nullptr;
}

template <class Catalogue> std::vector<std::string> displayNames(const Catalogue *catalogue)
{
    std::vector<std::string> names;
    // A null catalogue gives no choices.
    if (catalogue)
        for (const auto &[code, entry] : *catalogue)
            names.push_back(entry->getServletDisplayName());
    return names;
}

void addBusinessObjectRows(PropertyGrid &grid, const TBusinessObject &businessObject)
{
    grid.addRow("Fields", PropertyKind::Complex, "<Fields>");
    for (const auto &[code, field] : businessObject.getFields()) {
        // A field whose path is taken already gets no row and no picture; otherwise an empty value
        // picks the picture of a field without a value.
        if (PropertyItem *row
            = grid.addRow("Fields^" + field->getName(), PropertyKind::String, field->getValue()))
            row->setPicture(field->getValue().empty() ? TfrmObjectInspector::FieldWithoutValue
                                                      : TfrmObjectInspector::FieldWithValue);
    }
    grid.addRow("Object Code", PropertyKind::Complex, "<Object Code>");
    grid.addRow("Persistence Rules", PropertyKind::Complex, "<Persistence Rules>");
}

void addItemRow(PropertyGrid &grid, const std::string &path, const std::string &name, int picture)
{
    // The row's value is the name in angle brackets, for example "<Id>" under the path
    // "Objects^Order^Id".
    if (PropertyItem *row = grid.addRow(path + "^" + name, PropertyKind::Complex, "<" + name + ">"))
        row->setPicture(picture);
}

} // namespace

void addNameRows(PropertyGrid &grid, const TConnectableObject &node)
{
    grid.addRow("Object Name", PropertyKind::String, node.getName());
    if (auto *note = dynamic_cast<const TTextObject *>(&node)) {
        std::string text = note->getLines().text();
        // The last two characters are dropped; a text shorter than two characters is kept whole.
        if (text.size() >= 2)
            text.resize(text.size() - 2);
        grid.addRow("Text", PropertyKind::Complex, text);
    } else if (auto *businessObject = dynamic_cast<const TBusinessObject *>(&node)) {
        addBusinessObjectRows(grid, *businessObject);
    } else if (dynamic_cast<const TConditionalObject *>(&node)) {
        grid.addRow("Statement Code", PropertyKind::Complex, "<Statement Code>");
    }
}

void addConnectorRows(PropertyGrid &grid, const TConnector &connector)
{
    if (PropertyItem *row
        = grid.addRow("Connector", PropertyKind::Combo, connector.getServletDisplayName()))
        row->setChoices(displayNames(ConnectorCollection()));
    addConfigurationRows(grid, connector.getParams(), nullptr);
    grid.addRow("Data Model", PropertyKind::Complex, "<Data Model>");
    grid.addRow("Objects", PropertyKind::Complex, "<Connector Objects>");
    for (const auto &[code, object] : connector.getConnectorObjects()) {
        const std::string objectPath = "Objects^" + object->getName();
        grid.addRow(objectPath, PropertyKind::Complex, "<" + object->getName() + ">");
        for (const auto &[fieldCode, field] : object->getFields())
            addItemRow(
                grid, objectPath, field->getName(), TfrmObjectInspector::ConnectorObjectField);
        for (const auto &[methodCode, method] : object->getMethods())
            addItemRow(grid, objectPath, method->getName(), TfrmObjectInspector::Method);
    }
}

void addTransformerChoiceRow(PropertyGrid &grid, const TTransformer &transformer)
{
    if (PropertyItem *row
        = grid.addRow("Transformer", PropertyKind::Combo, transformer.getServletDisplayName()))
        row->setChoices(displayNames(TransformerCollection()));
}

void addConfigurationRows(
    PropertyGrid &grid, const TServletParamCollection &params, const SocketMsg *transformerValues)
{
    for (const auto &[code, param] : params) {
        // Blank names and codes outside the sysConfigParamName family give no row.
        if (trimmed(param->getName()).empty() || !contains(code, "sysConfigParamName"))
            continue;
        // Position 18 is just past "sysConfigParamName", so "sysConfigParamName12" gives n "12";
        // at most four characters are taken.
        const std::string n = code.substr(std::min<std::size_t>(code.size(), 18), 4);
        const std::string *display = paramName(params, "sysParamDisplay" + n);
        // The value is hidden only when the display flag is exactly "False"; a missing flag shows
        // it.
        const bool hidden = display && *display == "False";
        std::string value;
        if (transformerValues) {
            // Transformer rows take the server's value unmasked, though a hidden row still gets
            // the password character.
            value = transformerValues->value("sysConfigParamValue" + n);
        } else if (const std::string *stored = paramName(params, "sysParamValue" + n)) {
            value = *stored;
            // An empty stored value stays empty, so a hidden row still shows that nothing is set.
            if (!value.empty() && hidden)
                value = HiddenValue;
        }
        PropertyItem *row = grid.addRow(param->getName(), PropertyKind::String, value);
        if (!row)
            continue;
        row->setUserBool(true);
        if (hidden)
            row->setPasswordChar('*');
        if (const std::string *size = paramName(params, "sysParamSize" + n)) {
            bool whole = false;
            const int length = toQString(*size).toInt(&whole);
            // A size of "40" limits input to 40 characters; a size that is not a whole number
            // limits it to 255.
            row->setMaxLength(whole ? length : 255);
        }
        if (const std::string *allow = paramName(params, "sysParamAllow" + n))
            row->setRegExpression(*allow);
    }
}

void addMethodRows(PropertyGrid &grid, const TTransformer &transformer)
{
    grid.addRow("Methods", PropertyKind::Complex, "<Methods>");
    for (const auto &[code, method] : transformer.getMethods())
        addItemRow(grid, "Methods", method->getName(), TfrmObjectInspector::Method);
}

void addDesignTimeRows(PropertyGrid &grid, const TConnectableObject *node)
{
    // The grid is cleared even without a node, so a null node leaves it empty.
    grid.clearRows();
    if (!node)
        return;
    grid.addRow("Height", PropertyKind::Integer, std::to_string(node->getHeight()));
    grid.addRow("Left", PropertyKind::Integer, std::to_string(node->getLeft()));
    grid.addRow("Top", PropertyKind::Integer, std::to_string(node->getTop()));
    grid.addRow("Width", PropertyKind::Integer, std::to_string(node->getWidth()));
}
