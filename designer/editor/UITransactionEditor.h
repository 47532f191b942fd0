#pragma once

// TfrmTransactionEditor: the designer's one editing window, a table of contents over its
// parts. EditorTabs holds the transaction of each tab (tabs are only ever added) and shows the
// selected one on the canvas as node panels joined by lines; CanvasDrag the rubber drawn by a
// mouse drag (a new node's rectangle, a connection's line); ScriptDock the script viewer docked
// at the bottom below the grip; and InspectorRelay the open inspectors. The palette docks on
// the left. The window receives most of the designer's window messages; its handlers read the
// widgets and call a part. The parts go when the window does, after the windows that point
// into the tabs' transactions. There is one editor at a time, made on first use by
// getTransactionEditor; closing it frees it, so a caller keeps it in a QPointer and never
// deletes a panel or line it shows. What the main window lends it (the socket, the scripting
// options command) reaches the parts that use it.

#include "designer/common/ShellServices.h"
#include "designer/inspector/DragObjects.h"
#include "platform/TStringList.h"
#include "platform/qt/WindowMessage.h"
#include "widgets/ColorConversion.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <vector>

class ClientSocket;
class CanvasDrag;
class EditorCanvas;
class EditorTabs;
class FormStorage;
class InspectorRelay;
class NodePanel;
class OpenInspectors;
class QAction;
class QDockWidget;
class QMenu;
class QMouseEvent;
class QStatusBar;
class QTabBar;
class QToolBar;
class ScriptDock;
class TConnectableObject;
class TKnurlyControl;
class TPersistentEx;
class TTransaction;
class TfrmObjectToolbar;
class TqevConnector;

class TfrmTransactionEditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmTransactionEditor(QWidget *owner, ShellServices services = {});
    ~TfrmTransactionEditor() override;

    // The transaction of the selected tab; null while there is no tab.
    TTransaction *currentTransaction() const;
    int transactionCount() const;
    TColor canvasColor() const { return m_canvasColor; }
    // The panel showing node on the canvas, or null when node has none.
    NodePanel *findObjectPanel(const TConnectableObject &node) const;
    // The connector lines on the canvas, oldest first.
    std::vector<TqevConnector *> connectorLines() const;
    // Deletes every line and draws one per link of the current transaction.
    void rebuildConnections();

    // What the popup menu's commands act on, as the last popup (or double click) recorded it.
    TPersistentEx *selectedObject() const { return m_selectedObject; }
    NodePanel *selectedPanel() const;
    // The popup's three forms: the empty canvas or the window, a node panel, a line.
    void FormContextPopup();
    void ObjectPanelContextPopup(NodePanel *panel);
    void ConnectorContextPopup(TqevConnector *line);

    // "Properties..." and a double click on a panel come here with the object to inspect.
    // Shows its open inspector or opens one.
    void openObjectInspector(TPersistentEx &object);
    OpenInspectors &openInspectors() const;

    // Generate Command Script for the current transaction. From the menu the viewer is also
    // shown (docked when the stored "DockScriptViewer" says so); other callers only refresh
    // an existing viewer.
    void GenerateCommandScript1Click(bool fromMenu);
    // The lines and transaction of the last generation (empty and null before the first).
    const TStringList &generatedScript() const;
    TTransaction *scriptTransaction() const;

    // The widgets, by their legacy names; the window owns them.
    QToolBar *Panel1 = nullptr;
    QWidget *Panel3 = nullptr;
    QTabBar *TabControl1 = nullptr;
    EditorCanvas *ScrollBox1 = nullptr;
    QDockWidget *Panel4 = nullptr;
    QWidget *Panel5 = nullptr;
    TKnurlyControl *KnurlyControl1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *DeleteConnection1 = nullptr;
    QAction *Configure1 = nullptr;
    QAction *SetBreakpoint1 = nullptr; // only toggles its own check mark
    QAction *GenerateCommandScript1 = nullptr;
    FormStorage *FormStorage1 = nullptr;

