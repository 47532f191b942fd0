#include "monitor/views/ModelViews.h"

#include "monitor/console/ConsoleControls.h"
#include "platform/qt/Latin1Text.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace ConsoleControls;

ModelViews::ModelViews(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageControl4"));
    TabSheet12 = page(this, "TabSheet12", QStringLiteral("Process view"));
    TabSheet13 = page(this, "TabSheet13", QStringLiteral("Model view"));
    createProcessView();
    createModelView();
}

void ModelViews::createProcessView()
{
    TreeList1 = listTree(TabSheet12, "TreeList1", QStringLiteral("Business Processes"));
    (new QVBoxLayout(TabSheet12))->addWidget(TreeList1);
}

void ModelViews::createModelView()
{
    AdvStringGrid3 = named<QTableWidget>(TabSheet13, "AdvStringGrid3");
    AdvStringGrid3->setColumnCount(4);
    AdvStringGrid3->setHorizontalHeaderLabels(QStringList(4, QString()));
    const int widths[] = { 33, 105, 104, 31 };
    for (int column = 0; column < 4; ++column)
        AdvStringGrid3->setColumnWidth(column, widths[column]);
    AdvStringGrid3->verticalHeader()->hide();
    AdvStringGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    setBase(AdvStringGrid3, YellowBase);
    (new QVBoxLayout(TabSheet13))->addWidget(AdvStringGrid3);
}

void ModelViews::showModels(const std::vector<ModelRow> &models)
{
    AdvStringGrid3->setHorizontalHeaderLabels({ QStringLiteral("State"),
        QStringLiteral("Model Name"), QStringLiteral("Model File"), QStringLiteral("Run") });
    AdvStringGrid3->setRowCount(0);
    AdvStringGrid3->setRowCount(static_cast<int>(models.size()));
    for (int row = 0; row < static_cast<int>(models.size()); ++row) {
        const ModelRow &model = models[static_cast<std::size_t>(row)];
        const char *picture = model.active() ? "<IMG src=\"idx:0\" align=\"absmiddle\">"
                                             : "<IMG src=\"idx:4\" align=\"absmiddle\">";
        const std::string cells[] = { picture, model.name, model.file, model.timesRun };
        for (int column = 0; column < 4; ++column)
            AdvStringGrid3->setItem(row, column, new QTableWidgetItem(toQString(cells[column])));
    }
    // Like the grid the console was drawn with, a grid with models always has a current row.
    if (!models.empty() && AdvStringGrid3->currentRow() < 0)
        AdvStringGrid3->setCurrentCell(0, 0);
}

std::optional<int> ModelViews::selectedModelRow() const
{
    std::optional<int> top;
    for (const QModelIndex &index : AdvStringGrid3->selectionModel()->selectedIndexes())
        if (!top || index.row() < *top)
            top = index.row();
    return top;
}

std::string ModelViews::modelNameAt(int row) const
{
    QTableWidgetItem *cell = AdvStringGrid3->item(row, 1);
    return cell ? toStdString(cell->text()) : std::string();
}

void ModelViews::selectModelRow(int row)
{
    int rows = AdvStringGrid3->rowCount();
    if (rows == 0)
        return;
    AdvStringGrid3->selectRow(std::clamp(row, 0, rows - 1));
}

void ModelViews::showBizProcs(const std::vector<BizProcRow> &processes, bool expand)
{
    TreeList1->clear();
    for (const BizProcRow &process : processes) {
        auto *node = new QTreeWidgetItem(TreeList1, { toQString(process.name) });
        for (const std::string &model : process.models)
            new QTreeWidgetItem(node, { toQString(model) });
    }
    if (expand)
        TreeList1->expandAll();
}
