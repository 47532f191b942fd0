#include "widgets/CodeEditor.h"

#include "platform/TObject.h"
#include "widgets/CodeEditorDialogs.h"
#include "widgets/CodeEditorGutter.h"
#include "tests/widgets/ScopedCodeEditorOptions.h"
#include "widgets/CodeEditorOptions.h"
#include "tests/support/RowName.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace
{

// A script as the generator writes it: the transaction's line, a business object's lines
// (fixed throughout), two field lines fixed up to their values, and free lines between.
class CodeEditorTest : public testing::Test
{
protected:
    // Each line is given as its text, its node (null for a free line) and how many leading columns
    // are fixed. 255 covers the whole 14-character business-object line, while 14 leaves a field
    // line's quoted value free.
    CodeEditorTest()
    {
        editor.resize(400, 300);
        editor.setLines({
            { QStringLiteral("Order:"), &transaction, 0 },
            { QStringLiteral("{"), nullptr, 0 },
            { QStringLiteral("     create_bo"), &businessObject, 255 },
            { QStringLiteral("          A = \"7\""), &fieldA, 14 },
            { QStringLiteral("          B = \"\""), &fieldB, 14 },
            { QStringLiteral(""), nullptr, 0 },
            { QStringLiteral("}"), nullptr, 0 },
        });
    }

    // Offsets from the block's first position, so column counts characters within that one line.
    void putCaret(int line, int column)
    {
        QTextCursor cursor(editor.document()->findBlockByNumber(line));
        cursor.setPosition(cursor.position() + column);
        editor.setTextCursor(cursor);
    }
    // The anchor is at from and the selection extends to to on the same line, so it covers columns
    // from up to, but not including, to.
    void select(int line, int from, int to)
    {
        QTextBlock block = editor.document()->findBlockByNumber(line);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + from);
        cursor.setPosition(block.position() + to, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }
    // value() gives an empty string for a line number past the end instead of failing.
    QString line(int number) const { return editor.lineTexts().value(number); }
    // Gives the centre of the caret rectangle at that spot; the drop and gutter tests aim at these
    // points.
    QPoint pointAt(int line, int column)
    {
        putCaret(line, column);
        return editor.cursorRect().center();
    }

    // The nodes are declared before the editor, so the editor is destroyed first and never
    // outlives the objects its lines point to.
    TObject transaction;
    TObject businessObject;
    TObject fieldA;
    TObject fieldB;
    CodeEditor editor;
};

TEST_F(CodeEditorTest, LinesKeepTheirNodesAndFixedColumns)
{
    EXPECT_EQ(editor.lineCount(), 7);
    EXPECT_EQ(editor.lineNode(3), &fieldA);
    EXPECT_EQ(editor.fixedColumns(3), 14);
    EXPECT_EQ(editor.lineNode(1), nullptr);
    EXPECT_EQ(editor.fixedColumns(1), 0);
    EXPECT_EQ(editor.lineNode(99), nullptr);
}

TEST_F(CodeEditorTest, TextWithLineBreaksBecomesLinesOfTheSameNode)
{
    TObject condition;
    editor.setLines({ { QStringLiteral("     if a\r\nand b\r\n"), &condition, 0 },
        { QStringLiteral("     {"), nullptr, 0 } });

    EXPECT_EQ(editor.lineTexts(),
        QStringList({ QStringLiteral("     if a"), QStringLiteral("and b"), QString(),
            QStringLiteral("     {") }));
    EXPECT_EQ(editor.lineNode(0), &condition);
    EXPECT_EQ(editor.lineNode(2), &condition);
    EXPECT_EQ(editor.lineNode(3), nullptr);
}

TEST_F(CodeEditorTest, TypingInTheFixedPartIsRefused)
{
    QSignalSpy refused(&editor, &CodeEditor::editRefused);
    // Column 5 of the field line lies in its leading spaces, well inside the 14 fixed columns.
    putCaret(3, 5);
    QTest::keyClicks(&editor, QStringLiteral("x"));

    EXPECT_EQ(line(3), QStringLiteral("          A = \"7\""));
    // The one refused key is reported through editRefused exactly once.
    EXPECT_EQ(refused.count(), 1);
}

TEST_F(CodeEditorTest, TypingInTheFreePartChangesTheLineAndReportsIt)
{
    QSignalSpy edited(&editor, &CodeEditor::lineEdited);
    // Column 16 is just before the closing quote, so the 8 lands after the 7.
    putCaret(3, 16);
    QTest::keyClicks(&editor, QStringLiteral("8"));

    EXPECT_EQ(line(3), QStringLiteral("          A = \"78\""));
    ASSERT_EQ(edited.count(), 1);
    // lineEdited carries the number of the changed line as its first argument.
    EXPECT_EQ(edited.at(0).at(0).toInt(), 3);
}

TEST_F(CodeEditorTest, FillingTheEditorReportsNoEdit)
{
    QSignalSpy edited(&editor, &CodeEditor::lineEdited);
    // Replacing all lines with setLines counts as loading, not editing. It emits no lineEdited and
    // leaves nothing on the undo stack.
    editor.setLines({ { QStringLiteral("x"), nullptr, 0 } });
    editor.setLines({ { QStringLiteral("run_method a.b.c"), &fieldA, 3 } });
    // Events are processed so that any queued signal has already arrived before the count is
    // checked.
    QCoreApplication::processEvents();

    EXPECT_EQ(edited.count(), 0);
    EXPECT_FALSE(editor.document()->isUndoAvailable());
}

// One key case: where the caret or selection starts, the key and its modifiers, and whether the
// line texts should change.
struct KeyRow {
    const char *name;
    int line;
    int column;
    int selectTo; // -1: no selection
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool changes;
};

class CodeEditorKeyTest : public CodeEditorTest, public testing::WithParamInterface<KeyRow>
{
};

// Whatever the key did, the text must change only when the row says so, and both field lines must
// still be bound to their nodes.
TEST_P(CodeEditorKeyTest, KeepsTheFixedPart)
{
    const KeyRow &row = GetParam();
    if (row.selectTo >= 0)
        select(row.line, row.column, row.selectTo);
    else
        putCaret(row.line, row.column);
    QStringList before = editor.lineTexts();

    QTest::keyClick(&editor, row.key, row.modifiers);

    QStringList after = editor.lineTexts();
    // On failure the lines are printed joined by | to show what the key did.
    EXPECT_EQ(after != before, row.changes) << after.join(u'|').toStdString();
    // The field lines, wherever they now stand, still carry their fields.
    int lineA = static_cast<int>(after.indexOf(QRegularExpression(QStringLiteral(" +A = .*"))));
    int lineB = static_cast<int>(after.indexOf(QRegularExpression(QStringLiteral(" +B = .*"))));
    EXPECT_EQ(editor.lineNode(lineA), &fieldA);
    EXPECT_EQ(editor.lineNode(lineB), &fieldB);
}

const KeyRow keyRows[] = {
    { "BackspaceAtTheFirstFreeColumnIsRefused", 3, 14, -1, Qt::Key_Backspace, Qt::NoModifier,
        false },
    { "BackspaceInTheFreePartWorks", 3, 16, -1, Qt::Key_Backspace, Qt::NoModifier, true },
    { "DeleteAtTheFirstFreeColumnWorks", 3, 14, -1, Qt::Key_Delete, Qt::NoModifier, true },
    { "DeleteInTheFixedPartIsRefused", 3, 13, -1, Qt::Key_Delete, Qt::NoModifier, false },
    { "DeleteAtTheEndOfAFieldLineWouldJoinAndIsRefused", 3, 17, -1, Qt::Key_Delete, Qt::NoModifier,
        false },
    { "BackspaceAtTheStartOfAFreeLineAfterAFieldIsRefused", 5, 0, -1, Qt::Key_Backspace,
        Qt::NoModifier, false },
    { "TypingOverASelectionReachingIntoTheFixedPartIsRefused", 3, 10, 16, Qt::Key_Z, Qt::NoModifier,
        false },
    { "TypingOverAFreeSelectionWorks", 3, 15, 16, Qt::Key_Z, Qt::NoModifier, true },
    { "CutOfAFixedSelectionIsRefused", 3, 2, 12, Qt::Key_X, Qt::ControlModifier, false },
    { "CutOfAFreeSelectionWorks", 3, 14, 17, Qt::Key_X, Qt::ControlModifier, true },
    { "WordDeleteBackIntoTheFixedPartIsRefused", 3, 14, -1, Qt::Key_Backspace, Qt::ControlModifier,
        false },
    { "EnterInsideAFieldValueIsRefused", 3, 15, -1, Qt::Key_Return, Qt::NoModifier, false },
    { "EnterInABusinessObjectLineIsRefused", 2, 14, -1, Qt::Key_Return, Qt::NoModifier, false },
    { "TypingOnAFreeLineWorks", 1, 1, -1, Qt::Key_Z, Qt::NoModifier, true },
    { "EnterOnAFreeLineWorks", 1, 0, -1, Qt::Key_Return, Qt::NoModifier, true },
    { "TypingInABusinessObjectLineIsRefused", 2, 14, -1, Qt::Key_Z, Qt::NoModifier, false },
    { "ArrowKeysChangeNothing", 3, 5, -1, Qt::Key_Right, Qt::NoModifier, false },
};

// The fourth argument gives each case a readable test name in place of its index.
INSTANTIATE_TEST_SUITE_P(Keys, CodeEditorKeyTest, testing::ValuesIn(keyRows), rowName);

TEST_F(CodeEditorTest, EnterAtTheEndOfAFieldLineAddsAFreeLineBelow)
{
    // Column 17 is the end of the field line, the one place in it where a break is allowed. The
    // new line gets no node, so fieldB's line moves down to 5.
    putCaret(3, 17);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("x"));

    EXPECT_EQ(line(3), QStringLiteral("          A = \"7\""));
    EXPECT_EQ(line(4), QStringLiteral("          x")); // indented like the line above
    EXPECT_EQ(editor.lineNode(3), &fieldA);
    EXPECT_EQ(editor.lineNode(4), nullptr);
    EXPECT_EQ(editor.lineNode(5), &fieldB);
}

