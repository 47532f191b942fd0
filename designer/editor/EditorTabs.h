#pragma once

// EditorTabs: the editor's tab set and what the shown tab puts on the canvas. It owns the
// transaction of each tab (by tab index; tabs are only ever added), knows the shown tab and
// keeps the way from node to panel; it makes, places and frees the node panels and connector
// lines, which the canvas owns. The editor's handlers reach each made panel, note and line
// through the wiring. A caller must not delete a panel that is still mapped to its node.

#include "designer/editor/NodeKind.h"

#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class EditorCanvas;
class NodePanel;
class QColor;
class QTabBar;
class TConnectableObject;
class TConnection;
class TPersistentEx;
class TTransaction;
class TqevConnector;

// The editor's connections to what the tabs make: every panel, a note's pin and memo (once
// they exist), every line.
struct CanvasWiring {
    std::function<void(NodePanel *)> panel;
    std::function<void(NodePanel *)> note;
    std::function<void(TqevConnector *)> line;
};

class EditorTabs
{
public:
    EditorTabs(QTabBar &tabBar, EditorCanvas &canvas, CanvasWiring wiring);
    ~EditorTabs();

    // The transaction of the selected tab; null while there is no tab.
    TTransaction *currentTransaction() const;
    int count() const { return static_cast<int>(m_transactions.size()); }
    // A transaction without a code gets one and the smallest "BusinessProcess" name no
    // transaction of the tabs bears; its tab is added and selected without counting as the
    // user's selection.
    void addTab(std::unique_ptr<TTransaction> transaction);
    // Whether a selection of the tab at index asks for another tab to be shown.
    bool selectionChangesTab(int index) const;
    // The selected tab becomes the shown one: its panels and lines replace the canvas's.
    void showSelectedTab();
    void renameCurrent(const std::string &name);
    // Every tab takes its own transaction's name again.
    void showTransactionNames();
    // Compares addresses only: object may have been freed since it was handed over.
    bool holdsObject(const TPersistentEx *object) const;

    // The panel showing node on the canvas, or null when node has none.
    NodePanel *findObjectPanel(const TConnectableObject &node) const;
    // Whether panel is the one its node is shown on (not a panel on its way out).
    bool isMapped(const NodePanel &panel) const;
    // Makes the node of kind in the current transaction, then its panel, not shown yet; null
    // (and a box) when its catalogue is empty, null (and no panel) when the transaction
    // refused it.
    TConnectableObject *createNode(NodeKind kind);
    // The panel's place and size reach its node at once.
    void placePanel(NodePanel *panel, int left, int top, int width, int height);
    void dressPanel(NodePanel *panel, bool newNode);
    // The node's panel is no longer its panel; the caller frees it.
    void forgetPanel(const TConnectableObject &node);
    // A node shown on the canvas takes its new name, and so do the connections naming it.
    void renameNode(TConnectableObject &node, const std::string &name);
    // Frees every panel and line on the canvas.
    void freeCanvasControls();

    // The connector lines on the canvas, oldest first.
    std::vector<TqevConnector *> connectorLines() const;
    void drawConnection(
        TConnection &connection, NodePanel *first, const QColor &color, NodePanel *second);
    // Deletes every line and draws one per link of the current transaction.
    void rebuildConnections();

private:
    // The panel of node, of kind, with caption in bold, mapped and wired but not shown yet.
    NodePanel *createObjectPanel(
        TConnectableObject &node, NodeKind kind, const std::string &caption);
    QString uniquePanelName(const std::string &nodeName) const;
    std::string makeUniqueName(NodeKind kind) const;
    void showNodePanels(TTransaction &transaction);
    void freeConnectorLines();
    void drawConnections();

    QTabBar &m_tabBar; // the editor's TabControl1
    EditorCanvas &m_canvas; // the editor's ScrollBox1
    CanvasWiring m_wiring;
    std::vector<std::unique_ptr<TTransaction>> m_transactions; // one per tab, by tab index
    int m_shownTab = -1;
    bool m_addingTab = false;
    // The panels on the canvas, by the node each shows; the canvas owns the panels.
    std::unordered_map<const TConnectableObject *, NodePanel *> m_panels;
};
