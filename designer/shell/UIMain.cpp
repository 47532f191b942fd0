/*
 * Builds the main bar's actions, tool bar, menus and settings storage in the constructor, then
 * binds the commands to their handlers. FormCreate is the start-up, and Setup Comms runs it again:
 * it restores the stored connection, asks for one until a host or address is known, probes the
 * server behind a splash and loads the servlet catalogue into newly made connector and transformer
 * collections. m_loading brackets that run, and setLoading switches off Setup Comms and Exit while
 * it lasts. The editor is reached through m_editor, a guarded pointer set by openEditor;
 * transactions reach it as a WM_OPENTRANSACTION message.
 */
#include "designer/shell/UIMain.h"

#include "designer/shell/CatalogueLoader.h"
#include "designer/script/CodeEditorOptionsDialog.h"
#include "designer/common/DesignerMessages.h"
#include "designer/common/DesignerSettings.h"
#include "designer/common/DrawnWhileWaiting.h"
#include "designer/common/ShellServices.h"
#include "designer/shell/TfrmAbout.h"
#include "designer/shell/TfrmDesignerOptions.h"
#include "designer/shell/TfrmSetupComms.h"
#include "designer/shell/TransactionFile.h"
#include "designer/common/TransactionHandover.h"
#include "designer/editor/UITransactionEditor.h"
#include "designer/shell/WindowArrangement.h"
#include "model/OBJConnector.h"
#include "model/OBJTransformer.h"
#include "model/SocketMsg.h"
#include "model/SocketObj.h"
#include "platform/ClientSocket.h"
#include "platform/Prompter.h"
#include "platform/qt/ActionHint.h"
#include "platform/qt/DialogRunner.h"
#include "platform/qt/FormStorage.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/SlotGuard.h"
#include "platform/qt/WindowMessage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <charconv>

namespace
{

// Used until a stored port is restored; restorePort replaces it only with a valid value.
constexpr int DefaultPort = 3491;
constexpr int WindowWidth = 423;

// Lets queued window messages run. SocketObj and CatalogueLoader are given it as their pump point,
// so the windows keep drawing during exchanges.
void pumpWindowMessages()
{
    QCoreApplication::processEvents();
}

QAction *newAction(
    QObject *owner, const char *name, const char *caption, const char *picture = nullptr)
{
    auto *action = new QAction(QLatin1String(caption), owner);
    action->setObjectName(QLatin1String(name));
    if (picture)
        action->setIcon(QIcon(QLatin1String(picture)));
    return action;
}

// A menu item with a caption of its own that runs an action, shows its hint and follows its
// availability.
QAction *itemFor(QMenu *menu, const char *name, const char *caption, QAction *action)
{
    QAction *item = newAction(menu, name, caption);
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    item->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::enabledChanged, item, &QAction::setEnabled);
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    menu->addAction(item);
    return item;
}

// Stored port values that are not a whole number from 1 to 65535 are left unused.
void restorePort(ClientSocket &socket, const std::string &text)
{
    int port = 0;
    // Example: "8080" is read whole and kept. "80x" stops at the x, so end falls short. "0" and
    // "70000" fail the range check. "99999999999" gives result_out_of_range. In each rejected case
    // the socket keeps its current port.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error == std::errc() && end == text.data() + text.size() && port >= 1 && port <= 65535)
        socket.setPort(port);
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orvanel"));
    setFixedWidth(WindowWidth);
    setCentralWidget(new QWidget(this));
    // Where the bar goes until the settings file has a placement for it.
    move(mainBarPosition(screen()->availableGeometry()));
    // The socket comes first because createStorage binds references to it; the actions come before
    // the tool bar and the menus that show them.
    createSocket();
    createActions();
    createToolBar();
    createTransactionsMenu();
    createOtherMenus();
    createStorage();
    connectCommands();
}

TfrmMain::~TfrmMain()
{
    // The editor reports its end to this window, and hiding saves the settings through the
    // socket: both must happen while this window is whole.
    delete m_editor.data();
    hide();
}

