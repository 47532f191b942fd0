// The editor's object inspectors: one per object, opened from the popup or a double click,
// closed with their node, told about edited script lines; business-object panels as drop
// targets for what an inspector lets the user drag.

#include "designer/inspector/OpenInspectors.h"
#include "designer/inspector/UIObjectInspector.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/OBJTransformer.h"
#include "model/Objservletparam.h"
#include "tests/designer/editor/CanvasFixture.h"
#include "tests/support/ScriptedServer.h"
#include "widgets/PropertyGrid.h"

#include <QAction>
#include <QDropEvent>
#include <QLabel>

namespace
{

// Each test gets a connector K1 holding Customer and Order, each with an Id field and a Send
// method. The display name "Mail@h1" turns up in field row names such as
// "^Fields^Mail@h1:Order.Id".
class EditorInspectors : public CanvasFixture
{
protected:
    EditorInspectors()
    {
        connector.setServletDisplayName("Mail@h1");
        for (const char *name : { "Customer", "Order" }) {
            auto object = std::make_unique<TConnectorObject>(&connector, name, name);
            object->getFields().add(std::make_unique<TConnectorObjectField>("Id", "Id"));
            object->getMethods().add(std::make_unique<TServletMethod>("Send", "Send"));
            connector.getConnectorObjects().add(std::move(object));
        }
    }

    // Opens the panel's popup, then triggers Configure, and returns the inspector registered for
    // the panel's node, or null if there is none.
    TfrmObjectInspector *properties(NodePanel *panel)
    {
        editor.ObjectPanelContextPopup(panel);
        editor.Configure1->trigger();
        return editor.openInspectors().inspectorOf(&panel->node());
    }

    // A drag entering the panel and moving to its middle; true when the panel takes it.
    static bool dragOver(NodePanel *panel, QMimeData &data)
    {
        const QPoint middle = panel->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(panel, &enter);
        QDragMoveEvent move(middle, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(panel, &move);
        return move.isAccepted();
    }

    static void drop(NodePanel *panel, QMimeData &data)
    {
        // Runs the enter and move first, so the panel sees the drop the way a real drag would
        // deliver it.
        dragOver(panel, data);
        QDropEvent event(
            QPointF(panel->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(panel, &event);
    }

    DragObjectMimeData objectDrag(const char *name)
    {
        // `find` looks up the name in the fixture's connector, which holds only Customer and
        // Order.
        return DragObjectMimeData(
            TConnectorObjectDragObject { &connector, connector.getConnectorObjects().find(name) });
    }

    // A fixture member, so the objects the drag data points at live for the whole test.
    TConnector connector { "K1", "Connector1" };
};

TEST_F(EditorInspectors, PropertiesTwiceShowsTheSameInspectorUntilItCloses)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::BusinessObject, { 40, 300 }, { 40, 300 });
    TfrmObjectInspector *first = properties(panel);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(properties(panel), first);
    EXPECT_EQ(editor.openInspectors().size(), 1u);
    // The inspector's grid takes the panel's colour as its base.
    EXPECT_EQ(first->rmInspector1->palette().color(QPalette::Base), panel->color());
    const int middle = panel->mapToGlobal(QPoint(0, panel->height() / 2)).y();
    // Expected position: the panel's x, and a y that centres the inspector on the panel's global
    // mid-height, clamped at 0.
    EXPECT_EQ(first->pos(), QPoint(panel->x(), std::max(0, middle - first->height() / 2)));

    first->close();
    // Closing the inspector drops it from the registry, so `properties` then opens a new one.
    EXPECT_EQ(editor.openInspectors().size(), 0u);
    TfrmObjectInspector *second = properties(panel);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(editor.openInspectors().size(), 1u);
}

TEST_F(EditorInspectors, TransactionInspectorHasTheButtonFaceGrid)
{
    editor.FormContextPopup();
    editor.Configure1->trigger();
    TfrmObjectInspector *inspector = editor.openInspectors().inspectorOf(&transaction());
    ASSERT_NE(inspector, nullptr);
    // The transaction's inspector takes the editor's button colour as its grid base instead of a
    // panel colour.
    EXPECT_EQ(inspector->rmInspector1->palette().color(QPalette::Base),
        editor.QWidget::palette().color(QPalette::Button));
}

TEST_F(EditorInspectors, ClosingAPanelClosesItsInspectorAndTheRelaySkipsIt)
{
    NodePanel *first = createWith(TfrmObjectToolbar::BusinessObject, { 20, 20 }, { 20, 20 });
    NodePanel *second = createWith(TfrmObjectToolbar::BusinessObject, { 300, 20 }, { 300, 20 });
    auto &kept = static_cast<TBusinessObject &>(second->node());
    kept.getFields().add(std::make_unique<TBusinessObjectField>("K.C.Id", "Id"));
    // The `QPointer` turns null once the inspector is deleted, which shows that closing the panel
    // destroyed it.
    QPointer<TfrmObjectInspector> going = properties(first);
    TfrmObjectInspector *staying = properties(second);
    QTest::mouseClick(first, Qt::LeftButton, {}, first->closeButtonRect().center());
    EXPECT_TRUE(going.isNull());
    EXPECT_EQ(editor.openInspectors().size(), 1u);

    kept.getFields().findByName("Id")->setValue("7");
    // The value is changed in the model and the edit is announced. Only the remaining inspector
    // can show the new 7.
    sendMessage(&editor, WM_SCRIPTLINEEDITED, 0, static_cast<TPersistentEx *>(&kept));
    EXPECT_EQ(staying->rmInspector1->row("^Fields^Id")->value(), "7");
}

TEST_F(EditorInspectors, DroppedConnectorObjectsAreBoundToTheBusinessObject)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::BusinessObject, { 20, 20 }, { 220, 120 });
    auto &businessObject = static_cast<TBusinessObject &>(panel->node());
    TfrmObjectInspector *inspector = properties(panel);
    DragObjectMimeData customer = objectDrag("Customer");
    EXPECT_TRUE(dragOver(panel, customer));
    drop(panel, customer);
    DragObjectMimeData order = objectDrag("Order");
    drop(panel, order);

