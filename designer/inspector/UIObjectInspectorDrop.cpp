// TfrmObjectInspector's drop handling: a connector object's field dragged over a business
// object's inspector opens the "Fields" row and is taken by a field row, whose field then holds
// the reference and whose business object is linked with the connector. A drop lets window
// messages run, so each step checks that the inspector still exists.

#include "designer/inspector/UIObjectInspector.h"

#include "designer/common/DesignerMessages.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/Objbusinessobjectfield.h"
#include "model/TransactionLinks.h"
#include "widgets/PropertyGrid.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QScopedValueRollback>

namespace
{

constexpr RgbColor Red { 255, 0, 0 };

void pumpWindowMessages()
{
    QCoreApplication::processEvents();
}

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

bool TfrmObjectInspector::filterDrag(bool fromEditor, QWidget *widget, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *dropEvent = static_cast<QDropEvent *>(event);
    const std::optional<DragObject> drag = dragObjectOf(dropEvent->mimeData());
    if (!drag) {
        dropEvent->ignore();
        return true;
    }
    if (type == QEvent::DragEnter) {
        // Qt sends no moves to a widget that refused a drag's entry, and a drag coming in over
        // another row may still reach a field row: the entry is taken, and each move (the
        // first follows at once) decides by the row under the mouse.
        dropEvent->setDropAction(Qt::CopyAction);
        dropEvent->accept();
        return true;
    }
    const QPoint point = widget->mapTo(rmInspector1->viewport(), dropEvent->position().toPoint());
    QPointer<TfrmObjectInspector> self(this);
    if (type == QEvent::Drop) {
        rmInspector1DragDrop(fromEditor, point, *drag);
        if (self)
            dropEvent->acceptProposedAction();
        return true;
    }
    const bool accepted = rmInspector1DragOver(fromEditor, point, *drag);
    if (!self)
        return true;
    dropEvent->setDropAction(Qt::CopyAction);
    dropEvent->setAccepted(accepted);
    return true;
}

bool TfrmObjectInspector::rmInspector1DragOver(
    bool fromEditor, QPoint point, const DragObject &drag)
{
    if (dragOverBusy)
        return false;
    QPointer<TfrmObjectInspector> self(this);
    if (fromEditor) {
        PropertyItem *current = rmInspector1->currentRow();
        return current && contains(current->path(), "Fields^");
    }
    if (!dynamic_cast<TBusinessObject *>(m_inspectedObject)
        || !std::holds_alternative<TConnectorObjectFieldDragObject>(drag))
        return false;
    auto *row = static_cast<PropertyItem *>(rmInspector1->itemAt(point));
    if (!row)
        return false;
    const QScopedValueRollback<bool> busy(dragOverBusy, true);
    rmInspector1->setCurrentRow(row);
    pumpWindowMessages();
    if (!self || rmInspector1->currentRow() != row)
        return false;
    if (!contains(row->path(), "Fields"))
        return false;
    if (contains(row->path(), "Fields^"))
        return true;
    row->setExpanded(true);
    pumpWindowMessages();
    return false;
}

void TfrmObjectInspector::rmInspector1DragDrop(bool, QPoint point, const DragObject &drag)
{
    if (!dynamic_cast<TBusinessObject *>(m_inspectedObject))
        return;
    QPointer<TfrmObjectInspector> self(this);
    if (const auto *field = std::get_if<TConnectorObjectFieldDragObject>(&drag)) {
        if (auto *row = static_cast<PropertyItem *>(rmInspector1->itemAt(point))) {
            rmInspector1->setCurrentRow(row);
            pumpWindowMessages();
            if (!self)
                return;
            if (rmInspector1->currentRow() == row)
                dropField(*row, *field);
        }
    }
    if (self && m_services.regenerateScript)
        m_services.regenerateScript();
}

// Only a field row of a field that exists takes the reference; the connector is the one the
// drag carries (a connector object read from a file knows no owner).
void TfrmObjectInspector::dropField(PropertyItem &row, const TConnectorObjectFieldDragObject &drag)
{
    auto &businessObject = static_cast<TBusinessObject &>(*m_inspectedObject);
    const std::size_t second = row.path().find('^', 1);
    if (!contains(row.path(), "Fields^") || second == std::string::npos || !drag.connector)
        return;
    TBusinessObjectField *field
        = businessObject.getFields().findByName(row.path().substr(second + 1));
    if (!field)
        return;
    const std::string reference = referenceText(drag);
    rmInspector1->setRowValue(row, reference);
    field->setValue(reference);
    row.setPicture(reference.empty() ? FieldWithoutValue : FieldWithValue);
    bind(businessObject, *drag.connector);
}

// Links the business object with the connector, or recolours the links it has: lime when
// every field has a value, red otherwise.
void TfrmObjectInspector::bind(TBusinessObject &businessObject, TConnector &connector)
{
    bool anySet = false;
    RgbColor colour = fieldValuesColor(businessObject, anySet);
    if (businessObject.getConnections().findByName(connector.getName())) {
        for (const auto &[code, connection] : businessObject.getConnections()) {
            if (connection->getDirection() == TConnection::Forward && !anySet)
                colour = Red;
            if (connection->getColor() == colour)
                continue;
            connection->setColor(colour);
            if (TConnection *back
                = connector.getConnections().findByName(businessObject.getName())) {
                back->setColor(colour);
                sendMessage(m_owner, WM_REBUILDCONNECTIONS);
            }
        }
        return;
    }
    if (TConnection *forward = makeLink(connector, businessObject, false)) {
        forward->setColor(colour);
        if (TConnection *reverse = pairedConnection(*forward))
            reverse->setColor(colour);
    }
    sendMessage(m_owner, WM_REBUILDCONNECTIONS);
}
