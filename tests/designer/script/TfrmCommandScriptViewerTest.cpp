/*
 * Drives the generated command-script viewer inside a designer fixture that owns a scripted
 * server, the main window and a message recorder. Each test builds the transaction "Order" with
 * makeOrder, opens the viewer on it with openViewer, then types, clicks, closes or registers, and
 * checks what was read back into the model, the messages the recorder got, the prompt boxes and
 * the requests the server saw. The fixture's constructor points the main window's client socket at
 * the scripted server, so every registration goes there unless a test changes the port. load
 * regenerates the script and clears the prompts, so boxes counted later come only from the action
 * under test. SlowRegistrationTest adds a delayed reply and a 40 ms timer to act while the busy
 * window is shown.
 */
#include "designer/script/TfrmCommandScriptViewer.h"

#include "designer/script/CodeEditorOptionsDialog.h"
#include "designer/common/DesignerMessages.h"
#include "designer/common/TfrmAnimateLoad.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJTransaction.h"
#include "model/Objbusinessobjectfield.h"
#include "platform/TStringList.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/designer/MessageRecorder.h"
#include "tests/designer/Screenshots.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/qt/BoxClosedByEnter.h"
#include "tests/widgets/ScopedCodeEditorOptions.h"
#include "widgets/CodeEditor.h"
#include "widgets/CodeEditorGutter.h"
#include "widgets/CodeEditorOptions.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>

#include <map>
#include <set>
#include <utility>

namespace
{

// Lines of the example script: "Order:", "{", create_bo, "     {", field A, field B,
// "     }", "", the run line, "}".
constexpr int TransactionLine = 0;
// The lone "{" after the transaction line; it has no node.
constexpr int BraceLine = 1;
// The line of field A, the one most tests edit.
constexpr int FieldALine = 4;

// Field lines start with ten spaces: on FieldALine "A = " spans columns 10 to 13, the opening
// quote is at 14, "7" at 15 and the closing quote at 16. fixedColumns is 14, so columns 0 to 13
// are read-only and column 16 inserts inside the value.
const std::string Ten(10, ' ');

// The transaction "Order" with fields A = "7" and B = "", bound to Customer on "Mail".
std::unique_ptr<TTransaction> makeOrder(const std::string &name = "Order")
{
    auto transaction = std::make_unique<TTransaction>();
    // The code is "T" plus the name, so makeOrder("P2") gives a second transaction with code
    // "TP2".
    transaction->setCode("T" + name);
    transaction->setName(name);
    auto customer = std::make_unique<TBusinessObject>();
    customer->setCode("BO");
    customer->setName("BusinessObject1");
    // A gets "7"; B keeps its default value, which the script shows as "".
    customer->getFields().add(std::make_unique<TBusinessObjectField>("BO.A", "A"))->setValue("7");
    customer->getFields().add(std::make_unique<TBusinessObjectField>("BO.B", "B"));
    // "Customer" is the bound name that shows up in the expected run line
    // Mail.Customer.SetCustomer.
    customer->getBoundObjects().add("Customer");
    TBusinessObject *added = transaction->getBusinessObjects().add(std::move(customer));
    TConnector *mail = transaction->getConnectors().add(std::make_unique<TConnector>("K", "Mail"));
    // Links the business object to the Mail connector; the expected script's run_method line names
    // that connector.
    linkNodes(*added, "L1", *mail, "L2", TConnection::Forward, TConnection::Reverse);
    return transaction;
}

class CommandScriptViewerTest : public DesignerFixture
{
protected:
    CommandScriptViewerTest()
    {
        // Set in the fixture, so every test's registration reaches the scripted server's port.
        main->ClientSocket1().setAddress("127.0.0.1");
        main->ClientSocket1().setPort(server.port());
    }

    // Opens the viewer with the recorder as its owner, records it as the global instance, fills it
    // with the transaction's script and shows it.
    TfrmCommandScriptViewer *openViewer(TTransaction &transaction)
    {
        TfrmCommandScriptViewer *viewer
            = getCommandScriptViewer(recorder, &transaction, main->services());
        // Stored in the global so ClosingTellsTheOwnerAndClearsTheInstance can check it turns null
        // after close.
        frmCommandScriptViewer() = viewer;
        load(*viewer, transaction);
        viewer->show();
        return viewer;
    }
    void load(TfrmCommandScriptViewer &viewer, TTransaction &transaction)
    {
        TStringList script;
        generateCommandScript(transaction, script);
        viewer.loadScript(&transaction, script);
        // Generation can raise prompt boxes; clearing them here keeps later box checks about the
        // action under test alone.
        prompts->clear();
    }
    void putCaret(TfrmCommandScriptViewer &viewer, int line, int column)
    {
        QTextCursor cursor(viewer.DCMemo1->document()->findBlockByNumber(line));
        cursor.setPosition(cursor.position() + column);
        viewer.DCMemo1->setTextCursor(cursor);
    }
    TBusinessObjectField &field(const char *code)
    {
        // Looks the field up on the live transaction each time and dereferences without checking,
        // so an unknown code crashes the test.
        return *order->getBusinessObjects().find("BO")->getFields().find(code);
    }

