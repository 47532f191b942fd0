/*
 * Builds the OpenInspectors list with a factory of services and filters drag events on panels.
 * showInspectorFor picks the panel whose colour and place the inspector takes. objectGoing closes
 * an object's inspector and, for conditional nodes, its statement editors. One filter object is
 * installed on every watched panel and sends its events to filterBusinessObjectDrag. From there,
 * drops go to the editor's dropped callback and drags over a panel go to the inspectors for an
 * answer.
 */
#include "designer/editor/InspectorRelay.h"

#include "designer/editor/EditorTabs.h"
#include "designer/editor/NodePanel.h"
#include "designer/editor/PanelChildren.h"
#include "designer/inspector/OpenInspectors.h"
#include "designer/inspector/TfrmStatementEditor.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTransaction.h"
#include "platform/qt/SlotGuard.h"

#include <QDropEvent>

// Hands the events of the panels it is installed on to the relay.
class InspectorRelay::PanelDragFilter : public QObject
{
public:
    explicit PanelDragFilter(InspectorRelay &relay)
        : m_relay(relay)
    {
    }

protected:
    // Returning true from eventFilter stops the event before the panel sees it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return m_relay.filterBusinessObjectDrag(watched, event);
    }

private:
    InspectorRelay &m_relay;
};

InspectorRelay::InspectorRelay(
    QWidget &editor, const EditorTabs &tabs, ClientSocket *socket, Callbacks callbacks)
    : m_editor(editor)
    , m_tabs(tabs)
    , m_socket(socket)
    , m_callbacks(std::move(callbacks))
    , m_dragFilter(std::make_unique<PanelDragFilter>(*this))
{
    // The factory captures this, so each set of services reads the relay's socket and regeneration
    // callback as they are when it is built.
    m_inspectors = std::make_unique<OpenInspectors>(&editor, [this] {
        InspectorServices services;
        services.socket = m_socket;
        services.regenerateScript = m_callbacks.regenerateScript;
        services.openStatementEditor = [this](TConditionalObject &node) {
            (new TfrmStatementEditor(&m_editor, &node))->show(); // frees itself when closed
        };
        return services;
    });
}

InspectorRelay::~InspectorRelay() = default;

// The inspector is placed beside the panel. A connection's panel is the panel of the node
// holding it; the transaction, or a connection whose holder has no panel, gets the button
// face and keeps its own place.
void InspectorRelay::showInspectorFor(TPersistentEx &object, const NodePanel *selected)
{
    const NodePanel *panel = nullptr;
    if (auto *connection = dynamic_cast<TConnection *>(&object)) {
        if (TConnectableObject *holder = connection->getFromObject())
            panel = m_tabs.findObjectPanel(*holder);
    } else if (auto *node = dynamic_cast<TConnectableObject *>(&object);
               node && !dynamic_cast<TTransaction *>(node)) {
        // The selected panel is used only when it shows this very node; otherwise the tabs'
        // node-to-panel map is asked, which may give null.
        panel = selected && &selected->node() == node ? selected : m_tabs.findObjectPanel(*node);
    }
    const QColor color = panel ? panel->color() : m_editor.palette().color(QPalette::Button);
    m_inspectors->showInspector(object, panel, color);
}

void InspectorRelay::objectGoing(TPersistentEx *object)
{
    m_inspectors->closeInspectorOf(object);
    if (auto *conditional = dynamic_cast<TConditionalObject *>(object))
        closeStatementEditorsFor(conditional);
}

bool InspectorRelay::drop(NodePanel *panel, const DragObject &drag)
{
    // Requires panel to show a business object; once the inspectors accept, the drag is read as a
    // connector object, and std::get throws if it holds another alternative.
    auto &businessObject = static_cast<TBusinessObject &>(panel->node());
    if (!m_inspectors->businessObjectDrop(businessObject, drag))
        return false;
    const auto &object = std::get<TConnectorObjectDragObject>(drag);
    appendToLabel(*panel, object.connectorObject->getName());
    return true;
}

void InspectorRelay::watchDrags(NodePanel &panel)
{
    panel.installEventFilter(m_dragFilter.get());
}

bool InspectorRelay::filterBusinessObjectDrag(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *panel = qobject_cast<NodePanel *>(watched);
    // Panels no longer mapped to their node are on their way out and get no drag handling.
    if (!panel || !m_tabs.isMapped(*panel))
        return false;
    auto *businessObject = dynamic_cast<TBusinessObject *>(&panel->node());
    // In Qt, drag-enter and drag-move events derive from QDropEvent, so one cast serves all three
    // types.
    auto *dropEvent = static_cast<QDropEvent *>(event);
    const std::optional<DragObject> drag = dragObjectOf(dropEvent->mimeData());
    // A panel of another node kind lets the ignored event through to itself; a business-object
    // panel with an unrecognised payload swallows it, refusing the drag.
    if (!businessObject || !drag) {
        dropEvent->ignore();
        return businessObject != nullptr;
    }
    // If the panel is deleted during the inspectors' call, the QPointer turns null and the drag is
    // refused.
    QPointer<NodePanel> guard(panel);
    guardSlot([&] {
        if (type == QEvent::Drop) {
            m_callbacks.dropped(panel, *drag);
            dropEvent->acceptProposedAction();
            return;
        }
        const bool accepted
            = m_inspectors->businessObjectDragOver(*businessObject, panel, panel->color(), *drag);
        dropEvent->setDropAction(Qt::CopyAction);
        dropEvent->setAccepted(accepted && guard);
    });
    return true;
}
