/*
 * Tests drag and drop in an object inspector: which rows start a drag and which DragObject
 * alternative they carry, what a connector field dropped on a business object's field row changes
 * (the field's value, the connections and their colour, window messages, script regenerations),
 * and that Qt drag and mouse events on the grid reach the same handlers. The InspectorDrag fixture
 * builds a connector whose object "Customer" has fields Id and Name and a method Send, and a
 * business object whose fields are coded Connector1.Customer.Id and Connector1.Customer.Name. It
 * opens inspectors owned by a MessageCounter that records every window message number, and it
 * counts script regenerations. The windows are held in QPointers and deleted by the fixture.
 */
#include "designer/inspector/DragObjects.h"
#include "designer/inspector/UIObjectInspector.h"

#include "designer/common/DesignerMessages.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTransformer.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/support/RowName.h"
#include "widgets/PropertyGrid.h"

#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>
#include <QMimeData>

#include <variant>

namespace
{

// Stands in for the inspector's owner and records only the numbers of the window messages it is
// sent, so tests can count messages such as WM_REBUILDCONNECTIONS.
class MessageCounter : public QWidget
{
public:
    bool event(QEvent *event) override
    {
        // Other events keep their normal QWidget handling, so the widget still behaves as a
        // widget.
        if (event->type() != WindowMessageEvent::eventType())
            return QWidget::event(event);
        numbers.push_back(static_cast<WindowMessageEvent *>(event)->message());
        // Returning true marks the window message as handled.
        return true;
    }
    // Returns how many times the given message number was received; it is 0 when none was.
    int count(int number) const { return int(std::count(numbers.begin(), numbers.end(), number)); }
    std::vector<int> numbers;
};

// A connection reduced to the parts the tests compare: the name of the node at its other end, its
// direction and its colour.
struct Connection {
    std::string name;
    int direction;
    RgbColor colour;
    bool operator==(const Connection &) const = default;
};

// Copies a node's connections into a vector, in the order the node's map holds them, so a whole
// set can be checked with one equality.
std::vector<Connection> connectionsOf(const TConnectableObject &node)
{
    std::vector<Connection> all;
    for (const auto &[code, connection] : node.getConnections())
        all.push_back(
            { connection->getName(), connection->getDirection(), connection->getColor() });
    return all;
}

// The two link colours the drop tests expect: red after the first field drop, lime after the
// second.
constexpr RgbColor Lime { 0, 255, 0 };
constexpr RgbColor Red { 255, 0, 0 };

class InspectorDrag : public DesignerFixture
{
protected:
    // Business object B1's field codes name the connector, its object and a field, in the same
    // form as the reference text a field drag carries.
    InspectorDrag()
    {
        connector.setServletDisplayName("Mail@h1");
        auto customer = std::make_unique<TConnectorObject>(&connector, "Customer", "Customer");
        customer->getFields().add(std::make_unique<TConnectorObjectField>("Id", "Id"));
        customer->getFields().add(std::make_unique<TConnectorObjectField>("Name", "Name"));
        customer->getMethods().add(std::make_unique<TServletMethod>("Send", "Send"));
        connector.getConnectorObjects().add(std::move(customer));
        connector.getParams().add(std::make_unique<TServletParam>("sysConfigParamName0", "Port"));
        businessObject.setCode("B1");
        businessObject.setName("BusinessObject1");
        businessObject.getFields().add(
            std::make_unique<TBusinessObjectField>("Connector1.Customer.Id", "Id"));
        businessObject.getFields().add(
            std::make_unique<TBusinessObjectField>("Connector1.Customer.Name", "Name"));
    }

