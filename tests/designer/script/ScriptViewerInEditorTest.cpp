// The script viewer and the statement editor inside the transaction editor: generation from
// the canvas's menu, the viewer in the editor's lower dock, and windows that follow their
// nodes.

#include "designer/script/TfrmCommandScriptViewer.h"
#include "designer/inspector/TfrmStatementEditor.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/Objbusinessobjectfield.h"
#include "designer/shell/UIMain.h"
#include "model/NumberedKeys.h"
#include "tests/designer/editor/CanvasFixture.h"
#include "tests/designer/Screenshots.h"
#include "tests/support/Exchange.h"
#include "tests/support/RowName.h"
#include "tests/support/qt/RunningEngine.h"

#include <QAction>
#include <QDockWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>

namespace
{

class ScriptViewerInEditorTest : public CanvasFixture
{
protected:
    // Runs the canvas's context-menu handler as a right click would, triggers its generate action,
    // and clears the boxes so later checks see only boxes shown after generation.
    TfrmCommandScriptViewer *generateFromMenu()
    {
        editor.FormContextPopup();
        editor.GenerateCommandScript1->trigger();
        prompts->clear();
        return frmCommandScriptViewer();
    }
};

// Converts model lines to a QStringList for comparing with the viewer's lines.
QStringList textsOf(const TStringList &lines)
{
    QStringList texts;
    for (const TStringList::Line &line : lines)
        texts.append(QString::fromStdString(line.text));
    return texts;
}

TEST_F(ScriptViewerInEditorTest, ViewerShowsTheGeneratedLinesWithTheirNodes)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::BusinessObject, { 40, 40 }, { 160, 120 });

    TfrmCommandScriptViewer *viewer = generateFromMenu();

    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->DCMemo1->lineTexts(), textsOf(editor.generatedScript()));
    EXPECT_EQ(viewer->DCMemo1->lineNode(0), &transaction());
    EXPECT_EQ(viewer->DCMemo1->lineNode(2), &panel->node());
    EXPECT_EQ(viewer->DCMemo1->fixedColumns(2), 255);
}

// Two nodes are drawn, then the viewer is docked; events are processed so the layout settles
// before the grab. The text area must lie below the canvas top and show keyword blue.
TEST_F(ScriptViewerInEditorTest, DockedViewerRendersBelowTheCanvas)
{
    createWith(TfrmObjectToolbar::BusinessObject, { 40, 40 }, { 200, 130 });
    createWith(TfrmObjectToolbar::Conditional, { 260, 40 }, { 420, 140 });
    TfrmCommandScriptViewer *viewer = generateFromMenu();
    // Panel4 is the dock holding the viewer; false docks it in the editor.
    editor.Panel4->setFloating(false);
    QCoreApplication::processEvents();

    QPixmap picture = editor.grab();
    keepScreenshot(picture, "orvanel-docked-script-viewer.png");
    QImage image = picture.toImage();

    QRect text = areaOf(viewer->DCMemo1->viewport(), &editor);
    EXPECT_GT(text.top(), areaOf(canvas(), &editor).top());
    EXPECT_GT(countPixels(image, text,
                  [](QRgb pixel) {
                      // A loose test for blue, matching keyword text with its antialiasing.
                      return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
                  }),
        5);
    EXPECT_TRUE(editor.Panel5->isVisible());
}

TEST_F(ScriptViewerInEditorTest, EditedTransactionLineRenamesTheTab)
{
    TfrmCommandScriptViewer *viewer = generateFromMenu();
    QTextCursor cursor(viewer->DCMemo1->document()->firstBlock());
    cursor.setPosition(QStringLiteral("BusinessProcess1").size());
    viewer->DCMemo1->setTextCursor(cursor);

    QTest::keyClicks(viewer->DCMemo1, QStringLiteral("X"));

    EXPECT_EQ(transaction().getName(), "BusinessProcess1X");
    EXPECT_EQ(editor.TabControl1->tabText(0), QStringLiteral("BusinessProcess1X"));
}

