/*
 * Drives the object inspector window over each kind of model node, checking the rows it builds,
 * how its editors filter what the user types, and the window messages it sends its owner. The
 * ObjectInspector fixture opens each inspector with a MessageRecorder as owner. It passes services
 * that point at the main window's socket, talking to a ScriptedServer, count script regenerations
 * and record statement editor requests. Connector and transformer nodes exchange configuration
 * with that server, so tests script its replies or point the socket at a port nothing listens on.
 * Rows rebuilt after an exchange appear only once the inspector's posted window messages are
 * delivered, hence the sendPostedEvents calls.
 */
#include "designer/UIObjectInspector.h"

#include "designer/DesignerMessages.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTransaction.h"
#include "model/OBJTransformer.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "model/OBJTextObject.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/designer/Screenshots.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedServer.h"
#include "widgets/PropertyGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>

namespace
{

// Stands in for the transaction editor: keeps every window message it is sent.
class MessageRecorder : public QWidget
{
public:
    // One message as the owner saw it: its number and, for a rename, the new name it carried; any
    // other message records an empty name.
    struct Record {
        int number;
        std::string name; // of a rename
        bool operator==(const Record &) const = default;
    };

    // Every window message adds a record; one whose lParam holds a QPointer also adds that window
    // to closed. Other events go to QWidget.
    bool event(QEvent *event) override
    {
        if (event->type() != WindowMessageEvent::eventType())
            return QWidget::event(event);
        const auto &message = static_cast<const WindowMessageEvent &>(*event);
        const auto *rename = message.lParamAs<TNAMEINFO>();
        records.push_back({ message.message(), rename ? rename->newName : std::string() });
        if (const auto *window = message.lParamAs<QPointer<QObject>>())
            closed.push_back(window->data());
        // Returning true marks the message as handled.
        return true;
    }

    std::vector<Record> records;
    std::vector<QObject *> closed;
};

// Parameters are code -> name pairs; a parameter's value, such as a port number, is kept as its
// name.
void addParam(TServletParamCollection &params, const std::string &code, const std::string &name)
{
    params.add(std::make_unique<TServletParam>(code, name));
}

// Field A has a value and B has none, so their rows show different pictures; the geometry feeds
// the second grid.
std::unique_ptr<TBusinessObject> businessObject()
{
    auto node = std::make_unique<TBusinessObject>();
    node->setCode("B1");
    node->setName("BusinessObject1");
    node->setHeight(80);
    node->setLeft(10);
    node->setTop(20);
    node->setWidth(120);
    auto a = std::make_unique<TBusinessObjectField>("Mail.Order.A", "A");
    a->setValue("7");
    node->getFields().add(std::move(a));
    node->getFields().add(std::make_unique<TBusinessObjectField>("Mail.Order.B", "B"));
    return node;
}

// Two configuration entries, Port and Password, each with a value. sysParamDisplay1 = False makes
// the password show masked, and sysParamSize0 = 5 caps the Port row at five characters.
std::unique_ptr<TConnector> connectorNode()
{
    auto node = std::make_unique<TConnector>("K1", "Connector1");
    node->setServletHostName("h1");
    node->setServletTypeName("Files");
    node->setServletDisplayName("Files@h1");
    auto customer = std::make_unique<TConnectorObject>(node.get(), "Customer", "Customer");
    customer->getFields().add(std::make_unique<TConnectorObjectField>("Id", "Id"));
    customer->getMethods().add(std::make_unique<TServletMethod>("Send", "Send"));
    node->getConnectorObjects().add(std::move(customer));
    addParam(node->getParams(), "sysConfigParamName0", "Port");
    addParam(node->getParams(), "sysParamValue0", "1");
    addParam(node->getParams(), "sysConfigParamName1", "Password");
    addParam(node->getParams(), "sysParamValue1", "secret");
    addParam(node->getParams(), "sysParamDisplay1", "False");
    addParam(node->getParams(), "sysParamSize0", "5");
    return node;
}

// One configuration entry, Rate, whose value is asked of the server when the inspector opens.
std::unique_ptr<TTransformer> transformerNode()
{
    auto node = std::make_unique<TTransformer>("T1", "Transformer1");
    node->setServletHostName("h2");
    node->setServletTypeName("Calc");
    node->setServletDisplayName("Calc@h2");
    node->getMethods().add(std::make_unique<TServletMethod>("Add", "Add"));
    addParam(node->getParams(), "sysConfigParamName0", "Rate");
    return node;
}

class ObjectInspector : public DesignerFixture
{
protected:
    // Every inspector's exchanges go to the scripted server through the main window's socket.
    ObjectInspector()
        : main(makeMainWindow())
    {
        main->ClientSocket1().setAddress("127.0.0.1");
        main->ClientSocket1().setPort(server.port());
    }