void TfrmMain::createSocket()
{
    m_socket = std::make_unique<ClientSocket>();
    m_socket->setPort(DefaultPort);
    // The hook travels with the settings to the sockets aimed like this one (a registration's),
    // which may outlive this window while window messages run.
    m_socket->setErrorHook([window = QPointer<TfrmMain>(this)](int &errorCode) {
        // The guarded pointer becomes null once this window is destroyed, so a later error from
        // such a socket is dropped instead of reaching a window that is gone.
        if (window)
            window->ClientSocket1Error(errorCode);
    });
}

ShellServices TfrmMain::services() const
{
    return { m_socket.get(), aScriptEnvironmentOptions };
}

void TfrmMain::createActions()
{
    aNewTransaction
        = newAction(this, "aNewTransaction", "New Transaction", ":/designer/newtransaction.png");
    setActionHint(
        aNewTransaction, QStringLiteral("New Transaction|Create a new Transaction Diagram"));
    aOpenTransaction
        = newAction(this, "aOpenTransaction", "Open Transaction", ":/designer/opentransaction.png");
    aSetupComms = newAction(this, "aSetupComms", "Setup Comms", ":/designer/setupcomms.png");
    aDesignEnvironmentOptions = newAction(this, "aDesignEnvironmentOptions",
        "Design Environment Options...", ":/designer/designoptions.png");
    // The design options command shows only while an editor exists (setEditorCommandsAvailable);
    // the scripting command is lent to the editor through services().
    aDesignEnvironmentOptions->setVisible(false);
    aScriptEnvironmentOptions = newAction(this, "aScriptEnvironmentOptions",
        "Scripting Environment Options", ":/designer/scriptoptions.png");
    aScriptEnvironmentOptions->setVisible(false);
}

void TfrmMain::createToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // Removes the tool bar's entry from the main window's context menu, so the user cannot hide
    // the bar that way.
    ToolBar1->toggleViewAction()->setVisible(false);
    ToolBar1->addAction(aNewTransaction);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    OpenButton = new QToolButton(ToolBar1);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setDefaultAction(aOpenTransaction);
    OpenButton->setMenu(PopupMenu1);
    OpenButton->setPopupMode(QToolButton::MenuButtonPopup);
    OpenButton->setIconSize(QSize(32, 32));
    ToolBar1->addWidget(OpenButton);
    ToolBar1->addSeparator();
    ToolBar1->addAction(aSetupComms);
    ToolBar1->addAction(aDesignEnvironmentOptions);
    ToolBar1->addAction(aScriptEnvironmentOptions);
}

void TfrmMain::createTransactionsMenu()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    Transactions1 = menuBar()->addMenu(QStringLiteral("Transactions"));
    Transactions1->setObjectName(QStringLiteral("Transactions1"));
    CreateNew1 = itemFor(Transactions1, "CreateNew1", "Create New", aNewTransaction);
    Transactions1->addAction(aOpenTransaction);
    Transactions1->addSeparator();
    // Items start disabled: setEditorCommandsAvailable switches on the editor commands, and Exit
    // is re-enabled just below.
    auto add = [this](const char *name, const char *caption, const char *hint) {
        QAction *item = newAction(Transactions1, name, caption);
        setActionHint(item, QLatin1String(hint));
        item->setEnabled(false);
        Transactions1->addAction(item);
        return item;
    };
    Save1 = add("Save1", "Save", "Save current transaction|Save current transaction");
    SaveAs1 = add("SaveAs1", "Save As...",
        "Rename and Save|Specify a new name for the current transaction, and save it");
    SaveAll1 = add("SaveAll1", "Save All", "Save All|Save all open transactions");
    Transactions1->addSeparator();
    Close1 = add("Close1", "Close", "Close|Close the current transaction");
    CloseAll1 = add("CloseAll1", "Close All", "Close All|Close all open transactions");
    Transactions1->addSeparator();
    Exit1 = add("Exit1", "Exit", "Exit|Exit Zarnith Orvanel");
    // Off only while setLoading(true) holds, during a start-up.
    Exit1->setEnabled(true);
}

