/*
 * Tests HtmlGridModel, a grid whose row 0 serves as the horizontal header and whose other rows
 * become the model's rows. Cells are addressed as cell(column, row) in grid coordinates. The tests
 * cover resizing, sorting below the header, clearing, editability, and a validator hook that may
 * refuse, throw or change the grid during an edit. Qt's model tester also watches a long sequence
 * of changes to check the item-model contract.
 */
#include "widgets/HtmlGridModel.h"

#include <QAbstractItemModelTester>
#include <QStringList>

#include <gtest/gtest.h>

namespace
{

// Collects what the model tester reports while it is alive.
class TesterReports
{
public:
    // While the object lives, every Qt message goes through collect; the destructor puts back the
    // handler that was there before.
    TesterReports() { previous = qInstallMessageHandler(&TesterReports::collect); }
    ~TesterReports() { qInstallMessageHandler(previous); }
    // A function-local static, because collect is a plain function pointer with no object to write
    // into. The list outlives every instance, so a test must clear it itself.
    static QStringList &failures()
    {
        static QStringList list;
        return list;
    }

private:
    // In Warning mode the tester reports breaches as warnings. Debug messages are ignored and
    // anything more severe is kept.
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg)
            failures().append(message);
    }
    QtMessageHandler previous = nullptr;
};

QString latin1(const char *text)
{
    return QString::fromLatin1(text);
}

// Reads one column down every grid row, header row included.
QStringList column(const HtmlGridModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.gridRowCount(); ++row)
        texts.append(model.cell(column, row));
    return texts;
}

