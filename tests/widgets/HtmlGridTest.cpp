/*
 * Tests for HtmlGrid, a table whose row 0 is a header and whose other cells hold text as raw
 * bytes. A cell can hold a picture tag, which draws a picture from the image list, or a whole-cell
 * bold label. The tests check sorting, whole-row selection, and edits that pass through a
 * validator hook. Helpers fill a four-column model listing, count pixels of one colour, and find
 * the rightmost dark pixel in a grabbed viewport image. Tests that need no window use a bare grid
 * and only the cell calls. The ShownGrid fixture shows a real, active window, so clicks and key
 * presses reach the viewport and the cell editor.
 */
#include "widgets/HtmlGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The picture test expects a cell holding ActiveTag to show the first test picture (blue) and a
// cell holding StoppedTag to show the fifth (magenta).
const std::string ActiveTag = R"(<IMG src="idx:0" align="absmiddle">)";
const std::string StoppedTag = R"(<IMG src="idx:4" align="absmiddle">)";

// The picture is 16 by 16 so that a picture drawn unscaled inside a cell counts as exactly 16 * 16
// = 256 pixels of its colour.
QPixmap filled(const QColor &colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return picture;
}

// Five pictures of distinct pure colours, so a test can find each one on screen.
QList<QPixmap> testPictures()
{
    // The order matters: a picture's position in this list is the index a picture tag selects.
    return { filled(Qt::blue), filled(Qt::red), filled(QColor(255, 191, 0)), filled(Qt::green),
        filled(Qt::magenta) };
}

// A model grid as the monitor lists it: header plus rows of state, name, file and runs.
void fillModels(HtmlGrid &grid, const std::vector<std::vector<std::string>> &rows)
{
    // Counts include the header row, so n data rows need n + 1 grid rows and the data starts at
    // row 1. setCell takes the column first and the row second.
    grid.setColCount(4);
    grid.setRowCount(static_cast<int>(rows.size()) + 1);
    const char *headers[] = { "State", "Model Name", "Model File", "Run" };
    for (int column = 0; column < 4; ++column)
        grid.setCell(column, 0, headers[column]);
    // A data row shorter than four entries leaves the rest of its cells as they were.
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < rows[row].size(); ++column)
            grid.setCell(static_cast<int>(column), static_cast<int>(row) + 1, rows[row][column]);
}

