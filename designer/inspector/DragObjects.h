#pragma once

// What the object inspector lets the user drag: a business object's field, a connector
// object, a connector object's field, or a method, each as pointers into the model (none
// owned; the objects must outlive the drag, which lasts one mouse gesture). A receiver tells
// the kinds apart by which alternative the payload holds.
//
// Within Qt's drag and drop a payload travels inside DragObjectMimeData, under a MIME type of
// its own, so a drag from another program is never taken for one of these.

#include <QMimeData>

#include <optional>
#include <string>
#include <variant>

class TBusinessObject;
class TConnector;
class TConnectorObject;
class TConnectorObjectField;
class TServletMethod;

struct TBusinessObjectFieldDragObject {
    std::string fieldName; // the dragged row's name
    TBusinessObject *businessObject = nullptr;
};

struct TConnectorObjectDragObject {
    TConnector *connector = nullptr; // the inspected connector node
    TConnectorObject *connectorObject = nullptr;
};

struct TConnectorObjectFieldDragObject {
    TConnectorObjectField *field = nullptr;
    TConnectorObject *connectorObject = nullptr;
    TConnector *connector = nullptr; // the inspected connector node
};

struct TServletMethodDragObject {
    TServletMethod *method = nullptr;
    TConnectorObject *connectorObject = nullptr;
    TConnector *connector = nullptr; // the inspected connector node
};

using DragObject = std::variant<TBusinessObjectFieldDragObject, TConnectorObjectDragObject,
    TConnectorObjectFieldDragObject, TServletMethodDragObject>;

// "Node.Object.Item": the connector's name, the connector object's name and the field's or
// method's name, as a script refers to them.
std::string referenceText(const TConnectorObjectFieldDragObject &drag);
std::string referenceText(const TServletMethodDragObject &drag);

class DragObjectMimeData : public QMimeData
{
    Q_OBJECT

public:
    static QString mimeType();

    explicit DragObjectMimeData(DragObject dragObject);
    const DragObject &dragObject() const { return m_dragObject; }

private:
    DragObject m_dragObject;
};

// The payload a drag event carries, or nothing when it comes from elsewhere.
std::optional<DragObject> dragObjectOf(const QMimeData *data);
