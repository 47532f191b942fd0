// The links of the transaction editor: the connection drag from panel to panel, the lines
// drawn for the links, their deletion and the colours of business objects' links.

#include "designer/editor/UITransactionEditor.h"

#include "designer/editor/CanvasColor.h"
#include "designer/shell/DesignerMessages.h"
#include "designer/editor/EditorCanvas.h"
#include "designer/editor/NodePanel.h"
#include "designer/editor/UIObjectToolBar.h"
#include "designer/editor/qevConnection.h"
#include "model/OBJConnection.h"
#include "model/OBJTransaction.h"
#include "model/TransactionLinks.h"
#include "platform/qt/SlotGuard.h"

#include <QMenu>

namespace
{

struct LineLook {
    TqevArrowStyle begin;
    TqevArrowStyle end;
    TqevLineStyle style;
};

// By the connection's direction; other values keep the line's first look.
std::optional<LineLook> lineLook(std::uint8_t direction)
{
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

} // namespace

std::vector<TqevConnector *> TfrmTransactionEditor::connectorLines() const
{
    std::vector<TqevConnector *> lines;
    for (QObject *child : ScrollBox1->children()) {
        if (auto *line = qobject_cast<TqevConnector *>(child))
            lines.push_back(line);
    }
    return lines;
}

void TfrmTransactionEditor::startConnectionDrag(QPoint point)
{
    auto *panel = qobject_cast<NodePanel *>(ScrollBox1->controlAtPos(point));
    if (!panel || findObjectPanel(panel->node()) != panel)
        return;
    m_sourceNode = &panel->node();
    m_sourcePanel = panel;
    m_lineStart = m_lineEnd = point;
    m_connecting = true;
    ScrollBox1->showRubberLine(m_lineStart, m_lineEnd);
}

void TfrmTransactionEditor::moveConnectionDrag(QPoint point, Qt::MouseButtons buttons)
{
    if (!buttons.testFlag(Qt::LeftButton)) {
        m_connecting = false;
        ScrollBox1->clearRubber();
        return;
    }
    m_lineEnd = point;
    ScrollBox1->showRubberLine(m_lineStart, m_lineEnd);
}

// A release over another node's panel links the two nodes; anywhere else nothing is made,
// but a tool switched for this one drag comes back.
void TfrmTransactionEditor::endConnectionDrag(QPoint point)
{
    m_connecting = false;
    if (m_toolSwitched)
        palette()->press(static_cast<TfrmObjectToolbar::Tool>(m_rememberedTool));
    m_toolSwitched = false;
    ScrollBox1->clearRubber();
    m_lineEnd = point;
    auto *target = qobject_cast<NodePanel *>(ScrollBox1->controlAtPos(point));
    if (!target || target == m_sourcePanel || !m_sourcePanel
        || findObjectPanel(target->node()) != target)
        return;
    TConnectableObject &from = *m_sourceNode;
    TConnectableObject &to = target->node();
    bool attachment = isAttachmentKind(nodeKindOf(from).value_or(NodeKind::BusinessObject))
        || isAttachmentKind(nodeKindOf(to).value_or(NodeKind::BusinessObject));
    TConnection *forward = makeLink(from, to, attachment);
    if (!forward)
        return;
    drawConnection(*forward, m_sourcePanel, toQColor(forward->getColor()), target);
    sendMessage(palette(), WM_RESETTOOL);
    regenerateScript();
}

void TfrmTransactionEditor::drawConnection(
    TConnection &connection, NodePanel *first, const QColor &color, NodePanel *second)
{
    auto *line = new TqevConnector(ScrollBox1); // owned by the canvas
    line->setTag(&connection);
    line->setCaption(QString());
    line->setLineColor(color);
    line->setLineWidth(2);
    line->Arrows().setBeginSize(14);
    line->Arrows().setEndSize(14);
    if (std::optional<LineLook> look = lineLook(connection.getDirection())) {
        line->Arrows().setBeginStyle(look->begin);
        line->Arrows().setEndStyle(look->end);
        line->setLineStyle(look->style);
    }
    line->setControls(first, second);
    connect(line, &TqevConnector::contextMenuRequested, this, [this](TqevConnector *l, QPoint at) {
        ConnectorContextPopup(l);
        PopupMenu1->popup(at);
    });
    line->show();
}

void TfrmTransactionEditor::freeConnectorLines()
{
    std::vector<TqevConnector *> lines = connectorLines();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        delete *line;
}

// One line per forward link and two per attachment, each drawn from the node holding its
// forward (or attachment) connection; links to nodes without a panel get none.
void TfrmTransactionEditor::rebuildConnections()
{
    freeConnectorLines();
    TTransaction *transaction = currentTransaction();
    if (!transaction)
        return;
    for (TConnectableObject *node : nodesInDrawingOrder(*transaction)) {
        NodePanel *panel = findObjectPanel(*node);
        if (!panel)
            continue;
        for (const auto &[code, connection] : node->getConnections()) {
            std::uint8_t direction = connection->getDirection();
            if (direction != TConnection::Forward && direction != TConnection::Attachment)
                continue;
            TConnectableObject *farEnd = connection->getToObject();
            NodePanel *farPanel = farEnd ? findObjectPanel(*farEnd) : nullptr;
            if (farPanel && farPanel != panel)
                drawConnection(*connection, panel, toQColor(connection->getColor()), farPanel);
        }
    }
}

void TfrmTransactionEditor::WMRebuildConnections(const WindowMessageEvent &)
{
    rebuildConnections();
}

// Removes exactly the clicked line's link (its connection and the one pairing it at the far
// end), then draws the lines again so no line is left for a removed connection.
void TfrmTransactionEditor::DeleteConnection1Click()
{
    TqevConnector *line = m_clickedLine;
    auto *connection = line ? dynamic_cast<TConnection *>(line->Tag()) : nullptr;
    if (!connection)
        return;
    std::vector<HeldConnection> link = linkOf(*connection);
    for (const HeldConnection &held : link)
        Q_EMIT objectGoing(held.connection);
    if (m_selectedObject == connection)
        m_selectedObject = nullptr;
    removeConnections(link);
    m_clickedLine = nullptr;
    rebuildConnections();
    regenerateScript();
}

void TfrmTransactionEditor::WMRecolorBindings(const WindowMessageEvent &)
{
    TTransaction *transaction = currentTransaction();
    if (transaction && recolorBindings(*transaction))
        sendMessage(this, WM_REBUILDCONNECTIONS);
}