// Colours are compared exactly, and both edges are included because QRect's right() and bottom()
// are the last pixels inside the area.
int countPixels(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// The rightmost column of the area holding a dark pixel, or -1.
int inkRight(const QImage &image, const QRect &area)
{
    // The scan runs from the right edge leftwards, one whole column at a time, so the first dark
    // pixel found lies in the rightmost inked column; grey below 128 counts as dark.
    for (int x = area.right(); x >= area.left(); --x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

class ShownGrid : public testing::Test
{
protected:
    // The fixture waits for the window to become active; otherwise key clicks would not reach the
    // focused editor.
    void SetUp() override
    {
        grid.resize(520, 300);
        grid.setImageList(testPictures());
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    // cellRect is in viewport coordinates, so the click goes to the viewport at the cell's centre.
    void click(int column, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(
            grid.viewport(), Qt::LeftButton, modifiers, grid.cellRect(column, row).center());
    }

    // Opens the editor on a cell with F2, replaces its text and presses Enter.
    void editCell(int column, int row, const QString &text)
    {
        click(column, row);
        QTest::keyClick(&grid, Qt::Key_F2);
        // F2 opens the cell editor and gives it the focus, so the editor is found as the
        // application's focus widget.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Selecting all first makes the typed text replace the cell's text rather than add to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Committing can run the validator hook, which may spin its own event loop, so the edit
        // counts as finished only once the grid stops editing, within 2000 ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.isEditing(); }, 2000));
    }

    bool editorOpens(int column, int row)
    {
        click(column, row);
        QTest::keyClick(&grid, Qt::Key_F2);
        // isEditing is read straight after F2; closing the editor afterwards lets the next call
        // start with no editor open.
        const bool opened = grid.isEditing();
        grid.closeCellEditor();
        return opened;
    }

    HtmlGrid grid;
};

// Header texts in row 0 become the horizontal header labels, and the model counts only data rows:
// 2 grid rows give 1 model row. Reading past the last column or row yields an empty string.
TEST(HtmlGrid, RowZeroIsTheHeaderAndCellsKeepEveryByte)
{
    HtmlGrid grid;
    fillModels(grid, { { ActiveTag, "Payroll", "payroll.tsc", "12" } });
    // The value mixes bytes outside ASCII with a control byte; reading the cell back must give the
    // same bytes unchanged.
    grid.setCell(1, 1, "Caf\xe9 \x01\xff");

    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.colCount(), 4);
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Model Name"));
    EXPECT_EQ(grid.cell(0, 1), ActiveTag);
    EXPECT_EQ(grid.cell(1, 1), "Caf\xe9 \x01\xff");
    EXPECT_EQ(grid.cell(4, 1), "");
    EXPECT_EQ(grid.cell(0, 2), "");
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    EXPECT_FALSE(grid.horizontalHeader()->sectionsClickable());
}

// clearCells empties every cell, header included, but keeps all 3 rows; asking for 0 rows still
// leaves the header row.
TEST(HtmlGrid, RowCountNeverDropsBelowTheHeaderAndClearKeepsIt)
{
    HtmlGrid grid;
    fillModels(grid, { { ActiveTag, "Payroll" }, { StoppedTag, "Audit" } });
    grid.clearCells();
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cell(0, 0), "");
    EXPECT_EQ(grid.cell(1, 2), "");
    grid.setRowCount(0);
    EXPECT_EQ(grid.rowCount(), 1);
    // Growing the grid again after shrinking it gives rows that can be written and read.
    grid.setRowCount(2);
    grid.setCell(1, 1, "Billing");
    EXPECT_EQ(grid.cell(1, 1), "Billing");
}

// sortRows(1) orders the data rows by column 1, so "a" comes before "b". The header stays in row
// 0, and each row's other cells move with it: the tag and file name follow "a" and "b".
TEST(HtmlGrid, SortRowsKeepsTheHeaderAndSortsRowsWhole)
{
    HtmlGrid grid;
    fillModels(grid, { { StoppedTag, "b", "b.tsc" }, { ActiveTag, "a", "a.tsc" } });
    grid.sortRows(1);
    EXPECT_EQ(grid.cell(1, 0), "Model Name");
    EXPECT_EQ(grid.cell(1, 1), "a");
    EXPECT_EQ(grid.cell(0, 1), ActiveTag);
    EXPECT_EQ(grid.cell(2, 2), "b.tsc");
}

TEST_F(ShownGrid, PictureTagsDrawPicturesOfTheImageList)
{
    fillModels(grid, { { ActiveTag, "Payroll" }, { StoppedTag, "Audit" } });
    // grab renders the viewport into a pixmap whose coordinates match cellRect.
    const QImage shown = grid.viewport()->grab().toImage();
    EXPECT_EQ(countPixels(shown, grid.cellRect(0, 1), Qt::blue), 16 * 16);
    EXPECT_EQ(countPixels(shown, grid.cellRect(0, 1), Qt::magenta), 0);
    EXPECT_EQ(countPixels(shown, grid.cellRect(0, 2), Qt::magenta), 16 * 16);
}

// The bold and the plain cell hold the same words, so the bold one's ink must reach further right.
// Column width 400 keeps both texts from being cut short. Clearing the selection keeps highlight
// colours out of the dark-pixel scan.
TEST_F(ShownGrid, BoldLabelDrawsBoldAndOtherMarkupDrawsAsTyped)
{
    grid.setColCount(1);
    grid.setRowCount(4);
    grid.setColumnWidth(0, 400);
    grid.setCell(0, 1, "<b>Requests Received</b>");
    grid.setCell(0, 2, "Requests Received");
    grid.setCell(0, 3, "a<b>x</b>");
    grid.clearSelection();
    const QImage shown = grid.viewport()->grab().toImage();
    const int bold = inkRight(shown, grid.cellRect(0, 1));
    const int plain = inkRight(shown, grid.cellRect(0, 2));
    // A positive plain edge shows that text was actually found before the two edges are compared.
    ASSERT_GT(plain, 0);
    EXPECT_GT(bold, plain);
    // Markup other than a whole-cell bold label or a picture shows as its own characters,
    // never as HTML: "a<b>x</b>" is drawn wider than "a<b>x<".
    EXPECT_GT(inkRight(shown, grid.cellRect(0, 3)) - grid.cellRect(0, 3).left(),
        QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("a<b>x<")));
}

// Clicking any cell selects its whole row. Grid row 2 is model row 1 because the model leaves out
// the header. Without multi-select, a Ctrl-click replaces the selection rather than adding to it.
TEST_F(ShownGrid, ClickSelectsTheWholeRow)
{
    fillModels(grid, { { ActiveTag, "Payroll" }, { StoppedTag, "Audit" } });
    click(2, 2);
    EXPECT_EQ(grid.selectedRows(), QList<int>({ 2 }));
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(1, {}));
    click(1, 1, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedRows(), QList<int>({ 1 }));
}

