#pragma once

// The model and business-process views of the Configuration page: the "Process view" tab
// with the process tree TreeList1 and the "Model view" tab with the model grid
// AdvStringGrid3. The views own their controls (Qt children) and only show what they are
// given; the request layer fetches it.

#include "monitor/views/ReplyRows.h"

#include <QTabWidget>

#include <optional>
#include <string>
#include <vector>

class HtmlGrid;
class QTreeWidget;

class ModelViews : public QTabWidget
{
    Q_OBJECT

public:
    explicit ModelViews(QWidget *parent = nullptr);

    // The model grid: the header row and one row per model, in the order given. Column 0
    // holds the state picture tag (idx:0 active, idx:4 otherwise).
    void showModels(const std::vector<ModelRow> &models);
    // The process tree, processes at the top and their models under them; expanded
    // entirely when expand is set.
    void showBizProcs(const std::vector<BizProcRow> &processes, bool expand);

    // The top selected model row (0 for the first model); none without a selection.
    std::optional<int> selectedModelRow() const;
    // The "Model Name" column of a model row; empty outside the list.
    std::string modelNameAt(int row) const;
    // Selects a model row, the last one when the list has become shorter.
    void selectModelRow(int row);

    QWidget *TabSheet12 = nullptr;
    QWidget *TabSheet13 = nullptr;
    QTreeWidget *TreeList1 = nullptr;
    HtmlGrid *AdvStringGrid3 = nullptr;

private:
    void createProcessView();
    void createModelView();
};
