/*
 * Provides the transaction editor, one main window at a time held in a static QPointer, with a tab
 * per open transaction over a shared canvas. It puts together helpers it owns: EditorTabs for the
 * tabs, panels and lines, CanvasDrag for drags on the canvas, ScriptDock for the command script
 * viewer, and InspectorRelay for the inspector windows. Window messages are looked up in
 * m_messages before QMainWindow::event; most widget signals reach their handlers inside guardSlot.
 * A single PopupMenu1 serves the window, node panels and connector lines; each right-click first
 * runs one of three popup handlers, which set the selected object and which items are visible.
 */
#include "designer/editor/UITransactionEditor.h"

#include "designer/editor/CanvasDrag.h"
#include "designer/editor/CachedToolBarStyle.h"
#include "designer/editor/EditorCanvas.h"
#include "designer/editor/EditorTabs.h"
#include "designer/editor/InspectorRelay.h"
#include "designer/editor/Knurlycontrol.h"
#include "designer/editor/NodePanel.h"
#include "designer/editor/PanelChildren.h"
#include "designer/editor/ScriptDock.h"
#include "designer/editor/qevConnection.h"
#include "designer/common/DesignerMessages.h"
#include "designer/common/DesignerSettings.h"
#include "designer/common/TransactionHandover.h"
#include "model/OBJTransaction.h"
#include "platform/qt/FormStorage.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/NamedWidget.h"
#include "platform/qt/SlotGuard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace
{

// Becomes null once the window is deleted after closing, so the next getTransactionEditor makes a
// new one.
QPointer<TfrmTransactionEditor> &editorInstance()
{
    static QPointer<TfrmTransactionEditor> editor;
    return editor;
}

} // namespace

TfrmTransactionEditor *getTransactionEditor(QWidget *owner, ShellServices services)
{
    // services and owner are used only when the window is made; later calls ignore them.
    if (!editorInstance())
        editorInstance() = new TfrmTransactionEditor(
            owner, std::move(services)); // owned by owner; frees itself on close
    return editorInstance();
}

TfrmTransactionEditor *existingTransactionEditor()
{
    return editorInstance();
}

TfrmTransactionEditor::TfrmTransactionEditor(QWidget *owner, ShellServices services)
    : QMainWindow(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmTransactionEditor"));
    setWindowTitle(QStringLiteral("Transaction Editor"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 520);
    // The order matters: EditorTabs needs TabControl1 and ScrollBox1, storage reads the script
    // dock's choice, and the relay needs m_tabs. Panels wired through wirePanel use m_inspectors,
    // which is made last.
    createTabBar();
    createCanvas();
    createScriptDock(services);
    createStatusBar();
    createPopupMenu1();
    createMessageMap();
    createStorage();
    createInspectorRelay(services.socket);
    // The filter is installed on the application, so status tips from every window pass through
    // it; the destructor removes it.
    qApp->installEventFilter(this);
}

// Hidden first, while the window is whole: hiding saves the settings through this window.
// Then everything that points into the tabs' transactions goes before them: the windows made
// for their objects (inspectors, statement editors, the script viewer), the lines and panels.
TfrmTransactionEditor::~TfrmTransactionEditor()
{
    hide();
    qApp->removeEventFilter(this);
    closeObjectWindows();
    m_drag->cancelConnection();
    m_tabs->freeCanvasControls();
}

void TfrmTransactionEditor::closeObjectWindows()
{
    m_scriptDock->freeViewer();
    // The list is copied before any window is deleted. Only direct children that are top-level
    // windows go; docks such as the palette and Panel4, and PopupMenu1, stay.
    const QList<QWidget *> windows = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *window : windows) {
        if (window->isWindow() && !qobject_cast<QDockWidget *>(window)
            && !qobject_cast<QMenu *>(window))
            delete window;
    }
}

TTransaction *TfrmTransactionEditor::currentTransaction() const
{
    return m_tabs->currentTransaction();
}

int TfrmTransactionEditor::transactionCount() const
{
    return m_tabs->count();
}

NodePanel *TfrmTransactionEditor::findObjectPanel(const TConnectableObject &node) const
{
    return m_tabs->findObjectPanel(node);
}

std::vector<TqevConnector *> TfrmTransactionEditor::connectorLines() const
{
    return m_tabs->connectorLines();
}