    ~ObjectInspector() override
    {
        // The QPointer is null once the inspector has freed itself, and deleting null does
        // nothing. Pending deferred deletes then run before the server and main window are
        // destroyed.
        delete inspector.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TfrmObjectInspector *open(TPersistentEx *object)
    {
        InspectorServices services;
        services.socket = &main->ClientSocket1();
        services.regenerateScript = [this] { ++regenerations; };
        services.openStatementEditor
            = [this](TConditionalObject &node) { statementEditors.push_back(&node); };
        // Opening again replaces the pointer, so a test that opens twice deletes or detaches the
        // earlier window itself.
        inspector = new TfrmObjectInspector(&owner, object, services);
        inspector->refreshProperties();
        inspector->show();
        return inspector;
    }

    std::vector<std::string> rowPaths() const
    {
        std::vector<std::string> paths;
        // Each path joins the names from the top row down with ^, listed in the grid's order.
        for (PropertyItem *row : inspector->rmInspector1->rows())
            paths.push_back(row->path());
        return paths;
    }

    PropertyItem *row(const char *path) const { return inspector->rmInspector1->row(path); }

    // Making a row current opens its editor. The cast gives null when that editor is not a line
    // edit, such as a combo box, so callers assert on it.
    QLineEdit *editRow(const char *path)
    {
        inspector->rmInspector1->setCurrentRow(row(path));
        return qobject_cast<QLineEdit *>(inspector->rmInspector1->editor());
    }

    // The status bar's current message, where the server's replies are shown.
    std::string status() const { return inspector->StatusBar1->currentMessage().toStdString(); }

    ScriptedServer server;
    std::unique_ptr<TfrmMain> main;
    MessageRecorder owner;
    QPointer<TfrmObjectInspector> inspector;
    int regenerations = 0;
    std::vector<TConditionalObject *> statementEditors;
};

TEST_F(ObjectInspector, BusinessObjectShowsItsRowsAndGeometry)
{
    auto node = businessObject();
    open(node.get());

    EXPECT_EQ(rowPaths(),
        std::vector<std::string>({ "^Connections", "^Object Name", "^Fields", "^Fields^A",
            "^Fields^B", "^Object Code", "^Persistence Rules" }));
    EXPECT_EQ(row("^Object Name")->value(), "BusinessObject1");
    EXPECT_EQ(row("^Fields^A")->value(), "7");
    EXPECT_EQ(row("^Fields^A")->picture(), TfrmObjectInspector::FieldWithValue);
    EXPECT_EQ(row("^Fields^B")->picture(), TfrmObjectInspector::FieldWithoutValue);
    std::map<std::string, std::string> design;
    for (PropertyItem *row : inspector->rmInspector2->rows())
        design[row->name()] = row->value();
    EXPECT_EQ(design,
        (std::map<std::string, std::string> {
            { "Height", "80" }, { "Left", "10" }, { "Top", "20" }, { "Width", "120" } }));
    EXPECT_EQ(inspector->windowTitle(), QStringLiteral("Inspecting "));
    EXPECT_TRUE(inspector->windowFlags() & Qt::WindowStaysOnTopHint);
    // Opening a business object starts no exchange with the server.
    EXPECT_TRUE(server.messages().empty());
}

TEST_F(ObjectInspector, FieldsWithTheSameNameKeepTheRestOfTheRows)
{
    auto node = businessObject();
    // A second field named A, from another path, adds no row of its own. The rest of the rows
    // still appear, and the grid's updates are back on afterwards.
    node->getFields().add(std::make_unique<TBusinessObjectField>("Other.Order.A", "A"));
    open(node.get());
    EXPECT_EQ(rowPaths(),
        std::vector<std::string>({ "^Connections", "^Object Name", "^Fields", "^Fields^A",
            "^Fields^B", "^Object Code", "^Persistence Rules" }));
    EXPECT_TRUE(inspector->rmInspector1->updatesEnabled());
}

TEST_F(ObjectInspector, ObjectNameTakesOnlyNameCharactersAndRenamesOnEveryKey)
{
    auto node = businessObject();
    open(node.get());
    QLineEdit *editor = editRow("^Object Name");
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // Three keys: a, a space and b. The space is refused, yet its key still sends a rename
    // carrying a, so the records read a, a, ab.
    QTest::keyClicks(editor, QStringLiteral("a b"));

    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    EXPECT_EQ(owner.records,
        std::vector<MessageRecorder::Record>(
            { { WM_RENAMEOBJECT, "a" }, { WM_RENAMEOBJECT, "a" }, { WM_RENAMEOBJECT, "ab" } }));

    // A pasted text holding a refused character is refused whole, not stripped down to xy.
    QApplication::clipboard()->setText(QStringLiteral("x y"));
    editor->paste();
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
}

// Renaming: the usual ways of selecting the old name select it, so typing replaces it.
struct NameSelectionCase {
    const char *name;
    std::function<void(QLineEdit &)> select;
};

void PrintTo(const NameSelectionCase &row, std::ostream *out)
{
    *out << row.name;
}

class NameSelectionTest : public ObjectInspector,
                          public testing::WithParamInterface<NameSelectionCase>
{
};

TEST_P(NameSelectionTest, TypingReplacesTheSelectedName)
{
    auto node = businessObject();
    open(node.get());
    QLineEdit *editor = editRow("^Object Name");
    ASSERT_NE(editor, nullptr);
    // The cursor is put inside the name first, so any selection must come from the way under test.
    editor->setCursorPosition(3);
    GetParam().select(*editor);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("BusinessObject1"));
    QTest::keyClicks(editor, QStringLiteral("Zed"));
    EXPECT_EQ(editor->text(), QStringLiteral("Zed"));
    EXPECT_EQ(owner.records.back(), (MessageRecorder::Record { WM_RENAMEOBJECT, "Zed" }));
}

INSTANTIATE_TEST_SUITE_P(Ways, NameSelectionTest,
    testing::Values(
        NameSelectionCase { "CtrlA",
            [](QLineEdit &editor) {
                // As the X server types it: the key carries the control character.
                const QString control(QChar(0x01));
                // Press and release both go straight to the editor, as a real key gives both.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, control);
                QCoreApplication::sendEvent(&editor, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, control);
                QCoreApplication::sendEvent(&editor, &release);
            } },
        NameSelectionCase { "DoubleClick",
            [](QLineEdit &editor) {
                // A double click at x = 10 selects the word under it, here the whole one-word
                // name.
                QTest::mouseDClick(&editor, Qt::LeftButton, {}, QPoint(10, editor.height() / 2));
            } },
        NameSelectionCase { "ShiftEndFromTheStart",
            [](QLineEdit &editor) {
                QTest::keyClick(&editor, Qt::Key_Home);
                QTest::keyClick(&editor, Qt::Key_End, Qt::ShiftModifier);
            } }),
    rowName);

TEST_F(ObjectInspector, FieldValueTakesEveryKeyButADoubleQuote)
{
    auto node = businessObject();
    open(node.get());
    QLineEdit *editor = editRow("^Fields^B");
    ASSERT_NE(editor, nullptr);
    // The quote in x"y is dropped and the rest kept, so the value becomes xy and the row takes the
    // with-value picture.
    QTest::keyClicks(editor, QStringLiteral("x\"y"));

    EXPECT_EQ(node->getFields().findByName("B")->getValue(), "xy");
    EXPECT_EQ(row("^Fields^B")->picture(), TfrmObjectInspector::FieldWithValue);
    // A changed field value ends with the owner told to recolour its bindings.
    EXPECT_EQ(owner.records.back(), (MessageRecorder::Record { WM_RECOLORBINDINGS, "" }));
    EXPECT_EQ(regenerations, 3);
    // Text with quotes is refused whole on paste, so the value stays xy rather than becoming
    // quoted.
    QApplication::clipboard()->setText(QStringLiteral("\"quoted\""));
    editor->paste();
    EXPECT_EQ(node->getFields().findByName("B")->getValue(), "xy");
}

TEST_F(ObjectInspector, TransformerShowsTheServersConfigurationValues)
{
    auto node = transformerNode();
    // Opening a transformer asks the server for its configuration values, and this reply fills the
    // Rate row.
    server.script(SocketMsg { { "sysConfigParamValue0", "42" } });
    open(node.get());

    EXPECT_EQ(rowPaths(),
        std::vector<std::string>(
            { "^Connections", "^Transformer", "^Rate", "^Methods", "^Methods^Add" }));
    EXPECT_EQ(row("^Rate")->value(), "42");
    EXPECT_TRUE(row("^Rate")->userBool());
    EXPECT_EQ(row("^Methods^Add")->picture(), TfrmObjectInspector::Method);
    EXPECT_EQ(inspector->windowTitle(), QStringLiteral("Inspecting Calc@h2"));
    // The single message is that request, naming the transformer's host and servlet type.
    EXPECT_EQ(server.messages(),
        std::vector<SocketMsg>({ SocketMsg { { "sysRequest", "Get Config Values" },
            { "sysClientId", "Lumivar" }, { "sysServletHostName", "h2" },
            { "sysServletTypeName", "Calc" }, { "sysReply", "True" }, { "sysDebug", "True" } } }));
}

TEST_F(ObjectInspector, TransformerWithTheServerDownShowsEmptyValues)
{
    auto node = transformerNode();
    main->ClientSocket1().setPort(portNothingListensOn());
    open(node.get());

    // With nothing listening, the failed exchange shows one DEBUG box, and the rows are still
    // built, with an empty value.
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
    // The second inspector opens first. Its pointer is then cleared, so this test, not the
    // fixture, frees that window.
    TfrmObjectInspector *other = open(second.get());
    inspector = nullptr;
    prompts->clear();
    QPointer<TfrmObjectInspector> otherWindow(other);
    // While the first inspector's error box is up, the hook rebuilds the other inspector; a second
    // box would mean the other had started its own exchange.
    prompts->onBox([&](const PromptRecord &) {
        if (otherWindow)
            otherWindow->refreshProperties();
    });
    open(first.get());
    EXPECT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(otherWindow->rmInspector1->row("^Rate")->value(), "");
    // The hook is removed before the window it uses is freed.
    prompts->onBox({});
    delete otherWindow.data();
}

TEST_F(ObjectInspector, ConnectorConfigurationRowsFollowTheParameters)
{
    auto node = connectorNode();
    open(node.get());

    EXPECT_EQ(rowPaths(),
        std::vector<std::string>(
            { "^Connections", "^Connector", "^Port", "^Password", "^Data Model", "^Objects",
                "^Objects^Customer", "^Objects^Customer^Id", "^Objects^Customer^Send" }));
    // sysParamSize0 = 5 becomes the Port row's length limit.
    EXPECT_EQ(row("^Port")->maxLength(), 5);
    // The password shows as nine stars, not one per letter of its six-letter value.
    EXPECT_EQ(row("^Password")->value(), "*********");
    EXPECT_EQ(row("^Password")->text(1), QStringLiteral("*********"));
    EXPECT_EQ(row("^Password")->passwordChar(), '*');
    EXPECT_EQ(row("^Objects^Customer^Id")->picture(), TfrmObjectInspector::ConnectorObjectField);
    EXPECT_EQ(row("^Objects^Customer^Send")->picture(), TfrmObjectInspector::Method);

    // Without a value parameter, the rebuilt Password row is empty.
    node->getParams().remove("sysParamValue1");
    inspector->refreshProperties();
    EXPECT_EQ(row("^Password")->value(), "");
}

TEST_F(ObjectInspector, ChangedConfigurationIsSentAndTheNodeRebuiltFromTheAnswer)
{
    auto node = connectorNode();
    open(node.get());
    // Field0 a:b.Order.No becomes one connector object Order with a field No, replacing Customer.
    server.script(SocketMsg { { "sysResultString", "ok" }, { "Field0", "a:b.Order.No" } });
    QLineEdit *editor = editRow("^Port");
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("2"));
    // Moving off the changed Port row is what sends the configuration.
    inspector->rmInspector1->setCurrentRow(row("^Connector"));

