/*
 * Tests the list that keeps one inspector window per model object. The first showInspector opens
 * an inspector and later calls return that same window until it closes. The closed inspector
 * reaches the list through a WM_INSPECTORCLOSED message to its owner widget. Further tests cover
 * where an inspector is placed beside its panel, how relayed messages reach only the inspectors
 * still open, and closing an inspector when its node is deleted. The rest cover drag-over and drop
 * of connector objects and fields onto a business object. Each test builds its model in the
 * fixture and reaches the list only through an Owner.
 */
#include "designer/inspector/OpenInspectors.h"

#include "designer/common/DesignerMessages.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTransaction.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/support/RowName.h"
#include "widgets/PropertyGrid.h"

#include <QTest>

namespace
{

// Plays the editor: owns the inspectors and hands their closing to the list.
class Owner : public QWidget
{
public:
    Owner()
    {
        // The closing inspector arrives as a QPointer in lParam.
        // OneInspectorPerObjectUntilItCloses expects size() to reach 0 right after close(), with
        // no event loop run, so this handler has to run inside close() itself.
        m_messages.add(WM_INSPECTORCLOSED, [this](const WindowMessageEvent &message) {
            if (const auto *window = message.lParamAs<QPointer<QObject>>())
                inspectors.inspectorClosed(window->data());
        });
    }
    bool event(QEvent *event) override
    {
        // MessageMap gets the first look at every event. Anything it does not handle still goes to
        // QWidget::event, so the owner behaves as an ordinary widget.
        return m_messages.dispatch(event) || QWidget::event(event);
    }