    // Declared before main, so its port exists when the constructor body hands it to the client
    // socket.
    ScriptedServer server;
    // The viewer is the recorder's child and goes with the main window.
    std::unique_ptr<TfrmMain> main = makeMainWindow();
    // Created with main as parent, so main's deletion frees it; the fixture never deletes it
    // itself.
    MessageRecorder *recorder = new MessageRecorder(main.get()); // owned by main
    std::unique_ptr<TTransaction> order = makeOrder();
};

TEST_F(CommandScriptViewerTest, ShowsTheScriptWithTheNodeOfEachLine)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);

    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Generated Command Script"));
    EXPECT_EQ(viewer->scriptText(),
        "Order:\r\n{\r\n     create_bo\r\n     {\r\n" + Ten + "A = \"7\"\r\n" + Ten
            + "B = \"\"\r\n     }\r\n\r\n     run_method Mail.Customer.SetCustomer\r\n}");
    EXPECT_EQ(viewer->DCMemo1->lineNode(TransactionLine), order.get());
    EXPECT_EQ(viewer->DCMemo1->lineNode(FieldALine), &field("BO.A"));
    // Columns 0 to 13 of the field line are fixed; the value from the quote on is editable.
    EXPECT_EQ(viewer->DCMemo1->fixedColumns(FieldALine), 14);
    // The create_bo line reports more fixed columns than it has, so none of it is editable.
    EXPECT_EQ(viewer->DCMemo1->fixedColumns(2), 255);
    // The run_method line has no node behind it.
    EXPECT_EQ(viewer->DCMemo1->lineNode(8), nullptr);
}

TEST_F(CommandScriptViewerTest, CaretInTheFixedPartShowsReadOnlyAreaAndRefusesTyping)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // Cleared after opening, so only the caret's moves are recorded below.
    recorder->clear();

    // Column 5 lies in the ten-space indent, inside the fixed part.
    putCaret(*viewer, FieldALine, 5);
    EXPECT_EQ(viewer->StatusBar1->currentMessage(), QStringLiteral("Read-Only Area"));
    QTest::keyClicks(viewer->DCMemo1, QStringLiteral("x"));
    // The keystroke is refused, so nothing is read back and A keeps "7".
    EXPECT_EQ(field("BO.A").getValue(), "7");
    // Paste is turned off while the caret is read-only.
    EXPECT_FALSE(viewer->Paste1->isEnabled());

    // Column 16 is inside the value, so the status message is cleared.
    putCaret(*viewer, FieldALine, 16);
    EXPECT_EQ(viewer->StatusBar1->currentMessage(), QString());
    // Entering the fixed part sends WM_READONLYSTATUS with 1 and leaving it sends it with 0, each
    // once.
    EXPECT_EQ(recorder->messages(),
        (std::vector<RecordedMessage> {
            { WM_READONLYSTATUS, 1, nullptr }, { WM_READONLYSTATUS, 0, nullptr } }));
}

TEST_F(CommandScriptViewerTest, TypedValueIsReadBackIntoTheField)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    putCaret(*viewer, FieldALine, 16);
    recorder->clear();

    // Typed before the closing quote, so the value "7" becomes "78".
    QTest::keyClicks(viewer->DCMemo1, QStringLiteral("8"));

    EXPECT_EQ(field("BO.A").getValue(), "78");
    // The edited line is announced with its field first, then bindings are recoloured.
    EXPECT_EQ(recorder->messages(),
        (std::vector<RecordedMessage> {
            { WM_SCRIPTLINEEDITED, 0, &field("BO.A") }, { WM_RECOLORBINDINGS, 0, nullptr } }));
}

