/*
 * Tests the window that edits a conditional node's condition, true-statement list and
 * false-statement list. A key release stores the edited list in the node at once. The
 * WM_OBJECTCHANGED for the owner, here a MessageRecorder, arrives only once posted events run.
 * Cancel puts every list back as it was when the window opened, while the close box keeps the
 * stored edits and sends nothing. Drops build the condition from fields and add run_method lines
 * from methods. Deleting the node closes its editors and discards what they had queued. The
 * fixture opens one editor on a fresh node before each test.
 */
#include "designer/inspector/TfrmStatementEditor.h"

#include "designer/common/DesignerMessages.h"
#include "designer/inspector/DragObjects.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/designer/MessageRecorder.h"
#include "tests/support/RowName.h"
#include "tests/support/qt/BoxClosedByEnter.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace
{

// Copies each line's text, so a node's list can be compared with a plain vector of strings.
std::vector<std::string> textsOf(const TStringList &list)
{
    std::vector<std::string> texts;
    for (const TStringList::Line &line : list)
        texts.push_back(line.text);
    return texts;
}

using Texts = std::vector<std::string>;

// "Connector1" with the object Customer (fields Id and Name, method Send), a business object
// with the field Total, and a conditional node with condition "if a", true ["x"], false [].
class StatementEditorTest : public DesignerFixture
{
protected:
    StatementEditorTest()
    {
        customer = connector.getConnectorObjects().add(
            std::make_unique<TConnectorObject>(&connector, "Customer", "Customer"));
        id = customer->getFields().add(std::make_unique<TConnectorObjectField>("Id", "Id"));
        name = customer->getFields().add(std::make_unique<TConnectorObjectField>("Name", "Name"));
        send = customer->getMethods().add(std::make_unique<TServletMethod>("Send", "Send"));
        node->getCondition().add("if a");
        node->getTrueStatements().add("x");
        // The recorder is the owner, so every message the editor sends to its owner is recorded.
        editor = new TfrmStatementEditor(&recorder, node.get());
        editor->show();
    }
    // The QPointer is null once the editor has freed itself, and deleting null does nothing, so
    // tests that close or destroy the editor stay valid.
    ~StatementEditorTest() override { delete editor.data(); }

    // Qt delivers a drop to the widget that accepted the drag's entry.
    bool drop(CodeEditor *target, DragObject object)
    {
        DragObjectMimeData payload(std::move(object));
        QPoint at = target->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &enter);
        // A refused drag entry means Qt would deliver no drop, so the helper stops and reports the
        // refusal.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &dropped);
        return dropped.isAccepted();
    }
    TConnectorObjectFieldDragObject fieldDrag(TConnectorObjectField *field)
    {
        return { field, customer, &connector };
    }
    // Types text at the end; each "\n" is a press of Enter.
    static void typeAtEnd(CodeEditor *target, const QString &text)
    {
        target->moveCursor(QTextCursor::End);
        // Example: "\ny" splits into "" and "y", giving Return then "y", so a list holding "x"
        // becomes "x", "y".
        const QStringList parts = text.split(u'\n');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClicks(target, parts[i]);
        }
    }

    MessageRecorder recorder;
    TConnector connector { "K1", "Connector1" };
    TConnectorObject *customer = nullptr;
    TConnectorObjectField *id = nullptr;
    TConnectorObjectField *name = nullptr;
    TServletMethod *send = nullptr;
    // Held by unique_ptr so that DeletedNodeClosesItsEditorsAndDropsWhatWasQueued can destroy the
    // node while its editors are still open.
    std::unique_ptr<TConditionalObject> node = std::make_unique<TConditionalObject>();
    QPointer<TfrmStatementEditor> editor;
};

TEST_F(StatementEditorTest, ShowsTheNodesLists)
{
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Conditional Statement"));
    EXPECT_EQ(editor->size(), QSize(440, 346));
    EXPECT_EQ(editor->memIfStatement->lineTexts(), QStringList({ QStringLiteral("if a") }));
    EXPECT_EQ(editor->memTrueStatement->lineTexts(), QStringList({ QStringLiteral("x") }));
    EXPECT_TRUE(editor->memFalseStatement->document()->isEmpty());
    // The second radio button goes with page 0, the statement lists. The first one selects page 1,
    // as TryCatchPageLeavesTheListsAlone shows.
    EXPECT_TRUE(editor->HTMLRadioButton2->isChecked());
    EXPECT_EQ(editor->Notebook1->currentIndex(), 0);
}