    // The factory hands every inspector an empty InspectorServices, so these tests drive the list
    // with no editor services behind it.
    OpenInspectors inspectors { this, [] { return InspectorServices {}; } };

private:
    MessageMap m_messages;
};

// Each object gets one field per given name plus a servlet method "Send". Drops of fields, whole
// objects and methods can then all come from the same connector object.
std::unique_ptr<TConnectorObject> connectorObject(
    TConnector &connector, const char *name, std::initializer_list<const char *> fields)
{
    auto object = std::make_unique<TConnectorObject>(&connector, name, name);
    for (const char *field : fields)
        object->getFields().add(std::make_unique<TConnectorObjectField>(field, field));
    object->getMethods().add(std::make_unique<TServletMethod>("Send", "Send"));
    return object;
}

// Business object B1 starts with no fields. Connector K1 holds Customer (Id) and Order (No, Date).
// The display name "Mail@h1" reappears in the inspector's row paths.
class OpenInspectorsTest : public DesignerFixture
{
protected:
    OpenInspectorsTest()
    {
        businessObject.setCode("B1");
        businessObject.setName("BusinessObject1");
        connector.setServletDisplayName("Mail@h1");
        connector.getConnectorObjects().add(connectorObject(connector, "Customer", { "Id" }));
        connector.getConnectorObjects().add(connectorObject(connector, "Order", { "No", "Date" }));
    }
    // The inspectors are children of the owner, and any deleteLater still queued is flushed here.
    // No inspector then outlives businessObject or connector, which are destroyed after this body.
    ~OpenInspectorsTest() override
    {
        delete owner;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TConnectorObject *object(const char *name)
    {
        return connector.getConnectorObjects().find(name);
    }

    Owner *owner = new Owner;
    TBusinessObject businessObject;
    TConnector connector { "K1", "Connector1" };
};

TEST_F(OpenInspectorsTest, OneInspectorPerObjectUntilItCloses)
{
    TfrmObjectInspector *first
        = owner->inspectors.showInspector(businessObject, nullptr, Qt::white);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(owner->inspectors.showInspector(businessObject, nullptr, Qt::white), first);
    EXPECT_EQ(owner->inspectors.size(), 1u);

    // The list forgets the object during close() itself, so a new inspector can open for it at
    // once.
    first->close();
    EXPECT_EQ(owner->inspectors.size(), 0u);
    EXPECT_EQ(owner->inspectors.inspectorOf(&businessObject), nullptr);
    TfrmObjectInspector *second
        = owner->inspectors.showInspector(businessObject, nullptr, Qt::white);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(owner->inspectors.size(), 1u);
}

TEST_F(OpenInspectorsTest, InspectorTakesTheGridColourAndStandsBesideThePanel)
{
    QWidget canvas;
    canvas.resize(600, 500);
    QWidget panel(&canvas);
    panel.setGeometry(30, 200, 150, 80);
    canvas.show();
    TfrmObjectInspector *inspector
        = owner->inspectors.showInspector(businessObject, &panel, QColor(175, 215, 255));
    ASSERT_NE(inspector, nullptr);
    // The panel is 80 pixels high, so its middle is 40 pixels down, measured in screen
    // coordinates.
    const int middle = panel.mapToGlobal(QPoint(0, 40)).y();
    // Across from the panel's left edge, the inspector is vertically centred on the panel's middle
    // and never placed above y = 0.
    EXPECT_EQ(inspector->pos(), QPoint(30, std::max(0, middle - inspector->height() / 2)));
    EXPECT_EQ(inspector->rmInspector1->palette().color(QPalette::Base), QColor(175, 215, 255));
}

struct PlacementCase {
    const char *name;
    QRect panel;
    QPoint middle;
    int height;
    QPoint expected;
};

class InspectorPlacementTest : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(InspectorPlacementTest, Places)
{
    const PlacementCase &row = GetParam();
    EXPECT_EQ(inspectorPlacement(row.panel, row.middle, row.height), row.expected);
}

// First row: 640 minus 415/2 (207) gives y 433, and x is the panel's left edge, 30. Second row: 50
// minus 207 is -157, which clamps to 0.
INSTANTIATE_TEST_SUITE_P(Panels, InspectorPlacementTest,
    testing::Values(PlacementCase { "MiddleLevelWithThePanel", QRect(30, 200, 150, 80),
                        QPoint(130, 640), 415, QPoint(30, 433) },
        PlacementCase {
            "TopNeverAboveTheScreen", QRect(5, 10, 150, 80), QPoint(105, 50), 415, QPoint(5, 0) }),
    rowName);

// Both business objects have a field coded "K.C.Id". The one whose inspector was closed and
// destroyed must not stop the relay from refreshing the one still open.
TEST_F(OpenInspectorsTest, RelayReachesTheInspectorsStillOpen)
{
    businessObject.getFields().add(std::make_unique<TBusinessObjectField>("K.C.Id", "Id"));
    TBusinessObject other;
    other.setCode("B2");
    other.getFields().add(std::make_unique<TBusinessObjectField>("K.C.Id", "Id"));
    TfrmObjectInspector *kept = owner->inspectors.showInspector(businessObject, nullptr, Qt::white);
    QPointer<TfrmObjectInspector> closed
        = owner->inspectors.showInspector(other, nullptr, Qt::white);
    closed->close();
    // Flushing the deferred deletes really destroys the closed inspector, and the null QPointer
    // confirms it before the relay runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());

    businessObject.getFields().findByName("Id")->setValue("7");
    // WM_REFRESHFIELDVALUES makes the open inspector reload its field rows from the model, so the
    // row shows the value set after it opened.
    owner->inspectors.relay(WM_REFRESHFIELDVALUES, 0, {});
    EXPECT_EQ(kept->rmInspector1->row("^Fields^Id")->value(), "7");
}

TEST_F(OpenInspectorsTest, DeletingANodeClosesItsInspector)
{
    QPointer<TfrmObjectInspector> inspector
        = owner->inspectors.showInspector(businessObject, nullptr, Qt::white);
    owner->inspectors.closeInspectorOf(&businessObject);
    // closeInspectorOf destroys the window within the call, with no deferred delete to flush.
    EXPECT_TRUE(inspector.isNull());
    EXPECT_EQ(owner->inspectors.size(), 0u);
}

// A connector-object field dragged over the business object returns false but opens its inspector,
// and a second drag-over reuses that window. A whole connector object returns true, and the
// business object's own field returns false.
TEST_F(OpenInspectorsTest, FieldDraggedOverABusinessObjectOpensItsInspectorOnce)
{
    const DragObject field
        = TConnectorObjectFieldDragObject { object("Customer")->getFields().find("Id"),
              object("Customer"), &connector };
    EXPECT_FALSE(
        owner->inspectors.businessObjectDragOver(businessObject, nullptr, Qt::white, field));
    TfrmObjectInspector *opened = owner->inspectors.inspectorOf(&businessObject);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(
        owner->inspectors.businessObjectDragOver(businessObject, nullptr, Qt::white, field));
    EXPECT_EQ(owner->inspectors.size(), 1u);
    EXPECT_EQ(owner->inspectors.inspectorOf(&businessObject), opened);

    const DragObject whole = TConnectorObjectDragObject { &connector, object("Customer") };
    EXPECT_TRUE(
        owner->inspectors.businessObjectDragOver(businessObject, nullptr, Qt::white, whole));
    const DragObject own = TBusinessObjectFieldDragObject { "Id", &businessObject };
    EXPECT_FALSE(owner->inspectors.businessObjectDragOver(businessObject, nullptr, Qt::white, own));
}

// Forward link L1 runs to connector K2, and K2 holds the reverse link L2 back. Both start green,
// and a bound drop must turn both red.
TEST_F(OpenInspectorsTest, DroppedConnectorObjectsAreBoundAndTheLinksRedden)
{
    TConnector far("K2", "Connector2");
    auto forward = std::make_unique<TConnection>();
    forward->setCode("L1");
    forward->setName("Connector2");
    forward->setDirection(TConnection::Forward);
    forward->setToObject(&far);
    forward->setColor({ 0, 255, 0 });
    businessObject.getConnections().add(std::move(forward));
    auto back = std::make_unique<TConnection>();
    back->setCode("L2");
    back->setName("BusinessObject1");
    back->setDirection(TConnection::Reverse);
    back->setColor({ 0, 255, 0 });
    far.getConnections().add(std::move(back));
    TfrmObjectInspector *inspector
        = owner->inspectors.showInspector(businessObject, nullptr, Qt::white);

    EXPECT_TRUE(owner->inspectors.businessObjectDrop(
        businessObject, TConnectorObjectDragObject { &connector, object("Customer") }));
    EXPECT_TRUE(owner->inspectors.businessObjectDrop(
        businessObject, TConnectorObjectDragObject { &connector, object("Order") }));

    // Dropped fields get codes of the form connector name, object name, field name. They are
    // listed in the order the field list iterates, which puts Order.Date before Order.No.
    std::vector<std::string> fields;
    for (const auto &[code, field] : businessObject.getFields())
        fields.push_back(code);
    EXPECT_EQ(fields,
        std::vector<std::string>(
            { "Connector1.Customer.Id", "Connector1.Order.Date", "Connector1.Order.No" }));
    EXPECT_EQ(businessObject.getBoundObjects().text(), "Customer\r\nOrder\r\n");
    EXPECT_EQ(businessObject.getConnections().find("L1")->getColor(), NodeColors::Red);
    EXPECT_EQ(far.getConnections().find("L2")->getColor(), NodeColors::Red);
    // The inspector names the new row after the servlet display name and object, not after the
    // field's code.
    EXPECT_NE(inspector->rmInspector1->row("^Fields^Mail@h1:Order.No"), nullptr);

    const DragObject method = TServletMethodDragObject { object("Order")->getMethods().find("Send"),
        object("Order"), &connector };
    // A servlet method is not a connector object, so the drop is refused.
    EXPECT_FALSE(owner->inspectors.businessObjectDrop(businessObject, method));
}

} // namespace