void TfrmMain::createOtherMenus()
{
    Debug1 = menuBar()->addMenu(QStringLiteral("Debug"));
    Debug1->setObjectName(QStringLiteral("Debug1"));
    Debug1->addAction(newAction(Debug1, "SetAllBreakpoints1", "Set All Breakpoints"));
    Debug1->addAction(newAction(Debug1, "ClearAllBreakpoints1", "Clear All Breakpoints"));
    // Shown only while an editor exists.
    Debug1->menuAction()->setVisible(false);
    Setup1 = menuBar()->addMenu(QStringLiteral("Setup"));
    Setup1->setObjectName(QStringLiteral("Setup1"));
    Setup1->addAction(aDesignEnvironmentOptions);
    Setup1->addAction(aScriptEnvironmentOptions);
    SetupComms1 = itemFor(Setup1, "SetupComms1", "Setup Comms...", aSetupComms);
    Help1 = menuBar()->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Contents1 = newAction(Help1, "Contents1", "Contents");
    setActionHint(Contents1, QStringLiteral("Help Contents"));
    Help1->addAction(Contents1);
    Help1->addSeparator();
    About1 = newAction(Help1, "About1", "About...");
    setActionHint(About1, QStringLiteral("About|Display information about the Zarnith Orvanel"));
    Help1->addAction(About1);
}

void TfrmMain::createStorage()
{
    FormStorage1 = new FormStorage(this, "TfrmMain", designerSettingsLocation());
    ClientSocket &socket = *m_socket;
    // Each property pairs a lambda that gives the text to store with one that takes stored text
    // back. Host and address are kept as two entries; the port goes back through restorePort, so a
    // stored "abc" leaves DefaultPort in place.
    FormStorage1->storeProperty(
        "ClientSocket1_Host", [&socket] { return socket.host(); },
        [&socket](const std::string &host) { socket.setHost(host); });
    FormStorage1->storeProperty(
        "ClientSocket1_Address", [&socket] { return socket.address(); },
        [&socket](const std::string &address) { socket.setAddress(address); });
    FormStorage1->storeProperty(
        "ClientSocket1_Port", [&socket] { return std::to_string(socket.port()); },
        [&socket](const std::string &port) { restorePort(socket, port); });
}

void TfrmMain::connectCommands()
{
    // Handlers can throw: reading or writing a transaction file raises FileError, and FormCreate
    // passes on failures after the server was reached. Each handler therefore runs wrapped in
    // guardSlot.
    auto bind = [this](QAction *action, void (TfrmMain::*handler)()) {
        connect(action, &QAction::triggered, this,
            [this, handler] { guardSlot([this, handler] { (this->*handler)(); }); });
    };
    bind(aNewTransaction, &TfrmMain::aNewTransactionExecute);
    bind(aOpenTransaction, &TfrmMain::aOpenTransactionExecute);
    bind(aSetupComms, &TfrmMain::aSetupCommsExecute);
    bind(aDesignEnvironmentOptions, &TfrmMain::aDesignEnvironmentOptionsExecute);
    bind(aScriptEnvironmentOptions, &TfrmMain::aScriptEnvironmentOptionsExecute);
    bind(Save1, &TfrmMain::Save1Click);
    bind(Exit1, &TfrmMain::Exit1Click);
    bind(About1, &TfrmMain::About1Click);
}

// Save, the Debug menu and the design options are offered while the editor exists: switched on
// here when this window makes it, and off when it goes.
TfrmTransactionEditor *TfrmMain::openEditor()
{
    TfrmTransactionEditor *editor = getTransactionEditor(this, services());
    // getTransactionEditor can return the editor that is already open. Only a different editor
    // gets the commands switched on and a destroyed connection, so a second New Transaction adds
    // no duplicate connection.
    if (editor != m_editor) {
        setEditorCommandsAvailable(true);
        connect(editor, &QObject::destroyed, this, [this] { setEditorCommandsAvailable(false); });
    }
    return editor;
}

