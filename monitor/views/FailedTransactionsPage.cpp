/*
 * Builds the Failed Transactions page's seven-column grid and moves failed-transaction rows in and
 * out of it. The grid's row 0 holds the captions, written once by the constructor, and lines live
 * in rows 1 and up. showFailedTrans writes lines from row 1, while lineCount, line and
 * selectedLines subtract one so callers count lines from 0. Captions, Widths and cellsOf all give
 * columns in the same order, so a column change must touch all three, and line() too.
 */
#include "monitor/views/FailedTransactionsPage.h"

#include "monitor/console/ConsoleControls.h"
#include "widgets/HtmlGrid.h"

#include <QVBoxLayout>

#include <array>

using namespace ConsoleControls;

namespace
{

constexpr int Columns = 7;
const char *const Captions[Columns] = { "Id", "Date/Time", "Model", "Initiated By", "Error Message",
    "Connector Involved", "Recovery Points" };
const int Widths[Columns] = { 75, 145, 80, 80, 200, 120, 100 };

// The row's texts in column order.
std::array<const std::string *, Columns> cellsOf(const FailedTransRow &row)
{
    // The order here is the column order; line() rebuilds a FailedTransRow by position from
    // columns 0 to 6, so both must stay in step with Captions.
    return { &row.id, &row.timeStamp, &row.model, &row.clientId, &row.resultString,
        &row.connectorName, &row.phase };
}

} // namespace

FailedTransactionsPage::FailedTransactionsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet9"));
    ListView2 = named<HtmlGrid>(this, "ListView2");
    ListView2->setMultiSelect(true);
    ListView2->setShowGrid(true);
    ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView2->setColCount(Columns);
    for (int column = 0; column < Columns; ++column) {
        ListView2->setCell(column, 0, Captions[column]);
        ListView2->setColumnWidth(column, Widths[column]);
    }
    setBase(ListView2, YellowBase);
    (new QVBoxLayout(this))->addWidget(ListView2);
}

void FailedTransactionsPage::showFailedTrans(const std::vector<FailedTransRow> &rows)
{
    // The grid is cut back to its header row before being sized for the new list, and the captions
    // in row 0 are not written again here.
    ListView2->setRowCount(1);
    ListView2->setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::array<const std::string *, Columns> cells = cellsOf(rows[i]);
        for (int column = 0; column < Columns; ++column)
            ListView2->setCell(column, static_cast<int>(i) + 1, *cells[column]);
    }
}

int FailedTransactionsPage::lineCount() const
{
    // The header row is not a line: a grid of 4 rows holds 3 lines.
    return ListView2->rowCount() - 1;
}

FailedTransRow FailedTransactionsPage::line(int index) const
{
    // index + 1 skips the header row, so line(0) reads grid row 1.
    auto cell = [this, index](int column) { return ListView2->cell(column, index + 1); };
    return { cell(0), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6) };
}

std::vector<int> FailedTransactionsPage::selectedLines() const
{
    std::vector<int> lines;
    for (int row : ListView2->selectedRows())
        lines.push_back(row - 1);
    return lines;
}