TEST_F(ShownGrid, MultiSelectTakesSeveralRows)
{
    // The model listing has its header in grid row 0, so the click targets below are data rows 3
    // and 1.
    fillModels(grid, { { "", "T1" }, { "", "T2" }, { "", "T3" } });
    grid.setMultiSelect(true);
    click(1, 3);
    click(1, 1, Qt::ControlModifier);
    // selectedRows comes back in ascending order, whatever order the clicks were made in.
    EXPECT_EQ(grid.selectedRows(), QList<int>({ 1, 3 }));
}

// setSelectedRow pulls its argument into the data rows. With 3 grid rows, row 3 becomes 2 and row
// 0 becomes 1. With only the header row left, nothing is selected and currentRow is -1.
TEST(HtmlGrid, SelectionPutBackIsClampedToTheRowsBelowTheHeader)
{
    HtmlGrid grid;
    fillModels(grid, { { "", "a" }, { "", "b" }, { "", "c" } });
    grid.setSelectedRow(3);
    EXPECT_EQ(grid.selectedRows(), QList<int>({ 3 }));
    grid.setRowCount(3);
    grid.setSelectedRow(3);
    EXPECT_EQ(grid.selectedRows(), QList<int>({ 2 }));
    EXPECT_EQ(grid.currentRow(), 2);
    grid.setSelectedRow(0);
    EXPECT_EQ(grid.selectedRows(), QList<int>({ 1 }));
    grid.setRowCount(1);
    grid.setSelectedRow(1);
    EXPECT_TRUE(grid.selectedRows().isEmpty());
    EXPECT_EQ(grid.currentRow(), -1);
}

TEST_F(ShownGrid, NoEditorOpensWhileEditingIsOffOrOnAReadOnlyColumn)
{
    fillModels(grid, { { "", "timeout", "30" } });
    // Editing starts switched off, so F2 opens no editor on any column.
    EXPECT_FALSE(editorOpens(2, 1));
    grid.setEditingEnabled(true);
    grid.setColumnEditable(1, false);
    EXPECT_FALSE(editorOpens(1, 1));
    EXPECT_TRUE(editorOpens(2, 1));
}

// The hook receives the column, the row and the new text, and at that moment the cell already
// shows the new text. Returning false puts "30" back; returning true keeps the new text.
TEST_F(ShownGrid, FinishedEditPassesTheHookOnceAndARefusalRestoresTheText)
{
    fillModels(grid, { { "", "<b>timeout</b>", "30" } });
    grid.setEditingEnabled(true);
    std::vector<std::string> seen;
    bool answer = false;
    grid.setCellValidator([&](int column, int row, const std::string &text) {
        seen.push_back(std::to_string(column) + "," + std::to_string(row) + "=" + text + " shows "
            + grid.cell(column, row));
        return answer;
    });

    editCell(2, 1, QStringLiteral("60"));
    EXPECT_EQ(seen, std::vector<std::string>({ "2,1=60 shows 60" }));
    EXPECT_EQ(grid.cell(2, 1), "30");

    answer = true;
    editCell(2, 1, QStringLiteral("61"));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(grid.cell(2, 1), "61");
}

// A hook that waits in an event loop and moves the focus (as an exchange and an error box do)
// must not see the same edit committed a second time.
TEST_F(ShownGrid, HookThatMovesTheFocusRunsOncePerEdit)
{
    fillModels(grid, { { "", "timeout", "30" } });
    grid.setEditingEnabled(true);
    int calls = 0;
    grid.setCellValidator([&](int, int, const std::string &) {
        ++calls;
        // A separate top-level line edit takes the focus away from the grid's open editor while
        // the hook is still running.
        QLineEdit box;
        box.show();
        box.activateWindow();
        box.setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.hasFocus(); }, 1000));
        // Disabling the grid and processing events gives the editor a chance to lose focus and
        // commit again; a count of 1 shows the commit does not repeat.
        grid.setEnabled(false);
        QApplication::processEvents();
        grid.setEnabled(true);
        return false;
    });
    editCell(2, 1, QStringLiteral("60"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(grid.cell(2, 1), "30");
}

// The editor holds typed text when editing is switched off. Processing events afterwards lets any
// deferred commit run, and the hook must still never be called.
TEST_F(ShownGrid, SwitchingEditingOffClosesAnOpenEditorWithoutTakingItsText)
{
    fillModels(grid, { { "", "timeout", "30" } });
    grid.setEditingEnabled(true);
    int calls = 0;
    grid.setCellValidator([&](int, int, const std::string &) { return ++calls, true; });
    click(2, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
    grid.setEditingEnabled(false);
    EXPECT_FALSE(grid.isEditing());
    QApplication::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(grid.cell(2, 1), "30");
}

} // namespace