    ASSERT_EQ(server.messages().size(), 1u);
    // Every configuration entry goes out as a name and value pair numbered from 0, the unchanged
    // Password included.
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
    // Until the posted rebuild runs, the inspector refuses mouse presses; the owner has been sent
    // a rename carrying the node's name.
    EXPECT_FALSE(inspector->mousePressEnabled());
    EXPECT_EQ(owner.records.back(), (MessageRecorder::Record { WM_RENAMEOBJECT, "Connector1" }));

    // Delivering the posted window messages rebuilds the rows from the changed node and turns
    // mouse presses back on.
    QCoreApplication::sendPostedEvents(inspector, WindowMessageEvent::eventType());
    EXPECT_NE(row("^Objects^Order^No"), nullptr);
    EXPECT_TRUE(inspector->mousePressEnabled());
}

// However the user leaves a changed configuration row, the configuration is sent once and the
// reply's text stays in the status bar, also after the inspector has rebuilt its rows.
struct LeaveCase {
    const char *name;
    std::function<void(TfrmObjectInspector &, QLineEdit &)> leave;
};

void PrintTo(const LeaveCase &row, std::ostream *out)
{
    *out << row.name;
}

class LeaveConfigurationTest : public ObjectInspector, public testing::WithParamInterface<LeaveCase>
{
};