// Boxes come with every regeneration while the viewer is open. The release of the Enter that
// answered one lands in the viewer: it edits nothing and tells nobody.
TEST_F(CommandScriptViewerTest, ReleaseOfTheEnterThatClosedABoxEditsNothing)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // The viewer must be the active window for a key sent to its window handle to reach the editor
    // as real input would.
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    viewer->DCMemo1->setFocus();
    putCaret(*viewer, FieldALine, 16);
    // Sent through the window handle, unlike keyClicks on the widget, so it goes the path a user's
    // key press takes.
    QTest::keyClick(viewer->windowHandle(), '8');
    ASSERT_EQ(field("BO.A").getValue(), "78");
    recorder->clear();

    // Closes a prompt box with Enter; the Enter's release then arrives at the viewer.
    ASSERT_TRUE(closeBoxWithEnter(*viewer));
    // Flushes posted events, so any read-back that release would queue has run before the checks.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(
        viewer->DCMemo1->lineTexts().at(FieldALine), QString::fromStdString(Ten + "A = \"78\""));
    EXPECT_EQ(field("BO.A").getValue(), "78");
    EXPECT_TRUE(recorder->messages().empty());
}

TEST_F(CommandScriptViewerTest, UndoTakesTheFieldBackToItsValue)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // Loading a script leaves nothing to undo.
    EXPECT_FALSE(viewer->Undo1->isEnabled());
    putCaret(*viewer, FieldALine, 16);
    QTest::keyClicks(viewer->DCMemo1, QStringLiteral("8"));
    ASSERT_TRUE(viewer->Undo1->isEnabled());

    // Undoing the typed "8" is read back, so the field returns to "7".
    viewer->Undo1->trigger();

    EXPECT_EQ(field("BO.A").getValue(), "7");
    EXPECT_TRUE(viewer->Redo1->isEnabled());
}

TEST_F(CommandScriptViewerTest, MenusOfferTheEditorsCommands)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    std::vector<std::vector<std::string>> menus;
    for (QAction *menu : viewer->menuBar()->actions()) {
        std::vector<std::string> items { menu->text().toStdString() };
        // Each menu-bar entry is assumed to carry a menu; one without would crash here.
        for (QAction *item : menu->menu()->actions())
            items.push_back(item->isSeparator() ? "-" : item->text().toStdString());
        menus.push_back(items);
    }

    EXPECT_EQ(menus,
        (std::vector<std::vector<std::string>> {
            { "File", "Save", "Register On Server", "-", "Close" },
            { "Edit", "Undo", "Redo", "-", "Cut", "Copy", "Paste", "Delete", "Select All" },
            { "Search", "Find...", "Replace...", "Search Again", "-", "Goto Line Number..." },
            { "Tools", "Environment Setup..." } }));
}

TEST_F(CommandScriptViewerTest, BackspaceAtTheFirstFreeColumnIsRefused)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // Column 14 is the first free column; Backspace would remove the space at 13, which is fixed.
    putCaret(*viewer, FieldALine, 14);
    recorder->clear();

    QTest::keyClick(viewer->DCMemo1, Qt::Key_Backspace);

    EXPECT_EQ(
        viewer->DCMemo1->lineTexts().at(FieldALine), QString::fromStdString(Ten + "A = \"7\""));
    EXPECT_EQ(field("BO.A").getValue(), "7");
    // A refused key sends no message.
    EXPECT_TRUE(recorder->messages().empty());
}

TEST_F(CommandScriptViewerTest, EditedTransactionLineRenamesTheTransaction)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // Column 5 is just after "Order", before the colon.
    putCaret(*viewer, TransactionLine, 5);
    recorder->clear();

    // The name becomes "Order2", read back into the transaction.
    QTest::keyClicks(viewer->DCMemo1, QStringLiteral("2"));

    EXPECT_EQ(order->getName(), "Order2");
    // The line edit is announced first, then the rename; the first message carries the
    // transaction.
    EXPECT_EQ(
        recorder->numbers(), (std::vector<int> { WM_SCRIPTLINEEDITED, WM_TRANSACTIONRENAMED }));
    EXPECT_EQ(recorder->messages().front().object, order.get());
}

TEST_F(CommandScriptViewerTest, LinesWithoutNodeEditFreelyAndChangeNothing)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // Column 1 is right after "{" on a line without a node.
    putCaret(*viewer, BraceLine, 1);
    recorder->clear();

    QTest::keyClicks(viewer->DCMemo1, QStringLiteral(" // x"));

    // The text is taken as typed, but with no node behind the line nothing is read back.
    EXPECT_EQ(viewer->DCMemo1->lineTexts().at(BraceLine), QStringLiteral("{ // x"));
    EXPECT_EQ(order->getName(), "Order");
    EXPECT_TRUE(recorder->messages().empty());
}

