// An object inspector's configuration exchange with the server: a transformer's "Get Config
// Values", a connector's temporary configuration sent when a changed row is left, and the
// reply's text in the status bar.

#include "tests/designer/inspector/InspectorFixture.h"

#include "tests/support/RowName.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace
{

// The reply's sysConfigParamValue0 pairs with the transformer's sysConfigParamName0 "Rate", so the
// Rate row shows "42". Opening sends exactly one "Get Config Values" request, naming host h2 and
// type Calc.
TEST_F(ObjectInspector, TransformerShowsTheServersConfigurationValues)
{
    auto node = transformerNode();
    // The reply is scripted before open, because open builds the rows and that is when the request
    // is sent.
    server.script(SocketMsg { { "sysConfigParamValue0", "42" } });
    open(node.get());

    EXPECT_EQ(rowPaths(),
        std::vector<std::string>(
            { "^Connections", "^Transformer", "^Rate", "^Methods", "^Methods^Add" }));
    EXPECT_EQ(row("^Rate")->value(), "42");
    EXPECT_TRUE(row("^Rate")->userBool());
    EXPECT_EQ(row("^Methods^Add")->picture(), TfrmObjectInspector::Method);
    // The title is "Inspecting " followed by the node's servlet display name.
    EXPECT_EQ(inspector->windowTitle(), QStringLiteral("Inspecting Calc@h2"));
    EXPECT_EQ(server.messages(),
        std::vector<SocketMsg>({ SocketMsg { { "sysRequest", "Get Config Values" },
            { "sysClientId", "Lumivar" }, { "sysServletHostName", "h2" },
            { "sysServletTypeName", "Calc" }, { "sysReply", "True" }, { "sysDebug", "True" } } }));
}

// With nothing listening, the exchange shows one box captioned "DEBUG", yet every row is still
// built and Rate stays empty.
TEST_F(ObjectInspector, TransformerWithTheServerDownShowsEmptyValues)
{
    auto node = transformerNode();
    main->ClientSocket1().setPort(portNothingListensOn());
    open(node.get());

    EXPECT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].caption, "DEBUG");
    EXPECT_EQ(rowPaths(),
        std::vector<std::string>(
            { "^Connections", "^Transformer", "^Rate", "^Methods", "^Methods^Add" }));
    EXPECT_EQ(row("^Rate")->value(), "");
}

// The socket's error box lets window messages run; another inspector rebuilt meanwhile must
// not start an exchange on the socket the first one is using.
TEST_F(ObjectInspector, NoSecondExchangeStartsWhileOneIsUnderWay)
{
    auto first = transformerNode();
    auto second = transformerNode();
    main->ClientSocket1().setPort(portNothingListensOn());
    // The second inspector is opened first so it exists when the first one's exchange fails;
    // clearing the prompts drops the box its own failed exchange showed.
    TfrmObjectInspector *other = open(second.get());
    inspector = nullptr;
    prompts->clear();
    QPointer<TfrmObjectInspector> otherWindow(other);
    // While the first inspector's error box is up, the other inspector is rebuilt, as window
    // messages handled during the box could do; the QPointer skips the rebuild once that window is
    // gone.
    prompts->onBox([&](const PromptRecord &) {
        if (otherWindow)
            otherWindow->refreshProperties();
    });
    open(first.get());
    // A single box proves the rebuild inside the box started no exchange of its own, and its Rate
    // row stays empty.
    EXPECT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(otherWindow->rmInspector1->row("^Rate")->value(), "");
    // The handler is cleared before the other window is deleted, so no later box can reach it.
    prompts->onBox({});
    delete otherWindow.data();
}