// Clicks the grid's viewport at x = 20 and the row's vertical middle, as a user's click would
// arrive.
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
    // Made active so that focus moves as it does for a user when the row is left.
    QApplication::setActiveWindow(inspector);
    ASSERT_TRUE(QTest::qWaitForWindowActive(inspector));
    // The reply carries Port = 45, so the rows rebuilt from it show the new value.
    server.script(SocketMsg { { "sysResultString", "Temporary configuration applied to Files" },
        { "sysConfigParamName0", "Port" }, { "sysParamValue0", "45" } });
    clickRow(*inspector, "^Port");
    auto *editor = qobject_cast<QLineEdit *>(inspector->rmInspector1->editor());
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    // Everything is selected first, so 45 replaces the old value instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("45"));

    GetParam().leave(*inspector, *editor);
    // Lets the rebuild run, so the status and the Port row are checked after it.
    QCoreApplication::sendPostedEvents(inspector, WindowMessageEvent::eventType());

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

TEST_F(ObjectInspector, LeavingAConfigurationRowUnchangedSendsNothing)
{
    auto node = connectorNode();
    open(node.get());
    // The editor is opened, but nothing is typed before the row is left.
    ASSERT_NE(editRow("^Port"), nullptr);
    inspector->rmInspector1->setCurrentRow(row("^Connector"));
    EXPECT_TRUE(server.messages().empty());
}

