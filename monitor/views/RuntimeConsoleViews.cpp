// The console's handlers for its views: the model grid's actions, the servlet trees'
// clicks, the popup menus and the trees' expanded flags.

#include "monitor/console/RuntimeConsole.h"

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/ConsoleGuard.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/console/GuardLabels.h"
#include "monitor/views/FailedTransactionsPage.h"
#include "monitor/views/ModelViews.h"
#include "monitor/views/ServletNodes.h"
#include "monitor/views/ServletPage.h"
#include "platform/Prompter.h"
#include "platform/qt/SlotGuard.h"
#include "widgets/HtmlGrid.h"

#include <QAction>
#include <QMenu>
#include <QItemSelectionModel>
#include <QTreeWidget>

namespace
{

void openMenu(QMenu *menu, QWidget *owner, const QPoint &at)
{
    // The menu request's point is in the viewport's coordinates, so it is mapped through the
    // viewport to place the menu under the cursor.
    menu->popup(owner->mapToGlobal(at));
}

// The node before a servlet node in its tree: the previous servlet of its host, or the host
// itself for the host's first servlet.
QTreeWidgetItem *nodeBefore(QTreeWidgetItem *node)
{
    // This needs a servlet node; a host node has no parent, so callers first check that nodeLevel
    // is not 0.
    QTreeWidgetItem *host = node->parent();
    int index = host->indexOfChild(node);
    // For a host's third servlet this returns the second; for its first servlet it returns the
    // host.
    return index > 0 ? host->child(index - 1) : host;
}

} // namespace

void TPagesDlg::connectViewHandlers()
{
    connect(configurationPage->PageControl4->TreeList1, &QTreeWidget::itemExpanded, this,
        &TPagesDlg::TreeList1Expanded);
    connect(configurationPage->PageControl4->TreeList1, &QTreeWidget::itemCollapsed, this,
        &TPagesDlg::TreeList1Collapsed);
    // Connectors and transformers share PopupMenu4 and node controllers use PopupMenu5; which tree
    // opened the menu is recorded in m_popupPage.
    connectServletPage(connectorPage, &TPagesDlg::TreeList2Click, &TPagesDlg::TreeList2Expanded,
        &TPagesDlg::TreeList2Collapsed, PopupMenu4);
    connectServletPage(transformerPage, &TPagesDlg::TreeList3Click, &TPagesDlg::TreeList3Expanded,
        &TPagesDlg::TreeList3Collapsed, PopupMenu4);
    connectServletPage(nodePage, &TPagesDlg::TreeList4Click, &TPagesDlg::TreeList4Expanded,
        &TPagesDlg::TreeList4Collapsed, PopupMenu5);
    connect(PopupMenu4, &QMenu::aboutToShow, this, &TPagesDlg::PopupMenu4Popup);
    connect(PopupMenu5, &QMenu::aboutToShow, this, &TPagesDlg::PopupMenu5Popup);
    connect(PopupMenu3, &QMenu::aboutToShow, this, &TPagesDlg::PopupMenu3Popup);
    connect(MenuItem1, &QAction::triggered, this, &TPagesDlg::MenuItem1Click);
    connect(MenuItem2, &QAction::triggered, this, &TPagesDlg::MenuItem2Click);
    connect(Node1, &QAction::triggered, this, &TPagesDlg::Node1Click);
    connect(SuspendModel1, &QAction::triggered, this, &TPagesDlg::SuspendModel1Click);
    connect(ActivateModel1, &QAction::triggered, this, &TPagesDlg::ActivateModel1Click);
    connect(DeleteModel1, &QAction::triggered, this, &TPagesDlg::DeleteModel1Click);
    HtmlGrid *modelGrid = configurationPage->PageControl4->AdvStringGrid3;
    // The model grid opens PopupMenu2, and no aboutToShow handler is connected for it here.
    connect(modelGrid, &QWidget::customContextMenuRequested, this,
        [this, modelGrid](const QPoint &at) { openMenu(PopupMenu2, modelGrid->viewport(), at); });
    connect(failedPage->ListView2, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { openMenu(PopupMenu3, failedPage->ListView2->viewport(), at); });
    connectParameterEditing(connectorPage, &TPagesDlg::AdvStringGrid2SelectCell,
        &TPagesDlg::AdvStringGrid2CellValidate);
    connectParameterEditing(transformerPage, &TPagesDlg::AdvStringGrid1SelectCell,
        &TPagesDlg::AdvStringGrid1CellValidate);
}

