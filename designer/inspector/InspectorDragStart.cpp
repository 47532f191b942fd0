/*
 * Turns the row a drag starts on into a drag payload, chosen by the kind of node inspected and by
 * the row's caret-separated path. Business object rows always give a field payload. Connector rows
 * give one only when the path names an existing connector object, and give a field or method only
 * when the row's picture says so and the item is found.
 */
#include "designer/inspector/InspectorDragStart.h"

#include "designer/inspector/UIObjectInspector.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "widgets/PropertyGrid.h"

#include <string>

namespace
{

// The path without its first part: a field row gives the field's name, a top-level row its
// own name.
TBusinessObjectFieldDragObject businessObjectField(
    TBusinessObject &businessObject, const std::string &path)
{
    // For "^Fields^Id" the first cut leaves "Fields^Id" and the erase leaves "Id"; a path without
    // a leading caret, "Fields^Id", already gives "Id" at the first cut.
    std::string name = path.substr(path.find('^') + 1);
    name.erase(0, name.find('^') == std::string::npos ? 0 : name.find('^') + 1);
    return { name, &businessObject };
}

std::optional<DragObject> connectorItem(TConnector &connector, const PropertyItem &row)
{
    // "^Objects^" is nine characters; what follows names the object and maybe its item.
    const std::string &path = row.path();
    const std::string rest = path.size() > 9 ? path.substr(9) : std::string();
    const std::size_t cut = rest.find('^');
    // With no caret left, cut is npos and the whole rest names the object.
    TConnectorObject *object = connector.getConnectorObjects().find(rest.substr(0, cut));
    if (!object)
        return std::nullopt;
    if (cut == std::string::npos)
        return TConnectorObjectDragObject { &connector, object };
    const std::string item = rest.substr(cut + 1);
    if (row.picture() == TfrmObjectInspector::ConnectorObjectField)
        if (TConnectorObjectField *field = object->getFields().find(item))
            return TConnectorObjectFieldDragObject { field, object, &connector };
    if (row.picture() == TfrmObjectInspector::Method)
        if (TServletMethod *method = object->getMethods().find(item))
            return TServletMethodDragObject { method, object, &connector };
    return std::nullopt;
}

} // namespace

std::optional<DragObject> dragObjectOfRow(TPersistentEx *inspected, const PropertyItem &row)
{
    if (auto *businessObject = dynamic_cast<TBusinessObject *>(inspected))
        return businessObjectField(*businessObject, row.path());
    if (auto *connector = dynamic_cast<TConnector *>(inspected))
        return connectorItem(*connector, row);
    return std::nullopt;
}
