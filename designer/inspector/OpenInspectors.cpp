/*
 * Keeps one object inspector window per model object: it opens, places, finds and closes them, and
 * relays messages to all of them. Each entry pairs a guarded pointer to the window with its
 * object, so a window destroyed elsewhere reads as null and is skipped or swept out. A drag over a
 * business object's panel opens that object's inspector, and a connector object dropped on the
 * panel is bound to the business object. m_dropBusy keeps the event processing during a drag from
 * re-entering that path.
 */
#include "designer/inspector/OpenInspectors.h"

#include "designer/inspector/ConnectorObjectBinding.h"
#include "designer/common/DesignerMessages.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConnectorObject.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

#include <algorithm>

OpenInspectors::OpenInspectors(QWidget *owner, ServicesFactory services)
    : m_owner(owner)
    , m_services(std::move(services))
{
}

TfrmObjectInspector *OpenInspectors::inspectorOf(const TPersistentEx *object) const
{
    // Entries whose window is gone are passed over, so a stale entry never counts as open.
    for (const Entry &entry : m_entries) {
        if (entry.object == object && entry.inspector)
            return entry.inspector;
    }
    return nullptr;
}

TfrmObjectInspector *OpenInspectors::showInspector(
    TPersistentEx &object, const QWidget *panel, const QColor &gridColor)
{
    TfrmObjectInspector *inspector = bringInspector(object, panel, gridColor);
    if (inspector)
        inspector->activateWindow();
    return inspector;
}

TfrmObjectInspector *OpenInspectors::bringInspector(
    TPersistentEx &object, const QWidget *panel, const QColor &gridColor)
{
    // An inspector that is already open is brought forward, and no second one is made.
    if (TfrmObjectInspector *open = inspectorOf(&object)) {
        open->show();
        open->raise();
        return open;
    }
    QPointer<TfrmObjectInspector> inspector = new TfrmObjectInspector(
        m_owner, &object, m_services ? m_services() : InspectorServices {}); // owned by m_owner
    inspector->refreshProperties();
    if (!inspector)
        return nullptr;
    inspector->setGridColor(gridColor);
    m_entries.push_back({ inspector, &object });
    if (panel) {
        // The panel's left edge, half way down, in screen coordinates.
        const QPoint middle = panel->mapToGlobal(QPoint(0, panel->height() / 2));
        inspector->move(inspectorPlacement(panel->geometry(), middle, inspector->height()));
    }
    inspector->show();
    inspector->raise();
    return inspector;
}

void OpenInspectors::inspectorClosed(const QObject *inspector)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
        [inspector](const Entry &entry) { return entry.inspector.data() == inspector; });
    if (found != m_entries.end())
        m_entries.erase(found);
    // Entries whose window went without telling are of no use either.
    std::erase_if(m_entries, [](const Entry &entry) { return entry.inspector.isNull(); });
}

void OpenInspectors::closeInspectorOf(const TPersistentEx *object)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
        [object](const Entry &entry) { return entry.object == object; });
    if (found == m_entries.end())
        return;
    QPointer<TfrmObjectInspector> inspector = found->inspector;
    m_entries.erase(found);
    // The entry is erased first, so the list never names a window while it is being destroyed; a
    // window that is already gone leaves a null pointer, and deleting null does nothing.
    delete inspector.data();
}

void OpenInspectors::relay(int message, std::intptr_t wParam, const std::any &lParam)
{
    // A handler may close inspectors; walk a copy and skip those gone.
    const std::vector<Entry> entries = m_entries;
    for (const Entry &entry : entries)
        sendMessage(entry.inspector, message, wParam, lParam);
}

bool OpenInspectors::businessObjectDragOver(TBusinessObject &businessObject, const QWidget *panel,
    const QColor &panelColor, const DragObject &drag)
{
    if (m_dropBusy)
        return false;
    // A connector object is accepted at once; fields and methods open the inspector but are never
    // accepted.
    if (std::holds_alternative<TConnectorObjectDragObject>(drag))
        return true;
    if (!std::holds_alternative<TConnectorObjectFieldDragObject>(drag)
        && !std::holds_alternative<TServletMethodDragObject>(drag))
        return false;
    const QScopedValueRollback<bool> busy(m_dropBusy, true);
    // The keyboard stays where it is: the mouse is busy with the drag.
    if (!inspectorOf(&businessObject))
        bringInspector(businessObject, panel, panelColor);
    // Lets the new inspector draw while the drag goes on.
    QCoreApplication::processEvents();
    return false;
}

bool OpenInspectors::businessObjectDrop(TBusinessObject &businessObject, const DragObject &drag)
{
    const auto *object = std::get_if<TConnectorObjectDragObject>(&drag);
    // Only a connector object drag with a non-null object binds; anything else is refused.
    if (!object || !object->connectorObject)
        return false;
    bindConnectorObject(businessObject, *object->connectorObject);
    // The business object's inspector is told to refresh, so the new fields show.
    sendMessage(inspectorOf(&businessObject), WM_REFRESHINSPECTOR);
    return true;
}

QPoint inspectorPlacement(
    const QRect &panelInCanvas, QPoint halfHeightOnScreen, int inspectorHeight)
{
    // The inspector keeps the panel's left edge and centres on the panel's middle height, never
    // going above 0: middle 400 and height 300 give top 250, while middle 100 gives 0.
    return { panelInCanvas.left(), std::max(0, halfHeightOnScreen.y() - inspectorHeight / 2) };
}