TEST_F(CommandScriptViewerTest, HiddenViewerReadsNothingBack)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // While hidden, edits in the editor do not reach the model.
    viewer->hide();
    putCaret(*viewer, FieldALine, 16);

    // Inserted through the cursor rather than key events, so it is a text change without a key
    // press.
    viewer->DCMemo1->textCursor().insertText(QStringLiteral("9"));

    EXPECT_EQ(field("BO.A").getValue(), "7");
}

TEST_F(CommandScriptViewerTest, RegenerationDuringTheReadBackWaitsForTheEditToEnd)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // Regenerates the script from inside the read-back, when the recolour message arrives, as an
    // owner reacting to it could.
    recorder->onMessage([&](const RecordedMessage &message) {
        if (message.message == WM_RECOLORBINDINGS)
            load(*viewer, *order);
    });
    putCaret(*viewer, FieldALine, 16);

    QTest::keyClicks(viewer->DCMemo1, QStringLiteral("5"));
    // Lets a regeneration that was put off until the edit ended run now.
    QCoreApplication::processEvents();

    // The edit was read back before the regeneration, so the regenerated line shows "75".
    EXPECT_EQ(field("BO.A").getValue(), "75");
    EXPECT_EQ(
        viewer->DCMemo1->lineTexts().at(FieldALine), QString::fromStdString(Ten + "A = \"75\""));
    // After regeneration the line is bound to the same field again.
    EXPECT_EQ(viewer->DCMemo1->lineNode(FieldALine), &field("BO.A"));
}

TEST_F(CommandScriptViewerTest, OneViewerWhateverTheArguments)
{
    TfrmCommandScriptViewer *first
        = getCommandScriptViewer(recorder, order.get(), main->services());
    auto other = makeOrder("P2");

    // Later calls return the existing viewer whatever owner or transaction they pass, and the
    // viewer keeps its first transaction.
    EXPECT_EQ(getCommandScriptViewer(nullptr, other.get()), first);
    EXPECT_EQ(first->transaction(), order.get());
    // The main window's options command is shown while a viewer exists.
    EXPECT_TRUE(main->aScriptEnvironmentOptions->isVisible());
}

TEST_F(CommandScriptViewerTest, ClosingTellsTheOwnerAndClearsTheInstance)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    recorder->clear();

    viewer->close();
    // The viewer is deleted later; running the deferred deletes lets the instance pointer go null
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Closing sends one WM_SCRIPTVIEWERCLOSED to the owner.
    EXPECT_EQ(recorder->numbers(), (std::vector<int> { WM_SCRIPTVIEWERCLOSED }));
    EXPECT_TRUE(frmCommandScriptViewer().isNull());
    EXPECT_FALSE(main->aScriptEnvironmentOptions->isVisible());
    // With the instance cleared, a new call makes a fresh viewer.
    EXPECT_NE(getCommandScriptViewer(recorder, order.get()), nullptr);
}

