#pragma once

// ConnectionDrag: what a mouse drag on the canvas is drawing. It holds the rubber rectangle of
// a new node (its start point, (-1, -1) once used) and the connection drag from a node's
// panel: the source node and panel, the rubber line's ends, and the palette tool to press
// again when the drag pressed Connection for itself. It draws only the rubber; the editor
// makes the node or the link. The canvas owns the panels; the source panel may go mid-drag.

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class EditorCanvas;
class EditorTabs;
class NodePanel;
class TConnectableObject;
class TfrmObjectToolbar;

class ConnectionDrag
{
public:
    // palette is asked for the palette only when a tool is pressed or read.
    ConnectionDrag(
        EditorCanvas &canvas, const EditorTabs &tabs, std::function<TfrmObjectToolbar *()> palette);

    void startRubber(QPoint point);
    void moveRubber(QPoint point);
    void endRubber();
    // The new node's rectangle from the start point to end; none once the start was used.
    std::optional<QRect> newNodeRect(QPoint end) const;
    void forgetRubberStart() { m_start = QPoint(-1, -1); }

    bool connecting() const { return m_connecting; }
    // Presses Connection for one drag unless it is pressed already.
    void switchTool(Qt::KeyboardModifiers modifiers);
    // Starts a connection drag when point is on a node's panel.
    void start(QPoint point);
    // Without the left button held the drag ends with nothing made.
    void move(QPoint point, Qt::MouseButtons buttons);
    struct Ends {
        NodePanel *source;
        NodePanel *target;
    };
    // Ends the drag and brings back a switched tool; the ends when point is on another
    // node's panel.
    std::optional<Ends> end(QPoint point);
    void cancel() { m_connecting = false; }
    // A node going ends a drag that started on it.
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
    int m_rememberedTool = 0;
};