struct FailedConfiguration {
    const char *name;
    bool serverDown;
    SocketMsg reply;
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

TEST_P(FailedConfigurationTest, LeavesTheNodeAsItWas)
{
    auto node = connectorNode();
    open(node.get());
    // Either nothing listens on the socket's port, or the server answers with the case's reply.
    if (GetParam().serverDown)
        main->ClientSocket1().setPort(portNothingListensOn());
    else
        server.script(GetParam().reply);
    QLineEdit *editor = editRow("^Port");
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("2"));
    inspector->rmInspector1->setCurrentRow(row("^Connector"));

    EXPECT_EQ(status(), GetParam().status);
    // The node keeps its Customer object, its Port value 1 and all six parameters.
    EXPECT_NE(node->getConnectorObjects().find("Customer"), nullptr);
    EXPECT_EQ(node->getParams().find("sysParamValue0")->getName(), "1");
    EXPECT_EQ(node->getParams().size(), 6u);
    QCoreApplication::sendPostedEvents(inspector, WindowMessageEvent::eventType());
    // Even after the posted messages run, the row shows the node's unchanged value 1.
    EXPECT_EQ(row("^Port")->value(), "1");
}

// An empty reply gives the same status as an unreachable server; a refusal's status is its
// sysResultString.
INSTANTIATE_TEST_SUITE_P(Replies, FailedConfigurationTest,
    testing::Values(FailedConfiguration { "ServerDown", true, {}, "Unable to reach server" },
        FailedConfiguration { "EmptyReply", false, {}, "Unable to reach server" },
        FailedConfiguration { "RefusedReply", false,
            SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "Bad port" } },
            "Bad port" }),
    rowName);

TEST_F(ObjectInspector, TransformerConfigurationIsNotSent)
{
    auto node = transformerNode();
    server.script(SocketMsg { { "sysConfigParamValue0", "42" } });
    open(node.get());
    QLineEdit *editor = editRow("^Rate");
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("43"));
    inspector->rmInspector1->setCurrentRow(row("^Transformer"));
    // The only message is the config-values request made on opening: the edited Rate is not sent,
    // yet the row keeps 43.
    EXPECT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(row("^Rate")->value(), "43");
}

