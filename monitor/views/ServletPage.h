#pragma once

// One servlet page of the console (node controllers, connectors or transformers): the
// servlet tree on the left, and on the right a tab control with the Status and
// Configurables grids, both hidden until a servlet is shown. The three pages differ only in
// their controls' legacy names and texts, given by ServletPageNames.
// The page owns its controls (Qt children); the dialog connects their handlers.

#include "monitor/views/ReplyRows.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <vector>

class QTabWidget;
class HtmlGrid;
class QTreeWidget;
class QTreeWidgetItem;

struct ServletPageNames {
    const char *sheet;
    const char *tree;
    const char *treeHeader;
    const char *treeHint; // null: no hint
    const char *details;
    const char *statusSheet;
    const char *configSheet;
    const char *statusGrid;
    const char *configGrid;
};

class ServletPage : public QWidget
{
    Q_OBJECT

public:
    // images: the console's image list for the node pictures; it outlives the page.
    ServletPage(
        const ServletPageNames &names, const QList<QPixmap> &images, QWidget *parent = nullptr);

    // Empties the tree, forgetting its remembered node, and fills it: one host node per
    // group (no picture) with its servlet nodes (picture 0). Expanded entirely when asked.
    void showServlets(const std::vector<HostGroup> &hosts, bool expand);
    // Every servlet node, in tree order, collapsed ones included.
    std::vector<QTreeWidgetItem *> servletNodes() const;
    void setImage(QTreeWidgetItem *node, RunStatusImage image);

    void hideDetails();
    // The Status grid, shown, with the "Parameter"/"Value" header and rows in the order given.
    void showStatusRows(const std::vector<DetailRow> &rows);
    std::vector<DetailRow> statusRows() const;
    // The Configurables grid with rows, shown only when there are any; servlet is the one the
    // rows belong to, which an edit of them is sent for.
    void showConfigRows(const std::vector<DetailRow> &rows, const ServletEntry &servlet);
    const ServletEntry &configServlet() const { return m_configServlet; }
    // Lets the operator edit the Configurables grid's values (never its labels).
    void allowValueEditing();

    // The node of this tree last shown in the grids; null after a refill.
    QTreeWidgetItem *rememberedNode = nullptr;

    QTreeWidget *tree = nullptr;
    QTabWidget *details = nullptr;
    QWidget *statusSheet = nullptr;
    QWidget *configSheet = nullptr;
    HtmlGrid *statusGrid = nullptr;
    HtmlGrid *configGrid = nullptr;

private:
    void expandEveryNode();

    const QList<QPixmap> &m_images;
    ServletEntry m_configServlet;
};
