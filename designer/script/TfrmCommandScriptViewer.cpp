/*
 * Shows a transaction's generated command script in a stay-on-top code editor window. Only one
 * viewer exists at a time: a static pointer holds it, and the close handler clears that pointer.
 * loadScript turns each script line and its model object into an editor line that carries the
 * object's read-only column. When the user edits a line, the object reads the text back and the
 * owner is told by window messages; a regeneration that arrives during that read-back is queued
 * and applied afterwards. Register On Server sends the whole text over a copied socket behind a
 * busy window, and the window cannot be closed while that runs.
 */
#include "designer/script/TfrmCommandScriptViewer.h"

#include "designer/script/CodeEditorOptionsDialog.h"
#include "designer/common/DesignerMessages.h"
#include "designer/common/DesignerRequest.h"
#include "designer/common/DesignerSettings.h"
#include "designer/common/DrawnWhileWaiting.h"
#include "platform/qt/DialogRunner.h"
#include "designer/common/TfrmAnimateLoad.h"
#include "model/OBJConnectableObject.h"
#include "model/SocketMsg.h"
#include "model/SocketObj.h"
#include "platform/ClientSocket.h"
#include "platform/Prompter.h"
#include "platform/TStringList.h"
#include "platform/Trim.h"
#include "platform/qt/FormStorage.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/CodeEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>

#include <cstring>

namespace
{

constexpr int ViewerWidth = 517;
constexpr int ViewerHeight = 367;
// A top-level window kept above the others; dockInto replaces these flags when it makes the viewer
// a child widget.
constexpr Qt::WindowFlags FloatingFlags = Qt::Window | Qt::WindowStaysOnTopHint;

// The viewer handed out by getCommandScriptViewer. As a QPointer it reads null once the viewer is
// deleted, and closeEvent also clears it.
QPointer<TfrmCommandScriptViewer> &viewerInstance()
{
    static QPointer<TfrmCommandScriptViewer> viewer;
    return viewer;
}

// Lets pending events run, including any handler that closes or deletes this viewer, so callers
// check afterwards that the viewer still exists.
void pumpWindowMessages()
{
    QCoreApplication::processEvents();
}

// The tool bar's register picture: an arrow rising into a server box, 20 x 20.
QIcon registerPicture()
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRect(QRectF(3.5, 1.5, 13, 8));
    painter.drawLine(QPointF(6, 4.5), QPointF(14, 4.5));
    painter.setBrush(QColor(0, 128, 0));
    const QPointF arrow[]
        = { { 10, 10 }, { 15, 15 }, { 12, 15 }, { 12, 19 }, { 8, 19 }, { 8, 15 }, { 5, 15 } };
    painter.drawPolygon(arrow, static_cast<int>(std::size(arrow)));
    return QIcon(picture);
}

// A socket aimed where the main window's socket is aimed, with its waits and its error
// box. The exchange runs on this copy, so a main window that goes while the exchange lets
// window messages run leaves nothing dangling (its error box goes with it).
void aimLike(ClientSocket &socket, const ClientSocket &model)
{
    // The setters are ordered by what the model targets: the host is set last only when the
    // model's target is its own non-empty host; otherwise the address is set last.
    bool hostLast = !model.host().empty() && model.target() == model.host();
    if (hostLast) {
        socket.setAddress(model.address());
        socket.setHost(model.host());
    } else {
        socket.setHost(model.host());
        socket.setAddress(model.address());
    }
    socket.setPort(model.port());
    // The waits and the error hook are copied too, so the exchange on the copy waits and reports
    // errors the way the main socket would.
    socket.setWaits(model.waits());
    socket.setErrorHook(model.errorHook());
}

} // namespace

// A regeneration held back while a line is being read back: the transaction and a copy of the
// script, applied later by applyPendingScript.
struct TfrmCommandScriptViewer::PendingScript {
    TPersistentEx *transaction;
    TStringList script;
};

