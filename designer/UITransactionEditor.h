#pragma once

// TfrmTransactionEditor: the designer's one editing window. Each open transaction has a tab
// (tabs are only ever added), the current tab's transaction is shown on the canvas, and the
// window receives most of the designer's window messages. It owns the transactions of its
// tabs and frees them when it goes. There is one editor at a time, made on first use by
// getTransactionEditor; closing it frees it.

#include "widgets/ColorConversion.h"
#include "platform/qt/WindowMessage.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <unordered_map>
#include <vector>

class FormStorage;
class NodePanel;
class TConnectableObject;
class QMenu;
class QStatusBar;
class QTabBar;
class QToolBar;
class QAction;
class TPersistentEx;
class TTransaction;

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

    // The object the popup menu's commands act on: the current transaction after a popup
    // on the empty canvas or the window itself.
    TPersistentEx *selectedObject() const { return m_selectedObject; }
    // The panel showing node on the canvas, or null when node has none.
    NodePanel *findObjectPanel(const TConnectableObject &node) const;
    // Fills in PopupMenu1 for the empty canvas (or the window) and records the selection.
    void FormContextPopup();

    QToolBar *Panel1 = nullptr;
    QWidget *Panel3 = nullptr;
    QTabBar *TabControl1 = nullptr;
    QWidget *ScrollBox1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *DeleteConnection1 = nullptr;
    QAction *Configure1 = nullptr;
    QAction *SetBreakpoint1 = nullptr; // only toggles its own check mark
    QAction *GenerateCommandScript1 = nullptr;
    FormStorage *FormStorage1 = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createTabBar();
    void createCanvas();
    void createStatusBar();
    void createPopupMenu1();
    void createMessageMap();
    void createStorage();

    void WMOpenTransaction(const WindowMessageEvent &message);
    void WMRenameObject(const WindowMessageEvent &message);
    void WMTransactionRenamed(const WindowMessageEvent &message);
    void WMSetCanvasColor(const WindowMessageEvent &message);
    void WMReadOnlyStatus(const WindowMessageEvent &message);

    void TabControl1Changing();
    void TabControl1Change();
    void tabSelected(int index);
    void ApplicationEvents1Hint(const QString &longHint);
    void showCaption();
    void storeNodeGeometry();
    void rebuildCanvas();
    void freeCanvasControls();
    void showNodePanels(TTransaction &transaction);
    NodePanel *createObjectPanel(TConnectableObject &node);

    MessageMap m_messages;
    std::vector<std::unique_ptr<TTransaction>> m_transactions; // one per tab, by tab index
    int m_shownTab = -1;
    bool m_addingTab = false;
    TColor m_canvasColor = clWhite;
    TPersistentEx *m_selectedObject = nullptr; // not owned
    // The panels on the canvas, by the node each shows; the canvas owns the panels.
    std::unordered_map<const TConnectableObject *, NodePanel *> m_panels;
};

// The one editor, made with owner on first use.
TfrmTransactionEditor *getTransactionEditor(QWidget *owner);
// The editor if one exists, else null; makes none.
TfrmTransactionEditor *existingTransactionEditor();
