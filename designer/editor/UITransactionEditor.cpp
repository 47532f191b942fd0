#include "designer/editor/UITransactionEditor.h"

#include "designer/shell/DesignerMessages.h"
#include "designer/shell/DesignerSettings.h"
#include "designer/editor/EditorCanvas.h"
#include "designer/editor/FreeName.h"
#include "designer/editor/NodePanel.h"
#include "designer/inspector/OpenInspectors.h"
#include "designer/shell/TransactionHandover.h"
#include "designer/editor/qevConnection.h"
#include "model/OBJTransaction.h"
#include "model/TransactionLinks.h"
#include "platform/qt/FormStorage.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/NamedWidget.h"
#include "platform/qt/SlotGuard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>

namespace
{

QPointer<TfrmTransactionEditor> &editorInstance()
{
    static QPointer<TfrmTransactionEditor> editor;
    return editor;
}

} // namespace

TfrmTransactionEditor *getTransactionEditor(QWidget *owner)
{
    if (!editorInstance())
        editorInstance()
            = new TfrmTransactionEditor(owner); // owned by owner; frees itself on close
    return editorInstance();
}

TfrmTransactionEditor *existingTransactionEditor()
{
    return editorInstance();
}

TfrmTransactionEditor::TfrmTransactionEditor(QWidget *owner)
    : QMainWindow(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmTransactionEditor"));
    setWindowTitle(QStringLiteral("Transaction Editor"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 520);
    createTabBar();
    createCanvas();
    createScriptDock();
    createStatusBar();
    createPopupMenu1();
    createMessageMap();
    createStorage();
    createInspectorList();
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
    freeCanvasControls();
    m_scriptTransaction = nullptr;
}

void TfrmTransactionEditor::closeObjectWindows()
{
    delete m_scriptViewer.data();
    const QList<QWidget *> windows = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *window : windows) {
        if (window->isWindow() && !qobject_cast<QDockWidget *>(window)
            && !qobject_cast<QMenu *>(window))
            delete window;
    }
}

TTransaction *TfrmTransactionEditor::currentTransaction() const
{
    int index = TabControl1->currentIndex();
    if (index < 0 || index >= transactionCount())
        return nullptr;
    return m_transactions[static_cast<std::size_t>(index)].get();
}

NodePanel *TfrmTransactionEditor::selectedPanel() const
{
    return m_selectedPanel;
}

TqevConnector *TfrmTransactionEditor::clickedLine() const
{
    return m_clickedLine;
}

void TfrmTransactionEditor::createTabBar()
{
    Panel1 = named<QToolBar>(this, "Panel1");
    Panel1->setMovable(false);
    Panel1->setFloatable(false);
    Panel1->toggleViewAction()->setVisible(false);
    Panel3 = named<QWidget>(Panel1, "Panel3");
    Panel3->setFixedWidth(44);
    Panel1->addWidget(Panel3);
    TabControl1 = named<QTabBar>(Panel1, "TabControl1");
    TabControl1->setExpanding(false);
    Panel1->addWidget(TabControl1);
    addToolBar(Qt::TopToolBarArea, Panel1);
    connect(TabControl1, &QTabBar::currentChanged, this, &TfrmTransactionEditor::tabSelected);
}

void TfrmTransactionEditor::createCanvas()
{
    ScrollBox1 = named<EditorCanvas>(this, "ScrollBox1");
    ScrollBox1->setCanvasColor(colorFromTColor(m_canvasColor));
    setCentralWidget(ScrollBox1);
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

void TfrmTransactionEditor::createStatusBar()
{
    StatusBar1 = named<QStatusBar>(this, "StatusBar1");
    setStatusBar(StatusBar1);
}

void TfrmTransactionEditor::createPopupMenu1()
{
    PopupMenu1 = named<QMenu>(this, "PopupMenu1");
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
        "DockScriptViewer", [this] { return std::string(m_dockScriptViewer ? "True" : "False"); },
        [this](const std::string &value) { m_dockScriptViewer = value == "True"; });
}

