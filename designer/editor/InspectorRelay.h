#pragma once

// InspectorRelay: the editor's object inspectors. It owns the list of open inspectors (the
// windows belong to the editor), shows or opens the inspector of an object beside its panel,
// drops an inspector that reported closing, closes the windows of an object that goes, and
// takes drags from inspectors over business-object panels. It reads panels through the tabs
// and never frees one; the editor hands it the drop, the script's regeneration and the socket
// the inspectors ask the server through.

#include "designer/inspector/DragObjects.h"

#include <functional>
#include <memory>

class ClientSocket;
class EditorTabs;
class NodePanel;
class OpenInspectors;
class QEvent;
class QObject;
class QWidget;
class TPersistentEx;

class InspectorRelay
{
public:
    struct Callbacks {
        std::function<void()> regenerateScript;
        // A connector object dropped on a business object's panel.
        std::function<void(NodePanel *, const DragObject &)> dropped;
    };

    // socket (the main window's; null: the inspectors ask no server) outlives the relay.
    InspectorRelay(
        QWidget &editor, const EditorTabs &tabs, ClientSocket *socket, Callbacks callbacks);
    ~InspectorRelay();

    OpenInspectors &openInspectors() const { return *m_inspectors; }
    // The grid takes the colour of the object's panel (selected, when it shows object).
    void showInspectorFor(TPersistentEx &object, const NodePanel *selected);
    // The windows showing object close before it goes.
    void objectGoing(TPersistentEx *object);
    // Binds a dropped connector object; true when something was bound and the label shows it.
    bool drop(NodePanel *panel, const DragObject &drag);
    // The drags over panel (or its label, which passes them on) reach the relay from now on;
    // those over a business object's panel are taken.
    void watchDrags(NodePanel &panel);

private:
    class PanelDragFilter;
    // Drag events over a business object's panel; true when the event was taken.
    bool filterBusinessObjectDrag(QObject *watched, QEvent *event);

    QWidget &m_editor;
    const EditorTabs &m_tabs;
    ClientSocket *m_socket; // not owned
    Callbacks m_callbacks;
    std::unique_ptr<OpenInspectors> m_inspectors;
    std::unique_ptr<PanelDragFilter> m_dragFilter; // installed on every panel watched
};