void TPagesDlg::connectParameterEditing(ServletPage *page, void (TPagesDlg::*selectCell)(int, int),
    bool (TPagesDlg::*validate)(int, int, const std::string &))
{
    // Editing is switched on here, and the select-cell handler then turns it off again for column
    // 0.
    page->allowValueEditing();
    HtmlGrid *grid = page->configGrid;
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this, selectCell](const QModelIndex &current) {
            // No current cell gives an invalid index, and no handler is called for it. The shown
            // select-cell handlers use only the column.
            if (current.isValid())
                (this->*selectCell)(current.column(), current.row() + 1);
        });
    // Whatever the validate handler returns is passed back as the grid's result for the edit.
    grid->setCellValidator([this, validate](int column, int row, const std::string &value) {
        return (this->*validate)(column, row, value);
    });
}

// The change handler follows the selection, not the current item: Qt makes a node current
// without selecting it when the tree takes the focus, and when the tree is emptied.
void TPagesDlg::connectServletPage(ServletPage *page, void (TPagesDlg::*click)(),
    void (TPagesDlg::*expanded)(), void (TPagesDlg::*collapsed)(), QMenu *popup)
{
    QTreeWidget *tree = page->tree;
    connect(tree, &QTreeWidget::itemSelectionChanged, this, click);
    // Clicking a node that is already selected changes no selection, so itemClicked is what lets a
    // user retry after a failed exchange. When both signals fire for one click, servletTreeClick
    // acts only once, because the node is then remembered.
    connect(tree, &QTreeWidget::itemClicked, this, click);
    connect(tree, &QTreeWidget::itemExpanded, this, expanded);
    connect(tree, &QTreeWidget::itemCollapsed, this, collapsed);
    connect(
        tree, &QWidget::customContextMenuRequested, this, [this, page, popup](const QPoint &at) {
            // The page is recorded before the menu opens, so PopupMenu4Popup, run, halt and the
            // node menu's handlers find the tree the menu was opened on.
            m_popupPage = page;
            openMenu(popup, page->tree->viewport(), at);
        });
}

void TPagesDlg::runModelAction(
    const char *label, void (EngineRequest::*action)(std::string), bool putSelectionBack)
{
    guardSlot([this, label, action, putSelectionBack] {
        // The row is read before the exchange, because the exchange lists the models again and
        // refills the grid.
        std::optional<int> row = configurationPage->PageControl4->selectedModelRow();
        if (!engineRequest() || !row)
            return;
        std::string name = configurationPage->PageControl4->modelNameAt(*row);
        if (name.empty())
            return;
        // After suspend or activate, the same row is selected again in the refilled grid. After
        // delete, the selection is left as the refill leaves it.
        guarded(label, [action, &name] { (engineRequest()->*action)(name); });
        if (putSelectionBack)
            configurationPage->PageControl4->selectModelRow(*row);
    });
}

void TPagesDlg::SuspendModel1Click()
{
    runModelAction(GuardLabel::SuspendModel, &EngineRequest::SuspendModel, true);
}

void TPagesDlg::ActivateModel1Click()
{
    runModelAction(GuardLabel::ActivateModel, &EngineRequest::ActivateModel, true);
}

void TPagesDlg::DeleteModel1Click()
{
    runModelAction(GuardLabel::DeleteModel, &EngineRequest::DeleteModel, false);
}

void TPagesDlg::PopupMenu3Popup()
{
    // With no lines in the list, both items are disabled, so there is nothing to act on.
    bool lines = failedPage->lineCount() > 0;
    Resetfailure1->setEnabled(lines);
    N3->setEnabled(lines);
}

void TPagesDlg::forgetServletNodes(const ServletPage &page)
{
    // The current node is only dropped when it belongs to this page; a node on another page stays
    // current.
    if (m_currentServletPage == &page) {
        currentServletNode = nullptr;
        m_currentServletPage = nullptr;
    }
}

// A failed exchange leaves the node unremembered, so clicking it again fetches it again.
void TPagesDlg::servletTreeClick(ServletPage &page)
{
    QList<QTreeWidgetItem *> selected = page.tree->selectedItems();
    QTreeWidgetItem *node = selected.isEmpty() ? nullptr : selected.first();
    // The remembered-node check stops a second fetch when itemSelectionChanged and itemClicked
    // both fire for the same click.
    if (!node || node == page.rememberedNode)
        return;
    // Host nodes fetch nothing; they only hide the details of the servlet shown before.
    if (nodeLevel(node) == 0) {
        page.hideDetails();
    } else {
        if (!engineRequest())
            return;
        // Info comes before config values, because GetConfigValues adds its "Requests Received"
        // row to the Status rows that GetServletInfo showed.
        engineRequest()->GetServletInfo(node, page);
        engineRequest()->GetConfigValues(node, page);
    }
    page.rememberedNode = node;
    currentServletNode = node;
    m_currentServletPage = &page;
}

