/*
 * Builds the Configuration page's two tabs, a business-process tree and a model grid, and fills
 * them from rows read elsewhere. The constructor creates both tab pages first, and
 * createProcessView and createModelView then put a control on each. Each fill call replaces what
 * the control showed before. In the model grid, row 0 is the header and models start at row 1;
 * selectedModelRow, modelNameAt and selectModelRow shift by one so callers use 0-based model rows.
 */
#include "monitor/views/ModelViews.h"

#include "monitor/console/ConsoleControls.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/HtmlGrid.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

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
    TreeList1->setIndentation(25);
    TreeList1->setColumnWidth(0, 225);
    TreeList1->header()->setDefaultAlignment(Qt::AlignCenter);
    (new QVBoxLayout(TabSheet12))->addWidget(TreeList1);
}

void ModelViews::createModelView()
{
    AdvStringGrid3 = named<HtmlGrid>(TabSheet13, "AdvStringGrid3");
    AdvStringGrid3->setColCount(4);
    // Widths for the State, Model Name, Model File and Run columns, in that order.
    const int widths[] = { 33, 105, 104, 31 };
    for (int column = 0; column < 4; ++column)
        AdvStringGrid3->setColumnWidth(column, widths[column]);
    AdvStringGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    setBase(AdvStringGrid3, YellowBase);
    (new QVBoxLayout(TabSheet13))->addWidget(AdvStringGrid3);
}

void ModelViews::showModels(const std::vector<ModelRow> &models)
{
    AdvStringGrid3->setRowCount(1);
    AdvStringGrid3->setRowCount(static_cast<int>(models.size()) + 1);
    // Unlike the failed-transactions grid, whose captions are set once, this header is written
    // again on every fill.
    const char *header[] = { "State", "Model Name", "Model File", "Run" };
    for (int column = 0; column < 4; ++column)
        AdvStringGrid3->setCell(column, 0, header[column]);
    for (std::size_t i = 0; i < models.size(); ++i) {
        const ModelRow &model = models[i];
        int row = static_cast<int>(i) + 1;
        // The picture tag depends only on active(), so any state other than exactly "Active" shows
        // idx:4.
        AdvStringGrid3->setCell(0, row,
            model.active() ? R"(<IMG src="idx:0" align="absmiddle">)"
                           : R"(<IMG src="idx:4" align="absmiddle">)");
        AdvStringGrid3->setCell(1, row, model.name);
        AdvStringGrid3->setCell(2, row, model.file);
        AdvStringGrid3->setCell(3, row, model.timesRun);
    }
    // Like the grid the console was drawn with, a grid with models always has a current row.
    if (!models.empty() && AdvStringGrid3->currentRow() < 1)
        AdvStringGrid3->setSelectedRow(1);
}

void ModelViews::showBizProcs(const std::vector<BizProcRow> &processes, bool expand)
{
    // Clearing first means a refill replaces the processes instead of adding a second copy.
    TreeList1->clear();
    for (const BizProcRow &process : processes) {
        auto *node = new QTreeWidgetItem(TreeList1, { toQString(process.name) });
        for (const std::string &model : process.models)
            new QTreeWidgetItem(node, { toQString(model) });
    }
    // The caller passes its remembered expanded flag, so a refill keeps the tree opened or closed
    // as the user left it.
    if (expand)
        TreeList1->expandAll();
}

std::optional<int> ModelViews::selectedModelRow() const
{
    QList<int> rows = AdvStringGrid3->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // Only the first selected row counts, less one for the header: grid row 3 gives model row 2.
    return rows.first() - 1;
}

std::string ModelViews::modelNameAt(int row) const
{
    // row + 1 skips the header row, so model row 0 is read from grid row 1.
    return AdvStringGrid3->cell(1, row + 1);
}

void ModelViews::selectModelRow(int row)
{
    // When only the header row is left, for example after the last model was deleted, nothing is
    // selected.
    if (AdvStringGrid3->rowCount() > 1)
        AdvStringGrid3->setSelectedRow(row + 1);
}
