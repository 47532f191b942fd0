#pragma once

// CanvasDrag: what a mouse drag on the canvas is drawing, for both of its jobs. It draws the
// rubber rectangle of a new node (and keeps its start point, (-1, -1) once used) and the
// rubber line of a connection drag from a node's panel (the source node and panel, the line's
// ends, and the palette tool to press again when the drag pressed Connection for itself).
// It draws only the rubber; the editor makes the node or the link. The canvas owns the
// panels; the source panel may go mid-drag.

#include "designer/editor/UIObjectToolBar.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class EditorCanvas;
class EditorTabs;
class NodePanel;
class TConnectableObject;

class CanvasDrag
{
public:
    // palette is asked for the palette only when a tool is pressed or read.
    CanvasDrag(
        EditorCanvas &canvas, const EditorTabs &tabs, std::function<TfrmObjectToolbar *()> palette);

    // The rubber rectangle of a new node.
    void startRubber(QPoint point);
    void moveRubber(QPoint point);
    void endRubber();
    // The new node's rectangle from the start point to end; none once the start was used.
    std::optional<QRect> newNodeRect(QPoint end) const;
    void forgetRubberStart() { m_start = QPoint(-1, -1); }

    // The rubber line of a connection.
    bool connecting() const { return m_connecting; }
    // Presses Connection for one drag unless it is pressed already.
    void switchTool(Qt::KeyboardModifiers modifiers);
    // Starts a connection drag when point is on a node's panel.
    void startConnection(QPoint point);
    // Without the left button held the drag ends with nothing made.
    void moveConnection(QPoint point, Qt::MouseButtons buttons);
    struct Ends {
        NodePanel *source;
        NodePanel *target;
    };
    // Ends the drag and brings back a switched tool; the ends when point is on another
    // node's panel.
    std::optional<Ends> endConnection(QPoint point);
    void cancelConnection() { m_connecting = false; }
    // A node going ends a connection drag that started on it.
    void nodeGoing(const TConnectableObject &node);

private:
    EditorCanvas &m_canvas;
    const EditorTabs &m_tabs;
    std::function<TfrmObjectToolbar *()> m_palette;
    QPoint m_start { 0, 0 };
    bool m_dragging = false;
    bool m_connecting = false;
    const TConnectableObject *m_sourceNode = nullptr; // held by the shown transaction
    QPointer<NodePanel> m_sourcePanel;
    QPoint m_lineStart;
    QPoint m_lineEnd;
    bool m_toolSwitched = false;
    TfrmObjectToolbar::Tool m_rememberedTool = TfrmObjectToolbar::Select;
};