TEST_F(StatementEditorTest, KeyReleaseStoresTheListAndTellsTheOwnerAfterwards)
{
    typeAtEnd(editor->memTrueStatement, QStringLiteral("\ny"));

    EXPECT_EQ(textsOf(node->getTrueStatements()), (Texts { "x", "y" }));
    // The node already holds the new list, but the owner's message is still posted and has not yet
    // run.
    EXPECT_TRUE(recorder.messages().empty());
    QCoreApplication::processEvents();
    ASSERT_FALSE(recorder.messages().empty());
    // wParam 1 and the node as lParam are what the owner receives for each stored change.
    EXPECT_EQ(recorder.messages().back(), (RecordedMessage { WM_OBJECTCHANGED, 1, node.get() }));
}

TEST_F(StatementEditorTest, CancelPutsBackEveryListAsItWasOpened)
{
    typeAtEnd(editor->memTrueStatement, QStringLiteral("\ny"));
    typeAtEnd(editor->memIfStatement, QStringLiteral(" and b"));
    typeAtEnd(editor->memFalseStatement, QStringLiteral("z"));
    QCoreApplication::processEvents();
    // Clearing here leaves only the message caused by Cancel (Button3) to be checked.
    recorder.clear();

    QTest::mouseClick(editor->Button3, Qt::LeftButton);
    QCoreApplication::processEvents();

    EXPECT_EQ(textsOf(node->getCondition()), (Texts { "if a" }));
    EXPECT_EQ(textsOf(node->getTrueStatements()), (Texts { "x" }));
    EXPECT_TRUE(node->getFalseStatements().empty());
    EXPECT_EQ(recorder.messages(),
        (std::vector<RecordedMessage> { { WM_OBJECTCHANGED, 1, node.get() } }));
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
}

TEST_F(StatementEditorTest, ConditionEditorStaysOneLine)
{
    typeAtEnd(editor->memIfStatement, QStringLiteral("\nb"));

    // Enter in the condition editor adds no line, so "if a", Enter, "b" stays the single line "if
    // ab".
    EXPECT_EQ(textsOf(node->getCondition()), (Texts { "if ab" }));
}

TEST_F(StatementEditorTest, FieldDropsBuildTheConditionWithoutTouchingTheNode)
{
    editor->memIfStatement->setLines({});

    // On an empty condition the first field drop produces "if " plus the qualified field name.
    // Later drops append a space and the next name.
    ASSERT_TRUE(drop(editor->memIfStatement, fieldDrag(id)));
    EXPECT_EQ(editor->memIfStatement->lineTexts(),
        QStringList({ QStringLiteral("if Connector1.Customer.Id") }));
    ASSERT_TRUE(drop(editor->memIfStatement, fieldDrag(name)));
    EXPECT_EQ(editor->memIfStatement->lineTexts(),
        QStringList({ QStringLiteral("if Connector1.Customer.Id Connector1.Customer.Name") }));
    TBusinessObject order;
    ASSERT_TRUE(drop(editor->memIfStatement, TBusinessObjectFieldDragObject { "Total", &order }));
    // A business object field is dropped as its bare name, with no connector or object in front.
    EXPECT_TRUE(editor->memIfStatement->lineTexts().at(0).endsWith(QStringLiteral(" Total")));

    // Drops only change the editor's text. The node keeps "if a" because no key release stored the
    // list.
    EXPECT_EQ(textsOf(node->getCondition()), (Texts { "if a" }));
    EXPECT_FALSE(
        drop(editor->memIfStatement, TServletMethodDragObject { send, customer, &connector }));
}

TEST_F(StatementEditorTest, MethodDropAddsARunLineAndFieldsAreRefused)
{
    ASSERT_TRUE(
        drop(editor->memFalseStatement, TServletMethodDragObject { send, customer, &connector }));
    ASSERT_TRUE(
        drop(editor->memTrueStatement, TServletMethodDragObject { send, customer, &connector }));

    EXPECT_EQ(editor->memFalseStatement->lineTexts(),
        QStringList({ QStringLiteral("run_method Connector1.Customer.Send") }));
    EXPECT_EQ(editor->memTrueStatement->lineTexts(),
        QStringList(
            { QStringLiteral("x"), QStringLiteral("run_method Connector1.Customer.Send") }));
    // Statement lists take methods but refuse connector fields.
    EXPECT_FALSE(drop(editor->memFalseStatement, fieldDrag(id)));
    EXPECT_TRUE(node->getFalseStatements().empty());

    // OK writes the dropped line back into the node's false list.
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    EXPECT_EQ(
        textsOf(node->getFalseStatements()), (Texts { "run_method Connector1.Customer.Send" }));
}

TEST_F(StatementEditorTest, TryCatchPageLeavesTheListsAlone)
{
    QTest::mouseClick(editor->HTMLRadioButton1, Qt::LeftButton);
    EXPECT_EQ(editor->Notebook1->currentIndex(), 1);
    // The typing goes to page 1's editor, which none of the node's three lists read from.
    QTest::keyClicks(editor->DCMemo1, QStringLiteral("try it"));

    QTest::mouseClick(editor->btnOK, Qt::LeftButton);

    EXPECT_EQ(textsOf(node->getCondition()), (Texts { "if a" }));
    EXPECT_EQ(textsOf(node->getTrueStatements()), (Texts { "x" }));
    EXPECT_TRUE(node->getFalseStatements().empty());
}

