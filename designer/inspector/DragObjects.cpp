/*
 * Builds the "Node.Object.Item" reference text of dragged fields and methods, and wraps a drag
 * payload in mime data under its own MIME type so the receiving side can recover it.
 */
#include "designer/inspector/DragObjects.h"

#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"

namespace
{

std::string reference(
    const TConnector *connector, const TConnectorObject *object, const std::string &item)
{
    // A null connector or object leaves its part empty but keeps both dots: a field "Id" under
    // object "Order" with no connector gives ".Order.Id".
    std::string text = connector ? connector->getName() : std::string();
    text += '.';
    if (object)
        text += object->getName();
    text += '.';
    text += item;
    return text;
}

} // namespace

std::string referenceText(const TConnectorObjectFieldDragObject &drag)
{
    return reference(
        drag.connector, drag.connectorObject, drag.field ? drag.field->getName() : std::string());
}

std::string referenceText(const TServletMethodDragObject &drag)
{
    return reference(
        drag.connector, drag.connectorObject, drag.method ? drag.method->getName() : std::string());
}

QString DragObjectMimeData::mimeType()
{
    return QStringLiteral("application/x-orvanel-drag-object");
}

DragObjectMimeData::DragObjectMimeData(DragObject dragObject)
    : m_dragObject(std::move(dragObject))
{
    // The format is only a marker: the payload itself never leaves the program.
    setData(mimeType(), QByteArray());
}

std::optional<DragObject> dragObjectOf(const QMimeData *data)
{
    // Any other mime data, such as a drop from another program, fails the cast and yields nothing.
    const auto *payload = qobject_cast<const DragObjectMimeData *>(data);
    if (!payload)
        return std::nullopt;
    return payload->dragObject();
}