// Deleting the node through its panel's close button must free the open statement editor even
// while text is being typed in it.
TEST_F(ScriptViewerInEditorTest, StatementEditorClosesWhenItsNodeIsDeleted)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::Conditional, { 40, 40 }, { 200, 140 });
    ASSERT_NE(panel, nullptr);
    auto *node = dynamic_cast<TConditionalObject *>(&panel->node());
    ASSERT_NE(node, nullptr);
    // A QPointer becomes null when the editor is deleted, which the test checks.
    QPointer<TfrmStatementEditor> statements = new TfrmStatementEditor(&editor, node);
    statements->show();
    statements->memTrueStatement->setFocus();
    QTest::keyClicks(statements->memTrueStatement, QStringLiteral("finish"));

    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->closeButtonRect().center());
    // Events run and deferred deletes are sent, so deletions posted by the close click happen
    // before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(statements.isNull());
    EXPECT_TRUE(transaction().getConditionalObjects().empty());
}

// Typing into the viewer as a person does: each key goes to whatever has the focus in the
// viewer's window, so a key that lands anywhere but the text editor is lost.
struct TypedWordRow {
    const char *name;
    bool docked;
    int line; // 0: the transaction's name line, 4: the field line
    int column;
    // Reads the model value the typing should change.
    std::string (*readBack)(TTransaction &);
    std::string expected;
};

std::string fieldValue(TTransaction &transaction)
{
    // "BO.A" is the key the field is given in openOrder.
    return transaction.getBusinessObjects().find("BO")->getFields().find("BO.A")->getValue();
}

std::string transactionName(TTransaction &transaction)
{
    return transaction.getName();
}

const TypedWordRow typedWordRows[] = {
    { "FloatingViewerFieldValue", false, 4, 14, fieldValue, "abc" },
    { "DockedViewerFieldValue", true, 4, 14, fieldValue, "abc" },
    { "DockedViewerTransactionName", true, 0, 5, transactionName, "Orderabc" },
};

class TypedWordTest : public ScriptViewerInEditorTest,
                      public testing::WithParamInterface<TypedWordRow>
{
protected:
    // "Order" with one business object whose field A is empty.
    void openOrder()
    {
        auto order = std::make_unique<TTransaction>();
        order->setCode("TOrder");
        order->setName("Order");
        auto customer = std::make_unique<TBusinessObject>();
        customer->setCode("BO");
        customer->setName("BusinessObject1");
        customer->getFields().add(std::make_unique<TBusinessObjectField>("BO.A", "A"));
        order->getBusinessObjects().add(std::move(customer));
        open(std::move(order));
    }
};

// Each of "abc" goes to the viewer's window handle, not to the text editor, so a key lost to
// another widget shows as a short word, a moved focus or a wrong cursor.
TEST_P(TypedWordTest, WordTypedAtNormalSpeedArrivesWhole)
{
    openOrder();
    TfrmCommandScriptViewer *viewer = generateFromMenu();
    ASSERT_NE(viewer, nullptr);
    // Docked or floating decides which window the viewer lives in.
    editor.Panel4->setFloating(!GetParam().docked);
    // The editor's window when docked, the dock's own window when floating.
    QWidget *window = viewer->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    viewer->DCMemo1->setFocus();
    QTextCursor cursor(viewer->DCMemo1->document()->findBlockByNumber(GetParam().line));
    cursor.setPosition(cursor.position() + GetParam().column);
    viewer->DCMemo1->setTextCursor(cursor);

    for (char key : std::string("abc"))
        QTest::keyClick(window->windowHandle(), key);

    EXPECT_EQ(GetParam().readBack(transaction()), GetParam().expected);
    EXPECT_TRUE(viewer->DCMemo1->hasFocus());
    // Three keys move the cursor three places: on the name line from 5 to 8.
    EXPECT_EQ(viewer->DCMemo1->textCursor().positionInBlock(), GetParam().column + 3);
}

INSTANTIATE_TEST_SUITE_P(, TypedWordTest, testing::ValuesIn(typedWordRows), rowName);

} // namespace

namespace
{

SocketMsg askEngine(int port, SocketMsg request)
{
    // Asks for a reply and debug output, naming the client.
    request["sysClientId"] = "Lumivar";
    request["sysReply"] = "True";
    request["sysDebug"] = "True";
    return exchange(port, request);
}

std::vector<std::string> stdLines(const QStringList &lines)
{
    std::vector<std::string> texts;
    for (const QString &line : lines)
        texts.push_back(line.toStdString());
    return texts;
}

// Needs the designer's shared setup only.
class DrawnScriptEndToEndTest : public DesignerFixture
{
};

} // namespace