Q_SIGNALS:
    // An object is about to be freed (a node, or a connection of a link going with it or
    // deleted): windows showing it close themselves now.
    void objectGoing(TPersistentEx *object);
    // Sent by openObjectInspector before the inspector window opens on object.
    void inspectorRequested(TPersistentEx *object);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The builders (UITransactionEditor.cpp).
    void createTabBar();
    void createCanvas();
    void createScriptDock(ShellServices services);
    void createStatusBar();
    void createPopupMenu1();
    void createMessageMap();
    void createStorage();
    void createInspectorRelay(ClientSocket *socket);
    void wirePanel(NodePanel *panel);
    void wireNote(NodePanel *panel);
    void wireLine(TqevConnector *line);
    void closeObjectWindows();

    // The window, its tabs and messages (UITransactionEditor.cpp).
    void WMOpenTransaction(const WindowMessageEvent &message);
    void WMRenameObject(const WindowMessageEvent &message);
    void WMTransactionRenamed(const WindowMessageEvent &message);
    void WMSetCanvasColor(const WindowMessageEvent &message);
    void WMReadOnlyStatus(const WindowMessageEvent &message);
    void tabSelected(int index);
    void TabControl1Change();
    void ApplicationEvents1Hint(const QString &longHint);
    void showCaption();
    void Properties1Click();

    // The canvas: drags, panels, lines (UITransactionEditorCanvas.cpp).
    void Panel3MouseDown(QMouseEvent *event);
    void Panel3MouseMove(QMouseEvent *event);
    void Panel3MouseUp(QMouseEvent *event);
    void createNodeAt(QRect rect);
    void endConnectionDrag(QPoint point);
    void ObjectPanelMouseDown(NodePanel *panel, QMouseEvent *event);
    void ObjectPanelMouseMove(NodePanel *panel, QMouseEvent *event);
    void ObjectPanelMouseUp(NodePanel *panel, QMouseEvent *event);
    void ObjectPanelMove(NodePanel *panel);
    void ObjectPanelResize(NodePanel *panel);
    void ObjectPanelClose(NodePanel *panel);
    void ObjectPanelDblClick(NodePanel *panel);
    void ObjectPanelDragDrop(NodePanel *panel, const DragObject &drag);
    void PinButtonClick(NodePanel *panel);
    void Memo1Change(NodePanel *panel);
    void DeleteConnection1Click();
    void WMFreePanel(const WindowMessageEvent &message);
    void WMObjectChanged(const WindowMessageEvent &message);
    void WMRebuildConnections(const WindowMessageEvent &message);
    void WMRecolorBindings(const WindowMessageEvent &message);

    // The palette, the script dock and grip, the inspectors (UITransactionEditorPanes.cpp).
    TfrmObjectToolbar *palette();
    void showPalette();
    void regenerateScript();
    void Panel4DockDrop();
    void Panel4UnDock();
    void KnurlyControl1MouseDown(QMouseEvent *event);
    void KnurlyControl1MouseMove(QMouseEvent *event);
    void KnurlyControl1MouseUp(QMouseEvent *event);
    void KnurlyControl1Click();
    void WMShowToolbar(const WindowMessageEvent &message);
    void WMScriptViewerClosed(const WindowMessageEvent &message);
    void WMScriptLineEdited(const WindowMessageEvent &message);
    void WMInspectorClosed(const WindowMessageEvent &message);

    // The parts.
    std::unique_ptr<EditorTabs> m_tabs;
    std::unique_ptr<CanvasDrag> m_drag;
    std::unique_ptr<ScriptDock> m_scriptDock;
    std::unique_ptr<InspectorRelay> m_inspectors;

    // The popup's target and the window's own state.
    TPersistentEx *m_selectedObject = nullptr; // held by a tab's transaction
    QPointer<NodePanel> m_selectedPanel;
    QPointer<TqevConnector> m_clickedLine;
    TColor m_canvasColor = clWhite;
    MessageMap m_messages;
};

// The one editor, made with owner and services on first use; an existing editor ignores them.
TfrmTransactionEditor *getTransactionEditor(QWidget *owner, ShellServices services = {});
// The editor if one exists, else null; makes none.
TfrmTransactionEditor *existingTransactionEditor();
