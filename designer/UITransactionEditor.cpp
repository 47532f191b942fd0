/*
 * Runs the designer's transaction editor window. Each tab has one transaction in m_transactions,
 * and tab i matches entry i because WMOpenTransaction always appends to both together. Designer
 * window messages reach the WM handlers through event() and the m_messages map. Switching tabs
 * first writes every panel's place back into its node, then rebuilds the canvas from the new
 * current transaction, with m_panels mapping each node to its panel. A function-local QPointer
 * holds the single editor; it goes null once the window deletes itself on close.
 */
#include "designer/UITransactionEditor.h"

#include "designer/DesignerMessages.h"
#include "designer/DesignerSettings.h"
#include "designer/FreeName.h"
#include "designer/NodePanel.h"
#include "designer/TransactionHandover.h"
#include "model/OBJTransaction.h"
#include "platform/qt/FormStorage.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/NamedWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>

namespace
{

// The QPointer goes null when the editor is deleted on close, so the next getTransactionEditor
// call builds a fresh window.
QPointer<TfrmTransactionEditor> &editorInstance()
{
    static QPointer<TfrmTransactionEditor> editor;
    return editor;
}

} // namespace

TfrmTransactionEditor *getTransactionEditor(QWidget *owner)
{
    // owner is used only when a new editor is made; while one exists, the owner passed in is
    // ignored.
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
    // Closing deletes the window, which frees m_transactions and clears editorInstance().
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 520);
    // The application event filter is installed last: it forwards status tips to StatusBar1, which
    // must already exist.
    createTabBar();
    createCanvas();
    createStatusBar();
    createPopupMenu1();
    createMessageMap();
    createStorage();
    qApp->installEventFilter(this);
}

TfrmTransactionEditor::~TfrmTransactionEditor()
{
    // The windows that will point into the transactions (inspectors, statement editors, the
    // script viewer) are to be freed here, before the transactions go with m_transactions.
}

TTransaction *TfrmTransactionEditor::currentTransaction() const
{
    // QTabBar reports -1 when there are no tabs, so the range check returns null in that case.
    int index = TabControl1->currentIndex();
    if (index < 0 || index >= transactionCount())
        return nullptr;
    return m_transactions[static_cast<std::size_t>(index)].get();
}

void TfrmTransactionEditor::createTabBar()
{
    Panel1 = named<QToolBar>(this, "Panel1");
    // Panel1 can't be moved, floated or switched off through its toggle action.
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
    // currentChanged also fires from addTab and setCurrentIndex inside WMOpenTransaction;
    // tabSelected ignores those through m_addingTab.
    connect(TabControl1, &QTabBar::currentChanged, this, &TfrmTransactionEditor::tabSelected);
}

// The canvas's node panels, connector lines and mouse handling come with the canvas; until
// then it is the white area the transaction is drawn on.
void TfrmTransactionEditor::createCanvas()
{
    ScrollBox1 = named<QWidget>(this, "ScrollBox1");
    ScrollBox1->setAutoFillBackground(true);
    QPalette palette = ScrollBox1->palette();
    // m_canvasColor is clWhite until WM_SETCANVASCOLOR changes it.
    palette.setColor(QPalette::Window, colorFromTColor(m_canvasColor));
    ScrollBox1->setPalette(palette);
    setCentralWidget(ScrollBox1);
}

void TfrmTransactionEditor::createStatusBar()
{
    StatusBar1 = named<QStatusBar>(this, "StatusBar1");
    setStatusBar(StatusBar1);
}

// "Properties..." (the inspectors), "Delete Connection" (the lines) and "Generate Command
// Script..." (the script viewer) get their commands with those windows.
void TfrmTransactionEditor::createPopupMenu1()
{
    PopupMenu1 = named<QMenu>(this, "PopupMenu1");
    // DeleteConnection1 and GenerateCommandScript1 start hidden; FormContextPopup sets each item's
    // visibility for each popup.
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
}

