// The transaction editor's canvas handlers: the mouse on the canvas and on node panels, the
// panels' moving, sizing, closing and children, the lines' deletion, and the messages about
// nodes and links. Each reads the event or widget and calls EditorTabs or CanvasDrag.

#include "designer/editor/UITransactionEditor.h"

#include "designer/editor/CanvasColor.h"
#include "designer/editor/CanvasDrag.h"
#include "designer/editor/EditorCanvas.h"
#include "designer/editor/EditorTabs.h"
#include "designer/editor/InspectorRelay.h"
#include "designer/editor/NodePanel.h"
#include "designer/editor/PanelChildren.h"
#include "designer/editor/UIObjectToolBar.h"
#include "designer/editor/qevConnection.h"
#include "designer/common/DesignerMessages.h"
#include "model/OBJConnection.h"
#include "model/OBJTransaction.h"
#include "model/TransactionLinks.h"
#include "platform/qt/SlotGuard.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>

namespace
{

std::optional<NodeKind> toolKind(TfrmObjectToolbar::Tool tool)
{
    switch (tool) {
    case TfrmObjectToolbar::BusinessObject:
        return NodeKind::BusinessObject;
    case TfrmObjectToolbar::Connector:
        return NodeKind::Connector;
    case TfrmObjectToolbar::Transformer:
        return NodeKind::Transformer;
    case TfrmObjectToolbar::Conditional:
        return NodeKind::Conditional;
    case TfrmObjectToolbar::Text:
        return NodeKind::Text;
    default:
        return std::nullopt;
    }
}

} // namespace

