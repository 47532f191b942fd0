/*
 * Holds the open transactions, one per tab of the tab bar, and shows the current one on the
 * canvas. m_transactions and the tabs keep the same order, because addTab appends to both. Tab
 * index i therefore names m_transactions[i]. Showing a tab frees the canvas controls, then makes a
 * panel for each node in drawing order, mapped node to panel in m_panels. It then draws a line for
 * each link whose two ends both have panels, and repaints once. Nodes are added with createNode,
 * which calls the model's addNode and then creates their panel. m_wiring hooks each new panel,
 * note and line up to the editor.
 */
#include "designer/editor/EditorTabs.h"

#include "designer/editor/CanvasColor.h"
#include "designer/editor/CanvasPictures.h"
#include "designer/editor/EditorCanvas.h"
#include "designer/editor/FreeName.h"
#include "designer/editor/NodePanel.h"
#include "designer/editor/NodeTemplates.h"
#include "designer/editor/PanelChildren.h"
#include "designer/editor/qevConnection.h"
#include "model/OBJConnection.h"
#include "model/OBJTransaction.h"
#include "model/TransactionLinks.h"
#include "platform/Prompter.h"
#include "platform/qt/Latin1Text.h"

#include <QTabBar>

namespace
{

// The arrow at each end of a line and its dash style.
struct LineLook {
    TqevArrowStyle begin;
    TqevArrowStyle end;
    TqevLineStyle style;
};

// By the connection's direction; other values keep the line's first look.
std::optional<LineLook> lineLook(std::uint8_t direction)
{
    // Reverse puts the arrow at the line's start, Forward at its end and Both at both ends.
    // Attachment has no arrows and draws square dots.
    switch (direction) {
    case TConnection::Reverse:
        return LineLook { TqevArrowStyle::asArrow, TqevArrowStyle::asNoArrow,
            TqevLineStyle::lsSolid };
    case TConnection::Forward:
        return LineLook { TqevArrowStyle::asNoArrow, TqevArrowStyle::asArrow,
            TqevLineStyle::lsSolid };
    case TConnection::Both:
        return LineLook { TqevArrowStyle::asArrow, TqevArrowStyle::asArrow,
            TqevLineStyle::lsSolid };
    case TConnection::Attachment:
        return LineLook { TqevArrowStyle::asNoArrow, TqevArrowStyle::asNoArrow,
            TqevLineStyle::lsSquareDot };
    default:
        return std::nullopt;
    }
}

// A new node of kind; a connector or transformer starts as a copy of the first servlet of its
// catalogue, and with an empty catalogue there is a box and no node.
std::unique_ptr<TConnectableObject> newNodeOfKind(NodeKind kind)
{
    switch (kind) {
    case NodeKind::BusinessObject:
        return std::make_unique<TBusinessObject>();
    case NodeKind::Conditional:
        return std::make_unique<TConditionalObject>();
    case NodeKind::Text:
        return std::make_unique<TTextObject>();
    case NodeKind::Connector: {
        // A missing catalogue and an empty one both end with the message box and no node.
        if (!ConnectorCollection() || ConnectorCollection()->empty()) {
            prompter().messageBox("There are no more unreferenced connectors left!",
                "Out of connectors", PromptButtons::Ok, PromptIcon::None);
            return nullptr;
        }
        auto node = std::make_unique<TConnector>();
        // The template is the catalogue's first entry in its own order, given by begin().
        copyConnectorTemplate(*node, *ConnectorCollection()->begin()->second);
        return node;
    }
    case NodeKind::Transformer:
        break;
    }
    if (!TransformerCollection() || TransformerCollection()->empty()) {
        prompter().messageBox("There are no Transformers!", "Out of Transformers",
            PromptButtons::Ok, PromptIcon::None);
        return nullptr;
    }
    auto node = std::make_unique<TTransformer>();
    copyTransformerTemplate(*node, *TransformerCollection()->begin()->second);
    return node;
}

bool isServletKind(NodeKind kind)
{
    return kind == NodeKind::Connector || kind == NodeKind::Transformer;
}

bool isServlet(const TConnectableObject &node)
{
    // A node whose kind cannot be told counts as a business object, so it is not a servlet.
    return isServletKind(nodeKindOf(node).value_or(NodeKind::BusinessObject));
}

} // namespace

EditorTabs::EditorTabs(QTabBar &tabBar, EditorCanvas &canvas, CanvasWiring wiring)
    : m_tabBar(tabBar)
    , m_canvas(canvas)
    , m_wiring(std::move(wiring))
{
}

EditorTabs::~EditorTabs() = default;

TTransaction *EditorTabs::currentTransaction() const
{
    int index = m_tabBar.currentIndex();
    // An empty tab bar reports index -1, which gives null here.
    if (index < 0 || index >= count())
        return nullptr;
    return m_transactions[static_cast<std::size_t>(index)].get();
}