void TfrmTransactionEditor::rebuildConnections()
{
    m_tabs->rebuildConnections();
}

NodePanel *TfrmTransactionEditor::selectedPanel() const
{
    return m_selectedPanel;
}

OpenInspectors &TfrmTransactionEditor::openInspectors() const
{
    return m_inspectors->openInspectors();
}

const TStringList &TfrmTransactionEditor::generatedScript() const
{
    return m_scriptDock->generatedScript();
}

TTransaction *TfrmTransactionEditor::scriptTransaction() const
{
    return m_scriptDock->scriptTransaction();
}

void TfrmTransactionEditor::createTabBar()
{
    Panel1 = named<QToolBar>(this, "Panel1");
    Panel1->setStyle(new CachedToolBarStyle(this));
    // The tab strip is fixed in place: it cannot be moved, floated, or offered for hiding through
    // its toggle action.
    Panel1->setMovable(false);
    Panel1->setFloatable(false);
    Panel1->toggleViewAction()->setVisible(false);
    Panel3 = named<QWidget>(Panel1, "Panel3");
    // A fixed 44-pixel space before the tabs.
    Panel3->setFixedWidth(44);
    Panel1->addWidget(Panel3);
    TabControl1 = named<QTabBar>(Panel1, "TabControl1");
    TabControl1->setExpanding(false);
    Panel1->addWidget(TabControl1);
    addToolBar(Qt::TopToolBarArea, Panel1);
    // Each change of the current tab goes through tabSelected, which lets m_tabs decide whether
    // the tab really changed.
    connect(TabControl1, &QTabBar::currentChanged, this, &TfrmTransactionEditor::tabSelected);
}

// The canvas with the tabs that fill it and the drags drawn on it.
void TfrmTransactionEditor::createCanvas()
{
    ScrollBox1 = named<EditorCanvas>(this, "ScrollBox1");
    ScrollBox1->setCanvasColor(colorFromTColor(m_canvasColor));
    setCentralWidget(ScrollBox1);
    // EditorTabs calls these three callbacks for each panel, note panel and connector line it
    // makes, and the editor wires their signals.
    m_tabs = std::make_unique<EditorTabs>(*TabControl1, *ScrollBox1,
        CanvasWiring { [this](NodePanel *panel) { wirePanel(panel); },
            [this](NodePanel *panel) { wireNote(panel); },
            [this](TqevConnector *line) { wireLine(line); } });
    // The drag is given a function that fetches the palette each time it is needed, not the
    // palette itself.
    m_drag = std::make_unique<CanvasDrag>(*ScrollBox1, *m_tabs, [this] { return palette(); });
    // Turns a member handler into a slot that runs it inside guardSlot.
    auto guarded = [this](void (TfrmTransactionEditor::*handler)(QMouseEvent *)) {
        return [this, handler](QMouseEvent *event) {
            guardSlot([this, handler, event] { (this->*handler)(event); });
        };
    };
    connect(
        ScrollBox1, &EditorCanvas::pressed, this, guarded(&TfrmTransactionEditor::Panel3MouseDown));
    connect(
        ScrollBox1, &EditorCanvas::moved, this, guarded(&TfrmTransactionEditor::Panel3MouseMove));
    connect(
        ScrollBox1, &EditorCanvas::released, this, guarded(&TfrmTransactionEditor::Panel3MouseUp));
}

void TfrmTransactionEditor::wirePanel(NodePanel *panel)
{
    auto guarded = [this](void (TfrmTransactionEditor::*handler)(NodePanel *, QMouseEvent *)) {
        return [this, handler](NodePanel *p, QMouseEvent *e) {
            guardSlot([this, handler, p, e] { (this->*handler)(p, e); });
        };
    };
    connect(panel, &NodePanel::bodyPressed, this,
        guarded(&TfrmTransactionEditor::ObjectPanelMouseDown));
    connect(
        panel, &NodePanel::bodyMoved, this, guarded(&TfrmTransactionEditor::ObjectPanelMouseMove));
    connect(
        panel, &NodePanel::bodyReleased, this, guarded(&TfrmTransactionEditor::ObjectPanelMouseUp));
    connect(panel, &NodePanel::resized, this,
        [this](NodePanel *p) { guardSlot([this, p] { ObjectPanelResize(p); }); });
    connect(panel, &NodePanel::moved, this, &TfrmTransactionEditor::ObjectPanelMove);
    connect(panel, &NodePanel::closeRequested, this,
        [this](NodePanel *p) { guardSlot([this, p] { ObjectPanelClose(p); }); });
    connect(panel, &NodePanel::doubleClicked, this,
        [this](NodePanel *p) { guardSlot([this, p] { ObjectPanelDblClick(p); }); });
    // The context menu is not guarded: the popup handler chooses the items, then the shared menu
    // opens at the global position.
    connect(panel, &NodePanel::contextMenuRequested, this, [this](NodePanel *p, QPoint at) {
        ObjectPanelContextPopup(p);
        PopupMenu1->popup(at);
    });
    m_inspectors->watchDrags(*panel);
}