TEST_F(CommandScriptViewerTest, GutterClickTogglesTheMark)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    putCaret(*viewer, FieldALine, 0);
    QPoint at(4, viewer->DCMemo1->cursorRect().center().y());

    QTest::mouseClick(viewer->DCMemo1->gutter(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(viewer->DCMemo1->hasMark(FieldALine, 0));
    // A second click on the same spot removes the mark.
    QTest::mouseClick(viewer->DCMemo1->gutter(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(viewer->DCMemo1->hasMark(FieldALine, 0));
}

TEST_F(CommandScriptViewerTest, RegistrationSendsTheScriptUnderTheTransactionName)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    QString busyText;
    // A zero-length timer fires inside the registration's wait, while the busy window is up, and
    // records its label.
    QTimer::singleShot(0, viewer, [&] {
        if (frmAnimateLoad())
            busyText = frmAnimateLoad()->Label1->text();
    });

    viewer->ToolButton1->trigger();

    std::vector<SocketMsg> requests = server.messages();
    // Exactly one request, carrying the transaction's name as file name and the script text as
    // data.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0],
        (SocketMsg { { "sysRequest", "Register Transaction" }, { "sysClientId", "Lumivar" },
            { "sysFileName", "Order" }, { "sysData", viewer->scriptText() },
            { "sysInstall", "True" } }));
    EXPECT_EQ(busyText, QStringLiteral("Registering Business Process..."));
    // The busy window is gone once registration ends.
    EXPECT_TRUE(frmAnimateLoad().isNull());
    EXPECT_EQ(prompts->boxes(),
        (std::vector<PromptRecord> { { "Registration Successful",
            "The Business Process Model has been registered with the server." } }));
}

// What the screen held of the busy window at one moment of a registration's wait, beside
// the window painted afresh at that moment.
struct BusyShot {
    // busy.frame() at the time of the capture.
    int frame;
    // What the platform held for the window, which is what reached the screen.
    QImage onScreen;
    // The window painted afresh by grab() at the same moment.
    QImage painted;
};

class SlowRegistrationTest : public CommandScriptViewerTest
{
protected:
    // Registers through the tool button against a server that answers after a pause of
    // many animation frames, running during(busy window) every 40 ms of the wait.
    void registerSlowly(std::function<void(TfrmAnimateLoad &)> during)
    {
        // The reply comes after 700 ms, so the 40 ms timer fires about 17 times while it waits.
        server.script(ScriptedReply::message({}).after(std::chrono::milliseconds(700)));
        QTimer meanwhile;
        meanwhile.setInterval(40);
        // The timer is local, so trigger must not return before the reply; the check on
        // frmAnimateLoad skips ticks before or after the busy window is shown.
        QObject::connect(&meanwhile, &QTimer::timeout, viewer, [&] {
            if (frmAnimateLoad() && frmAnimateLoad()->isVisible())
                during(*frmAnimateLoad());
        });
        meanwhile.start();
        viewer->ToolButton1->trigger();
    }

    // Opened during member set-up, after the base fixture has pointed the socket at the server.
    TfrmCommandScriptViewer *viewer = openViewer(*order);
};

TEST_F(SlowRegistrationTest, BusyWindowIsOnScreenAndTurnsAllThroughTheWait)
{
    std::vector<BusyShot> shots;
    registerSlowly([&](TfrmAnimateLoad &busy) {
        // The platform's copy of the window is what reached the screen; grab() paints anew.
        QImage screen = busy.screen()->grabWindow(busy.winId()).toImage();
        shots.push_back({ busy.frame(), screen.convertToFormat(QImage::Format_RGB32),
            busy.grab().toImage().convertToFormat(QImage::Format_RGB32) });
    });

    // Each picture on screen is the window as painted at one of the frames seen, and the
    // animation went through more than one of them on screen while the exchange waited.
    std::map<int, QImage> paintedFrames;
    // Keeps one painted picture per frame number; a later shot of the same frame replaces an
    // earlier one.
    for (const BusyShot &shot : shots)
        paintedFrames[shot.frame] = shot.painted;
    std::set<int> framesOnScreen;
    // A frame counts as seen on screen when some screen capture equals its painted picture.
    for (const BusyShot &shot : shots)
        for (const auto &[frame, painted] : paintedFrames)
            if (shot.onScreen == painted)
                framesOnScreen.insert(frame);
    // More than one frame on screen means the animation kept moving on screen during the wait.
    EXPECT_GT(framesOnScreen.size(), 1u) << shots.size() << " shots";
    ASSERT_FALSE(shots.empty());
    // Every screen capture must match some painted frame, i.e. the screen never showed a stale or
    // partly drawn window.
    for (const BusyShot &shot : shots)
        EXPECT_TRUE(std::any_of(paintedFrames.begin(), paintedFrames.end(),
            [&](const auto &frame) { return frame.second == shot.onScreen; }))
            << "frame " << shot.frame << " is not what the screen held";
    // The painted window shows its text, not an empty panel.
    const QImage &painted = shots.front().painted;
    // Looks past the first 60 columns and a 3-pixel margin at top, bottom and right for more than
    // 50 dark pixels, i.e. drawn text.
    EXPECT_GT(countPixels(painted, QRect(60, 3, painted.width() - 66, painted.height() - 6),
                  [](QRgb pixel) { return qGray(pixel) < 64; }),
        50);
    keepScreenshot(QPixmap::fromImage(shots.back().onScreen), "busy-window-waiting.png");
    ASSERT_EQ(server.messages().size(), 1u);
}

TEST_F(SlowRegistrationTest, InputMadeWhileItWaitsDoesNothing)
{
    // The caret goes to the end of the field line, where a typed character would be editable.
    putCaret(*viewer, FieldALine,
        viewer->DCMemo1->document()->findBlockByNumber(FieldALine).text().size());
    const std::string script = viewer->DCMemo1->toPlainText().toStdString();
    bool pressed = false;
    registerSlowly([&](TfrmAnimateLoad &) {
        // std::exchange returns the old flag, so the click and the key happen on the first tick
        // only.
        if (std::exchange(pressed, true))
            return;
        // A second press of the register button while the first registration waits.
        QTest::mouseClick(viewer->ToolBar1->widgetForAction(viewer->ToolButton1), Qt::LeftButton);
        QTest::keyClicks(viewer->DCMemo1, QStringLiteral("9"));
    });

    EXPECT_TRUE(pressed);
    // The second press sent nothing, and the typed "9" changed neither the script nor the field.
    EXPECT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(viewer->DCMemo1->toPlainText().toStdString(), script);
    EXPECT_EQ(field("BO.A").getValue(), "7");
    EXPECT_EQ(prompts->boxes(),
        (std::vector<PromptRecord> { { "Registration Successful",
            "The Business Process Model has been registered with the server." } }));
}

TEST_F(CommandScriptViewerTest, ServerRefusalIsReportedAsAFailureWithItsText)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // A result status of -1 is a refusal; the box adds the server's result string after a newline.
    server.script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "Disk full" } });

    viewer->RegisterOnServer1->trigger();

    EXPECT_EQ(prompts->boxes(),
        (std::vector<PromptRecord> { { "Registration Failed",
            "An error occured when trying to register the Business Process Model.\nDisk full" } }));
}