    // Deletes each window that is still alive, then delivers deferred deletes so that no
    // deleteLater'd object outlives the fixture members it may still refer to.
    ~InspectorDrag() override
    {
        for (auto &window : windows)
            delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The services given here carry only the regeneration counter, so these inspectors are handed
    // no socket.
    TfrmObjectInspector *open(TPersistentEx *object)
    {
        InspectorServices services;
        services.regenerateScript = [this] { ++regenerations; };
        auto *inspector = new TfrmObjectInspector(&owner, object, services);
        inspector->refreshProperties();
        inspector->rmInspector1->expandAll(); // as hovering over a drop target does
        inspector->show();
        windows.emplace_back(inspector);
        return inspector;
    }

    // Selects the row, then asks the inspector's start-drag handler for its payload; an empty
    // optional means the row starts no drag.
    static std::optional<DragObject> dragFrom(TfrmObjectInspector &inspector, const char *path)
    {
        inspector.rmInspector1->setCurrentRow(inspector.rmInspector1->row(path));
        return inspector.rmInspector1StartDrag();
    }

    // Centre of the row's rectangle in viewport coordinates, the point the drag and drop calls are
    // given.
    static QPoint pointOf(TfrmObjectInspector &inspector, const char *path)
    {
        return inspector.rmInspector1->visualItemRect(inspector.rmInspector1->row(path)).center();
    }

    // Builds the payload a drag from the connector's inspector carries: the field, its object
    // Customer and the connector.
    TConnectorObjectFieldDragObject fieldDrag(const char *name)
    {
        TConnectorObject *customer = connector.getConnectorObjects().find("Customer");
        return { customer->getFields().find(name), customer, &connector };
    }

    TConnector connector { "K1", "Connector1" };
    TBusinessObject businessObject;
    MessageCounter owner;
    std::vector<QPointer<TfrmObjectInspector>> windows;
    // Counts calls of the regenerateScript service, once per regeneration.
    int regenerations = 0;
};

struct StartCase {
    const char *name;
    const char *path;
    int kind; // index into DragObject, -1 for no drag
};

class ConnectorDragStart : public InspectorDrag, public testing::WithParamInterface<StartCase>
{
};

// The kind is checked against the variant's index, so a row must start a drag of exactly the
// expected alternative, or none when kind is -1.
TEST_P(ConnectorDragStart, TakesThePayloadFromTheRow)
{
    TfrmObjectInspector *inspector = open(&connector);
    const std::optional<DragObject> drag = dragFrom(*inspector, GetParam().path);
    ASSERT_EQ(drag.has_value(), GetParam().kind >= 0);
    if (drag) {
        EXPECT_EQ(int(drag->index()), GetParam().kind);
    }
}

// The Objects parent row, the Connector row and the configuration row Port carry no payload; the
// object, field and method rows each give their own alternative.
INSTANTIATE_TEST_SUITE_P(Rows, ConnectorDragStart,
    testing::Values(StartCase { "FieldRow", "^Objects^Customer^Id", 2 },
        StartCase { "ObjectRow", "^Objects^Customer", 1 },
        StartCase { "MethodRow", "^Objects^Customer^Send", 3 },
        StartCase { "ObjectsRow", "^Objects", -1 }, StartCase { "ConnectorRow", "^Connector", -1 },
        StartCase { "ConfigurationRow", "^Port", -1 }),
    rowName);

// The reference text joins connector, object and field names: Connector1, Customer and Id give
// "Connector1.Customer.Id".
TEST_F(InspectorDrag, FieldDragCarriesNodeObjectAndFieldWithItsReference)
{
    TfrmObjectInspector *inspector = open(&connector);
    const std::optional<DragObject> drag = dragFrom(*inspector, "^Objects^Customer^Id");
    ASSERT_TRUE(drag.has_value());
    const auto &field = std::get<TConnectorObjectFieldDragObject>(*drag);
    EXPECT_EQ(field.connector, &connector);
    EXPECT_EQ(referenceText(field), "Connector1.Customer.Id");
}

// In a business object's inspector the Object Name row also starts a field drag, whose fieldName
// is the row's name "Object Name"; a transformer's Connections row starts none.
TEST_F(InspectorDrag, BusinessObjectRowsStartFieldDragsAndOtherNodesNone)
{
    TfrmObjectInspector *inspector = open(&businessObject);
    std::optional<DragObject> drag = dragFrom(*inspector, "^Fields^Id");
    ASSERT_TRUE(drag.has_value());
    const auto &field = std::get<TBusinessObjectFieldDragObject>(*drag);
    EXPECT_EQ(field.fieldName, "Id");
    EXPECT_EQ(field.businessObject, &businessObject);
    drag = dragFrom(*inspector, "^Object Name");
    ASSERT_TRUE(drag.has_value());
    EXPECT_EQ(std::get<TBusinessObjectFieldDragObject>(*drag).fieldName, "Object Name");

    TTransformer transformer("T1", "Transformer1");
    TfrmObjectInspector *other = open(&transformer);
    EXPECT_FALSE(dragFrom(*other, "^Connections").has_value());
}

// The first drop sets the field's value to the reference, shows it in the row with the
// FieldWithValue picture, and links the two nodes with a red forward connection on the connector
// and a red reverse one on the business object. The second drop adds no connection: the same pair
// turns lime and another WM_REBUILDCONNECTIONS is sent.
TEST_F(InspectorDrag, FirstFieldDropLinksRedAndTheSecondTurnsTheLinksLime)
{
    TfrmObjectInspector *inspector = open(&businessObject);
    const DragObject id = fieldDrag("Id");
    // The false argument takes the grid's path; the text editor's path is checked with true in
    // TextEditorAcceptsOverAFieldRowWhateverTheDrag.
    EXPECT_TRUE(inspector->rmInspector1DragOver(false, pointOf(*inspector, "^Fields^Id"), id));
    inspector->rmInspector1DragDrop(false, pointOf(*inspector, "^Fields^Id"), id);

    EXPECT_EQ(businessObject.getFields().findByName("Id")->getValue(), "Connector1.Customer.Id");
    EXPECT_EQ(inspector->rmInspector1->row("^Fields^Id")->value(), "Connector1.Customer.Id");
    EXPECT_EQ(
        inspector->rmInspector1->row("^Fields^Id")->picture(), TfrmObjectInspector::FieldWithValue);
    EXPECT_EQ(connectionsOf(connector),
        std::vector<Connection>({ { "BusinessObject1", TConnection::Forward, Red } }));
    EXPECT_EQ(connectionsOf(businessObject),
        std::vector<Connection>({ { "Connector1", TConnection::Reverse, Red } }));
    const TConnection &forward = *connector.getConnections().begin()->second;
    EXPECT_EQ(forward.getToObject(), &businessObject);
    EXPECT_EQ(forward.getFromObject(), &connector);
    // One rebuild message for the owner and one script regeneration follow a single drop.
    EXPECT_EQ(owner.count(WM_REBUILDCONNECTIONS), 1);
    EXPECT_EQ(regenerations, 1);

    inspector->rmInspector1DragDrop(false, pointOf(*inspector, "^Fields^Name"), fieldDrag("Name"));
    EXPECT_EQ(connectionsOf(connector),
        std::vector<Connection>({ { "BusinessObject1", TConnection::Forward, Lime } }));
    EXPECT_EQ(connectionsOf(businessObject),
        std::vector<Connection>({ { "Connector1", TConnection::Reverse, Lime } }));
    EXPECT_EQ(owner.count(WM_REBUILDCONNECTIONS), 2);
}

// Hovering over the collapsed Fields parent row expands it so its field rows can be reached, but
// refuses the drop there; a drop on it links nothing and leaves the row's "<Fields>" text.
TEST_F(InspectorDrag, OverTheFieldsRowExpandsItAndRefuses)
{
    TfrmObjectInspector *inspector = open(&businessObject);
    PropertyItem *fields = inspector->rmInspector1->row("^Fields");
    fields->setExpanded(false);
    EXPECT_FALSE(
        inspector->rmInspector1DragOver(false, pointOf(*inspector, "^Fields"), fieldDrag("Id")));
    EXPECT_TRUE(fields->isExpanded());
    inspector->rmInspector1DragDrop(false, pointOf(*inspector, "^Fields"), fieldDrag("Id"));
    EXPECT_TRUE(connectionsOf(connector).empty());
    EXPECT_EQ(businessObject.getFields().findByName("Id")->getValue(), "");
    EXPECT_EQ(inspector->rmInspector1->row("^Fields")->value(), "<Fields>");
}

// A method payload is refused and sets no value or connection, yet the drop still regenerates the
// script once.
TEST_F(InspectorDrag, OtherPayloadsChangeNoValueButRegenerateTheScript)
{
    TfrmObjectInspector *inspector = open(&businessObject);
    TConnectorObject *customer = connector.getConnectorObjects().find("Customer");
    const DragObject method
        = TServletMethodDragObject { customer->getMethods().find("Send"), customer, &connector };
    EXPECT_FALSE(inspector->rmInspector1DragOver(false, pointOf(*inspector, "^Fields^Id"), method));
    inspector->rmInspector1DragDrop(false, pointOf(*inspector, "^Fields^Id"), method);
    EXPECT_EQ(businessObject.getFields().findByName("Id")->getValue(), "");
    EXPECT_TRUE(connectionsOf(connector).empty());
    EXPECT_EQ(regenerations, 1);
}

// In a transformer's inspector a field drop regenerates nothing and sends the owner no window
// message.
TEST_F(InspectorDrag, DropOnAnotherNodesInspectorChangesNothing)
{
    TTransformer transformer("T1", "Transformer1");
    TfrmObjectInspector *inspector = open(&transformer);
    EXPECT_FALSE(inspector->rmInspector1DragOver(
        false, pointOf(*inspector, "^Connections"), fieldDrag("Id")));
    inspector->rmInspector1DragDrop(false, pointOf(*inspector, "^Connections"), fieldDrag("Id"));
    EXPECT_EQ(regenerations, 0);
    EXPECT_TRUE(owner.numbers.empty());
}

// With the Customer object's owner cleared, the link is still made, to the connector the payload
// names.
TEST_F(InspectorDrag, DropOfAnObjectReadWithoutOwnerLinksTheConnectorOfTheDrag)
{
    connector.getConnectorObjects().find("Customer")->setOwner(nullptr);
    TfrmObjectInspector *inspector = open(&businessObject);
    inspector->rmInspector1DragDrop(false, pointOf(*inspector, "^Fields^Id"), fieldDrag("Id"));
    EXPECT_EQ(connectionsOf(connector).size(), 1u);
    EXPECT_EQ(connectionsOf(businessObject).size(), 1u);
}

// With the text editor's flag set, acceptance depends only on the current row: a field row accepts
// even a business object field payload named "x", and the Object Name row refuses it.
TEST_F(InspectorDrag, TextEditorAcceptsOverAFieldRowWhateverTheDrag)
{
    TfrmObjectInspector *inspector = open(&businessObject);
    inspector->rmInspector1->setCurrentRow(inspector->rmInspector1->row("^Fields^Id"));
    const DragObject other = TBusinessObjectFieldDragObject { "x", &businessObject };
    EXPECT_TRUE(inspector->rmInspector1DragOver(true, QPoint(), other));
    inspector->rmInspector1->setCurrentRow(inspector->rmInspector1->row("^Object Name"));
    EXPECT_FALSE(inspector->rmInspector1DragOver(true, QPoint(), other));
}

// The Qt side: drag events on the grid reach the same handling; a foreign payload is refused.
TEST_F(InspectorDrag, DragEventsOnTheGridDropTheField)
{
    TfrmObjectInspector *inspector = open(&businessObject);
    QWidget *viewport = inspector->rmInspector1->viewport();
    const QPointF point = pointOf(*inspector, "^Fields^Id");

    // Mime data carrying only text, even the text of a valid reference, is refused as soon as the
    // drag enters.
    QMimeData foreign;
    foreign.setText(QStringLiteral("Connector1.Customer.Id"));
    QDragEnterEvent refused(point.toPoint(), Qt::CopyAction, &foreign, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &refused);
    EXPECT_FALSE(refused.isAccepted());

    // DragObjectMimeData wraps the payload, so enter, move and drop reach the inspector's own drag
    // handling.
    DragObjectMimeData payload(fieldDrag("Id"));
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &payload, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(point.toPoint(), Qt::CopyAction, &payload, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &payload, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(businessObject.getFields().findByName("Id")->getValue(), "Connector1.Customer.Id");
}

// A field dragged into a business object's inspector may come in over any row and cross others
// on its way: each move decides by the row under the mouse, and the drop on a field row takes.
struct EntryCase {
    // Path of the row the drag first enters over; none of these is a field row.
    const char *name;
    const char *entryRow;
};

void PrintTo(const EntryCase &row, std::ostream *out)
{
    *out << row.name;
}

class DragEntry : public InspectorDrag, public testing::WithParamInterface<EntryCase>
{
};

TEST_P(DragEntry, AFieldRowReachedLaterTakesTheDrop)
{
    TfrmObjectInspector *inspector = open(&businessObject);
    QWidget *viewport = inspector->rmInspector1->viewport();
    DragObjectMimeData payload(fieldDrag("Id"));
    const QPoint entry = pointOf(*inspector, GetParam().entryRow);
    QDragEnterEvent enter(entry, Qt::CopyAction, &payload, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &enter);
    // Enter is accepted over any row so that the later moves are delivered at all.
    EXPECT_TRUE(enter.isAccepted()) << "the drag may come in anywhere";
    QDragMoveEvent overEntry(entry, Qt::CopyAction, &payload, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &overEntry);
    EXPECT_FALSE(overEntry.isAccepted()) << "but not be dropped there";

    const QPoint field = pointOf(*inspector, "^Fields^Id");
    QDragMoveEvent overField(field, Qt::CopyAction, &payload, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &overField);
    // Each move is judged by the row now under the mouse, so passing a refusing row first does not
    // stop the field row from accepting.
    EXPECT_TRUE(overField.isAccepted());
    QDropEvent drop(field, Qt::CopyAction, &payload, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(businessObject.getFields().findByName("Id")->getValue(), "Connector1.Customer.Id");
}

// Entry over the Persistence Rules, Object Name, Fields and Connections rows.
INSTANTIATE_TEST_SUITE_P(Rows, DragEntry,
    testing::Values(EntryCase { "PersistenceRules", "^Persistence Rules" },
        EntryCase { "ObjectName", "^Object Name" }, EntryCase { "FieldsRow", "^Fields" },
        EntryCase { "Connections", "^Connections" }),
    rowName);

// A press in the name column and a move of five pixels start the drag of the row's payload;
// a press in the value column starts none.
TEST_F(InspectorDrag, PressAndMoveInTheNameColumnStartTheDrag)
{
    TfrmObjectInspector *inspector = open(&connector);
    QWidget *viewport = inspector->rmInspector1->viewport();
    // Sends a left-button press at x, a move five pixels to the right with the button held, and a
    // release, all at the field row's height.
    auto pressAndMove = [&](int x) {
        const int y = pointOf(*inspector, "^Objects^Customer^Id").y();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y),
            viewport->mapToGlobal(QPointF(x, y)), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(x + 5, y),
            viewport->mapToGlobal(QPointF(x + 5, y)), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x + 5, y),
            viewport->mapToGlobal(QPointF(x + 5, y)), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(viewport, &release);
    };
    // A press NameColumnWidth + 30 pixels from the left is in the value column, so no QDrag is
    // created.
    pressAndMove(PropertyGrid::NameColumnWidth + 30);
    EXPECT_EQ(inspector->findChild<QDrag *>(), nullptr);

    // At x = 60 the press is in the name column and the move starts a drag, found as a QDrag child
    // of the inspector.
    pressAndMove(60);
    auto *drag = inspector->findChild<QDrag *>();
    ASSERT_NE(drag, nullptr);
    // Reads the payload back out of the drag's mime data; it must be the field alternative for the
    // Id row.
    const std::optional<DragObject> payload = dragObjectOf(drag->mimeData());
    ASSERT_TRUE(payload.has_value());
    EXPECT_TRUE(std::holds_alternative<TConnectorObjectFieldDragObject>(*payload));
}

} // namespace
