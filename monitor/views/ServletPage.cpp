#include "monitor/views/ServletPage.h"

#include "monitor/console/ConsoleControls.h"
#include "monitor/views/ServletNodes.h"
#include "platform/qt/Latin1Text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace ConsoleControls;

namespace
{

// Two columns with a blank header row (Qt would number them); hidden until first filled.
QTableWidget *detailGrid(QWidget *sheet, const char *name, const QColor &base)
{
    auto *grid = named<QTableWidget>(sheet, name);
    grid->setColumnCount(2);
    grid->setHorizontalHeaderLabels(QStringList(2, QString()));
    grid->verticalHeader()->hide();
    grid->hide();
    setBase(grid, base);
    (new QVBoxLayout(sheet))->addWidget(grid);
    return grid;
}

void fillDetailGrid(QTableWidget *grid, const std::vector<DetailRow> &rows)
{
    grid->setHorizontalHeaderLabels({ QStringLiteral("Parameter"), QStringLiteral("Value") });
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        const DetailRow &detail = rows[static_cast<std::size_t>(row)];
        grid->setItem(row, 0, new QTableWidgetItem(toQString(detail.first)));
        grid->setItem(row, 1, new QTableWidgetItem(toQString(detail.second)));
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
    layout->addWidget(tree, 2);
    layout->addWidget(details, 3);
}

void ServletPage::showServlets(const std::vector<HostGroup> &hosts, bool expand)
{
    rememberedNode = nullptr;
    tree->clear();
    for (const HostGroup &group : hosts) {
        auto *host = new QTreeWidgetItem(tree, { toQString(group.host) });
        setNodeImage(host, -1, m_images);
        for (const std::string &servlet : group.servlets)
            setNodeImage(new QTreeWidgetItem(host, { toQString(servlet) }), 0, m_images);
    }
    if (expand)
        tree->expandAll();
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
    for (int row = 0; row < statusGrid->rowCount(); ++row) {
        auto text = [this, row](int column) {
            QTableWidgetItem *cell = statusGrid->item(row, column);
            return cell ? toStdString(cell->text()) : std::string();
        };
        rows.emplace_back(text(0), text(1));
    }
    return rows;
}

void ServletPage::showConfigRows(const std::vector<DetailRow> &rows, const ServletEntry &servlet)
{
    m_configServlet = servlet;
    fillDetailGrid(configGrid, rows);
    configGrid->setVisible(!rows.empty());
}