TEST_F(ObjectInspector, ChoosingAConnectorCopiesTheEntryAndKeepsTheNodesCode)
{
    auto catalogue = std::make_unique<TConnectorCollection>();
    catalogue->add(connectorNode());
    auto mail = std::make_unique<TConnector>("h2:Mail", "Mail");
    mail->setServletHostName("h2");
    mail->setServletTypeName("Mail");
    mail->setServletDisplayName("Mail@h2");
    auto letter = std::make_unique<TConnectorObject>(mail.get(), "Letter", "Letter");
    letter->getFields().add(std::make_unique<TConnectorObjectField>("To", "To"));
    mail->getConnectorObjects().add(std::move(letter));
    addParam(mail->getParams(), "sysConfigParamName0", "Server");
    catalogue->add(std::move(mail));
    // Set through a free function; the fixture's destructor clears it again.
    setConnectorCollection(std::move(catalogue));
    auto node = connectorNode();
    open(node.get());
    inspector->rmInspector1->setCurrentRow(row("^Connector"));
    auto *combo = qobject_cast<QComboBox *>(inspector->rmInspector1->editor());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    // setCurrentIndex does not emit activated, so the signal is emitted here as a user's choice
    // would emit it.
    combo->setCurrentIndex(combo->findText(QStringLiteral("Mail@h2")));
    Q_EMIT combo->activated(combo->currentIndex());

    // Host, type, objects and parameters come from the entry, but the node's own code K1 stays.
    // The copied object's owner is the node, not the catalogue entry.
    EXPECT_EQ(node->getCode(), "K1");
    EXPECT_EQ(node->getServletHostName(), "h2");
    EXPECT_EQ(node->getServletTypeName(), "Mail");
    EXPECT_EQ(inspector->windowTitle(), QStringLiteral("Inspecting Mail@h2"));
    ASSERT_EQ(node->getConnectorObjects().size(), 1u);
    const TConnectorObject *copied = node->getConnectorObjects().find("Letter");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getOwner(), node.get());
    EXPECT_NE(copied->getFields().find("To"), nullptr);
    ASSERT_EQ(node->getParams().size(), 1u);
    EXPECT_EQ(node->getParams().find("sysConfigParamName0")->getName(), "Server");
    // The rename carries the node's name Connector1, not the entry's name Mail.
    EXPECT_EQ(owner.records.back(), (MessageRecorder::Record { WM_RENAMEOBJECT, "Connector1" }));
    QCoreApplication::sendPostedEvents(inspector, WindowMessageEvent::eventType());
    EXPECT_EQ(row("^Connector")->value(), "Mail@h2");
    EXPECT_NE(row("^Objects^Letter^To"), nullptr);
}

TEST_F(ObjectInspector, ChoosingATransformerTakesItsHostMethodsAndParameters)
{
    auto catalogue = std::make_unique<TTransformerCollection>();
    auto sum = std::make_unique<TTransformer>("h3:Sum", "Sum");
    sum->setServletHostName("h3");
    sum->setServletTypeName("Sum");
    sum->setServletDisplayName("Sum@h3");
    sum->getMethods().add(std::make_unique<TServletMethod>("Total", "Total"));
    addParam(sum->getParams(), "sysConfigParamName0", "Scale");
    catalogue->add(std::move(sum));
    setTransformerCollection(std::move(catalogue));
    auto node = transformerNode();
    open(node.get());
    inspector->rmInspector1->setCurrentRow(row("^Transformer"));
    auto *combo = qobject_cast<QComboBox *>(inspector->rmInspector1->editor());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(0);
    // Index 0 is the catalogue's only entry, Sum.
    Q_EMIT combo->activated(0);

    EXPECT_EQ(prompts->boxes(),
        std::vector<PromptRecord>({ { "MESSAGE", "Transformer", PromptButtons::Ok } }));
    EXPECT_EQ(node->getCode(), "T1");
    // A transformer takes the entry's name Sum, and the rename tells the owner so. Methods and
    // parameters are replaced, not merged: Add is gone.
    EXPECT_EQ(node->getName(), "Sum");
    EXPECT_EQ(node->getServletHostName(), "h3");
    EXPECT_NE(node->getMethods().find("Total"), nullptr);
    EXPECT_EQ(node->getMethods().find("Add"), nullptr);
    EXPECT_EQ(node->getParams().find("sysConfigParamName0")->getName(), "Scale");
    EXPECT_EQ(owner.records.back(), (MessageRecorder::Record { WM_RENAMEOBJECT, "Sum" }));
}

TEST_F(ObjectInspector, StatementCodeButtonOpensTheStatementEditor)
{
    TConditionalObject node;
    open(&node);
    // The Connections row has a button too, but only the Statement Code row's button opens the
    // statement editor.
    inspector->rmInspector1->setCurrentRow(row("^Connections"));
    QTest::mouseClick(
        inspector->rmInspector1->editor()->findChild<QToolButton *>(), Qt::LeftButton);
    EXPECT_TRUE(statementEditors.empty());
    inspector->rmInspector1->setCurrentRow(row("^Statement Code"));
    QTest::mouseClick(
        inspector->rmInspector1->editor()->findChild<QToolButton *>(), Qt::LeftButton);
    EXPECT_EQ(statementEditors, std::vector<TConditionalObject *>({ &node }));
}

