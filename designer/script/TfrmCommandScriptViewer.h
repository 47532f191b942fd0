#pragma once

// TfrmCommandScriptViewer: the one window that shows the command script generated from a
// transaction, lets the user edit the free part of its lines (each line carries the node
// that wrote it, and an edited line is read back into that node), and registers the script
// with the server. The transaction editor holds it in its lower dock, docked or floating.
//
// It never owns the transaction or the nodes its lines carry: whoever loads a script keeps
// them alive until the next load or the viewer's end. While it exists the main window offers
// the scripting environment options: the command is lent to it with the main window's socket,
// which registration aims its own socket like.

#include "designer/common/ShellServices.h"
#include "platform/qt/WindowMessage.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>

class ClientSocket;
class CodeEditor;
class FormStorage;
class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class TPersistentEx;
class TStringList;

class TfrmCommandScriptViewer : public QMainWindow
{
    Q_OBJECT

public:
    // owner is the transaction editor: it receives the viewer's messages. services are what
    // the main window lent the editor.
    TfrmCommandScriptViewer(
        QWidget *owner, TPersistentEx *transaction, ShellServices services = {});
    ~TfrmCommandScriptViewer() override;

    // The transaction whose name registration sends.
    TPersistentEx *transaction() const { return m_transaction; }
    // Shows script (each line with the node that wrote it, fixed up to the node's read-only
    // column) as the script of transaction, which becomes the viewer's transaction.
    void loadScript(TPersistentEx *transaction, const TStringList &script);
    // The script as registration sends it: the lines joined with CR LF, no break at the end.
    std::string scriptText() const;

    // Puts the viewer into site, filling its layout (the transaction editor's lower dock).
    void dockInto(QWidget *site);
    // The dock that holds the viewer reports where it ended up: docked (no status bar of the
    // viewer's own) or floating (with it).
    void FormEndDock(bool docked);
    bool isDocked() const { return m_docked; }

    void btnSendToHostClick();
    void DCMemo1ClickGutter(int line, int imageIndex);
    void ToolButton2Click();

    QToolBar *ToolBar1 = nullptr;
    QAction *ToolButton1 = nullptr; // register
    QAction *ToolButton2 = nullptr; // environment options
    CodeEditor *DCMemo1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    FormStorage *FormPlacement1 = nullptr;
    QMenu *File1 = nullptr;
    QAction *Save1 = nullptr; // no command
    QAction *RegisterOnServer1 = nullptr;
    QAction *Close1 = nullptr;
    QMenu *Edit1 = nullptr;
    QAction *Undo1 = nullptr;
    QAction *Redo1 = nullptr;
    QAction *Cut1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Paste1 = nullptr;
    QAction *Delete1 = nullptr;
    QAction *SelectAll1 = nullptr;
    QMenu *Search1 = nullptr;
    QAction *Find1 = nullptr;
    QAction *Replace1 = nullptr;
    QAction *SearchAgain1 = nullptr;
    QAction *GotoLineNumber1 = nullptr;
    QMenu *Tools1 = nullptr;
    QAction *EnvironmentSetup1 = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createEditor();
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createStorage();

    void DCMemo1Change(int line);
    void DCMemo1StateChange();
    void readOnlyAreaChanged(bool readOnly);
    bool registerScript(ClientSocket &socket, const std::string &fileName, const std::string &data,
        std::string &failure);
    void applyPendingScript();

    QPointer<QWidget> m_owner;
    ClientSocket *m_socket; // the main window's; null without one
    QPointer<QAction> m_optionsCommand; // the main window's scripting options command
    TPersistentEx *m_transaction; // not owned
    struct PendingScript;
    std::unique_ptr<PendingScript> m_pending;
    bool m_readingLine = false;
    bool m_registering = false;
    bool m_docked = false;
};

// The one viewer, made with owner, transaction and services when there is none; an existing
// viewer ignores them.
TfrmCommandScriptViewer *getCommandScriptViewer(
    QWidget *owner, TPersistentEx *transaction, ShellServices services = {});
// The viewer as the transaction editor last stored it; null once the viewer is gone.
QPointer<TfrmCommandScriptViewer> &frmCommandScriptViewer();
