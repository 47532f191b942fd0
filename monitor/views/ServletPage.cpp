/*
 * Builds one servlet page from ServletPageNames: the tree on the left and, on the right, a tab
 * control holding the Status and Configurables grids. showServlets refills the tree and resets
 * rememberedNode. setImage puts a node's run-status picture from the shared image list.
 * fillDetailGrid fills both grids the same way, with a header in row 0 and data from row 1, which
 * is why statusRows reads back from row 1. showConfigRows also records which servlet the
 * Configurables rows belong to.
 */
#include "monitor/views/ServletPage.h"

#include "monitor/console/ConsoleControls.h"
#include "monitor/views/ServletNodes.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/HtmlGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace ConsoleControls;

namespace
{

// Two columns; hidden until first filled.
HtmlGrid *detailGrid(QWidget *sheet, const char *name, const QColor &base)
{
    auto *grid = named<HtmlGrid>(sheet, name);
    grid->setColCount(2);
    grid->setColumnWidth(0, 150);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->hide();
    setBase(grid, base);
    (new QVBoxLayout(sheet))->addWidget(grid);
    return grid;
}

void fillDetailGrid(HtmlGrid *grid, const std::vector<DetailRow> &rows)
{
    grid->closeCellEditor();
    grid->setRowCount(1);
    // The grid is first cut to the header row, then grown to one row per entry plus the header.
    // For example, three rows give a row count of 4, with data in rows 1 to 3.
    grid->setRowCount(static_cast<int>(rows.size()) + 1);
    grid->setCell(0, 0, "Parameter");
    grid->setCell(1, 0, "Value");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Column 0 takes the parameter name and column 1 its value, each one row below its index
        // because of the header.
        grid->setCell(0, static_cast<int>(i) + 1, rows[i].first);
        grid->setCell(1, static_cast<int>(i) + 1, rows[i].second);
    }
}

} // namespace

ServletPage::ServletPage(
    const ServletPageNames &names, const QList<QPixmap> &images, QWidget *parent)
    : QWidget(parent)
    , m_images(images)
{
    setObjectName(QLatin1String(names.sheet));
    tree = listTree(this, names.tree, QLatin1String(names.treeHeader));
    if (names.treeHint)
        tree->setToolTip(QLatin1String(names.treeHint));
    details = named<QTabWidget>(this, names.details);
    statusSheet = page(details, names.statusSheet, QStringLiteral("Status"));
    configSheet = page(details, names.configSheet, QStringLiteral("Configurables"));
    statusGrid = detailGrid(statusSheet, names.statusGrid, GreyBase);
    configGrid = detailGrid(configSheet, names.configGrid, YellowBase);
    auto *layout = new QHBoxLayout(this);
    // Stretch factors 2 and 3 give the tree two fifths of the page width and the details three
    // fifths.
    layout->addWidget(tree, 2);
    layout->addWidget(details, 3);
}

void ServletPage::showServlets(const std::vector<HostGroup> &hosts, bool expand)
{
    // Reset before clear() deletes the items, since rememberedNode may point at one of them.
    rememberedNode = nullptr;
    tree->clear();
    for (const HostGroup &group : hosts) {
        auto *host = new QTreeWidgetItem(tree, { toQString(group.host) });
        // Index -1 is outside the image list, so host nodes get no icon; each servlet node gets
        // picture 0.
        setNodeImage(host, -1, m_images);
        for (const std::string &servlet : group.servlets)
            setNodeImage(new QTreeWidgetItem(host, { toQString(servlet) }), 0, m_images);
    }
    if (expand)
        expandEveryNode();
}

// Node by node, not by expandAll: while the refilled tree is not laid out yet an expansion is
// only recorded, and the tree is laid out once, when it is next drawn. expandAll lays it out
// at once, and every run-status picture set afterwards would then measure its row again.
void ServletPage::expandEveryNode()
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setExpanded(true);
}

std::vector<QTreeWidgetItem *> ServletPage::servletNodes() const
{
    std::vector<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (nodeLevel(*it) > 0)
            nodes.push_back(*it);
    return nodes;
}

void ServletPage::setImage(QTreeWidgetItem *node, RunStatusImage image)
{
    // The enum's value is used directly as the index into the image list.
    setNodeImage(node, static_cast<int>(image), m_images);
}

void ServletPage::hideDetails()
{
    configGrid->hide();
    statusGrid->hide();
}

void ServletPage::showStatusRows(const std::vector<DetailRow> &rows)
{
    fillDetailGrid(statusGrid, rows);
    statusGrid->show();
}

std::vector<DetailRow> ServletPage::statusRows() const
{
    std::vector<DetailRow> rows;
    // Starts at 1 to skip the "Parameter"/"Value" header that fillDetailGrid puts in row 0.
    for (int row = 1; row < statusGrid->rowCount(); ++row)
        rows.emplace_back(statusGrid->cell(0, row), statusGrid->cell(1, row));
    return rows;
}

void ServletPage::showConfigRows(const std::vector<DetailRow> &rows, const ServletEntry &servlet)
{
    // Stored before filling, so configServlet() names the servlet even when rows is empty and the
    // grid stays hidden.
    m_configServlet = servlet;
    fillDetailGrid(configGrid, rows);
    // With no rows the grid is hidden rather than shown with only its header.
    configGrid->setVisible(!rows.empty());
}

void ServletPage::allowValueEditing()
{
    // Column 0 holds parameter names, so only column 1 becomes editable.
    configGrid->setColumnEditable(0, false);
    configGrid->setColumnEditable(1, true);
    configGrid->setEditingEnabled(true);
}