// A transaction drawn on the canvas (a business object and a condition written in the
// statement editor), its script generated into the viewer and renamed there, registered with
// the real stand-in engine, and the model read back from the engine.
TEST_F(DrawnScriptEndToEndTest, RegisteredScriptIsTheModelTheEngineHolds)
{
    // The engine takes any free port and starts from the seed file.
    RunningEngine engine(RunningEngine::PortChoice::AnyFree,
        { QStringLiteral("--seed"), QStringLiteral(STANDIN_SEED_PATH) });
    // Port 0 means the engine did not start.
    ASSERT_NE(engine.port(), 0) << "the stand-in engine did not start";
    auto main = makeMainWindow();
    main->ClientSocket1().setAddress("127.0.0.1");
    main->ClientSocket1().setPort(engine.port());
    main->aNewTransaction->trigger();
    TfrmTransactionEditor &editor = *existingTransactionEditor();
    editor.resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QWidget *canvas = editor.ScrollBox1;
    QTest::mouseClick(
        existingObjectToolbar()->button(TfrmObjectToolbar::BusinessObject), Qt::LeftButton);
    dragOnCanvas(canvas, canvas, { 40, 40 }, { 160, 120 });
    QTest::mouseClick(
        existingObjectToolbar()->button(TfrmObjectToolbar::Conditional), Qt::LeftButton);
    dragOnCanvas(canvas, canvas, { 240, 40 }, { 400, 140 });
    TTransaction &drawn = *editor.currentTransaction();
    ASSERT_EQ(drawn.getConditionalObjects().size(), 1u);
    // The collection holds exactly one conditional object, checked above.
    TConditionalObject *condition = drawn.getConditionalObjects().begin()->second.get();
    auto *statements = new TfrmStatementEditor(&editor, condition); // frees itself on close
    statements->show();
    QTest::keyClicks(statements->memIfStatement, QStringLiteral("if ready"));
    QTest::keyClicks(statements->memTrueStatement, QStringLiteral("run_method Mail.Customer.Send"));
    // OK applies the typed condition and statement to the node and closes the editor.
    QTest::mouseClick(statements->btnOK, Qt::LeftButton);
    // Lets the editor's close and updates finish before the script is generated.
    QCoreApplication::processEvents();
    editor.FormContextPopup();
    editor.GenerateCommandScript1->trigger();
    TfrmCommandScriptViewer *viewer = frmCommandScriptViewer();
    ASSERT_NE(viewer, nullptr);
    QTextCursor name(viewer->DCMemo1->document()->firstBlock());
    name.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // Moving left with the anchor kept ends the selection one character short of the line's end,
    // so typing replaces all of the first line but its last character.
    name.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    viewer->DCMemo1->setTextCursor(name);
    QTest::keyClicks(viewer->DCMemo1, QStringLiteral("Shipping"));
    // Boxes shown so far are dropped, so the check below sees only registration's box.
    prompts->clear();

    viewer->ToolButton1->trigger();

    ASSERT_EQ(prompts->boxes(),
        (std::vector<PromptRecord> { { "Registration Successful",
            "The Business Process Model has been registered with the server." } }));
    EXPECT_EQ(editor.TabControl1->tabText(0), QStringLiteral("Shipping"));
    // Names and states come back as numbered fields; the state at Shipping's index must be Active.
    SocketMsg models = askEngine(engine.port(), { { "sysRequest", "List Models" } });
    std::vector<std::string> names = readNumbered(models, "sysModelName");
    auto listed = std::find(names.begin(), names.end(), "Shipping");
    ASSERT_NE(listed, names.end());
    EXPECT_EQ(readNumbered(models, "sysModelState")[std::size_t(listed - names.begin())], "Active");
    SocketMsg code = askEngine(
        engine.port(), { { "sysRequest", "Get Trans Code" }, { "sysTransName", "Shipping" } });
    EXPECT_EQ(code.value("sysFileName"), "Shipping");
    std::vector<std::string> lines = readNumbered(code, "sysTextLine");
    // The engine's text equals the viewer's lines, with the condition indented five spaces and its
    // statement ten.
    EXPECT_EQ(lines, stdLines(viewer->DCMemo1->lineTexts()));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     if ready"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "          run_method Mail.Customer.Send"),
        lines.end());
}