// Creates a viewer only when none exists; on later calls the transaction and services passed in
// are ignored and the existing viewer is returned.
TfrmCommandScriptViewer *getCommandScriptViewer(
    QWidget *owner, TPersistentEx *transaction, ShellServices services)
{
    if (!viewerInstance())
        viewerInstance() = new TfrmCommandScriptViewer(
            owner, transaction, std::move(services)); // owned by owner
    return viewerInstance();
}

// A second static pointer, separate from viewerInstance; closeEvent clears both.
QPointer<TfrmCommandScriptViewer> &frmCommandScriptViewer()
{
    static QPointer<TfrmCommandScriptViewer> viewer;
    return viewer;
}

TfrmCommandScriptViewer::TfrmCommandScriptViewer(
    QWidget *owner, TPersistentEx *transaction, ShellServices services)
    : QMainWindow(owner, FloatingFlags)
    , m_owner(owner)
    , m_socket(services.socket)
    , m_optionsCommand(services.scriptOptionsCommand)
    , m_transaction(transaction)
{
    setObjectName(QStringLiteral("frmCommandScriptViewer"));
    setWindowTitle(QStringLiteral("Generated Command Script"));
    // The viewer deletes itself when closed, which turns both static QPointers null.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(ViewerWidth, ViewerHeight);
    createEditor();
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    createStorage();
    // Sets the enabled state of Paste, Undo and Redo once, before any editor or clipboard signal
    // has fired.
    DCMemo1StateChange();
    // The options command is visible only while a viewer exists; the destructor hides it again.
    if (m_optionsCommand)
        m_optionsCommand->setVisible(true);
}

// The command is held on its own: while the main window itself is destroyed, its children go
// one by one and the command may be gone before this viewer.
TfrmCommandScriptViewer::~TfrmCommandScriptViewer()
{
    if (m_optionsCommand)
        m_optionsCommand->setVisible(false);
}

void TfrmCommandScriptViewer::createEditor()
{
    DCMemo1 = new CodeEditor(this);
    DCMemo1->setObjectName(QStringLiteral("DCMemo1"));
    setCentralWidget(DCMemo1);
    // An edited line is read back into its model object by DCMemo1Change.
    connect(DCMemo1, &CodeEditor::lineEdited, this, &TfrmCommandScriptViewer::DCMemo1Change);
    connect(DCMemo1, &CodeEditor::fixedAreaChanged, this,
        &TfrmCommandScriptViewer::readOnlyAreaChanged);
    connect(
        DCMemo1, &CodeEditor::gutterClicked, this, &TfrmCommandScriptViewer::DCMemo1ClickGutter);
    // Cursor moves, undo and redo availability and clipboard changes all refresh the enabled state
    // of Paste, Undo and Redo.
    connect(DCMemo1, &QPlainTextEdit::cursorPositionChanged, this,
        &TfrmCommandScriptViewer::DCMemo1StateChange);
    connect(DCMemo1, &QPlainTextEdit::undoAvailable, this,
        &TfrmCommandScriptViewer::DCMemo1StateChange);
    connect(DCMemo1, &QPlainTextEdit::redoAvailable, this,
        &TfrmCommandScriptViewer::DCMemo1StateChange);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
        &TfrmCommandScriptViewer::DCMemo1StateChange);
}