TEST_F(ObjectInspector, ChangedConfigurationIsSentAndTheNodeRebuiltFromTheAnswer)
{
    auto node = connectorNode();
    open(node.get());
    // The reply gives the text for the status bar and a Field0 from which the node's objects are
    // rebuilt: only Order, with field No, remains, and Customer is gone.
    server.script(SocketMsg { { "sysResultString", "ok" }, { "Field0", "a:b.Order.No" } });
    QLineEdit *editor = editRow("^Port");
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("2"));
    // Moving the current row off the edited Port row is what sends the configuration.
    inspector->rmInspector1->setCurrentRow(row("^Connector"));

    ASSERT_EQ(server.messages().size(), 1u);
    // Every configuration parameter goes out in order, with its current value: Port with the
    // edited "2", and Password with its stored "secret" even though it is hidden.
    EXPECT_EQ(server.messages()[0],
        (SocketMsg { { "sysRequest", "Tmp Servlet Conf" }, { "sysClientId", "Lumivar" },
            { "sysServletHostName", "h1" }, { "sysServletTypeName", "Files" },
            { "sysModelName", "No Idead" }, { "sysReply", "True" }, { "sysDebug", "True" },
            { "sysParamName0", "Port" }, { "sysParamValue0", "2" }, { "sysParamName1", "Password" },
            { "sysParamValue1", "secret" } }));
    EXPECT_EQ(status(), "ok");
    ASSERT_EQ(node->getConnectorObjects().size(), 1u);
    const TConnectorObject *order = node->getConnectorObjects().find("Order");
    ASSERT_NE(order, nullptr);
    EXPECT_NE(order->getFields().find("No"), nullptr);
    // Until the posted window message is handled, mouse presses stay disabled and the owner has
    // been told of a rename to "Connector1". Delivering the message at the next line rebuilds the
    // rows and enables presses again.
    EXPECT_FALSE(inspector->mousePressEnabled());
    EXPECT_EQ(owner.records.back(), (InspectorOwner::Record { WM_RENAMEOBJECT, "Connector1" }));

    QCoreApplication::sendPostedEvents(inspector, WindowMessageEvent::eventType());
    EXPECT_NE(row("^Objects^Order^No"), nullptr);
    EXPECT_TRUE(inspector->mousePressEnabled());
}

// However the user leaves a changed configuration row, the configuration is sent once and the
// reply's text stays in the status bar, also after the inspector has rebuilt its rows.
struct LeaveCase {
    const char *name;
    // Moves focus off the Port editor, in the way this case names.
    std::function<void(TfrmObjectInspector &, QLineEdit &)> leave;
};

// Gives GoogleTest the case's name to print in test output.
void PrintTo(const LeaveCase &row, std::ostream *out)
{
    *out << row.name;
}

class LeaveConfigurationTest : public ObjectInspector, public testing::WithParamInterface<LeaveCase>
{
};

// A real mouse click through the viewport, 20 pixels from the grid's left edge at the row's
// vertical centre, instead of setting the current row directly.
void clickRow(TfrmObjectInspector &inspector, const char *path)
{
    PropertyGrid &grid = *inspector.rmInspector1;
    const QRect rect = grid.visualItemRect(grid.row(path));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(20, rect.center().y()));
}

TEST_P(LeaveConfigurationTest, SendsOnceAndShowsTheReply)
{
    auto node = connectorNode();
    open(node.get());
    // The window is activated and waited for, because focus changes and Tab only take effect in an
    // active window.
    QApplication::setActiveWindow(inspector);
    ASSERT_TRUE(QTest::qWaitForWindowActive(inspector));
    // The reply echoes Port with 45, so the rebuilt row shows the value the server answered.
    server.script(SocketMsg { { "sysResultString", "Temporary configuration applied to Files" },
        { "sysConfigParamName0", "Port" }, { "sysParamValue0", "45" } });
    clickRow(*inspector, "^Port");
    auto *editor = qobject_cast<QLineEdit *>(inspector->rmInspector1->editor());
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    editor->selectAll();
    // The typed text replaces the selected "1", so the editor holds "45".
    QTest::keyClicks(editor, QStringLiteral("45"));

    GetParam().leave(*inspector, *editor);
    // Handling the posted window messages rebuilds the rows; the status text must still be there
    // afterwards.
    QCoreApplication::sendPostedEvents(inspector, WindowMessageEvent::eventType());

    // Exactly one message, even when the editor loses focus and the current row changes in the
    // same step.
    ASSERT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(server.messages()[0].value("sysParamValue0"), "45");
    EXPECT_EQ(status(), "Temporary configuration applied to Files");
    ASSERT_NE(row("^Port"), nullptr);
    EXPECT_EQ(row("^Port")->value(), "45");
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveConfigurationTest,
    testing::Values(LeaveCase { "ClickOnAnotherRow",
                        [](TfrmObjectInspector &inspector, QLineEdit &) {
                            clickRow(inspector, "^Data Model");
                        } },
        LeaveCase { "ClickOnAnotherConfigurationRow",
            [](TfrmObjectInspector &inspector, QLineEdit &) { clickRow(inspector, "^Password"); } },
        LeaveCase { "Tab",
            [](TfrmObjectInspector &, QLineEdit &editor) {
                QTest::keyClick(&editor, Qt::Key_Tab);
            } }),
    rowName);