// Each call changes counts, order or data while the tester watches. The grid grows from 2 to 7
// rows, shrinks to 6, and removeGridRow leaves 5. After clearing, asking for zero rows still
// leaves the header row, so gridRowCount is 1 and rowCount 0.
TEST(HtmlGridModel, KeepsTheModelContractThroughEveryChange)
{
    TesterReports reports;
    TesterReports::failures().clear();
    HtmlGridModel model;
    QAbstractItemModelTester tester(
        &model, QAbstractItemModelTester::FailureReportingMode::Warning);

    model.setGridColumnCount(4);
    model.setGridRowCount(2);
    model.setCell(0, 0, latin1("State"));
    for (int row = 1; row <= 5; ++row) {
        model.setCell(1, row, QString::number(10 - row));
        model.setGridRowCount(row + 2);
    }
    model.setGridRowCount(model.gridRowCount() - 1);
    // Model row 0, column 1 is grid cell (1,1). Once every model row is gone, this index must be
    // invalid.
    QPersistentModelIndex kept = model.index(0, 1);
    model.sortByColumn(1);
    model.removeGridRow(2);
    model.setEditingEnabled(true);
    model.setColumnEditable(0, false);
    model.setData(model.index(0, 1), latin1("edited"));
    model.clearCells();
    model.setGridColumnCount(2);
    model.setGridRowCount(0);

    EXPECT_TRUE(TesterReports::failures().isEmpty())
        << TesterReports::failures().join(u'\n').toStdString();
    EXPECT_FALSE(kept.isValid());
    EXPECT_EQ(model.gridRowCount(), 1);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(HtmlGridModel, HeaderRowIsTheHorizontalHeader)
{
    HtmlGridModel model;
    model.setGridColumnCount(2);
    model.setGridRowCount(3);
    model.setCell(0, 0, latin1("Parameter"));
    model.setCell(1, 0, latin1("Value"));
    model.setCell(0, 1, latin1("a"));
    model.setCell(1, 2, latin1("b"));

    // Three grid rows give two model rows, since grid row 0 becomes the header, and model index
    // (1,1) is grid cell (1,2). Reading or writing outside the grid, here column 5, gives empty
    // text and changes nothing, not even the row count.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), latin1("Parameter"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), latin1("Value"));
    EXPECT_EQ(model.index(0, 0).data().toString(), latin1("a"));
    EXPECT_EQ(model.index(1, 1).data().toString(), latin1("b"));
    EXPECT_EQ(model.cell(5, 1), QString());
    model.setCell(5, 9, latin1("ignored"));
    EXPECT_EQ(model.gridRowCount(), 3);
}

TEST(HtmlGridModel, ClearEmptiesEveryCellAndKeepsTheCounts)
{
    HtmlGridModel model;
    model.setGridColumnCount(2);
    model.setGridRowCount(2);
    model.setCell(0, 0, latin1("State"));
    model.setCell(1, 1, latin1("x"));
    model.clearCells();
    EXPECT_EQ(column(model, 0), QStringList({ QString(), QString() }));
    EXPECT_EQ(column(model, 1), QStringList({ QString(), QString() }));
    EXPECT_EQ(model.gridColumnCount(), 2);
}

// Rows from grid row 1 on are ordered by plain UTF-16 code units. '<' (0x3C) sorts before 'U', and
// upper case before lower. "<b>Used in Transaction</b>" comes before "<b>Used</b>" because a space
// is less than '<'. The two equal Available rows keep their order, 4 then 6.
TEST(HtmlGridModel, SortsBelowTheHeaderInCodeUnitOrderAndKeepsEqualRowsInOrder)
{
    HtmlGridModel model;
    model.setGridColumnCount(2);
    const QStringList labels = { latin1("<b>Used</b>"), latin1("<b>Used in Transaction</b>"),
        latin1("<b>Port Number</b>"), latin1("<b>Available</b>"), latin1("lower"),
        latin1("<b>Available</b>"), latin1("Upper") };
    model.setGridRowCount(labels.size() + 1);
    model.setCell(0, 0, latin1("Parameter"));
    for (int row = 1; row <= labels.size(); ++row) {
        model.setCell(0, row, labels[row - 1]);
        model.setCell(1, row, QString::number(row));
    }

    model.sortByColumn(0);

    EXPECT_EQ(column(model, 0),
        QStringList({ latin1("Parameter"), latin1("<b>Available</b>"), latin1("<b>Available</b>"),
            latin1("<b>Port Number</b>"), latin1("<b>Used in Transaction</b>"),
            latin1("<b>Used</b>"), latin1("Upper"), latin1("lower") }));
    EXPECT_EQ(column(model, 1),
        QStringList({ QString(), latin1("4"), latin1("6"), latin1("3"), latin1("2"), latin1("1"),
            latin1("7"), latin1("5") }));
}

TEST(HtmlGridModel, EditableOnlyWhereEditingIsOnAndTheColumnAllowsIt)
{
    HtmlGridModel model;
    model.setGridColumnCount(2);
    model.setGridRowCount(2);
    // Editing is off by default.
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    model.setEditingEnabled(true);
    model.setColumnEditable(0, false);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // With editing on but column 0 read-only, setData there fails and grid cell (0,1) stays empty.
    EXPECT_FALSE(model.setData(model.index(0, 0), latin1("x")));
    EXPECT_EQ(model.cell(0, 1), QString());
}

TEST(HtmlGridModel, RefusedEditRestoresTheFormerTextAndTheHookSeesTheNewOne)
{
    HtmlGridModel model;
    model.setGridColumnCount(2);
    model.setGridRowCount(2);
    model.setCell(1, 1, latin1("30"));
    model.setEditingEnabled(true);
    QString seenInGrid;
    int seenColumn = -1, seenRow = -1;
    QString seenText;
    bool answer = false;
    model.setCellValidator([&](int column, int row, const QString &text) {
        seenInGrid = model.cell(column, row);
        seenColumn = column;
        seenRow = row;
        seenText = text;
        return answer;
    });

    // The validator runs after the new text is already in the grid, as seenInGrid shows, and gets
    // grid coordinates (1,1) for model index (0,1). Returning false puts 30 back and makes setData
    // fail.
    EXPECT_FALSE(model.setData(model.index(0, 1), latin1("60")));
    EXPECT_EQ(model.cell(1, 1), latin1("30"));
    EXPECT_EQ(seenInGrid, latin1("60"));
    EXPECT_EQ(seenText, latin1("60"));
    EXPECT_EQ(seenColumn, 1);
    EXPECT_EQ(seenRow, 1);

    answer = true;
    EXPECT_TRUE(model.setData(model.index(0, 1), latin1("60")));
    EXPECT_EQ(model.cell(1, 1), latin1("60"));
}

TEST(HtmlGridModel, HookThatThrowsRefusesTheEdit)
{
    HtmlGridModel model;
    model.setGridColumnCount(1);
    model.setGridRowCount(2);
    model.setCell(0, 1, latin1("old"));
    model.setEditingEnabled(true);
    // An exception from the validator ends as a refusal: setData returns false and the old text
    // comes back.
    model.setCellValidator(
        [](int, int, const QString &) -> bool { throw std::runtime_error("x"); });
    EXPECT_FALSE(model.setData(model.index(0, 0), latin1("new")));
    EXPECT_EQ(model.cell(0, 1), latin1("old"));
}

TEST(HtmlGridModel, RowsRemovedDuringTheHookAreNotWrittenTo)
{
    HtmlGridModel model;
    model.setGridColumnCount(1);
    model.setGridRowCount(3);
    model.setCell(0, 1, latin1("first"));
    model.setCell(0, 2, latin1("second"));
    model.setEditingEnabled(true);
    // The validator removes grid row 1, the very row being edited, and then refuses. The old text
    // must not be written into whatever row now stands at 1, so second keeps its value and the
    // header stays empty.
    model.setCellValidator([&](int, int, const QString &) {
        model.removeGridRow(1);
        return false;
    });
    EXPECT_FALSE(model.setData(model.index(0, 0), latin1("new")));
    EXPECT_EQ(column(model, 0), QStringList({ QString(), latin1("second") }));
}

TEST(HtmlGridModel, AnEditCommittedAgainDuringTheHookIsIgnored)
{
    HtmlGridModel model;
    model.setGridColumnCount(1);
    model.setGridRowCount(2);
    model.setEditingEnabled(true);
    int calls = 0;
    // A setData made from inside the validator is refused, so the hook runs once and only the
    // outer edit is stored.
    model.setCellValidator([&](int, int, const QString &) {
        ++calls;
        EXPECT_FALSE(model.setData(model.index(0, 0), latin1("again")));
        return true;
    });
    EXPECT_TRUE(model.setData(model.index(0, 0), latin1("once")));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(model.cell(0, 1), latin1("once"));
}

} // namespace