void TPagesDlg::TreeList2Click()
{
    guardSlot([this] { servletTreeClick(*connectorPage); });
}

void TPagesDlg::TreeList3Click()
{
    guardSlot([this] { servletTreeClick(*transformerPage); });
}

void TPagesDlg::TreeList4Click()
{
    guardSlot([this] { servletTreeClick(*nodePage); });
}

void TPagesDlg::PopupMenu4Popup()
{
    // With no node remembered, or a host node, the items keep whatever enabled state they had
    // before.
    QTreeWidgetItem *node = m_popupPage ? m_popupPage->rememberedNode : nullptr;
    if (!node || nodeLevel(node) == 0)
        return;
    // The node image compared with Running's index 0 is the one the last run-status exchange set.
    bool running = nodeImage(node) == static_cast<int>(RunStatusImage::Running);
    MenuItem1->setEnabled(!running);
    MenuItem2->setEnabled(running);
}

void TPagesDlg::runOrHalt(void (EngineRequest::*command)(const std::string &, const std::string &))
{
    guardSlot([this, command] {
        // An empty tree has no servlet left to act on, even if a node is still remembered.
        if (!engineRequest() || !m_popupPage || m_popupPage->tree->topLevelItemCount() == 0)
            return;
        QTreeWidgetItem *node = m_popupPage->rememberedNode;
        if (!node || nodeLevel(node) == 0)
            return;
        ServletEntry servlet = servletOf(node);
        (engineRequest()->*command)(servlet.name, servlet.host);
        // The status is fetched again after the command, so the node image, and with it the next
        // menu's enabled items, shows what the engine reports.
        engineRequest()->GetServletRunStatus(node);
    });
}

void TPagesDlg::MenuItem1Click()
{
    runOrHalt(&EngineRequest::RunServlet);
}

void TPagesDlg::MenuItem2Click()
{
    runOrHalt(&EngineRequest::HaltServlet);
}

void TPagesDlg::PopupMenu5Popup()
{
    // Node1 is only switched off for an empty tree; for a host node, or with no node remembered,
    // it keeps its state.
    if (nodePage->tree->topLevelItemCount() == 0) {
        Node1->setEnabled(false);
        return;
    }
    QTreeWidgetItem *node = nodePage->rememberedNode;
    if (node && nodeLevel(node) > 0)
        Node1->setEnabled(true);
}

// The box's caption is the text of the node before the one clicked last (kept as it is).
void TPagesDlg::Node1Click()
{
    guardSlot([this] {
        QTreeWidgetItem *node = nodePage->rememberedNode;
        if (nodePage->tree->topLevelItemCount() == 0 || !node || nodeLevel(node) == 0)
            return;
        QTreeWidgetItem *before = nodeBefore(node);
        prompter().messageBox("Disabled on this system", nodeText(before), PromptButtons::Ok,
            PromptIcon::Information);
        if (engineRequest())
            engineRequest()->StopNode(before);
    });
}

void TPagesDlg::AdvStringGrid2SelectCell(int column, int)
{
    // Column 0 holds the bold labels, so only the value column can be edited.
    connectorPage->configGrid->setEditingEnabled(column != 0);
}

void TPagesDlg::AdvStringGrid1SelectCell(int column, int)
{
    transformerPage->configGrid->setEditingEnabled(column != 0);
}

bool TPagesDlg::AdvStringGrid2CellValidate(int, int row, const std::string &value)
{
    return sendParameter(*connectorPage, row, value);
}

bool TPagesDlg::AdvStringGrid1CellValidate(int, int row, const std::string &value)
{
    return sendParameter(*transformerPage, row, value);
}

// Refused without a request layer or a selected node in the page's tree (a refill since the
// grid was filled), after a failed exchange, and when the engine refuses the value: the grid
// then keeps showing what the servlet has.
bool TPagesDlg::sendParameter(ServletPage &page, int row, const std::string &value)
{
    // taken starts false, so any early return or failure inside guarded refuses the value.
    bool taken = false;
    guardSlot([this, &page, row, &value, &taken] {
        if (!engineRequest() || page.tree->selectedItems().isEmpty())
            return;
        // The label comes from column 0 of the edited row; SetParam strips the bold tags to get
        // the parameter name.
        std::string label = page.configGrid->cell(0, row);
        guarded(GuardLabel::SetParam, [&] {
            engineRequest()->SetParam(page.configServlet(), label, value);
            // The value counts as accepted unless the reply's "sysResultStatus" is exactly "-1".
            taken = engineRequest()->message().value("sysResultStatus") != "-1";
        });
    });
    return taken;
}