bool TfrmTransactionEditor::event(QEvent *event)
{
    return m_messages.dispatch(event) || QMainWindow::event(event);
}

// Every status tip of the program (the main window's tool bar included) shows its long hint
// in this window's status bar.
bool TfrmTransactionEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        ApplicationEvents1Hint(static_cast<QStatusTipEvent *>(event)->tip());
    }
    if (filterBusinessObjectDrag(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TfrmTransactionEditor::contextMenuEvent(QContextMenuEvent *event)
{
    FormContextPopup();
    PopupMenu1->popup(event->globalPos());
}

void TfrmTransactionEditor::FormContextPopup()
{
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
    Q_EMIT inspectorRequested(&object);
    showInspectorFor(object);
}

void TfrmTransactionEditor::WMOpenTransaction(const WindowMessageEvent &message)
{
    const auto *handover = message.lParamAs<TransactionHandover>();
    std::unique_ptr<TTransaction> transaction = handover ? handover->take() : nullptr;
    if (!transaction)
        return;
    if (transaction->getCode().empty()) {
        transaction->makeCode();
        std::vector<std::string> taken;
        for (int i = 0; i < TabControl1->count(); ++i)
            taken.push_back(toStdString(TabControl1->tabText(i)));
        transaction->setName(smallestFreeName("BusinessProcess", taken, NameCase::Exact));
    }
    QString name = toQString(transaction->getName());
    m_transactions.push_back(std::move(transaction));
    m_addingTab = true;
    int index = TabControl1->addTab(name);
    TabControl1->setCurrentIndex(index);
    m_addingTab = false;
    TabControl1Change();
    showPalette();
}

void TfrmTransactionEditor::WMRenameObject(const WindowMessageEvent &message)
{
    const auto *record = message.lParamAs<TNAMEINFO>();
    TTransaction *current = currentTransaction();
    if (!record || !current)
        return;
    if (record->object == current) {
        TabControl1->setTabText(TabControl1->currentIndex(), toQString(record->newName));
        current->setName(record->newName);
        return;
    }
    if (auto *node = dynamic_cast<TConnectableObject *>(record->object))
        renameNode(*node, record->newName);
}

// Every tab takes its own transaction's name: the line edited may belong to a transaction
// other than the current one.
void TfrmTransactionEditor::WMTransactionRenamed(const WindowMessageEvent &)
{
    for (int i = 0; i < TabControl1->count(); ++i)
        TabControl1->setTabText(
            i, toQString(m_transactions[static_cast<std::size_t>(i)]->getName()));
    showCaption();
}

void TfrmTransactionEditor::WMSetCanvasColor(const WindowMessageEvent &message)
{
    m_canvasColor = static_cast<TColor>(message.wParam());
    ScrollBox1->setCanvasColor(colorFromTColor(m_canvasColor));
}

void TfrmTransactionEditor::WMReadOnlyStatus(const WindowMessageEvent &message)
{
    if (message.wParam() != 0)
        StatusBar1->showMessage(QStringLiteral("Read-Only Area"));
    else
        StatusBar1->clearMessage();
}

void TfrmTransactionEditor::tabSelected(int index)
{
    if (m_addingTab || index == m_shownTab)
        return;
    guardSlot([this] { TabControl1Change(); });
}

void TfrmTransactionEditor::TabControl1Change()
{
    m_shownTab = TabControl1->currentIndex();
    rebuildCanvas();
    rebuildConnections();
    showCaption();
}

void TfrmTransactionEditor::showCaption()
{
    if (TTransaction *current = currentTransaction())
        setWindowTitle(QStringLiteral("Lumivar - ") + toQString(current->getName()));
}

void TfrmTransactionEditor::ApplicationEvents1Hint(const QString &longHint)
{
    StatusBar1->showMessage(longHint);
}