void EditorTabs::addTab(std::unique_ptr<TTransaction> transaction)
{
    // An empty code marks a transaction that has not been coded yet. It gets a code and the
    // smallest "BusinessProcess" name free among the held transactions, compared with exact case.
    if (transaction->getCode().empty()) {
        transaction->makeCode();
        std::vector<std::string> taken;
        for (const auto &held : m_transactions)
            taken.push_back(held->getName());
        transaction->setName(smallestFreeName("BusinessProcess", taken, NameCase::Exact));
    }
    QString name = toQString(transaction->getName());
    m_transactions.push_back(std::move(transaction));
    // While this flag is set, selectionChangesTab answers false, so the current-change signals
    // raised by addTab and setCurrentIndex are not taken as a move to another tab.
    m_addingTab = true;
    int index = m_tabBar.addTab(name);
    m_tabBar.setCurrentIndex(index);
    m_addingTab = false;
}

bool EditorTabs::selectionChangesTab(int index) const
{
    // Selecting the tab already shown changes nothing either.
    return !m_addingTab && index != m_shownTab;
}

void EditorTabs::showSelectedTab()
{
    // The order matters. The old controls go, together with the panel map. The panels come next,
    // so drawConnections can find both ends of each line. One repaint then covers everything.
    m_shownTab = m_tabBar.currentIndex();
    freeCanvasControls();
    if (TTransaction *current = currentTransaction())
        showNodePanels(*current);
    drawConnections();
    m_canvas.repaintAfterRefill();
}

void EditorTabs::renameCurrent(const std::string &name)
{
    m_tabBar.setTabText(m_tabBar.currentIndex(), toQString(name));
    // A current transaction is assumed; with no tabs this pointer would be null.
    currentTransaction()->setName(name);
}

void EditorTabs::showTransactionNames()
{
    // Tab i shows the name of m_transactions[i], which relies on both keeping the same order.
    for (int i = 0; i < m_tabBar.count(); ++i)
        m_tabBar.setTabText(i, toQString(m_transactions[static_cast<std::size_t>(i)]->getName()));
}

bool EditorTabs::holdsObject(const TPersistentEx *object) const
{
    // A linear walk over every transaction's nodes and their connections, shown or not.
    for (const auto &transaction : m_transactions) {
        for (TConnectableObject *node : nodesInDrawingOrder(*transaction)) {
            if (node == object)
                return true;
            for (const auto &[code, connection] : node->getConnections()) {
                if (connection.get() == object)
                    return true;
            }
        }
    }
    return false;
}

NodePanel *EditorTabs::findObjectPanel(const TConnectableObject &node) const
{
    // A node without a panel gives null.
    auto found = m_panels.find(&node);
    return found == m_panels.end() ? nullptr : found->second;
}

bool EditorTabs::isMapped(const NodePanel &panel) const
{
    // A panel counts only while the map still points its node at it, so a panel replaced for the
    // same node no longer counts.
    return findObjectPanel(panel.node()) == &panel;
}

TConnectableObject *EditorTabs::createNode(NodeKind kind)
{
    std::unique_ptr<TConnectableObject> made = newNodeOfKind(kind);
    if (!made)
        return nullptr;
    // A fresh code and a name unused among nodes of the same kind are set before the node is
    // added.
    made->makeCode();
    made->setName(makeUniqueName(kind));
    TConnectableObject *node = made.get();
    // A collection that already holds the code refuses the node and deletes it.
    if (!addNode(*currentTransaction(), std::move(made)))
        return nullptr;
    // A new servlet's caption shows its display name.
    createObjectPanel(
        *node, kind, isServletKind(kind) ? node->getServletDisplayName() : node->getName());
    return node;
}

std::string EditorTabs::makeUniqueName(NodeKind kind) const
{
    std::vector<std::string> names;
    // Only nodes of the same kind count, and the comparison ignores case.
    for (TConnectableObject *node : nodesInDrawingOrder(*currentTransaction())) {
        if (nodeKindOf(*node) == kind)
            names.push_back(node->getName());
    }
    return smallestFreeName(defaultNamePrefix(kind), names, NameCase::IgnoreCase);
}

