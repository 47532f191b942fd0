#pragma once

// TfrmTransactionEditor: the designer's one editing window. Each open transaction has a tab
// (tabs are only ever added), the current tab's transaction is shown on the canvas as node
// panels joined by connector lines, the palette docks on its left and the script viewer at
// its bottom below the grip, and the window receives most of the designer's window messages.
// It owns the transactions of its tabs and frees them when it goes, after the windows that
// point into them. There is one editor at a time, made on first use by getTransactionEditor;
// closing it frees it.
//
// The window's parts live in five files: this window, its tabs, messages and popup
// (UITransactionEditor.cpp); the canvas and its node panels (UITransactionEditorCanvas.cpp);
// the links and their lines (UITransactionEditorLines.cpp); the palette, the script driver,
// the viewer's dock and the grip (UITransactionEditorPanes.cpp); the open inspectors and
// drops on business objects (UITransactionEditorInspectors.cpp).

#include "designer/inspector/DragObjects.h"
#include "designer/editor/NodeKind.h"
#include "platform/TStringList.h"
#include "platform/qt/WindowMessage.h"
#include "widgets/ColorConversion.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <unordered_map>
#include <vector>

class EditorCanvas;
class FormStorage;
class NodePanel;
class OpenInspectors;
class QAction;
class QDockWidget;
class QMenu;
class QMouseEvent;
class QStatusBar;
class QTabBar;
class QToolBar;
class TConnectableObject;
class TConnection;
class TKnurlyControl;
class TPersistentEx;
class TTransaction;
class TfrmObjectToolbar;
class TqevConnector;

class TfrmTransactionEditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmTransactionEditor(QWidget *owner);
    ~TfrmTransactionEditor() override;

    // The transaction of the selected tab; null while there is no tab.
    TTransaction *currentTransaction() const;
    int transactionCount() const { return static_cast<int>(m_transactions.size()); }
    TColor canvasColor() const { return m_canvasColor; }

    // What the popup menu's commands act on, as the last popup (or double click) recorded it.
    TPersistentEx *selectedObject() const { return m_selectedObject; }
    NodePanel *selectedPanel() const;
    TqevConnector *clickedLine() const;
    // The popup's three forms: the empty canvas or the window, a node panel, a line.
    void FormContextPopup();
    void ObjectPanelContextPopup(NodePanel *panel);
    void ConnectorContextPopup(TqevConnector *line);

    // The panel showing node on the canvas, or null when node has none.
    NodePanel *findObjectPanel(const TConnectableObject &node) const;
    // The connector lines on the canvas, oldest first.
    std::vector<TqevConnector *> connectorLines() const;

    // The object inspector's entry point: "Properties..." and a double click on a panel come
    // here with the object to inspect. Shows its open inspector or opens one.
    void openObjectInspector(TPersistentEx &object);
    OpenInspectors &openInspectors() const { return *m_inspectors; }

    // Generate Command Script. From the menu the viewer is also shown (and docked when the
    // stored "DockScriptViewer" says so); other callers only refresh an existing viewer.
    void GenerateCommandScript1Click(bool fromMenu);
    // The script viewer's entry point: every generation hands the transaction it was made for
    // (the current one) and its lines, each with the object that wrote it, here; the viewer
    // (made on first use) takes both.
    void showGeneratedScript(TTransaction &transaction, const TStringList &lines, bool fromMenu);
    // The lines and transaction of the last generation (empty and null before the first).
    const TStringList &generatedScript() const { return m_generatedScript; }
    TTransaction *scriptTransaction() const { return m_scriptTransaction; }
    // The viewer window, placed in the editor's bottom dock (Panel4) below the grip; it may
    // float. The editor does not own it beyond the dock; null removes it.
    void setScriptViewer(QWidget *viewer);
    QWidget *scriptViewer() const { return m_scriptViewer; }
    bool dockScriptViewer() const { return m_dockScriptViewer; }

    // Deletes every line and draws one per link of the current transaction.
    void rebuildConnections();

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
    // UITransactionEditor.cpp
    void createTabBar();
    void createCanvas();
    void createScriptDock();
    void createStatusBar();
    void createPopupMenu1();
    void createMessageMap();
    void createStorage();
    void WMOpenTransaction(const WindowMessageEvent &message);
    void WMRenameObject(const WindowMessageEvent &message);
    void WMTransactionRenamed(const WindowMessageEvent &message);
    void WMSetCanvasColor(const WindowMessageEvent &message);
    void WMReadOnlyStatus(const WindowMessageEvent &message);
    void TabControl1Change();
    void tabSelected(int index);
    void ApplicationEvents1Hint(const QString &longHint);
    void showCaption();
    void Properties1Click();
    void closeObjectWindows();

    // UITransactionEditorCanvas.cpp
    void Panel3MouseDown(QMouseEvent *event);
    void Panel3MouseMove(QMouseEvent *event);
    void Panel3MouseUp(QMouseEvent *event);
    void createNodeAt(QPoint end);
    TConnectableObject *createNode(NodeKind kind);
    void ObjectPanelMouseDown(NodePanel *panel, QMouseEvent *event);
    void ObjectPanelMouseMove(NodePanel *panel, QMouseEvent *event);
    void ObjectPanelMouseUp(NodePanel *panel, QMouseEvent *event);
    void ObjectPanelMove(NodePanel *panel);
    void ObjectPanelResize(NodePanel *panel);
    void ObjectPanelClose(NodePanel *panel);
    void ObjectPanelDblClick(NodePanel *panel);
    void WMFreePanel(const WindowMessageEvent &message);
    void WMObjectChanged(const WindowMessageEvent &message);
    void renameNode(TConnectableObject &node, const std::string &name);
    void PinButtonClick(NodePanel *panel);
    void Memo1Change(NodePanel *panel);
    std::string makeUniqueName(NodeKind kind) const;
    NodePanel *createObjectPanel(TConnectableObject &node);
    void placePanel(NodePanel *panel, int left, int top, int width, int height);
    void addNodeChildren(NodePanel *panel, bool newNode);
    void applyPinnedLook(NodePanel *panel);
    void rebuildCanvas();
    void freeCanvasControls();
    void showNodePanels(TTransaction &transaction);
    QString uniquePanelName(const std::string &nodeName) const;
    bool isLiveNode(const TPersistentEx *object) const;

    // UITransactionEditorLines.cpp
    void startConnectionDrag(QPoint point);
    void moveConnectionDrag(QPoint point, Qt::MouseButtons buttons);
    void endConnectionDrag(QPoint point);
    void drawConnection(
        TConnection &connection, NodePanel *first, const QColor &color, NodePanel *second);
    void DeleteConnection1Click();
    void WMRebuildConnections(const WindowMessageEvent &message);
    void WMRecolorBindings(const WindowMessageEvent &message);
    void freeConnectorLines();

    // UITransactionEditorPanes.cpp
    TfrmObjectToolbar *palette();
    void showPalette();
    void WMShowToolbar(const WindowMessageEvent &message);
    void WMScriptViewerClosed(const WindowMessageEvent &message);
    void WMScriptLineEdited(const WindowMessageEvent &message);
    void regenerateScript();
    void showViewerDocked();
    void showViewerFloating();
    void Panel4DockDrop();
    void Panel4UnDock();
    void setDockScriptViewer(bool dock);
    void tellViewerDocked(bool docked);
    void KnurlyControl1MouseDown(QMouseEvent *event);
    void KnurlyControl1MouseMove(QMouseEvent *event);
    void KnurlyControl1MouseUp(QMouseEvent *event);
    void KnurlyControl1Click();
    void setViewerHeight(int height);
    int viewerHeight() const;

    // UITransactionEditorInspectors.cpp
    void createInspectorList();
    void showInspectorFor(TPersistentEx &object);
    void WMInspectorClosed(const WindowMessageEvent &message);
    bool filterBusinessObjectDrag(QObject *watched, QEvent *event);
    void ObjectPanelDragDrop(NodePanel *panel, const DragObject &drag);

    MessageMap m_messages;
    std::unique_ptr<OpenInspectors> m_inspectors;
    std::vector<std::unique_ptr<TTransaction>> m_transactions; // one per tab, by tab index
    int m_shownTab = -1;
    bool m_addingTab = false;
    TColor m_canvasColor = clWhite;
    TPersistentEx *m_selectedObject = nullptr; // not owned
    QPointer<NodePanel> m_selectedPanel;
    QPointer<TqevConnector> m_clickedLine;
    // The panels on the canvas, by the node each shows; the canvas owns the panels.
    std::unordered_map<const TConnectableObject *, NodePanel *> m_panels;

    // Rubber band: the start point ((-1, -1) for none) and whether a drag is on.
    QPoint m_start { 0, 0 };
    bool m_dragging = false;
    // Connection drag.
    bool m_connecting = false;
    TConnectableObject *m_sourceNode = nullptr; // not owned
    QPointer<NodePanel> m_sourcePanel;
    QPoint m_lineStart;
    QPoint m_lineEnd;
    bool m_toolSwitched = false;
    int m_rememberedTool = 0;

    // Script viewer and grip.
    TStringList m_generatedScript;
    TTransaction *m_scriptTransaction = nullptr; // one of m_transactions
    QPointer<QWidget> m_scriptViewer;
    bool m_dockScriptViewer = false;
    bool m_resizing = false;
    int m_lastY = 0;
    bool m_dragged = false;
};

// The one editor, made with owner on first use.
TfrmTransactionEditor *getTransactionEditor(QWidget *owner);
// The editor if one exists, else null; makes none.
TfrmTransactionEditor *existingTransactionEditor();