TEST_F(CodeEditorTest, SingleLineModeSwallowsEnter)
{
    editor.setLines({ { QStringLiteral("if a"), nullptr, 0 } });
    // In single-line mode both Return and keypad Enter are dropped, so the typed text continues
    // the same line.
    editor.setSingleLine(true);
    putCaret(0, 4);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_Enter);
    QTest::keyClicks(&editor, QStringLiteral(" b"));

    EXPECT_EQ(editor.lineTexts(), QStringList({ QStringLiteral("if a b") }));
}

// Paste obeys the same rule as typing. It is refused at column 5 and accepted inside the value. It
// is also refused when the text holds a line break that would split the field line, which keeps
// the count at 7.
TEST_F(CodeEditorTest, PasteKeepsTheRule)
{
    QApplication::clipboard()->setText(QStringLiteral("9"));
    putCaret(3, 5);
    editor.paste();
    EXPECT_EQ(line(3), QStringLiteral("          A = \"7\""));

    putCaret(3, 16);
    editor.paste();
    EXPECT_EQ(line(3), QStringLiteral("          A = \"79\""));

    QApplication::clipboard()->setText(QStringLiteral("1\n2"));
    putCaret(3, 16);
    editor.paste();
    EXPECT_EQ(line(3), QStringLiteral("          A = \"79\""));
    EXPECT_EQ(editor.lineCount(), 7);
}

