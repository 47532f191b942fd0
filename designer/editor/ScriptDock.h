#pragma once

// ScriptDock: where the editor shows the command script. It holds the last generated script
// and the transaction it was made for (one of the tabs'), the viewer window (a QPointer: it
// may close itself), the bottom dock Panel4 with the grip strip Panel5 and KnurlyControl1,
// the grip's drag state and the "DockScriptViewer" choice. The editor window owns the
// widgets; a caller must not delete them or hand the viewer to another dock. The viewer it
// makes gets what the main window lent the editor.

#include "designer/common/ShellServices.h"
#include "platform/TStringList.h"

#include <QPoint>
#include <QPointer>

#include <functional>

class QDockWidget;
class QMainWindow;
class QWidget;
class TKnurlyControl;
class TTransaction;
class TfrmCommandScriptViewer;

class ScriptDock
{
public:
    // saveChoice writes the window's stored settings once the docking choice changed.
    ScriptDock(QMainWindow &window, ShellServices services, std::function<void()> saveChoice);

    QDockWidget *dock() const { return m_dock; }
    QWidget *gripStrip() const { return m_gripStrip; }
    TKnurlyControl *grip() const { return m_grip; }

    const TStringList &generatedScript() const { return m_generatedScript; }
    TTransaction *scriptTransaction() const { return m_scriptTransaction; }
    bool hasViewer() const { return !m_viewer.isNull(); }
    // The stored choice: whether the menu shows the viewer docked ("True") or floating.
    bool dockScriptViewer() const { return m_dockScriptViewer; }
    void setDockScriptViewer(bool dock) { m_dockScriptViewer = dock; }

    // The viewer (made on first use) takes the lines and the transaction they were made
    // for; from the menu it is also shown, docked or floating as the stored choice says.
    void showScript(TTransaction &transaction, const TStringList &lines, bool fromMenu);
    // Frees the viewer and forgets the transaction (the tabs are about to go).
    void freeViewer();
    void viewerDocked();
    void viewerUndocked();
    // The viewer closed: the dock and the grip go out of sight.
    void hide();
    // The viewer gets the focus back as a window does, caret and all.
    void focusViewer();

    void gripPressed(QPoint at);
    void gripMoved(QPoint at);
    void gripReleased() { m_resizing = false; }
    // Opens the viewer to openHeight or folds it, unless the click ends a drag.
    void gripClicked(int openHeight);

private:
    void createGrip(QWidget *content);
    void setViewer(TfrmCommandScriptViewer *viewer);
    void showViewerDocked();
    void showViewerFloating();
    void tellViewerDocked(bool docked);
    int viewerHeight() const;
    void setViewerHeight(int height);

    QMainWindow &m_window;
    ShellServices m_services;
    std::function<void()> m_saveChoice;
    QDockWidget *m_dock = nullptr; // Panel4
    QWidget *m_gripStrip = nullptr; // Panel5
    TKnurlyControl *m_grip = nullptr; // KnurlyControl1
    TStringList m_generatedScript;
    TTransaction *m_scriptTransaction = nullptr; // owned by the editor's tabs
    QPointer<TfrmCommandScriptViewer> m_viewer;
    bool m_dockScriptViewer = false;
    bool m_resizing = false;
    int m_lastY = 0;
    bool m_dragged = false;
};