void TfrmTransactionEditor::wireNote(NodePanel *panel)
{
    // Expects a note panel: the pin button and memo must exist, since connect is given whatever
    // pinButton and noteMemo return.
    connect(pinButton(*panel), &QToolButton::clicked, this,
        [this, panel] { guardSlot([this, panel] { PinButtonClick(panel); }); });
    connect(noteMemo(*panel), &QPlainTextEdit::textChanged, this,
        [this, panel] { guardSlot([this, panel] { Memo1Change(panel); }); });
}

void TfrmTransactionEditor::wireLine(TqevConnector *line)
{
    connect(line, &TqevConnector::contextMenuRequested, this, [this](TqevConnector *l, QPoint at) {
        ConnectorContextPopup(l);
        PopupMenu1->popup(at);
    });
}

// The dock's widgets keep their legacy names here; the grip's drag and the docking reach
// the handlers below.
void TfrmTransactionEditor::createScriptDock(ShellServices services)
{
    m_scriptDock = std::make_unique<ScriptDock>(
        *this, std::move(services), [this] { FormStorage1->save(); });
    Panel4 = m_scriptDock->dock();
    Panel5 = m_scriptDock->gripStrip();
    KnurlyControl1 = m_scriptDock->grip();
    connect(Panel4, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        // topLevelChanged(true) means the dock now floats, which runs Panel4UnDock; false means it
        // docked, which runs Panel4DockDrop.
        guardSlot([this, floating] { floating ? Panel4UnDock() : Panel4DockDrop(); });
    });
    auto guarded = [this](void (TfrmTransactionEditor::*handler)(QMouseEvent *)) {
        return [this, handler](QMouseEvent *event) {
            guardSlot([this, handler, event] { (this->*handler)(event); });
        };
    };
    connect(KnurlyControl1, &TKnurlyControl::mousePressed, this,
        guarded(&TfrmTransactionEditor::KnurlyControl1MouseDown));
    connect(KnurlyControl1, &TKnurlyControl::mouseMoved, this,
        guarded(&TfrmTransactionEditor::KnurlyControl1MouseMove));
    connect(KnurlyControl1, &TKnurlyControl::mouseReleased, this,
        guarded(&TfrmTransactionEditor::KnurlyControl1MouseUp));
    connect(KnurlyControl1, &TKnurlyControl::clicked, this,
        [this] { guardSlot([this] { KnurlyControl1Click(); }); });
}

void TfrmTransactionEditor::createStatusBar()
{
    StatusBar1 = named<QStatusBar>(this, "StatusBar1");
    setStatusBar(StatusBar1);
}

