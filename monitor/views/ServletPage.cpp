#include "monitor/views/ServletPage.h"

#include "monitor/console/ConsoleControls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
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

} // namespace

ServletPage::ServletPage(const ServletPageNames &names, QWidget *parent)
    : QWidget(parent)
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
