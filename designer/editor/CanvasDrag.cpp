/*
 * Keeps the state of the two canvas drags, a new node's rubber rectangle and a connection's rubber
 * line, and shows their shapes through the canvas. A rectangle drag runs startRubber, moveRubber
 * and endRubber, and newNodeRect then gives the node's bounds. A connection drag may begin with
 * switchTool, then runs startConnection, moveConnection and endConnection. endConnection puts back
 * any switched tool and gives both panels only when the drop lands on another mapped panel.
 */
#include "designer/editor/CanvasDrag.h"

#include "designer/editor/EditorCanvas.h"
#include "designer/editor/EditorTabs.h"
#include "designer/editor/NodePanel.h"

CanvasDrag::CanvasDrag(
    EditorCanvas &canvas, const EditorTabs &tabs, std::function<TfrmObjectToolbar *()> palette)
    : m_canvas(canvas)
    , m_tabs(tabs)
    , m_palette(std::move(palette))
{
}

void CanvasDrag::startRubber(QPoint point)
{
    m_start = point;
    m_dragging = true;
    // A zero-sized rectangle at the press shows the rubber from the first moment.
    m_canvas.showRubberRect(QRect(m_start, m_start));
}

void CanvasDrag::moveRubber(QPoint point)
{
    // Moves that come without a started drag are ignored.
    if (m_dragging)
        m_canvas.showRubberRect(QRect(m_start, point));
}

void CanvasDrag::endRubber()
{
    if (m_dragging) {
        m_canvas.clearRubber();
        m_dragging = false;
    }
}

// A click without movement gives the smallest panel there is at the click.
std::optional<QRect> CanvasDrag::newNodeRect(QPoint end) const
{
    // A negative coordinate is the mark that forgetRubberStart set.
    if (m_start.x() < 0 || m_start.y() < 0)
        return std::nullopt;
    // From (100, 80) to (40, 90): the corner is (40, 80), the width is 60 and the height is 10,
    // and each is raised to NodePanel's minimum when that is larger.
    return QRect(std::min(m_start.x(), end.x()), std::min(m_start.y(), end.y()),
        std::max(std::abs(m_start.x() - end.x()), NodePanel::MinimumWidth),
        std::max(std::abs(m_start.y() - end.y()), NodePanel::MinimumHeight));
}

void CanvasDrag::switchTool(Qt::KeyboardModifiers modifiers)
{
    TfrmObjectToolbar *tools = m_palette();
    // With Connection already pressed, nothing is remembered, so endConnection leaves the palette
    // as it is.
    if (tools->isPressed(TfrmObjectToolbar::Connection)) {
        m_toolSwitched = false;
        return;
    }
    m_rememberedTool = tools->pressedTool();
    // The tool is pressed and then given the button's release with the current modifiers.
    tools->press(TfrmObjectToolbar::Connection);
    tools->btnMouseUp(TfrmObjectToolbar::Connection, modifiers);
    m_toolSwitched = true;
}

void CanvasDrag::startConnection(QPoint point)
{
    auto *panel = qobject_cast<NodePanel *>(m_canvas.controlAtPos(point));
    // A panel that the tabs no longer map to its node, or a spot that holds no panel, starts no
    // drag.
    if (!panel || !m_tabs.isMapped(*panel))
        return;
    // The node is kept to match it in nodeGoing; the panel is held by QPointer, which turns null
    // if the panel is freed mid-drag.
    m_sourceNode = &panel->node();
    m_sourcePanel = panel;
    m_lineStart = m_lineEnd = point;
    m_connecting = true;
    m_canvas.showRubberLine(m_lineStart, m_lineEnd);
}

void CanvasDrag::moveConnection(QPoint point, Qt::MouseButtons buttons)
{
    // Moves arriving after the button was let go end the drag.
    if (!buttons.testFlag(Qt::LeftButton)) {
        m_connecting = false;
        m_canvas.clearRubber();
        return;
    }
    m_lineEnd = point;
    m_canvas.showRubberLine(m_lineStart, m_lineEnd);
}

// Anywhere but on another node's panel nothing is made, but a tool switched for this one
// drag comes back.
std::optional<CanvasDrag::Ends> CanvasDrag::endConnection(QPoint point)
{
    m_connecting = false;
    // The tool is put back before the drop point is checked, so it comes back whatever the drop
    // hits.
    if (m_toolSwitched)
        m_palette()->press(m_rememberedTool);
    m_toolSwitched = false;
    m_canvas.clearRubber();
    m_lineEnd = point;
    auto *target = qobject_cast<NodePanel *>(m_canvas.controlAtPos(point));
    // A drop back on the source, on a source panel that is gone, or on a stale panel makes no
    // link.
    if (!target || target == m_sourcePanel || !m_sourcePanel || !m_tabs.isMapped(*target))
        return std::nullopt;
    return Ends { m_sourcePanel.data(), target };
}

void CanvasDrag::nodeGoing(const TConnectableObject &node)
{
    if (m_sourceNode == &node)
        m_connecting = false;
}
