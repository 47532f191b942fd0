// 10,000 rows in the HTML grid, the way the monitor lists them, against a QTableWidget holding
// the same texts without markup doing the same in the same run: fill row by row, sort one
// column, then scroll from top to bottom painting every page. Two lists are measured: the
// model list (a state picture and a bold name in every row) and the failed-transaction list
// (seven plain columns). Prints the best time of each phase over alternating rounds and the
// ratio of the grid to the table; the goal is at most 1.5.

#include "widgets/HtmlGrid.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr int Rows = 10000;
constexpr int Rounds = 5;
constexpr int PhaseCount = 3;
using Phases = std::array<double, PhaseCount>;
const char *const PhaseNames[PhaseCount] = { "fill", "sort", "scroll" };

struct Table {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> marked; // what the grid shows
    std::vector<std::vector<std::string>> plain; // the same without markup
};

// Appending to a named string sidesteps GCC 12's false -Wrestrict on "literal" + temporary.
std::string joined(const char *head, const std::string &tail)
{
    return std::string(head) += tail;
}

// Names are numbered in a scrambled order so the sort has work to do.
std::string scrambled(int row)
{
    return std::to_string((row * 7919) % Rows + 100000);
}

Table modelList()
{
    Table table { { "State", "Model Name", "Model File", "Run" }, {}, {} };
    for (int row = 0; row < Rows; ++row) {
        const bool active = row % 3 != 0;
        const std::string name = joined("Model", scrambled(row));
        const std::string file = joined("model", std::to_string(row)) += ".tsc";
        const std::string runs = std::to_string(row % 97);
        table.marked.push_back({ active ? R"(<IMG src="idx:0" align="absmiddle">)"
                                        : R"(<IMG src="idx:4" align="absmiddle">)",
            joined("<b>", name) += "</b>", file, runs });
        table.plain.push_back({ active ? "Active" : "Suspended", name, file, runs });
    }
    return table;
}

Table failedList()
{
    Table table { { "Id", "Date/Time", "Model", "Initiated By", "Error Message",
                      "Connector Involved", "Recovery Points" },
        {}, {} };
    for (int row = 0; row < Rows; ++row) {
        std::vector<std::string> line = { joined("T", scrambled(row)), "2026-12-12 17:00:00",
            joined("Model", std::to_string(row % 50)), "Kestrow",
            "Timeout waiting for the connector", joined("Conn", std::to_string(row % 13)),
            std::to_string(row % 5) };
        table.marked.push_back(line);
        table.plain.push_back(line);
    }
    return table;
}

QList<QPixmap> statePictures()
{
    QList<QPixmap> pictures;
    for (QColor colour : { QColor(Qt::green), QColor(Qt::red), QColor(255, 191, 0),
             QColor(Qt::darkGreen), QColor(Qt::gray) }) {
        QPixmap picture(16, 16);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.drawEllipse(1, 1, 14, 14);
        pictures.append(picture);
    }
    return pictures;
}

void scrollThrough(QAbstractItemView &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(std::min(value, bar->maximum()));
        view.viewport()->repaint();
        if (value >= bar->maximum())
            break;
    }
}

template <typename Fill, typename Sort> Phases timed(QAbstractItemView &view, Fill fill, Sort sort)
{
    Phases took {};
    std::array<std::function<void()>, PhaseCount> steps
        = { fill, sort, [&] { scrollThrough(view); } };
    for (int phase = 0; phase < PhaseCount; ++phase) {
        const auto start = Clock::now();
        steps[phase]();
        QApplication::processEvents();
        took[phase] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    return took;
}

// The grid is filled the way the listings fill it: write into the empty last row, add a row.
Phases runGrid(const Table &table, const QList<QPixmap> &pictures)
{
    HtmlGrid grid;
    grid.setImageList(pictures);
    grid.resize(700, 500);
    grid.show();
    const int columns = static_cast<int>(table.headers.size());
    auto fill = [&] {
        grid.setColCount(columns);
        grid.setRowCount(2);
        for (int column = 0; column < columns; ++column)
            grid.setCell(column, 0, table.headers[column]);
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < columns; ++column)
                grid.setCell(column, row + 1, table.marked[row][column]);
            grid.setRowCount(grid.rowCount() + 1);
        }
        grid.setRowCount(grid.rowCount() - 1);
    };
    return timed(grid, fill, [&] { grid.sortRows(1); });
}

Phases runTable(const Table &table)
{
    QTableWidget widget;
    widget.resize(700, 500);
    widget.show();
    const int columns = static_cast<int>(table.headers.size());
    auto fill = [&] {
        widget.setColumnCount(columns);
        QStringList headers;
        for (const std::string &header : table.headers)
            headers.append(QString::fromStdString(header));
        widget.setHorizontalHeaderLabels(headers);
        for (int row = 0; row < Rows; ++row) {
            widget.setRowCount(row + 1);
            for (int column = 0; column < columns; ++column)
                widget.setItem(row, column,
                    new QTableWidgetItem(QString::fromStdString(table.plain[row][column])));
        }
    };
    return timed(widget, fill, [&] { widget.sortItems(1); });
}

void report(const char *name, const Phases &grid, const Phases &table)
{
    double gridTotal = 0;
    double tableTotal = 0;
    std::printf("%s, %d rows (best of %d rounds):\n", name, Rows, Rounds);
    for (int phase = 0; phase < PhaseCount; ++phase) {
        std::printf("  %-7s HtmlGrid %8.1f ms   QTableWidget %8.1f ms   ratio %.2f\n",
            PhaseNames[phase], grid[phase], table[phase], grid[phase] / table[phase]);
        gridTotal += grid[phase];
        tableTotal += table[phase];
    }
    std::printf("  %-7s HtmlGrid %8.1f ms   QTableWidget %8.1f ms   ratio %.2f (goal <= 1.5)\n",
        "total", gridTotal, tableTotal, gridTotal / tableTotal);
}

void keepBest(Phases &best, const Phases &took)
{
    for (int phase = 0; phase < PhaseCount; ++phase)
        best[phase] = std::min(best[phase], took[phase]);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QList<QPixmap> pictures = statePictures();
    for (const auto &[name, table] : { std::pair { "Model list", modelList() },
             std::pair { "Failed-transaction list", failedList() } }) {
        Phases grid;
        Phases widget;
        grid.fill(1e300);
        widget.fill(1e300);
        for (int round = 0; round < Rounds; ++round) {
            keepBest(grid, runGrid(table, pictures));
            keepBest(widget, runTable(table));
        }
        report(name, grid, widget);
    }
    return 0;
}