    // After Customer and then Order are dropped: the label joins both names with a comma, the
    // object has two fields, the bound list holds CRLF-ended lines, and a row is named with the
    // connector's display name.
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
        QStringLiteral("Customer, Order"));
    EXPECT_EQ(businessObject.getFields().size(), 2u);
    EXPECT_EQ(businessObject.getBoundObjects().text(), "Customer\r\nOrder\r\n");
    EXPECT_NE(inspector->rmInspector1->row("^Fields^Mail@h1:Order.Id"), nullptr);
}

TEST_F(EditorInspectors, FieldDraggedOverABusinessObjectOpensItsInspectorOnceAndIsRefused)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::BusinessObject, { 20, 20 }, { 220, 120 });
    TConnectorObject *customer = connector.getConnectorObjects().find("Customer");
    DragObjectMimeData field(
        TConnectorObjectFieldDragObject { customer->getFields().find("Id"), customer, &connector });
    // A field drag is refused, but the first one opens the panel's inspector. A second drag must
    // not open another.
    EXPECT_FALSE(dragOver(panel, field));
    TfrmObjectInspector *opened = editor.openInspectors().inspectorOf(&panel->node());
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(dragOver(panel, field));
    EXPECT_EQ(editor.openInspectors().size(), 1u);

    QMimeData foreign;
    foreign.setText(QStringLiteral("Customer"));
    // Plain text without drag-object data is refused too.
    EXPECT_FALSE(dragOver(panel, foreign));
}

TEST_F(EditorInspectors, ConnectionInspectorTakesItsHoldersPanelColour)
{
    NodePanel *from = createWith(TfrmObjectToolbar::BusinessObject, { 20, 20 }, { 20, 20 });
    NodePanel *to = createWith(TfrmObjectToolbar::Conditional, { 400, 300 }, { 400, 300 });
    // The Connection tool is pressed before the drag from the business object to the conditional.
    tools().button(TfrmObjectToolbar::Connection)->click();
    link(from, to);
    ASSERT_FALSE(from->node().getConnections().empty());
    TConnection *connection = from->node().getConnections().begin()->second.get();
    editor.openObjectInspector(*connection);
    TfrmObjectInspector *inspector = editor.openInspectors().inspectorOf(connection);
    ASSERT_NE(inspector, nullptr);
    // A connection's inspector takes the colour of the panel that holds it.
    EXPECT_EQ(inspector->rmInspector1->palette().color(QPalette::Base), from->color());
}

class EditorOfTheMainWindow : public DesignerFixture
{
};

// The inspectors an editor opens talk to the server through the main window's socket.
TEST_F(EditorOfTheMainWindow, TransformerInspectorAsksTheServerThroughTheMainWindowsSocket)
{
    ScriptedServer server;
    // The server is scripted to answer with value 42. The inspector is expected to show it under
    // the row named by `sysConfigParamName0`, "Rate".
    server.script(SocketMsg { { "sysConfigParamValue0", "42" } });
    std::unique_ptr<TfrmMain> main = makeMainWindow();
    main->ClientSocket1().setAddress("127.0.0.1");
    main->ClientSocket1().setPort(server.port());
    main->aNewTransaction->trigger();
    ASSERT_NE(existingTransactionEditor(), nullptr);
    TfrmTransactionEditor &editor = *existingTransactionEditor();
    auto made = std::make_unique<TTransformer>("T1", "Transformer1");
    made->setServletHostName("h2");
    made->setServletTypeName("Calc");
    made->getParams().add(std::make_unique<TServletParam>("sysConfigParamName0", "Rate"));
    TTransformer *transformer = editor.currentTransaction()->getTransformers().add(std::move(made));
    ASSERT_NE(transformer, nullptr);

    editor.openObjectInspector(*transformer);

    TfrmObjectInspector *inspector = editor.openInspectors().inspectorOf(transformer);
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->rmInspector1->row("^Rate")->value(), "42");
    // Exactly one request is expected, carrying the client id and the transformer's host, h2.
    ASSERT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(server.messages()[0].value("sysClientId"), "Lumivar");
    EXPECT_EQ(server.messages()[0].value("sysServletHostName"), "h2");
}

} // namespace
