// The transaction editor's object inspectors: the list of open ones, opening one for the
// selected object, their closing, and business-object panels as drop targets for what is
// dragged out of an inspector.

#include "designer/editor/UITransactionEditor.h"

#include "designer/shell/DesignerMessages.h"
#include "designer/editor/NodePanel.h"
#include "designer/inspector/OpenInspectors.h"
#include "designer/inspector/TfrmStatementEditor.h"
#include "designer/shell/UIMain.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTransaction.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/SlotGuard.h"

#include <QDropEvent>

void TfrmTransactionEditor::createInspectorList()
{
    m_inspectors = std::make_unique<OpenInspectors>(this, [this] {
        InspectorServices services;
        if (auto *main = qobject_cast<TfrmMain *>(parentWidget()))
            services.socket = &main->ClientSocket1();
        services.regenerateScript = [this] { regenerateScript(); };
        services.openStatementEditor = [this](TConditionalObject &node) {
            (new TfrmStatementEditor(this, &node))->show(); // frees itself when closed
        };
        return services;
    });
    // Windows showing an object close before it goes.
    connect(this, &TfrmTransactionEditor::objectGoing, this, [this](TPersistentEx *object) {
        m_inspectors->closeInspectorOf(object);
        if (auto *conditional = dynamic_cast<TConditionalObject *>(object))
            closeStatementEditorsFor(conditional);
    });
}

// The grid takes the colour of the panel the object is shown on, and the inspector is placed
// beside it. A connection's panel is the panel of the node holding it; the transaction, or a
// connection whose holder has no panel, gets the button face and keeps its own place.
void TfrmTransactionEditor::showInspectorFor(TPersistentEx &object)
{
    const NodePanel *panel = nullptr;
    if (auto *connection = dynamic_cast<TConnection *>(&object)) {
        if (TConnectableObject *holder = connection->getFromObject())
            panel = findObjectPanel(*holder);
    } else if (auto *node = dynamic_cast<TConnectableObject *>(&object);
               node && !dynamic_cast<TTransaction *>(node)) {
        panel = m_selectedPanel && &m_selectedPanel->node() == node ? m_selectedPanel.data()
                                                                    : findObjectPanel(*node);
    }
    const QColor color = panel ? panel->color() : QWidget::palette().color(QPalette::Button);
    m_inspectors->showInspector(object, panel, color);
}

void TfrmTransactionEditor::WMInspectorClosed(const WindowMessageEvent &message)
{
    if (const auto *inspector = message.lParamAs<QPointer<QObject>>())
        m_inspectors->inspectorClosed(inspector->data());
}

// Drag events over a business object's panel (or its label, which passes them on).
bool TfrmTransactionEditor::filterBusinessObjectDrag(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *panel = qobject_cast<NodePanel *>(watched);
    if (!panel || findObjectPanel(panel->node()) != panel)
        return false;
    auto *businessObject = dynamic_cast<TBusinessObject *>(&panel->node());
    auto *dropEvent = static_cast<QDropEvent *>(event);
    const std::optional<DragObject> drag = dragObjectOf(dropEvent->mimeData());
    if (!businessObject || !drag) {
        dropEvent->ignore();
        return businessObject != nullptr;
    }
    QPointer<NodePanel> guard(panel);
    guardSlot([&] {
        if (type == QEvent::Drop) {
            ObjectPanelDragDrop(panel, *drag);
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

void TfrmTransactionEditor::ObjectPanelDragDrop(NodePanel *panel, const DragObject &drag)
{
    auto &businessObject = static_cast<TBusinessObject &>(panel->node());
    if (!m_inspectors->businessObjectDrop(businessObject, drag))
        return;
    const auto &object = std::get<TConnectorObjectDragObject>(drag);
    if (auto *label = panel->findChild<PanelLabel *>()) {
        QString text = label->text();
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        label->setText(text + toQString(object.connectorObject->getName()));
    }
    rebuildConnections();
    regenerateScript();
}