// Leaving an unchanged configuration row sends nothing.
TEST_F(ObjectInspector, LeavingAConfigurationRowUnchangedSendsNothing)
{
    auto node = connectorNode();
    open(node.get());
    ASSERT_NE(editRow("^Port"), nullptr);
    inspector->rmInspector1->setCurrentRow(row("^Connector"));
    EXPECT_TRUE(server.messages().empty());
}

struct FailedConfiguration {
    const char *name;
    // When set, the socket is pointed at a port with nothing listening, and reply is not used.
    bool serverDown;
    SocketMsg reply;
    // Text expected in the status bar after the failure.
    std::string status;
};

void PrintTo(const FailedConfiguration &row, std::ostream *out)
{
    *out << row.name;
}

class FailedConfigurationTest : public ObjectInspector,
                                public testing::WithParamInterface<FailedConfiguration>
{
};

// After a failure the node keeps its Customer object, its stored port value "1" and all six
// parameters from connectorNode. Once the posted messages are handled, the row shows "1" again,
// not the edited "2".
TEST_P(FailedConfigurationTest, LeavesTheNodeAsItWas)
{
    auto node = connectorNode();
    open(node.get());
    if (GetParam().serverDown)
        main->ClientSocket1().setPort(portNothingListensOn());
    else
        server.script(GetParam().reply);
    QLineEdit *editor = editRow("^Port");
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("2"));
    inspector->rmInspector1->setCurrentRow(row("^Connector"));

    EXPECT_EQ(status(), GetParam().status);
    EXPECT_NE(node->getConnectorObjects().find("Customer"), nullptr);
    EXPECT_EQ(node->getParams().find("sysParamValue0")->getName(), "1");
    EXPECT_EQ(node->getParams().size(), 6u);
    QCoreApplication::sendPostedEvents(inspector, WindowMessageEvent::eventType());
    EXPECT_EQ(row("^Port")->value(), "1");
}

// An empty reply counts as an unreachable server; a reply whose sysResultStatus is "-1" shows its
// own sysResultString.
INSTANTIATE_TEST_SUITE_P(Replies, FailedConfigurationTest,
    testing::Values(FailedConfiguration { "ServerDown", true, {}, "Unable to reach server" },
        FailedConfiguration { "EmptyReply", false, {}, "Unable to reach server" },
        FailedConfiguration { "RefusedReply", false,
            SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "Bad port" } },
            "Bad port" }),
    rowName);

// Editing a transformer's Rate sends nothing beyond the request made when it opened, and the row
// keeps the edited "43".
TEST_F(ObjectInspector, TransformerConfigurationIsNotSent)
{
    auto node = transformerNode();
    server.script(SocketMsg { { "sysConfigParamValue0", "42" } });
    open(node.get());
    QLineEdit *editor = editRow("^Rate");
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("43"));
    inspector->rmInspector1->setCurrentRow(row("^Transformer"));
    EXPECT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(row("^Rate")->value(), "43");
}

} // namespace