// A panel's object name is its node's name, or a variant of it when a sibling already bears
// that name, so a name never stops a panel from being made and lines find their ends.
QString EditorTabs::uniquePanelName(const std::string &nodeName) const
{
    QString base = toQString(nodeName);
    auto taken = [this](const QString &name) { return m_canvas.nameTaken(name); };
    // For a node named "Order" whose name a sibling holds, "Order_1" is tried, then "Order_2", and
    // so on. An empty name starts at "_1".
    if (!base.isEmpty() && !taken(base))
        return base;
    for (int n = 1;; ++n) {
        QString candidate = base + QLatin1Char('_') + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

NodePanel *EditorTabs::createObjectPanel(
    TConnectableObject &node, NodeKind kind, const std::string &caption)
{
    // The canvas registers the name, and it frees the name again when the panel leaves.
    auto *panel = new NodePanel(node, &m_canvas); // owned by the canvas
    m_canvas.nameControl(panel, uniquePanelName(node.getName()));
    RgbColor color = node.getColor();
    panel->setColor(toQColor(color));
    panel->setCaptionColor(toQColor(captionColor(color)));
    panel->setCaption(boldCaption(caption));
    panel->setIcon(nodeIcon(kind));
    // The canvas blocks context menus for itself, so each panel has to turn them back on for its
    // own menu.
    panel->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_wiring.panel(panel);
    // A later panel for the same node takes over its entry, which is how isMapped can tell an
    // older panel is stale.
    m_panels[&node] = panel;
    return panel;
}

void EditorTabs::placePanel(NodePanel *panel, int left, int top, int width, int height)
{
    panel->setGeometry(left, top, width, height);
    // The panel records the geometry just set.
    panel->storeGeometry();
}

void EditorTabs::dressPanel(NodePanel *panel, bool newNode)
{
    addNodeChildren(*panel, newNode, &m_tabBar);
    // Only a panel that has a note memo gets the note wiring.
    if (noteMemo(*panel))
        m_wiring.note(panel);
}

void EditorTabs::forgetPanel(const TConnectableObject &node)
{
    // The panel itself stays on the canvas; only the node's entry goes.
    m_panels.erase(&node);
}

// A servlet's caption shows its display name.
void EditorTabs::renameNode(TConnectableObject &node, const std::string &name)
{
    NodePanel *panel = findObjectPanel(node);
    // A node with no panel in this view is left unrenamed, in the model too.
    if (!panel)
        return;
    ::renameNode(*currentTransaction(), node, name);
    panel->setCaption(boldCaption(isServlet(node) ? node.getServletDisplayName() : name));
}

// The last control first, so the lines go before the panels they name.
void EditorTabs::freeCanvasControls()
{
    // The map is emptied first, so it keeps no pointer to a freed panel.
    m_panels.clear();
    const QList<QWidget *> controls
        = m_canvas.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Each delete removes the control from the canvas, and the canvas then drops its name.
    for (auto control = controls.rbegin(); control != controls.rend(); ++control)
        delete *control;
}

void EditorTabs::showNodePanels(TTransaction &transaction)
{
    for (TConnectableObject *node : nodesInDrawingOrder(transaction)) {
        // Stored nodes are placed at their saved geometry and dressed as existing nodes, not new
        // ones.
        NodeKind kind = nodeKindOf(*node).value_or(NodeKind::BusinessObject);
        NodePanel *panel = createObjectPanel(*node, kind, node->getName());
        placePanel(panel, node->getLeft(), node->getTop(), node->getWidth(), node->getHeight());
        dressPanel(panel, false);
        panel->show();
    }
}

std::vector<TqevConnector *> EditorTabs::connectorLines() const
{
    std::vector<TqevConnector *> lines;
    // Only the canvas's direct children are searched, which is where lines are placed.
    for (QObject *child : m_canvas.children()) {
        if (auto *line = qobject_cast<TqevConnector *>(child))
            lines.push_back(line);
    }
    return lines;
}

void EditorTabs::drawConnection(
    TConnection &connection, NodePanel *first, const QColor &color, NodePanel *second)
{
    auto *line = new TqevConnector(&m_canvas); // owned by the canvas
    // The line's tag points back at its connection.
    line->setTag(&connection);
    line->setCaption(QString());
    line->setLineColor(color);
    line->setLineWidth(2);
    line->Arrows().setBeginSize(14);
    line->Arrows().setEndSize(14);
    // For a direction lineLook does not know, the line keeps its first arrows and style.
    if (std::optional<LineLook> look = lineLook(connection.getDirection())) {
        line->Arrows().setBeginStyle(look->begin);
        line->Arrows().setEndStyle(look->end);
        line->setLineStyle(look->style);
    }
    // The line runs from first to second; first is the panel of the node that holds the
    // connection.
    line->setControls(first, second);
    m_wiring.line(line);
    line->show();
}

void EditorTabs::freeConnectorLines()
{
    std::vector<TqevConnector *> lines = connectorLines();
    // Lines are freed last to first, the same order freeCanvasControls uses.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        delete *line;
}

void EditorTabs::rebuildConnections()
{
    // The panels stay as they are; only the lines are made again.
    freeConnectorLines();
    drawConnections();
    m_canvas.repaintAfterRefill();
}

// One line per forward link and two per attachment, each drawn from the node holding its
// forward (or attachment) connection; links to nodes without a panel get none.
void EditorTabs::drawConnections()
{
    TTransaction *transaction = currentTransaction();
    if (!transaction)
        return;
    for (TConnectableObject *node : nodesInDrawingOrder(*transaction)) {
        NodePanel *panel = findObjectPanel(*node);
        if (!panel)
            continue;
        for (const auto &[code, connection] : node->getConnections()) {
            std::uint8_t direction = connection->getDirection();
            // Skipping the other directions keeps one link from being drawn twice, once from each
            // of the nodes it joins.
            if (direction != TConnection::Forward && direction != TConnection::Attachment)
                continue;
            TConnectableObject *farEnd = connection->getToObject();
            NodePanel *farPanel = farEnd ? findObjectPanel(*farEnd) : nullptr;
            // A link whose far end has no panel, or that loops back to its own panel, is not
            // drawn.
            if (farPanel && farPanel != panel)
                drawConnection(*connection, panel, toQColor(connection->getColor()), farPanel);
        }
    }
}