TEST_F(CommandScriptViewerTest, UnreachableServerShowsDebugThenFailure)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // With nothing listening on the port, the exchange fails to connect.
    main->ClientSocket1().setPort(portNothingListensOn());

    viewer->btnSendToHostClick();

    // A "DEBUG" box comes first, then the failure box without extra text.
    ASSERT_EQ(prompts->boxes().size(), 2u);
    EXPECT_EQ(prompts->boxes()[0].caption, "DEBUG");
    EXPECT_EQ(prompts->boxes()[1],
        (PromptRecord { "Registration Failed",
            "An error occured when trying to register the Business Process Model." }));
    // The busy window is closed on the failure path too.
    EXPECT_TRUE(frmAnimateLoad().isNull());
}

TEST_F(CommandScriptViewerTest, EveryGenerationNamesTheTransactionRegistered)
{
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    auto second = makeOrder("P2");
    // The same viewer is reloaded with a second transaction; registration must use the last one
    // loaded.
    load(*getCommandScriptViewer(recorder, order.get()), *second);

    viewer->btnSendToHostClick();

    ASSERT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(server.messages()[0].value("sysFileName"), "P2");
    // The data sent starts with the second transaction's name line.
    EXPECT_EQ(server.messages()[0].value("sysData").substr(0, 5), "P2:\r\n");
}

TEST_F(CommandScriptViewerTest, EnvironmentSetupChangesEveryCodeEditor)
{
    // Puts the shared code-editor options back when the test ends, since the dialog changes them
    // for every editor.
    ScopedCodeEditorOptions restore;
    TfrmCommandScriptViewer *viewer = openViewer(*order);
    // Answers the modal dialog in place of a user: tab width 3, font size 14, accepted.
    onDialog([](QDialog &dialog) {
        auto &options = dynamic_cast<CodeEditorOptionsDialog &>(dialog);
        options.TabWidth->setValue(3);
        options.FontSize->setValue(14);
        options.accept();
        return int(QDialog::Accepted);
    });

    viewer->EnvironmentSetup1->trigger();

    EXPECT_EQ(codeEditorOptions().settings().tabWidth, 3);
    // The new font size reaches the open viewer's editor.
    EXPECT_EQ(viewer->DCMemo1->font().pointSize(), 14);
}

TEST_F(CommandScriptViewerTest, MainWindowCommandOpensTheSameOptions)
{
    ScopedCodeEditorOptions restore;
    openViewer(*order);
    onDialog([](QDialog &dialog) {
        auto &options = dynamic_cast<CodeEditorOptionsDialog &>(dialog);
        // The dialog opens filled with the settings in force.
        EXPECT_EQ(options.TabWidth->value(), codeEditorOptions().settings().tabWidth);
        options.TabWidth->setValue(5);
        // Rejecting drops the change, so the tab width stays 8.
        return int(QDialog::Rejected);
    });

    main->aScriptEnvironmentOptions->trigger();

    EXPECT_EQ(dialogCount(), 1);
    EXPECT_EQ(codeEditorOptions().settings().tabWidth, 8);
}

} // namespace