void TfrmCommandScriptViewer::createActions()
{
    // Makes an action parented to the viewer; an empty command leaves the action unconnected.
    auto action = [this](QAction *&field, const char *name, const char *caption,
                      std::function<void()> command) {
        field = new QAction(QLatin1String(caption), this);
        field->setObjectName(QLatin1String(name));
        if (command)
            connect(field, &QAction::triggered, this, std::move(command));
    };
    action(Save1, "Save1", "Save", {});
    action(RegisterOnServer1, "RegisterOnServer1", "Register On Server",
        [this] { btnSendToHostClick(); });
    action(Close1, "Close1", "Close", [this] { close(); });
    action(Undo1, "Undo1", "Undo", [this] { DCMemo1->undo(); });
    action(Redo1, "Redo1", "Redo", [this] { DCMemo1->redo(); });
    action(Cut1, "Cut1", "Cut", [this] { DCMemo1->cut(); });
    action(Copy1, "Copy1", "Copy", [this] { DCMemo1->copy(); });
    action(Paste1, "Paste1", "Paste", [this] { DCMemo1->paste(); });
    action(Delete1, "Delete1", "Delete", [this] { DCMemo1->deleteSelection(); });
    action(SelectAll1, "SelectAll1", "Select All", [this] { DCMemo1->selectAll(); });
    action(Find1, "Find1", "Find...", [this] { DCMemo1->showFindDialog(); });
    action(Replace1, "Replace1", "Replace...", [this] { DCMemo1->showReplaceDialog(); });
    action(SearchAgain1, "SearchAgain1", "Search Again", [this] { DCMemo1->searchAgain(); });
    action(GotoLineNumber1, "GotoLineNumber1", "Goto Line Number...",
        [this] { DCMemo1->showGoToLineDialog(); });
    action(EnvironmentSetup1, "EnvironmentSetup1", "Environment Setup...",
        [this] { ToolButton2Click(); });
}

void TfrmCommandScriptViewer::createMenus()
{
    File1 = menuBar()->addMenu(QStringLiteral("File"));
    File1->addActions({ Save1, RegisterOnServer1 });
    File1->addSeparator();
    File1->addAction(Close1);
    Edit1 = menuBar()->addMenu(QStringLiteral("Edit"));
    Edit1->addActions({ Undo1, Redo1 });
    Edit1->addSeparator();
    Edit1->addActions({ Cut1, Copy1, Paste1, Delete1, SelectAll1 });
    Search1 = menuBar()->addMenu(QStringLiteral("Search"));
    Search1->addActions({ Find1, Replace1, SearchAgain1 });
    Search1->addSeparator();
    Search1->addAction(GotoLineNumber1);
    Tools1 = menuBar()->addMenu(QStringLiteral("Tools"));
    Tools1->addAction(EnvironmentSetup1);
}

void TfrmCommandScriptViewer::createToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    // The tool bar cannot be hidden from the window's context menu.
    ToolBar1->toggleViewAction()->setVisible(false);
    ToolButton1 = ToolBar1->addAction(registerPicture(), QStringLiteral("Register On Server"));
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    connect(ToolButton1, &QAction::triggered, this, [this] { btnSendToHostClick(); });
    ToolButton2 = ToolBar1->addAction(
        QIcon(QStringLiteral(":/designer/scriptoptions.png")), QStringLiteral("Environment Setup"));
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    connect(ToolButton2, &QAction::triggered, this, [this] { ToolButton2Click(); });
}

void TfrmCommandScriptViewer::createStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
}

void TfrmCommandScriptViewer::createStorage()
{
    FormPlacement1 = new FormStorage(this, "TfrmCommandScriptViewer", designerSettingsLocation());
}

void TfrmCommandScriptViewer::loadScript(TPersistentEx *transaction, const TStringList &script)
{
    // A regeneration asked for while an edited line is being read back (by a handler of the
    // messages that reading sends) waits until the edit is over: the document must not be
    // replaced inside its own change.
    if (m_readingLine) {
        m_pending = std::make_unique<PendingScript>(PendingScript { transaction, script });
        QMetaObject::invokeMethod(
            this, [this] { applyPendingScript(); }, Qt::QueuedConnection);
        return;
    }
    // The transaction is remembered so that registration names the file after it.
    m_transaction = transaction;
    std::vector<CodeLine> lines;
    lines.reserve(script.count());
    for (const TStringList::Line &line : script) {
        // A line whose object is not a connectable node gets read-only column 0.
        auto *node = dynamic_cast<TConnectableObject *>(line.object);
        lines.push_back(
            { toQString(line.text), line.object, node ? node->getReadOnlyColumn() : 0 });
    }
    DCMemo1->setLines(lines);
}