void TfrmTransactionEditor::Panel3MouseDown(QMouseEvent *event)
{
    if (palette()->isPressed(TfrmObjectToolbar::Connection)) {
        if (event->button() == Qt::LeftButton)
            m_drag->startConnection(event->position().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_drag->startRubber(event->position().toPoint());
}

void TfrmTransactionEditor::Panel3MouseMove(QMouseEvent *event)
{
    QPoint point = event->position().toPoint();
    if (m_drag->connecting())
        m_drag->moveConnection(point, event->buttons());
    else
        m_drag->moveRubber(point);
}

void TfrmTransactionEditor::Panel3MouseUp(QMouseEvent *event)
{
    QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (!ScrollBox1->controlAtPos(point)) {
            FormContextPopup();
            PopupMenu1->popup(ScrollBox1->mapToGlobal(point));
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (palette()->isPressed(TfrmObjectToolbar::Connection)) {
        if (m_drag->connecting())
            endConnectionDrag(point);
        return;
    }
    m_drag->endRubber();
    if (std::optional<QRect> rect = m_drag->newNodeRect(point))
        createNodeAt(*rect);
}

// The node the pressed tool makes, with its panel over the dragged rectangle.
void TfrmTransactionEditor::createNodeAt(QRect rect)
{
    TTransaction *transaction = currentTransaction();
    std::optional<NodeKind> kind = toolKind(palette()->pressedTool());
    if (kind && transaction) {
        TConnectableObject *node = m_tabs->createNode(*kind);
        if (!node)
            return; // none made (an empty catalogue, a refused code): the tool and start stay
        NodePanel *panel = m_tabs->findObjectPanel(*node);
        m_tabs->placePanel(panel, rect.x(), rect.y(), rect.width(), rect.height());
        m_tabs->dressPanel(panel, true);
        panel->show();
    }
    sendMessage(palette(), WM_RESETTOOL);
    regenerateScript();
    m_drag->forgetRubberStart();
}

// A release over another node's panel links the two nodes.
void TfrmTransactionEditor::endConnectionDrag(QPoint point)
{
    std::optional<CanvasDrag::Ends> ends = m_drag->endConnection(point);
    if (!ends)
        return;
    TConnectableObject &from = ends->source->node();
    TConnectableObject &to = ends->target->node();
    bool attachment = isAttachmentKind(nodeKindOf(from).value_or(NodeKind::BusinessObject))
        || isAttachmentKind(nodeKindOf(to).value_or(NodeKind::BusinessObject));
    TConnection *forward = makeLink(from, to, attachment);
    if (!forward)
        return;
    m_tabs->drawConnection(*forward, ends->source, toQColor(forward->getColor()), ends->target);
    sendMessage(palette(), WM_RESETTOOL);
    regenerateScript();
}

void TfrmTransactionEditor::ObjectPanelMouseDown(NodePanel *panel, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_drag->switchTool(event->modifiers());
    m_drag->startConnection(panel->mapTo(ScrollBox1, event->position().toPoint()));
}

void TfrmTransactionEditor::ObjectPanelMouseMove(NodePanel *panel, QMouseEvent *event)
{
    if (m_drag->connecting())
        m_drag->moveConnection(
            panel->mapTo(ScrollBox1, event->position().toPoint()), event->buttons());
}

void TfrmTransactionEditor::ObjectPanelMouseUp(NodePanel *panel, QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_drag->connecting())
        endConnectionDrag(panel->mapTo(ScrollBox1, event->position().toPoint()));
}

// A panel moved by its caption bar (or placed by the editor) tells its node where it is now,
// so that what is saved is always where the panels are.
void TfrmTransactionEditor::ObjectPanelMove(NodePanel *panel)
{
    if (m_tabs->isMapped(*panel))
        panel->storeGeometry();
}

void TfrmTransactionEditor::ObjectPanelResize(NodePanel *panel)
{
    if (!m_tabs->findObjectPanel(panel->node()))
        return;
    panel->storeGeometry();
    fitChildren(*panel);
}

// The node goes with every connection pointing at it and the windows showing them; the panel
// is freed once its close button's event is over.
void TfrmTransactionEditor::ObjectPanelClose(NodePanel *panel)
{
    TTransaction *transaction = currentTransaction();
    TConnectableObject &node = panel->node();
    if (!transaction || !m_tabs->isMapped(*panel))
        return;
    std::vector<HeldConnection> pointing = connectionsPointingTo(*transaction, node);
    for (const HeldConnection &held : pointing)
        Q_EMIT objectGoing(held.connection);
    for (const auto &[code, connection] : node.getConnections())
        Q_EMIT objectGoing(connection.get());
    Q_EMIT objectGoing(&node);
    removeConnections(pointing);
    m_tabs->forgetPanel(node);
    panel->hide();
    if (m_selectedObject == &node)
        m_selectedObject = nullptr;
    m_drag->nodeGoing(node);
    removeNode(*transaction, node);
    rebuildConnections();
    regenerateScript();
    postMessage(this, WM_FREEPANEL, 0, QPointer<QObject>(panel));
}

void TfrmTransactionEditor::WMFreePanel(const WindowMessageEvent &message)
{
    if (const auto *panel = message.lParamAs<QPointer<QObject>>())
        delete panel->data();
}

void TfrmTransactionEditor::ObjectPanelDblClick(NodePanel *panel)
{
    m_selectedObject = &panel->node();
    m_selectedPanel = panel;
    openObjectInspector(panel->node());
}

void TfrmTransactionEditor::ObjectPanelDragDrop(NodePanel *panel, const DragObject &drag)
{
    if (!m_inspectors->drop(panel, drag))
        return;
    rebuildConnections();
    regenerateScript();
}

void TfrmTransactionEditor::PinButtonClick(NodePanel *panel)
{
    togglePin(*panel, TabControl1);
}

void TfrmTransactionEditor::Memo1Change(NodePanel *panel)
{
    copyMemoToNote(*panel);
}

// lParam: the changed object (TPersistentEx*), acted on only while it is still held by an
// open transaction.
void TfrmTransactionEditor::WMObjectChanged(const WindowMessageEvent &message)
{
    TPersistentEx *object = nullptr;
    if (const auto *given = message.lParamAs<TPersistentEx *>())
        object = *given;
    else if (const auto *node = message.lParamAs<TConnectableObject *>())
        object = *node;
    if (!object || !m_tabs->holdsObject(object))
        return;
    if (dynamic_cast<TConnection *>(object))
        rebuildConnections();
    else if (NodePanel *panel = m_tabs->findObjectPanel(static_cast<TConnectableObject &>(*object)))
        showNodeText(*panel, *object);
    regenerateScript();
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

void TfrmTransactionEditor::WMRebuildConnections(const WindowMessageEvent &)
{
    rebuildConnections();
}

void TfrmTransactionEditor::WMRecolorBindings(const WindowMessageEvent &)
{
    TTransaction *transaction = currentTransaction();
    if (transaction && recolorBindings(*transaction))
        sendMessage(this, WM_REBUILDCONNECTIONS);
}