TEST_F(CodeEditorTest, CutAndDeleteCommandsKeepTheRule)
{
    // Columns 12 to 16 reach into the fixed part, so both cut and deleteSelection leave the line
    // alone.
    select(3, 12, 16);
    editor.cut();
    editor.deleteSelection();
    EXPECT_EQ(line(3), QStringLiteral("          A = \"7\""));

    // Columns 14 to 16 are free, so cut removes the opening quote and the 7 and puts them on the
    // clipboard.
    select(3, 14, 16);
    editor.cut();
    EXPECT_EQ(line(3), QStringLiteral("          A = \""));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\"7"));

    // A selection of the whole document takes in fixed parts, so deleting it is refused and all
    // seven lines remain.
    QTextCursor cursor(editor.document());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    editor.deleteSelection();
    EXPECT_EQ(editor.lineCount(), 7);
}

TEST_F(CodeEditorTest, DropKeepsTheRule)
{
    QMimeData data;
    data.setText(QStringLiteral("5"));
    // Qt delivers a drop to the widget that accepted the drag's entry.
    auto dropAt = [&](QPoint point) {
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &enter);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &drop);
        // The return value tells whether the editor took the drop; the line checks show whether
        // the text changed.
        return drop.isAccepted();
    };

    EXPECT_FALSE(dropAt(pointAt(3, 3)));
    EXPECT_EQ(line(3), QStringLiteral("          A = \"7\""));
    EXPECT_TRUE(dropAt(pointAt(1, 1)));
    EXPECT_EQ(line(1), QStringLiteral("{5"));
}