void TfrmTransactionEditor::createPopupMenu1()
{
    PopupMenu1 = named<QMenu>(this, "PopupMenu1");
    // All four items stay in the menu; the three popup handlers show Delete Connection only for a
    // line, Breakpoint Here only for a panel, and Generate Command Script only for the window
    // background. Properties is always shown.
    DeleteConnection1 = PopupMenu1->addAction(QStringLiteral("Delete Connection"));
    DeleteConnection1->setObjectName(QStringLiteral("DeleteConnection1"));
    DeleteConnection1->setVisible(false);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Configure1 = PopupMenu1->addAction(QStringLiteral("Properties..."));
    Configure1->setObjectName(QStringLiteral("Configure1"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    SetBreakpoint1 = PopupMenu1->addAction(QStringLiteral("Breakpoint Here"));
    SetBreakpoint1->setObjectName(QStringLiteral("SetBreakpoint1"));
    SetBreakpoint1->setCheckable(true);
    GenerateCommandScript1 = PopupMenu1->addAction(QStringLiteral("Generate Command Script..."));
    GenerateCommandScript1->setObjectName(QStringLiteral("GenerateCommandScript1"));
    GenerateCommandScript1->setVisible(false);
    connect(DeleteConnection1, &QAction::triggered, this,
        [this] { guardSlot([this] { DeleteConnection1Click(); }); });
    connect(Configure1, &QAction::triggered, this,
        [this] { guardSlot([this] { Properties1Click(); }); });
    connect(GenerateCommandScript1, &QAction::triggered, this,
        [this] { guardSlot([this] { GenerateCommandScript1Click(true); }); });
}

void TfrmTransactionEditor::createMessageMap()
{
    // Registers a member handler for a window message number in m_messages.
    auto bind = [this](int number,
                    void (TfrmTransactionEditor::*handler)(const WindowMessageEvent &)) {
        m_messages.add(number,
            [this, handler](const WindowMessageEvent &message) { (this->*handler)(message); });
    };
    bind(WM_OPENTRANSACTION, &TfrmTransactionEditor::WMOpenTransaction);
    bind(WM_SHOWTOOLBAR, &TfrmTransactionEditor::WMShowToolbar);
    bind(WM_OBJECTCHANGED, &TfrmTransactionEditor::WMObjectChanged);
    bind(WM_RENAMEOBJECT, &TfrmTransactionEditor::WMRenameObject);
    bind(WM_REBUILDCONNECTIONS, &TfrmTransactionEditor::WMRebuildConnections);
    bind(WM_SCRIPTVIEWERCLOSED, &TfrmTransactionEditor::WMScriptViewerClosed);
    bind(WM_SETCANVASCOLOR, &TfrmTransactionEditor::WMSetCanvasColor);
    bind(WM_FREEPANEL, &TfrmTransactionEditor::WMFreePanel);
    bind(WM_READONLYSTATUS, &TfrmTransactionEditor::WMReadOnlyStatus);
    bind(WM_SCRIPTLINEEDITED, &TfrmTransactionEditor::WMScriptLineEdited);
    bind(WM_RECOLORBINDINGS, &TfrmTransactionEditor::WMRecolorBindings);
    bind(WM_TRANSACTIONRENAMED, &TfrmTransactionEditor::WMTransactionRenamed);
    bind(WM_INSPECTORCLOSED, &TfrmTransactionEditor::WMInspectorClosed);
}

// "DockScriptViewer" is kept as "True" or "False".
void TfrmTransactionEditor::createStorage()
{
    FormStorage1 = new FormStorage(this, "TfrmTransactionEditor", designerSettingsLocation());
    FormStorage1->storeProperty(
        "DockScriptViewer",
        [this] { return std::string(m_scriptDock->dockScriptViewer() ? "True" : "False"); },
        [this](const std::string &value) { m_scriptDock->setDockScriptViewer(value == "True"); });
}

// Windows showing an object close before it goes.
void TfrmTransactionEditor::createInspectorRelay(ClientSocket *socket)
{
    // The relay can regenerate the script and hand drops onto a panel to ObjectPanelDragDrop.
    m_inspectors = std::make_unique<InspectorRelay>(*this, *m_tabs, socket,
        InspectorRelay::Callbacks { [this] { regenerateScript(); },
            [this](
                NodePanel *panel, const DragObject &drag) { ObjectPanelDragDrop(panel, drag); } });
    // An object about to go is passed to the relay, so that windows showing it close first.
    connect(this, &TfrmTransactionEditor::objectGoing, this,
        [this](TPersistentEx *object) { m_inspectors->objectGoing(object); });
}

bool TfrmTransactionEditor::event(QEvent *event)
{
    // A message the map handles does not reach QMainWindow::event.
    return m_messages.dispatch(event) || QMainWindow::event(event);
}

// Every status tip of the program (the main window's tool bar included) shows its long hint
// in this window's status bar: the filter is the application's.
bool TfrmTransactionEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::StatusTip)
        ApplicationEvents1Hint(static_cast<QStatusTipEvent *>(event)->tip());
    return QMainWindow::eventFilter(watched, event);
}

// Reached from the window background; panels and lines send their own context signals instead.
void TfrmTransactionEditor::contextMenuEvent(QContextMenuEvent *event)
{
    FormContextPopup();
    PopupMenu1->popup(event->globalPos());
}

