#pragma once

// TfrmMain: Orvanel's main window, a fixed-size bar of menu and tool bar. It owns the client
// socket every designer request goes through, and its start-up (FormCreate) builds the
// servlet catalogue from the server. Its commands open transactions in the transaction
// editor, save the current one, and set up the connection to the server.
//
// The catalogue load is not re-entrant: while it runs (it lets window messages run), Setup
// Comms and Exit do nothing, and closing the window is refused, so the catalogues it fills
// are never destroyed under it.

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>

class ClientSocket;
class FormStorage;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class SocketObj;
struct ShellServices;
class TfrmTransactionEditor;

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The start-up: restores the settings, asks for the server while none is known, shows
    // the splash and builds both catalogues. A failure after the server was reached passes on.
    void FormCreate();

    bool isLoadingCatalogue() const { return m_loading; }
    ClientSocket &ClientSocket1() const { return *m_socket; }
    // What this window lends the editor and the windows below it: its socket and its
    // scripting options command.
    ShellServices services() const;

    void aNewTransactionExecute();
    void aOpenTransactionExecute();
    void Save1Click();
    void Exit1Click();
    void About1Click();
    void aDesignEnvironmentOptionsExecute();
    void aScriptEnvironmentOptionsExecute();
    void aSetupCommsExecute();
    // The socket's error event: the "DEBUG" box with the system's error code.
    void ClientSocket1Error(int &errorCode);

    QToolBar *ToolBar1 = nullptr;
    QToolButton *OpenButton = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *aNewTransaction = nullptr;
    QAction *aOpenTransaction = nullptr;
    QAction *aSetupComms = nullptr;
    QAction *aDesignEnvironmentOptions = nullptr;
    QAction *aScriptEnvironmentOptions = nullptr;
    QMenu *Transactions1 = nullptr;
    QMenu *Debug1 = nullptr;
    QMenu *Setup1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *CreateNew1 = nullptr;
    QAction *Save1 = nullptr;
    QAction *SaveAs1 = nullptr;
    QAction *SaveAll1 = nullptr;
    QAction *Close1 = nullptr;
    QAction *CloseAll1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *SetupComms1 = nullptr;
    QAction *Contents1 = nullptr;
    QAction *About1 = nullptr;
    FormStorage *FormStorage1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createToolBar();
    void createTransactionsMenu();
    void createOtherMenus();
    void createSocket();
    void createStorage();
    void connectCommands();

    void fixHeight();
    bool runSetupDialog();
    bool probeServer(SocketObj &client);
    void reportUnreachableServer();
    void loadCatalogue(SocketObj &client);
    void setLoading(bool loading);
    TfrmTransactionEditor *openEditor();
    void setEditorCommandsAvailable(bool available);
    void obtainEditor();
    void showEditor();

    std::unique_ptr<ClientSocket> m_socket;
    QPointer<TfrmTransactionEditor> m_editor;
    std::string m_saveFileName;
    bool m_loading = false;
};