TEST_F(CodeEditorTest, DropHandlerDecidesItsOwnKinds)
{
    int performed = 0;
    // The handler is asked about each drag event. NotHandled leaves the data to the editor,
    // Accepted takes it. The test expects perform to be true for exactly one call, the drop, and
    // expects the editor to insert nothing of its own.
    editor.setDropHandler([&](const QMimeData &data, bool perform) {
        if (!data.hasFormat(QStringLiteral("application/x-test-payload")))
            return CodeEditor::DropVerdict::NotHandled;
        if (perform)
            ++performed;
        return CodeEditor::DropVerdict::Accepted;
    });
    QMimeData payload;
    payload.setData(QStringLiteral("application/x-test-payload"), "x");
    QPoint at = pointAt(1, 1);
    QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);

    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(performed, 1);
    EXPECT_EQ(line(1), QStringLiteral("{"));
}

TEST_F(CodeEditorTest, CaretEnteringAndLeavingTheFixedPartIsReportedOnce)
{
    // fixedAreaChanged fires only when the caret crosses the boundary. (3,5) enters and sends
    // true, (3,6) stays inside and sends nothing, and (3,16) leaves and sends false. (1,0) is free
    // like (3,16), so no third signal comes.
    QSignalSpy changes(&editor, &CodeEditor::fixedAreaChanged);
    putCaret(3, 5);
    putCaret(3, 6);
    putCaret(3, 16);
    putCaret(1, 0);

    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
    EXPECT_FALSE(editor.isCaretInFixedArea());
}

TEST_F(CodeEditorTest, GutterClickReportsTheLineAndItsMark)
{
    // The editor is shown so the gutter is laid out and can take clicks.
    editor.show();
    QSignalSpy clicks(&editor, &CodeEditor::gutterClicked);
    editor.setMark(3, 0, true);
    int y = pointAt(3, 0).y();
    QTest::mouseClick(editor.gutter(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    int yFree = pointAt(1, 0).y();
    QTest::mouseClick(editor.gutter(), Qt::LeftButton, Qt::NoModifier, QPoint(5, yFree));

    // Each click reports the line and its first mark, or -1 on a line without one. Clearing the
    // mark makes firstMark give -1 again.
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0), QList<QVariant>({ 3, 0 }));
    EXPECT_EQ(clicks.at(1), QList<QVariant>({ 1, -1 }));
    editor.setMark(3, 0, false);
    EXPECT_EQ(editor.firstMark(3), -1);
}

TEST_F(CodeEditorTest, FindAndSearchAgainWalkThroughTheOccurrences)
{
    editor.setLines({ { QStringLiteral("if a"), nullptr, 0 }, { QStringLiteral("b"), nullptr, 0 },
        { QStringLiteral("if c"), nullptr, 0 } });
    putCaret(0, 0);

    ASSERT_TRUE(editor.findText(QStringLiteral("IF"), {}));
    EXPECT_EQ(editor.caretLine(), 0);
    ASSERT_TRUE(editor.searchAgain());
    EXPECT_EQ(editor.caretLine(), 2);
    EXPECT_FALSE(editor.searchAgain());
    EXPECT_FALSE(editor.findText(QStringLiteral("IF"), QTextDocument::FindCaseSensitively));
}

TEST_F(CodeEditorTest, ReplaceAllSkipsFixedParts)
{
    int count = editor.replaceAll(QStringLiteral("A"), QStringLiteral("Q"), {});

    EXPECT_EQ(count, 0);
    count = editor.replaceAll(QStringLiteral("7"), QStringLiteral("8"), {});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(line(3), QStringLiteral("          A = \"8\""));
    editor.undo();
    EXPECT_EQ(line(3), QStringLiteral("          A = \"7\""));
}