void TfrmMain::setEditorCommandsAvailable(bool available)
{
    aDesignEnvironmentOptions->setVisible(available);
    for (QAction *item : { Save1, SaveAll1, SaveAs1, Close1, CloseAll1 })
        item->setEnabled(available);
    Debug1->menuAction()->setVisible(available);
}

// The window's height is that of its menu bar and tool bar: the frame belongs to the
// window manager.
void TfrmMain::fixHeight()
{
    setFixedHeight(menuBar()->sizeHint().height() + ToolBar1->sizeHint().height());
}

void TfrmMain::FormCreate()
{
    // FormCreate lets window messages run, so it can be entered again while it works; a nested
    // call does nothing.
    if (m_loading)
        return;
    setLoading(true);
    // The guard's destructor clears the loading state on every exit: the early return for an
    // unreachable server, the normal end, and any exception passed on from the catalogue load.
    struct LoadingEnd {
        TfrmMain *window;
        ~LoadingEnd() { window->setLoading(false); }
    } loadingEnd { this };

    // Both catalogues exist before anything here can fail.
    setConnectorCollection(std::make_unique<TConnectorCollection>());
    setTransformerCollection(std::make_unique<TTransformerCollection>());
    fixHeight();
    FormStorage1->restore();
    if (m_socket->host().empty() && m_socket->address().empty()) {
        // Cancel does not end the loop: the dialog returns until a host or an address is set,
        // because the start-up cannot go on without a server.
        while (m_socket->host().empty() && m_socket->address().empty())
            runSetupDialog();
        // Kept at once: showing the window restores the stored settings again.
        guardSlot([this] { FormStorage1->save(); });
    }

    // The splash lives until FormCreate returns, or is closed earlier, before the
    // unreachable-server message box.
    auto splash = std::make_unique<TfrmAbout>(this);
    splash->showAsSplash();
    pumpWindowMessages();
    // The splash, and the main window when the catalogue is loaded again, stay drawn while
    // the exchanges wait; input waits for the exchanges' pump points.
    DrawnWhileWaiting drawn(*m_socket);
    // The client gets the raw socket, which this window owns and which outlives the local client.
    SocketObj client(m_socket.get(), pumpWindowMessages);
    pumpWindowMessages();
    // When the probe fails, the collections stay empty and both transaction commands are disabled;
    // Setup Comms lets the user retry, since it runs FormCreate again.
    if (!probeServer(client)) {
        splash.reset();
        reportUnreachableServer();
        return;
    }
    aNewTransaction->setEnabled(true);
    aOpenTransaction->setEnabled(true);
    pumpWindowMessages();
    loadCatalogue(client);
}

// Opens the first connection; any failure means the server cannot be reached.
bool TfrmMain::probeServer(SocketObj &client)
{
    // An exception of any type counts as unreachable; exceptions from loadCatalogue are not caught
    // here and pass on to the caller.
    try {
        client.open();
        return true;
    } catch (...) {
        return false;
    }
}

void TfrmMain::reportUnreachableServer()
{
    prompter().messageBox(
        "Unable to connect to server.\nEnter correct connection settings in Comms Setup.",
        "Unable to Connect", PromptButtons::Ok, PromptIcon::None);
    aNewTransaction->setEnabled(false);
    aOpenTransaction->setEnabled(false);
}

void TfrmMain::loadCatalogue(SocketObj &client)
{
    // The servlet list is fetched once, and both builders read the same message to fill the
    // collections made at the start of FormCreate.
    CatalogueLoader loader(client, pumpWindowMessages);
    SocketMsg list = loader.listServlets();
    loader.buildConnectors(list, *ConnectorCollection());
    loader.buildTransformers(list, *TransformerCollection());
}

void TfrmMain::setLoading(bool loading)
{
    m_loading = loading;
    // Called on both edges by the guard in FormCreate; closeEvent checks m_loading too, so the
    // close box is refused while Exit is disabled.
    aSetupComms->setEnabled(!loading);
    Exit1->setEnabled(!loading);
}