// WM_SHOWTOOLBAR, WM_SCRIPTVIEWERCLOSED and WM_SCRIPTLINEEDITED are listed here once the
// palette, the script viewer and the inspectors they act on exist.
void TfrmTransactionEditor::createMessageMap()
{
    // bind wraps a member handler in a lambda that captures this, and m_messages stores it under
    // the message number.
    auto bind = [this](int number,
                    void (TfrmTransactionEditor::*handler)(const WindowMessageEvent &)) {
        m_messages.add(number,
            [this, handler](const WindowMessageEvent &message) { (this->*handler)(message); });
    };
    bind(WM_OPENTRANSACTION, &TfrmTransactionEditor::WMOpenTransaction);
    bind(WM_RENAMEOBJECT, &TfrmTransactionEditor::WMRenameObject);
    bind(WM_TRANSACTIONRENAMED, &TfrmTransactionEditor::WMTransactionRenamed);
    bind(WM_SETCANVASCOLOR, &TfrmTransactionEditor::WMSetCanvasColor);
    bind(WM_READONLYSTATUS, &TfrmTransactionEditor::WMReadOnlyStatus);
}

void TfrmTransactionEditor::createStorage()
{
    FormStorage1 = new FormStorage(this, "TfrmTransactionEditor", designerSettingsLocation());
}

bool TfrmTransactionEditor::event(QEvent *event)
{
    // dispatch is true only for a mapped window message it handled; every other event goes to
    // QMainWindow as usual.
    return m_messages.dispatch(event) || QMainWindow::event(event);
}

// Every status tip of the program (the main window's tool bar included) shows its long hint
// in this window's status bar.
bool TfrmTransactionEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        ApplicationEvents1Hint(static_cast<QStatusTipEvent *>(event)->tip());
    }
    // The status tip is not consumed here; whether it goes on is left to the base class.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmTransactionEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // FormContextPopup runs first so that item visibility and m_selectedObject fit this popup.
    FormContextPopup();
    PopupMenu1->popup(event->globalPos());
}

void TfrmTransactionEditor::FormContextPopup()
{
    // This is null when no tab is open.
    m_selectedObject = currentTransaction();
    DeleteConnection1->setVisible(false);
    GenerateCommandScript1->setVisible(true);
    SetBreakpoint1->setVisible(false);
}

void TfrmTransactionEditor::WMOpenTransaction(const WindowMessageEvent &message)
{
    // take() hands over ownership; a missing handover or an empty result leaves the editor
    // unchanged.
    const auto *handover = message.lParamAs<TransactionHandover>();
    std::unique_ptr<TTransaction> transaction = handover ? handover->take() : nullptr;
    if (!transaction)
        return;
    // An empty code marks a new transaction: it gets a code and a name built by smallestFreeName
    // from "BusinessProcess", which differs from every current tab text under NameCase::Exact.
    if (transaction->getCode().empty()) {
        transaction->makeCode();
        std::vector<std::string> taken;
        for (int i = 0; i < TabControl1->count(); ++i)
            taken.push_back(toStdString(TabControl1->tabText(i)));
        transaction->setName(smallestFreeName("BusinessProcess", taken, NameCase::Exact));
    }
    // The panels of the transaction now shown store their geometry before another tab becomes
    // current; with no tab there is nothing to store.
    if (TabControl1->count() > 0)
        TabControl1Changing();
    QString name = toQString(transaction->getName());
    // The transaction is appended before addTab so that the new tab's index equals its vector
    // index, which lets currentTransaction find it.
    m_transactions.push_back(std::move(transaction));
    // The guard stops tabSelected from rerunning TabControl1Changing on panels of the old tab;
    // TabControl1Change is then called exactly once below.
    m_addingTab = true;
    int index = TabControl1->addTab(name);
    TabControl1->setCurrentIndex(index);
    m_addingTab = false;
    TabControl1Change();
    // The node palette is fetched and docked on the left here once it exists.
}