TEST_F(ObjectInspector, FieldValuesAndTransactionNameAreRefreshedOnRequest)
{
    auto node = businessObject();
    open(node.get());
    node->getFields().findByName("B")->setValue("9");
    // The refresh message rereads the field values from the node and again asks the owner to
    // recolour its bindings.
    sendMessage(inspector, WM_REFRESHFIELDVALUES);
    EXPECT_EQ(row("^Fields^B")->value(), "9");
    EXPECT_EQ(row("^Fields^B")->picture(), TfrmObjectInspector::FieldWithValue);
    EXPECT_EQ(owner.records.back(), (MessageRecorder::Record { WM_RECOLORBINDINGS, "" }));
    // Freed before the next open, which replaces the pointer the fixture's destructor would
    // delete.
    delete inspector.data();

    TTransaction transaction;
    transaction.setName("Order");
    open(&transaction);
    // For a transaction the refresh rereads the name, updating both the row and the window title.
    transaction.setName("Order2");
    sendMessage(inspector, WM_REFRESHFIELDVALUES);
    EXPECT_EQ(row("^Object Name")->value(), "Order2");
    EXPECT_EQ(inspector->windowTitle(), QStringLiteral("Inspecting Order2"));
}

// A value changed in the script viewer reaches the inspector while the user is typing in that
// row: the open editor takes the viewer's value, and leaving the row keeps it.
struct ViewerChangeCase {
    const char *name;
    bool transaction; // else a business object's field
    std::function<void(TfrmObjectInspector &, QLineEdit &)> leave;
};

void PrintTo(const ViewerChangeCase &row, std::ostream *out)
{
    *out << row.name;
}

class ViewerChangeTest : public ObjectInspector,
                         public testing::WithParamInterface<ViewerChangeCase>
{
};

TEST_P(ViewerChangeTest, TheViewersValueWins)
{
    auto business = businessObject();
    TTransaction transaction;
    transaction.setName("Order");
    const bool named = GetParam().transaction;
    // The case picks the row edited: the transaction's name or business field B.
    open(named ? static_cast<TPersistentEx *>(&transaction) : business.get());
    const char *path = named ? "^Object Name" : "^Fields^B";
    QLineEdit *editor = editRow(path);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The user has typed 1 when the viewer's change arrives.
    QTest::keyClicks(editor, QStringLiteral("1"));

    if (named)
        transaction.setName("15");
    else
        business->getFields().findByName("B")->setValue("15");
    // The refresh replaces the open editor's text with the model's 15.
    sendMessage(inspector, WM_REFRESHFIELDVALUES);
    EXPECT_EQ(editor->text(), QStringLiteral("15"));
    GetParam().leave(*inspector, *editor);

    // Leaving the row must not write the typed 1 back over the viewer's value.
    EXPECT_EQ(row(path)->value(), "15");
    EXPECT_EQ(
        named ? transaction.getName() : business->getFields().findByName("B")->getValue(), "15");
}

// Leaves by making another row current.
const auto selectAnotherRow = [](TfrmObjectInspector &inspector, QLineEdit &) {
    inspector.rmInspector1->setCurrentRow(inspector.rmInspector1->row("^Connections"));
};
// Stays in the editor and presses a key, which must not bring back the typed value.
const auto pressEnd
    = [](TfrmObjectInspector &, QLineEdit &editor) { QTest::keyClick(&editor, Qt::Key_End); };

INSTANTIATE_TEST_SUITE_P(Rows, ViewerChangeTest,
    testing::Values(ViewerChangeCase { "FieldThenAnotherRow", false, selectAnotherRow },
        ViewerChangeCase { "FieldThenAKeyInTheEditor", false, pressEnd },
        ViewerChangeCase { "TransactionNameThenAnotherRow", true, selectAnotherRow },
        ViewerChangeCase { "TransactionNameThenAKeyInTheEditor", true, pressEnd }),
    rowName);