bool TfrmMain::runSetupDialog()
{
    TfrmSetupComms dialog(this);
    dialog.loadFrom(*m_socket);
    // On Cancel the socket is left untouched and false tells the caller to reload nothing.
    if (runDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.applyTo(*m_socket);
    return true;
}

void TfrmMain::ClientSocket1Error(int &errorCode)
{
    prompter().messageBox("An Error Occured: " + std::to_string(errorCode), "DEBUG",
        PromptButtons::Ok, PromptIcon::None);
}

void TfrmMain::aNewTransactionExecute()
{
    obtainEditor();
    // obtainEditor runs first so m_editor points at a live editor when the new, empty transaction
    // is handed over.
    sendMessage(
        m_editor, WM_OPENTRANSACTION, 0, TransactionHandover(std::make_unique<TTransaction>()));
    showEditor();
}

// A new editor starts below the bar; its own stored placement, restored when it is shown,
// takes precedence.
void TfrmMain::obtainEditor()
{
    // Checked before openEditor, which creates the editor when none exists; after that call a new
    // editor could not be told from an old one.
    bool created = !existingTransactionEditor();
    m_editor = openEditor();
    if (!created)
        return;
    // The editor has no frame before it is shown; the bar's is the same window manager's.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    m_editor->setGeometry(
        editorGeometry(frameGeometry(), screen()->availableGeometry(), m_editor->size(), frame));
}

void TfrmMain::showEditor()
{
    m_editor->show();
    m_editor->raise();
    m_editor->activateWindow();
}

void TfrmMain::aOpenTransactionExecute()
{
    // Nothing changes when the dialog is cancelled. The name is remembered before reading, so Save
    // proposes it later.
    std::optional<std::string> path = prompter().openFileName({});
    if (!path)
        return;
    m_saveFileName = *path;
    std::unique_ptr<TTransaction> transaction = readTransactionFile(*path);
    obtainEditor();
    sendMessage(m_editor, WM_OPENTRANSACTION, 0, TransactionHandover(std::move(transaction)));
    showEditor();
}

void TfrmMain::Save1Click()
{
    // The chosen name becomes the next proposal before the transaction is looked up; with no
    // editor, or no current transaction, nothing is written.
    std::optional<std::string> path
        = prompter().saveFileName({ "Save Transaction", std::string(), m_saveFileName, true });
    if (!path)
        return;
    m_saveFileName = *path;
    TTransaction *transaction = m_editor ? m_editor->currentTransaction() : nullptr;
    if (!transaction)
        return;
    // On failure this raises FileError and leaves the old file as it was.
    writeTransactionFile(*transaction, *path);
}

void TfrmMain::Exit1Click()
{
    // Goes through closeEvent, which refuses while the catalogue loads.
    close();
}

void TfrmMain::About1Click()
{
    TfrmAbout about(this);
    about.showAsAboutBox();
}

void TfrmMain::aDesignEnvironmentOptionsExecute()
{
    if (!m_editor)
        return;
    auto *options = new TfrmDesignerOptions(m_editor); // owned by the editor; frees itself on close
    // Recorded as the window opened last. setCanvasColor runs before show, so Cancel restores the
    // colour the editor has now.
    frmDesignerOptions() = options;
    options->setCanvasColor(m_editor->canvasColor());
    options->show();
}

void TfrmMain::aScriptEnvironmentOptionsExecute()
{
    CodeEditorOptionsDialog dialog(this);
    runDialog(dialog);
}

void TfrmMain::aSetupCommsExecute()
{
    // Refused while a start-up runs; a cancelled dialog reloads nothing.
    if (m_loading || !runSetupDialog())
        return;
    // Saved first, so the start-up's restore reads the new settings back; FormCreate then
    // replaces both catalogues with new ones built from the server.
    FormStorage1->save();
    FormCreate();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (m_loading) {
        // The window stays open, and closing can be tried again once the load ends.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