void TfrmTransactionEditor::WMRenameObject(const WindowMessageEvent &message)
{
    // Only a rename of the current transaction is handled; a rename of any other object, or one
    // with no tab open, is ignored.
    const auto *record = message.lParamAs<TNAMEINFO>();
    TTransaction *current = currentTransaction();
    if (!record || !current || record->object != current)
        return;
    // The tab text and the model name are both updated, so later WMTransactionRenamed passes keep
    // the new name.
    TabControl1->setTabText(TabControl1->currentIndex(), toQString(record->newName));
    current->setName(record->newName);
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
    // wParam carries the TColor; it is kept in m_canvasColor so that canvasColor() reports it.
    m_canvasColor = static_cast<TColor>(message.wParam());
    QPalette palette = ScrollBox1->palette();
    palette.setColor(QPalette::Window, colorFromTColor(m_canvasColor));
    ScrollBox1->setPalette(palette);
}

void TfrmTransactionEditor::WMReadOnlyStatus(const WindowMessageEvent &message)
{
    // A zero wParam clears any message on the status bar, including a hint shown there.
    if (message.wParam() != 0)
        StatusBar1->showMessage(QStringLiteral("Read-Only Area"));
    else
        StatusBar1->clearMessage();
}

void TfrmTransactionEditor::tabSelected(int index)
{
    // Reselecting the tab already on the canvas does nothing, because m_shownTab is only updated
    // in TabControl1Change.
    if (m_addingTab || index == m_shownTab)
        return;
    // The order matters: geometry is stored while m_panels still holds the old tab's panels, and
    // rebuilding first would clear them and lose their positions.
    TabControl1Changing();
    TabControl1Change();
}

void TfrmTransactionEditor::TabControl1Changing()
{
    storeNodeGeometry();
}

void TfrmTransactionEditor::TabControl1Change()
{
    m_shownTab = TabControl1->currentIndex();
    rebuildCanvas();
    showCaption();
}

void TfrmTransactionEditor::showCaption()
{
    // With no tab open, the title keeps its previous text.
    if (TTransaction *current = currentTransaction())
        setWindowTitle(QStringLiteral("Lumivar - ") + toQString(current->getName()));
}

NodePanel *TfrmTransactionEditor::findObjectPanel(const TConnectableObject &node) const
{
    // Panels are keyed by node address, so only nodes shown since the last rebuild are found.
    auto found = m_panels.find(&node);
    return found == m_panels.end() ? nullptr : found->second;
}

// Every panel's place goes back into its node before the canvas shows another tab.
void TfrmTransactionEditor::storeNodeGeometry()
{
    for (const auto &[node, panel] : m_panels)
        panel->storeGeometry();
}

void TfrmTransactionEditor::rebuildCanvas()
{
    // m_panels is cleared before the panels are deleted, so it never holds pointers to freed
    // panels.
    freeCanvasControls();
    if (TTransaction *current = currentTransaction())
        showNodePanels(*current);
}

void TfrmTransactionEditor::freeCanvasControls()
{
    m_panels.clear();
    const QList<QWidget *> controls
        = ScrollBox1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Only the canvas's direct children are deleted, the last made first; their own children go
    // with them.
    for (auto control = controls.rbegin(); control != controls.rend(); ++control)
        delete *control;
}

// Kind by kind, each in code order: the order in which panels have always been stacked.
void TfrmTransactionEditor::showNodePanels(TTransaction &transaction)
{
    // A generic lambda, so one body serves each collection type; every element is a code and node
    // pair.
    auto show = [this](auto &collection) {
        for (const auto &[code, node] : collection) {
            NodePanel *panel = createObjectPanel(*node);
            // The node's stored left, top, width and height place the panel; storeNodeGeometry
            // writes these back before the canvas switches tabs.
            panel->setGeometry(
                node->getLeft(), node->getTop(), node->getWidth(), node->getHeight());
            panel->show();
        }
    };
    show(transaction.getBusinessObjects());
    show(transaction.getConditionalObjects());
    show(transaction.getConnectors());
    show(transaction.getTransformers());
    show(transaction.getTextObjects());
}

NodePanel *TfrmTransactionEditor::createObjectPanel(TConnectableObject &node)
{
    auto *panel = new NodePanel(node, ScrollBox1); // owned by the canvas
    // A node shown a second time would replace its earlier entry in the map.
    m_panels[&node] = panel;
    return panel;
}

void TfrmTransactionEditor::ApplicationEvents1Hint(const QString &longHint)
{
    // With no timeout, the hint stays until another message or a clear replaces it.
    StatusBar1->showMessage(longHint);
}