TEST_F(CodeEditorTest, FindReplaceDialogDrivesTheEditor)
{
    editor.showReplaceDialog();
    FindReplaceDialog *dialog = editor.findReplaceDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    putCaret(0, 0);
    dialog->FindText->setText(QStringLiteral("\"7"));
    dialog->ReplaceText->setText(QStringLiteral("\"9"));
    QTest::mouseClick(dialog->FindNextButton, Qt::LeftButton);
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("\"7"));

    QTest::mouseClick(dialog->ReplaceButton, Qt::LeftButton);
    EXPECT_EQ(line(3), QStringLiteral("          A = \"9\""));
    // Replace swaps the selected match, and the Outcome label then reads Not found, since there is
    // no second "7.
    EXPECT_EQ(dialog->Outcome->text(), QStringLiteral("Not found"));
}

TEST_F(CodeEditorTest, GoToLineDialogMovesTheCaret)
{
    editor.showGoToLineDialog();
    GoToLineDialog *dialog = editor.goToLineDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->LineNumber->maximum(), 7);
    dialog->LineNumber->setValue(5);
    dialog->accept();

    EXPECT_EQ(editor.caretLine(), 4);
    EXPECT_EQ(editor.caretColumn(), 0);
    editor.goToLine(100);
    EXPECT_EQ(editor.caretLine(), 6);
}

// Scans the block layout's format ranges for the first one covering the column. A column covered
// by no range gives a default format with no properties set.
QTextCharFormat formatAt(const CodeEditor &editor, int line, int column)
{
    QTextBlock block = editor.document()->findBlockByNumber(line);
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (column >= range.start && column < range.start + range.length)
            return range.format;
    }
    return {};
}

TEST_F(CodeEditorTest, HighlightsKeywordsCommentsAndStrings)
{
    editor.setLines({ { QStringLiteral("     create_bo // new \"x\""), nullptr, 0 },
        { QStringLiteral("A = \"7\""), nullptr, 0 } });
    // Processing events lets highlighting that may run later finish before the formats are read.
    QCoreApplication::processEvents();

    QTextCharFormat keyword = formatAt(editor, 0, 6);
    EXPECT_EQ(keyword.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(keyword.fontWeight(), QFont::Bold);
    QTextCharFormat comment = formatAt(editor, 0, 17);
    EXPECT_EQ(comment.foreground().color(), QColor(128, 128, 128));
    EXPECT_TRUE(comment.fontItalic());
    EXPECT_EQ(formatAt(editor, 1, 5).foreground().color(), QColor(128, 0, 0));
    EXPECT_FALSE(formatAt(editor, 1, 0).hasProperty(QTextFormat::ForegroundBrush));

    // Typing a comment after the string turns column 10 into comment text while the string keeps
    // its colour, which shows that highlighting follows edits.
    putCaret(1, 7);
    QTest::keyClicks(&editor, QStringLiteral(" // if"));
    EXPECT_TRUE(formatAt(editor, 1, 10).fontItalic());
    EXPECT_EQ(formatAt(editor, 1, 5).foreground().color(), QColor(128, 0, 0));
}

// The options are shared. A single change must reach both the fixture's editor and a second one
// without any call on either: the font size, tab stops of four spaces in that font, and the
// keyword colour.
TEST_F(CodeEditorTest, EveryOpenEditorFollowsTheOptionsAtOnce)
{
    ScopedCodeEditorOptions restore;
    CodeEditor other;
    other.setLines({ { QStringLiteral("finish"), nullptr, 0 } });
    QCoreApplication::processEvents();

    CodeEditorSettings settings = codeEditorOptions().settings();
    settings.font.setPointSize(15);
    settings.tabWidth = 4;
    settings.keywordColor = QColor(0, 128, 0);
    codeEditorOptions().setSettings(settings);

    for (const CodeEditor *shown : { &editor, &other }) {
        EXPECT_EQ(shown->font().pointSize(), 15);
        EXPECT_DOUBLE_EQ(
            shown->tabStopDistance(), 4 * QFontMetricsF(shown->font()).horizontalAdvance(u' '));
    }
    // The test expects finish to be highlighted as a keyword, so its first column shows the new
    // colour.
    EXPECT_EQ(formatAt(other, 0, 0).foreground().color(), QColor(0, 128, 0));
}

} // namespace