TEST_F(ObjectInspector, ClosingTellsTheOwnerAndFreesTheWindow)
{
    auto node = businessObject();
    TfrmObjectInspector *window = open(node.get());
    // Closing sends WM_INSPECTORCLOSED with a pointer to the closing window, then frees it by a
    // deferred delete, after which the QPointer is null.
    window->close();
    EXPECT_EQ(owner.records.back().number, WM_INSPECTORCLOSED);
    EXPECT_EQ(owner.closed, std::vector<QObject *>({ window }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(inspector.isNull());
}

TEST_F(ObjectInspector, CarriesTheRegularExpressionComponentWithItsOptions)
{
    using Custom = RegexComponent::RegularExpressionCustom;
    auto node = businessObject();
    open(node.get());
    // The component must be found as a child by its object name, not only reachable as a member.
    ASSERT_NE(inspector->findChild<RegexComponent::RegularExpression *>(
                  QStringLiteral("RegularExpression1")),
        nullptr);
    EXPECT_EQ(
        inspector->RegularExpression1->matchOptions(), Custom::MatchSet(Custom::MatchDefault));
    EXPECT_EQ(inspector->RegularExpression1->expressionOptions(),
        Custom::OptionSet(Custom::EscapeInCharacterSets) | Custom::CharacterClasses
            | Custom::Intervals | Custom::BackReferences | Custom::NoLocaleSpecificCollation
            | Custom::Normal);
}

// The grid shows its colour behind every row, the current row's editor and the empty area
// below the rows alike; only the selected row's name may differ. Kept as
// ORVANEL_SCREENSHOT_DIR/orvanel-inspector-colour-<row>.png when that is set.
struct GridColourCase {
    const char *name;
    const char *currentRow; // null: no current row
};

void PrintTo(const GridColourCase &row, std::ostream *out)
{
    *out << row.name;
}

class GridColourTest : public ObjectInspector, public testing::WithParamInterface<GridColourCase>
{
};

TEST_P(GridColourTest, RowsShowThePanelsColour)
{
    const QColor panelYellow(235, 235, 120);
    auto node = businessObject();
    open(node.get());
    // Every row is expanded, so the rows fill as much of the viewport as they can.
    inspector->setGridColor(panelYellow);
    inspector->rmInspector1->expandAll();
    if (GetParam().currentRow)
        inspector->rmInspector1->setCurrentRow(row(GetParam().currentRow));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector));
    const QPixmap picture = inspector->grab();
    keepScreenshot(
        picture, (std::string("orvanel-inspector-colour-") + GetParam().name + ".png").c_str());
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const QRect grid = areaOf(inspector->rmInspector1->viewport(), inspector);
    // Only the value column is checked, since the selected row's name may be drawn differently.
    const QRect values(grid.left() + PropertyGrid::NameColumnWidth, grid.top(),
        grid.width() - PropertyGrid::NameColumnWidth, grid.height());
    // The complex row's "..." button keeps the look of a button.
    QRect button;
    // Stays a null rectangle without a complex button; countPixels then counts nothing in it,
    // because its bottom lies above its top.
    if (auto *complexButton = inspector->findChild<QToolButton *>(QStringLiteral("complexButton")))
        button = areaOf(complexButton, inspector);
    auto white = [&](QRgb pixel) { return qGray(pixel) > 250; };
    // White inside the button is subtracted, so only white elsewhere in the value column fails the
    // check.
    EXPECT_EQ(countPixels(image, values, white) - countPixels(image, button, white), 0)
        << "no white shows through the value column";
    const int area = values.width() * values.height();
    // More than three quarters of the value column must be exactly the panel's yellow.
    EXPECT_GT(countPixels(image, values, [&](QRgb pixel) { return QColor(pixel) == panelYellow; }),
        area * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Rows, GridColourTest,
    testing::Values(GridColourCase { "NoCurrentRow", nullptr },
        GridColourCase { "TextEditorOpen", "^Fields^A" },
        GridColourCase { "ComplexEditorOpen", "^Persistence Rules" }),
    rowName);

// What a user sees of each kind of inspector: its rows' names and, for rows with a picture,
// the picture. Kept as ORVANEL_SCREENSHOT_DIR/orvanel-inspector-<kind>.png when that is set.
TEST_F(ObjectInspector, EveryKindOfInspectorShowsItsRows)
{
    // A default reply answers every exchange, so the connector and transformer each get a value
    // without a script per open.
    server.setDefaultReply(ScriptedReply::message(SocketMsg { { "sysConfigParamValue0", "42" } }));
    auto business = businessObject();
    auto connector = connectorNode();
    auto transformer = transformerNode();
    TConditionalObject conditional;
    TTextObject note;
    note.getLines().add("A note");
    TTransaction transaction;
    transaction.setName("Order");
    const std::vector<std::pair<const char *, TPersistentEx *>> kinds
        = { { "business", business.get() }, { "connector", connector.get() },
              { "transformer", transformer.get() }, { "conditional", &conditional },
              { "text", &note }, { "transaction", &transaction } };
    for (const auto &[kind, object] : kinds) {
        TfrmObjectInspector *window = open(object);
        window->rmInspector1->expandAll();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QPixmap picture = window->grab();
        const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
        const QRect grid = areaOf(window->rmInspector1->viewport(), window);
        // Only the name column is searched for drawn text.
        const QRect names(grid.left(), grid.top(), PropertyGrid::NameColumnWidth, grid.height());
        // More than 40 pixels darker than grey 96 there means row names were drawn.
        EXPECT_GT(countPixels(image, names, [](QRgb pixel) { return qGray(pixel) < 96; }), 40)
            << kind << ": the row names are drawn";
        keepScreenshot(picture, (std::string("orvanel-inspector-") + kind + ".png").c_str());
        // Freed before the next kind opens, since open replaces the pointer.
        delete inspector.data();
    }
}

} // namespace