// Runs from the queued call once the edit is over. Several regenerations during one edit leave
// only the last script: the first queued call applies it, and the later ones find nothing pending
// and return.
void TfrmCommandScriptViewer::applyPendingScript()
{
    if (!m_pending)
        return;
    // The script is moved out before loading, so the pending slot is empty while loadScript runs.
    std::unique_ptr<PendingScript> pending = std::move(m_pending);
    loadScript(pending->transaction, pending->script);
}

// Joins the editor's lines with CR LF and adds nothing after the last line: lines "a" and "b" give
// "a\r\nb".
std::string TfrmCommandScriptViewer::scriptText() const
{
    std::string text;
    for (QTextBlock block = DCMemo1->document()->begin(); block.isValid(); block = block.next()) {
        if (block != DCMemo1->document()->begin())
            text += "\r\n";
        text += toStdString(block.text());
    }
    return text;
}

void TfrmCommandScriptViewer::DCMemo1Change(int line)
{
    // Edits made while the viewer is hidden are not read back.
    if (!isVisible())
        return;
    // A line with no connectable node behind it stays text only.
    auto *node = dynamic_cast<TConnectableObject *>(DCMemo1->lineNode(line));
    if (!node)
        return;
    // Stays set through the read-back and the messages below, so any loadScript they cause is
    // deferred; the old value is restored on return.
    QScopedValueRollback<bool> reading(m_readingLine, true);
    // The object parses the line with its surrounding whitespace trimmed.
    node->readScriptCode(Trim(toStdString(DCMemo1->document()->findBlockByNumber(line).text())));
    sendMessage(m_owner, WM_SCRIPTLINEEDITED, 0, static_cast<TPersistentEx *>(node));
    // A field edit can change binding colours and a transaction edit its name, so the owner gets
    // an extra message for these two classes.
    if (std::strcmp(node->className(), "TBusinessObjectField") == 0)
        sendMessage(m_owner, WM_RECOLORBINDINGS);
    else if (std::strcmp(node->className(), "TTransaction") == 0)
        sendMessage(m_owner, WM_TRANSACTIONRENAMED);
}

void TfrmCommandScriptViewer::readOnlyAreaChanged(bool readOnly)
{
    // The owner receives 1 for a read-only area and 0 otherwise.
    sendMessage(m_owner, WM_READONLYSTATUS, readOnly ? 1 : 0);
    if (readOnly)
        StatusBar1->showMessage(QStringLiteral("Read-Only Area"));
    else
        StatusBar1->clearMessage();
    DCMemo1StateChange();
}

void TfrmCommandScriptViewer::DCMemo1StateChange()
{
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    // Paste needs the caret outside the fixed area and text on the clipboard.
    Paste1->setEnabled(!DCMemo1->isCaretInFixedArea() && clipboard && clipboard->hasText());
    Undo1->setEnabled(DCMemo1->document()->isUndoAvailable());
    Redo1->setEnabled(DCMemo1->document()->isRedoAvailable());
}

void TfrmCommandScriptViewer::DCMemo1ClickGutter(int line, int imageIndex)
{
    // The last argument is true only when the gutter showed no image on that line, which the
    // editor reports as an index below 0.
    DCMemo1->setMark(line, 0, imageIndex < 0);
}

void TfrmCommandScriptViewer::ToolButton2Click()
{
    // Modal and on the stack; accepting it applies the new options before it returns.
    CodeEditorOptionsDialog dialog(this);
    runDialog(dialog);
}