void TfrmTransactionEditor::FormContextPopup()
{
    // The current transaction becomes the selected object; it is null when no tab is open, and
    // then Properties does nothing.
    m_selectedObject = currentTransaction();
    DeleteConnection1->setVisible(false);
    GenerateCommandScript1->setVisible(true);
    SetBreakpoint1->setVisible(false);
}

void TfrmTransactionEditor::ObjectPanelContextPopup(NodePanel *panel)
{
    m_selectedObject = &panel->node();
    m_selectedPanel = panel;
    DeleteConnection1->setVisible(false);
    GenerateCommandScript1->setVisible(false);
    SetBreakpoint1->setVisible(true);
}

void TfrmTransactionEditor::ConnectorContextPopup(TqevConnector *line)
{
    m_clickedLine = line;
    // The line's Tag is taken as the object it stands for; if it is not a TPersistentEx, the
    // result is null and Properties does nothing.
    m_selectedObject = dynamic_cast<TPersistentEx *>(line->Tag());
    DeleteConnection1->setVisible(true);
    GenerateCommandScript1->setVisible(false);
    SetBreakpoint1->setVisible(false);
}

void TfrmTransactionEditor::Properties1Click()
{
    if (m_selectedObject)
        openObjectInspector(*m_selectedObject);
}

void TfrmTransactionEditor::openObjectInspector(TPersistentEx &object)
{
    // The signal goes out before the relay shows the inspector; the selected panel is passed along
    // with the object.
    Q_EMIT inspectorRequested(&object);
    m_inspectors->showInspectorFor(object, m_selectedPanel);
}

void TfrmTransactionEditor::WMOpenTransaction(const WindowMessageEvent &message)
{
    const auto *handover = message.lParamAs<TransactionHandover>();
    // take() moves the transaction out of the handover; a message with no handover, or an empty
    // one, changes nothing.
    std::unique_ptr<TTransaction> transaction = handover ? handover->take() : nullptr;
    if (!transaction)
        return;
    m_tabs->addTab(std::move(transaction));
    // The new tab is shown at once and the palette comes up.
    TabControl1Change();
    showPalette();
}

void TfrmTransactionEditor::WMRenameObject(const WindowMessageEvent &message)
{
    const auto *record = message.lParamAs<TNAMEINFO>();
    TTransaction *current = currentTransaction();
    if (!record || !current)
        return;
    // The current transaction renames its tab, and a node renames its panel; any other object is
    // ignored.
    if (record->object == current)
        m_tabs->renameCurrent(record->newName);
    else if (auto *node = dynamic_cast<TConnectableObject *>(record->object))
        m_tabs->renameNode(*node, record->newName);
}

// Every tab takes its own transaction's name: the line edited may belong to a transaction
// other than the current one.
void TfrmTransactionEditor::WMTransactionRenamed(const WindowMessageEvent &)
{
    m_tabs->showTransactionNames();
    showCaption();
}

void TfrmTransactionEditor::WMSetCanvasColor(const WindowMessageEvent &message)
{
    // The colour is kept as well as applied.
    m_canvasColor = static_cast<TColor>(message.wParam());
    ScrollBox1->setCanvasColor(colorFromTColor(m_canvasColor));
}

void TfrmTransactionEditor::WMReadOnlyStatus(const WindowMessageEvent &message)
{
    // Any non-zero wParam shows the read-only notice; zero clears the status bar.
    if (message.wParam() != 0)
        StatusBar1->showMessage(QStringLiteral("Read-Only Area"));
    else
        StatusBar1->clearMessage();
}

void TfrmTransactionEditor::tabSelected(int index)
{
    if (m_tabs->selectionChangesTab(index))
        guardSlot([this] { TabControl1Change(); });
}

void TfrmTransactionEditor::TabControl1Change()
{
    // A connection half drawn is cancelled before the tab changes, so it cannot end on another
    // tab's canvas.
    m_drag->cancelConnection();
    m_tabs->showSelectedTab();
    showCaption();
}

void TfrmTransactionEditor::showCaption()
{
    // With no tab open, the title stays as it was; a transaction named "Orders" gives "Lumivar -
    // Orders".
    if (TTransaction *current = currentTransaction())
        setWindowTitle(QStringLiteral("Lumivar - ") + toQString(current->getName()));
}

void TfrmTransactionEditor::ApplicationEvents1Hint(const QString &longHint)
{
    StatusBar1->showMessage(longHint);
}