TEST_F(StatementEditorTest, CloseBoxKeepsTheNodeAsItIsAndSaysNothing)
{
    typeAtEnd(editor->memFalseStatement, QStringLiteral("z"));
    QCoreApplication::processEvents();
    recorder.clear();

    editor->close();
    QCoreApplication::processEvents();

    // The "z" was stored on its key release, and closing by the close box does not undo it.
    EXPECT_EQ(textsOf(node->getFalseStatements()), (Texts { "z" }));
    EXPECT_TRUE(recorder.messages().empty());
}

// While the script viewer is open every change of the node brings the script's boxes, and a
// person answers each with Enter: its press closes the box, its release lands in the list
// that has the focus again. Only the typed key is an edit; the boxes come once.
struct AnsweredBoxRow {
    const char *name;
    // A pointer to one of the editor's three list members, so one test body can run against each
    // of them.
    CodeEditor *TfrmStatementEditor::*list;
    // Returns the node's list that matches the chosen editor.
    TStringList &(*nodeList)(TConditionalObject &);
    Texts typed; // the node's list after "z" typed at its end
};

// Lets googletest print a row by its name.
void PrintTo(const AnsweredBoxRow &row, std::ostream *out)
{
    *out << row.name;
}

class AnsweredBoxTest : public StatementEditorTest,
                        public testing::WithParamInterface<AnsweredBoxRow>
{
};

TEST_P(AnsweredBoxTest, ReleaseOfTheEnterThatClosedABoxIsNoEdit)
{
    CodeEditor *list = editor->*GetParam().list;
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    list->setFocus();
    list->moveCursor(QTextCursor::End);
    int boxes = 0;
    // Every WM_OBJECTCHANGED answers one box with Enter. Only the first three are answered, so a
    // repeating box shows up in the count instead of hanging the test.
    recorder.onMessage([&](const RecordedMessage &message) {
        // A run of boxes stops after a few, so a fault shows as a count, not as a hang.
        if (message.message == WM_OBJECTCHANGED && ++boxes <= 3) {
            EXPECT_TRUE(closeBoxWithEnter(*editor));
        }
    });

    // The key goes through the window, as a real key would, so it reaches the list that has the
    // focus.
    QTest::keyClick(editor->windowHandle(), 'z');
    std::size_t seen = 0;
    // Runs posted events until a pass records nothing new, because each answered box can post
    // further messages.
    do {
        seen = recorder.messages().size();
        QCoreApplication::sendPostedEvents();
    } while (recorder.messages().size() != seen);

    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(recorder.messages(),
        (std::vector<RecordedMessage> { { WM_OBJECTCHANGED, 1, node.get() } }));
    EXPECT_EQ(textsOf(GetParam().nodeList(*node)), GetParam().typed);
}

// "z" typed at the end: "if a" becomes "if az", "x" becomes "xz", and the empty false list becomes
// "z".
const AnsweredBoxRow answeredBoxRows[] = {
    { "Condition", &TfrmStatementEditor::memIfStatement,
        [](TConditionalObject &node) -> TStringList & { return node.getCondition(); },
        { "if az" } },
    { "TrueStatements", &TfrmStatementEditor::memTrueStatement,
        [](TConditionalObject &node) -> TStringList & { return node.getTrueStatements(); },
        { "xz" } },
    { "FalseStatements", &TfrmStatementEditor::memFalseStatement,
        [](TConditionalObject &node) -> TStringList & { return node.getFalseStatements(); },
        { "z" } },
};

// Instances have no prefix and take each row's name.
INSTANTIATE_TEST_SUITE_P(, AnsweredBoxTest, testing::ValuesIn(answeredBoxRows), rowName);

TEST_F(StatementEditorTest, DeletedNodeClosesItsEditorsAndDropsWhatWasQueued)
{
    auto second = new TfrmStatementEditor(&recorder, node.get()); // frees itself on close
    QPointer<TfrmStatementEditor> other(second);
    // The key release stores "q" and posts a WM_OBJECTCHANGED that has not run yet.
    typeAtEnd(editor->memTrueStatement, QStringLiteral("q"));

    closeStatementEditorsFor(node.get());
    node.reset();
    QCoreApplication::processEvents();
    // Flushing the deferred deletes destroys both editors, so the QPointers can show they are
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(other.isNull());
    // The queued message about the deleted node never reaches the owner.
    EXPECT_TRUE(recorder.messages().empty());
}

} // namespace