void TfrmCommandScriptViewer::btnSendToHostClick()
{
    // A second request while one is running does nothing.
    if (m_registering)
        return;
    QPointer<TfrmCommandScriptViewer> self(this);
    std::string fileName = m_transaction ? m_transaction->getName() : std::string();
    std::string data = scriptText();
    // A local socket aimed like the main one; with no main socket it stays as constructed.
    ClientSocket socket;
    if (m_socket)
        aimLike(socket, *m_socket);
    m_registering = true;
    // The busy window is a child of this viewer, so the QPointer turns null if the viewer is
    // deleted while messages run.
    QPointer<TfrmAnimateLoad> busy = new TfrmAnimateLoad(this); // owned by this viewer
    busy->Label1->setText(QStringLiteral("Registering Business Process..."));
    DrawnWhileWaiting::showOnScreen(*busy);
    pumpWindowMessages();

    std::string failure;
    bool registered = registerScript(socket, fileName, data, failure);
    // Input is dropped only if the busy window still exists; deleting a null pointer does nothing.
    if (busy)
        busy->dropPendingInput();
    delete busy.data();
    // The flag is cleared only if the viewer survived; the message boxes below touch no member.
    if (self)
        m_registering = false;
    if (registered) {
        prompter().messageBox("The Business Process Model has been registered with the server.",
            "Registration Successful", PromptButtons::Ok, PromptIcon::None);
        return;
    }
    std::string text = "An error occured when trying to register the Business Process Model.";
    // The server's own text, when there is any, goes on its own line under the general message.
    if (!failure.empty())
        text += "\n" + failure;
    prompter().messageBox(text, "Registration Failed", PromptButtons::Ok, PromptIcon::None);
}

// Open, send, empty, receive, close. Only locals are touched: window messages run between
// the steps and may close this viewer. The busy window stays drawn and turning through the
// socket's waits. A reply marked "-1" is a failure with the server's own text; a reply
// without a status (none is asked for) is a success.
bool TfrmCommandScriptViewer::registerScript(ClientSocket &socket, const std::string &fileName,
    const std::string &data, std::string &failure)
{
    // The request asks the server to register and install the script under the transaction's name.
    SocketMsg message = designerRequest("Register Transaction", "Lumivar");
    message["sysFileName"] = fileName;
    message["sysData"] = data;
    message["sysInstall"] = "True";
    DrawnWhileWaiting drawn(socket);
    try {
        SocketObj client(&socket, pumpWindowMessages);
        client.open();
        client.send(message);
        // The request is cleared so that the reply is read into an empty message.
        message.clear();
        client.receive(message);
        client.close();
    } catch (...) {
        return false;
    }
    // Only a status of exactly "-1" is a failure.
    if (message.value("sysResultStatus") == "-1") {
        failure = message.value("sysResultString");
        return false;
    }
    return true;
}

void TfrmCommandScriptViewer::dockInto(QWidget *site)
{
    // Becomes a plain child of the site, which drops the floating flags, and joins the site's
    // layout if it has one.
    setParent(site, Qt::Widget);
    if (site->layout())
        site->layout()->addWidget(this);
    show();
}

void TfrmCommandScriptViewer::FormEndDock(bool docked)
{
    m_docked = docked;
    // The status bar shows only while the viewer floats.
    StatusBar1->setVisible(!docked);
}

// Only a viewer that is a window of its own keeps its place: inside a dock the place is the
// dock's.
void TfrmCommandScriptViewer::changeEvent(QEvent *event)
{
    // Placement is stored only while the viewer is a window of its own.
    if (event->type() == QEvent::ParentChange && FormPlacement1)
        FormPlacement1->setStorePlacement(isWindow());
    QMainWindow::changeEvent(event);
}

void TfrmCommandScriptViewer::closeEvent(QCloseEvent *event)
{
    // Closing is refused during registration, since the exchange still uses this viewer's busy
    // window and flag.
    if (m_registering) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Both pointers are cleared at close, before the viewer is deleted, so getCommandScriptViewer
    // makes a new viewer the next time it is called.
    viewerInstance() = nullptr;
    frmCommandScriptViewer() = nullptr;
    sendMessage(m_owner, WM_SCRIPTVIEWERCLOSED);
}
