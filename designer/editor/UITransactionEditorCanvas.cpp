// The canvas of the transaction editor: the rubber band and the making of nodes, the node
// panels with their labels, pins and memos, their resizing and closing, and the node cases of
// the rename and change messages.

#include "designer/editor/UITransactionEditor.h"

#include "designer/editor/CanvasPictures.h"
#include "designer/editor/CanvasColor.h"
#include "designer/shell/DesignerMessages.h"
#include "designer/editor/EditorCanvas.h"
#include "designer/editor/FreeName.h"
#include "designer/editor/NodePanel.h"
#include "designer/editor/NodeTemplates.h"
#include "designer/editor/UIObjectToolBar.h"
#include "designer/editor/qevConnection.h"
#include "model/OBJConnection.h"
#include "model/OBJTransaction.h"
#include "model/TransactionLinks.h"
#include "platform/Prompter.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/SlotGuard.h"

#include <QDockWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolButton>

namespace
{

constexpr int NewNodeWidth = 150;
constexpr int NewNodeHeight = 52;
const QColor UnpinnedNoteColor(180, 220, 180);

QString boldCaption(const std::string &text)
{
    return QStringLiteral("<B>") + toQString(text).toHtmlEscaped() + QStringLiteral("</B>");
}

std::optional<NodeKind> toolKind(TfrmObjectToolbar::Tool tool)
{
    switch (tool) {
    case TfrmObjectToolbar::BusinessObject:
        return NodeKind::BusinessObject;
    case TfrmObjectToolbar::Connector:
        return NodeKind::Connector;
    case TfrmObjectToolbar::Transformer:
        return NodeKind::Transformer;
    case TfrmObjectToolbar::Conditional:
        return NodeKind::Conditional;
    case TfrmObjectToolbar::Text:
        return NodeKind::Text;
    default:
        return std::nullopt;
    }
}

// A click without movement gives the smallest panel at the click.
QRect newNodeRect(QPoint start, QPoint end)
{
    return { std::min(start.x(), end.x()), std::min(start.y(), end.y()),
        std::max(std::abs(start.x() - end.x()), NewNodeWidth),
        std::max(std::abs(start.y() - end.y()), NewNodeHeight) };
}

QString conditionText(const TConditionalObject &object)
{
    QStringList lines;
    for (std::size_t i = 0; i < object.getCondition().count(); ++i)
        lines.append(toQString(object.getCondition().string(i)));
    return lines.join(QLatin1Char('\n'));
}

QPlainTextEdit *noteMemo(NodePanel *panel)
{
    return panel->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
}

QToolButton *pinButton(NodePanel *panel)
{
    return panel->findChild<QToolButton *>(QStringLiteral("PinButton"));
}

void setPinPictures(QToolButton *button, bool pinned)
{
    QIcon icon;
    icon.addPixmap(pinPicture(pinned, false), QIcon::Normal);
    icon.addPixmap(pinPicture(pinned, true), QIcon::Active);
    icon.addPixmap(pinPicture(pinned, true), QIcon::Selected);
    button->setIcon(icon);
}

// While a note is pinned its memo hands the focus on to the tab bar.
class FocusHandOver : public QObject
{
public:
    FocusHandOver(QObject *parent, QWidget *target)
        : QObject(parent)
        , m_target(target)
    {
        setObjectName(QStringLiteral("FocusHandOver"));
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && m_target)
            m_target->setFocus();
        return false;
    }

private:
    QPointer<QWidget> m_target;
};

// A new node of kind; a connector or transformer starts as a copy of the first servlet of its
// catalogue, and with an empty catalogue there is a box and no node.
std::unique_ptr<TConnectableObject> newNodeOfKind(NodeKind kind)
{
    switch (kind) {
    case NodeKind::BusinessObject:
        return std::make_unique<TBusinessObject>();
    case NodeKind::Conditional:
        return std::make_unique<TConditionalObject>();
    case NodeKind::Text:
        return std::make_unique<TTextObject>();
    case NodeKind::Connector: {
        if (!ConnectorCollection() || ConnectorCollection()->empty()) {
            prompter().messageBox("There are no more unreferenced connectors left!",
                "Out of connectors", PromptButtons::Ok, PromptIcon::None);
            return nullptr;
        }
        auto node = std::make_unique<TConnector>();
        copyConnectorTemplate(*node, *ConnectorCollection()->begin()->second);
        return node;
    }
    case NodeKind::Transformer:
        break;
    }
    if (!TransformerCollection() || TransformerCollection()->empty()) {
        prompter().messageBox("There are no Transformers!", "Out of Transformers",
            PromptButtons::Ok, PromptIcon::None);
        return nullptr;
    }
    auto node = std::make_unique<TTransformer>();
    copyTransformerTemplate(*node, *TransformerCollection()->begin()->second);
    return node;
}

} // namespace

NodePanel *TfrmTransactionEditor::findObjectPanel(const TConnectableObject &node) const
{
    auto found = m_panels.find(&node);
    return found == m_panels.end() ? nullptr : found->second;
}

void TfrmTransactionEditor::Panel3MouseDown(QMouseEvent *event)
{
    if (palette()->isPressed(TfrmObjectToolbar::Connection)) {
        if (event->button() == Qt::LeftButton)
            startConnectionDrag(event->position().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_start = event->position().toPoint();
    m_dragging = true;
    ScrollBox1->showRubberRect(QRect(m_start, m_start));
}

void TfrmTransactionEditor::Panel3MouseMove(QMouseEvent *event)
{
    QPoint point = event->position().toPoint();
    if (m_connecting) {
        moveConnectionDrag(point, event->buttons());
        return;
    }
    if (m_dragging)
        ScrollBox1->showRubberRect(QRect(m_start, point));
}

void TfrmTransactionEditor::Panel3MouseUp(QMouseEvent *event)
{
    QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (!ScrollBox1->controlAtPos(point)) {
            FormContextPopup();
            PopupMenu1->popup(ScrollBox1->mapToGlobal(point));
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (palette()->isPressed(TfrmObjectToolbar::Connection)) {
        if (m_connecting)
            endConnectionDrag(point);
        return;
    }
    if (m_dragging) {
        ScrollBox1->clearRubber();
        m_dragging = false;
    }
    if (m_start.x() < 0 || m_start.y() < 0)
        return;
    createNodeAt(point);
}

// The node the pressed tool makes, with its panel over the dragged rectangle.
void TfrmTransactionEditor::createNodeAt(QPoint end)
{
    TTransaction *transaction = currentTransaction();
    std::optional<NodeKind> kind = toolKind(palette()->pressedTool());
    if (kind && transaction) {
        QRect rect = newNodeRect(m_start, end);
        TConnectableObject *node = createNode(*kind);
        if (!node)
            return; // an empty catalogue: the tool and the start point stay
        NodePanel *panel = findObjectPanel(*node);
        placePanel(panel, rect.x(), rect.y(), rect.width(), rect.height());
        addNodeChildren(panel, true);
        panel->show();
    }
    sendMessage(palette(), WM_RESETTOOL);
    regenerateScript();
    m_start = QPoint(-1, -1);
}

// Makes the node of kind in the current transaction with its panel, not shown yet; null (and
// a box) when its catalogue is empty, null when the transaction refused it.
TConnectableObject *TfrmTransactionEditor::createNode(NodeKind kind)
{
    std::unique_ptr<TConnectableObject> made = newNodeOfKind(kind);
    if (!made)
        return nullptr;
    made->makeCode();
    made->setName(makeUniqueName(kind));
    TConnectableObject *node = made.get();
    NodePanel *panel = createObjectPanel(*node);
    if (kind == NodeKind::Connector || kind == NodeKind::Transformer)
        panel->setCaption(boldCaption(node->getServletDisplayName()));
    if (!addNode(*currentTransaction(), std::move(made))) {
        // The collection already holds the code and deleted the node: its panel goes too.
        m_panels.erase(node);
        delete panel;
        return nullptr;
    }
    return node;
}

std::string TfrmTransactionEditor::makeUniqueName(NodeKind kind) const
{
    std::vector<std::string> names;
    for (TConnectableObject *node : nodesInDrawingOrder(*currentTransaction())) {
        if (nodeKindOf(*node) == kind)
            names.push_back(node->getName());
    }
    return smallestFreeName(defaultNamePrefix(kind), names, NameCase::IgnoreCase);
}

// A panel's object name is its node's name, or a variant of it when a sibling already bears
// that name, so a name never stops a panel from being made and lines find their ends.
QString TfrmTransactionEditor::uniquePanelName(const std::string &nodeName) const
{
    QString base = toQString(nodeName);
    auto taken = [this](const QString &name) { return ScrollBox1->nameTaken(name); };
    if (!base.isEmpty() && !taken(base))
        return base;
    for (int n = 1;; ++n) {
        QString candidate = base + QLatin1Char('_') + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

NodePanel *TfrmTransactionEditor::createObjectPanel(TConnectableObject &node)
{
    auto *panel = new NodePanel(node, ScrollBox1); // owned by the canvas
    ScrollBox1->nameControl(panel, uniquePanelName(node.getName()));
    RgbColor color = node.getColor();
    panel->setColor(toQColor(color));
    panel->setCaptionColor(toQColor(captionColor(color)));
    panel->setCaption(boldCaption(node.getName()));
    NodeKind kind = nodeKindOf(node).value_or(NodeKind::BusinessObject);
    panel->setIcon(nodeIcon(kind));
    panel->setContextMenuPolicy(Qt::DefaultContextMenu);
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
    connect(panel, &NodePanel::contextMenuRequested, this, [this](NodePanel *p, QPoint at) {
        ObjectPanelContextPopup(p);
        PopupMenu1->popup(at);
    });
    m_panels[&node] = panel;
    return panel;
}

// The panel's place and size reach its node at once (see ObjectPanelMove).
void TfrmTransactionEditor::placePanel(NodePanel *panel, int left, int top, int width, int height)
{
    panel->setGeometry(left, top, width, height);
    panel->storeGeometry();
}

// The label, or the pin and memo, a panel of this kind carries. A panel made for a new node
// and one made when a tab is shown differ in the label's place and its double click.
void TfrmTransactionEditor::addNodeChildren(NodePanel *panel, bool newNode)
{
    TConnectableObject &node = panel->node();
    NodeKind kind = nodeKindOf(node).value_or(NodeKind::Connector);
    if (kind == NodeKind::BusinessObject || kind == NodeKind::Conditional) {
        // A business object takes connector objects dragged from an inspector.
        panel->setAcceptDrops(kind == NodeKind::BusinessObject);
        auto *label = new PanelLabel(panel, newNode); // owned by the panel
        label->setObjectName(QStringLiteral("Label1"));
        int left = newNode ? NodePanel::NewLabelLeft : NodePanel::ShownLabelLeft;
        label->setGeometry(left, NodePanel::ClientTop,
            panel->width() - left - NodePanel::ClientRightMargin,
            panel->height() - NodePanel::ClientHeightMargins);
        if (auto *conditional = dynamic_cast<TConditionalObject *>(&node))
            label->setText(conditionText(*conditional));
        label->show();
        return;
    }
    auto *note = dynamic_cast<TTextObject *>(&node);
    if (!note)
        return;
    auto *pin = new QToolButton(panel); // owned by the panel
    pin->setObjectName(QStringLiteral("PinButton"));
    pin->setGeometry(NodePanel::PinLeft, NodePanel::PinTop, NodePanel::PinSize, NodePanel::PinSize);
    pin->setAutoRaise(true);
    setPinPictures(pin, false);
    connect(pin, &QToolButton::clicked, this,
        [this, panel] { guardSlot([this, panel] { PinButtonClick(panel); }); });
    auto *memo = new QPlainTextEdit(panel); // owned by the panel
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setGeometry(NodePanel::MemoLeft, NodePanel::ClientTop,
        panel->width() - NodePanel::MemoLeft - NodePanel::ClientRightMargin,
        panel->height() - NodePanel::ClientHeightMargins);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList lines;
    for (std::size_t i = 0; i < note->getLines().count(); ++i)
        lines.append(toQString(note->getLines().string(i)));
    if (!newNode)
        memo->setPlainText(lines.join(QLatin1Char('\n')));
    connect(memo, &QPlainTextEdit::textChanged, this,
        [this, panel] { guardSlot([this, panel] { Memo1Change(panel); }); });
    pin->show();
    memo->show();
    if (!newNode && note->getPinned())
        applyPinnedLook(panel);
}

// The pinned look, without moving or sizing the panel: a note shown again keeps its place.
void TfrmTransactionEditor::applyPinnedLook(NodePanel *panel)
{
    QToolButton *pin = pinButton(panel);
    QPlainTextEdit *memo = noteMemo(panel);
    setPinPictures(pin, true);
    panel->setColor(Qt::white);
    panel->setCanSize(false);
    panel->setCanMove(false);
    panel->setCaptionVisible(false);
    panel->setRaisedBevel(false);
    panel->setMinimumHeight(NodePanel::MinimumHeight - NodePanel::ClientHeightMargins);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->move(NodePanel::PinnedMemoLeft, NodePanel::PinnedTop);
    pin->move(pin->x(), NodePanel::PinnedTop);
    memo->installEventFilter(new FocusHandOver(memo, TabControl1));
}

void TfrmTransactionEditor::PinButtonClick(NodePanel *panel)
{
    auto *note = dynamic_cast<TTextObject *>(&panel->node());
    QToolButton *pin = pinButton(panel);
    QPlainTextEdit *memo = noteMemo(panel);
    if (!note || !pin || !memo)
        return;
    if (!note->getPinned()) {
        // The note keeps its client area where it was, without the caption bar and margins.
        panel->setMinimumHeight(NodePanel::MinimumHeight - NodePanel::ClientHeightMargins);
        panel->setGeometry(panel->x(), panel->y() + NodePanel::ClientTop, panel->width(),
            panel->height() - NodePanel::ClientHeightMargins);
        memo->move(NodePanel::PinnedMemoLeft, memo->y());
        applyPinnedLook(panel);
        note->setPinned(true);
        panel->setFocus();
        return;
    }
    setPinPictures(pin, false);
    panel->setColor(UnpinnedNoteColor);
    panel->setCanSize(true);
    panel->setCanMove(true);
    panel->setCaptionVisible(true);
    panel->setRaisedBevel(true);
    panel->setGeometry(panel->x(), panel->y() - NodePanel::ClientTop, panel->width(),
        panel->height() + NodePanel::ClientHeightMargins);
    panel->setMinimumHeight(NodePanel::MinimumHeight);
    memo->setFrameShape(QFrame::StyledPanel);
    memo->setReadOnly(false);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->move(NodePanel::MemoLeft, NodePanel::ClientTop);
    pin->move(pin->x(), pin->y() + NodePanel::ClientTop);
    delete memo->findChild<QObject *>(QStringLiteral("FocusHandOver"));
    note->setPinned(false);
}

void TfrmTransactionEditor::Memo1Change(NodePanel *panel)
{
    auto *note = dynamic_cast<TTextObject *>(&panel->node());
    QPlainTextEdit *memo = noteMemo(panel);
    if (!note || !memo)
        return;
    note->getLines().clear();
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    if (!memo->toPlainText().isEmpty()) {
        for (const QString &line : lines)
            note->getLines().add(toStdString(line));
    }
}

// A panel moved by its caption bar (or placed by the editor) tells its node where it is now,
// so that what is saved is always where the panels are.
void TfrmTransactionEditor::ObjectPanelMove(NodePanel *panel)
{
    if (findObjectPanel(panel->node()) == panel)
        panel->storeGeometry();
}

void TfrmTransactionEditor::ObjectPanelResize(NodePanel *panel)
{
    if (!findObjectPanel(panel->node()))
        return;
    panel->storeGeometry();
    if (QPlainTextEdit *memo = noteMemo(panel)) {
        int height = panel->height()
            - (panel->captionVisible() ? NodePanel::ClientHeightMargins
                                       : NodePanel::PinnedMemoBottomMargin);
        memo->resize(panel->width() - NodePanel::MemoLeft - NodePanel::ClientRightMargin, height);
        Memo1Change(panel);
    }
    if (auto *label = panel->findChild<PanelLabel *>())
        label->resize(panel->width() - NodePanel::NewLabelLeft - NodePanel::ClientRightMargin,
            panel->height() - NodePanel::ClientHeightMargins);
}

// The node goes with every connection pointing at it and the windows showing them; the panel
// is freed once its close button's event is over.
void TfrmTransactionEditor::ObjectPanelClose(NodePanel *panel)
{
    TTransaction *transaction = currentTransaction();
    TConnectableObject &node = panel->node();
    if (!transaction || findObjectPanel(node) != panel)
        return;
    std::vector<HeldConnection> pointing = connectionsPointingTo(*transaction, node);
    for (const HeldConnection &held : pointing)
        Q_EMIT objectGoing(held.connection);
    for (const auto &[code, connection] : node.getConnections())
        Q_EMIT objectGoing(connection.get());
    Q_EMIT objectGoing(&node);
    removeConnections(pointing);
    m_panels.erase(&node);
    panel->hide();
    if (m_selectedObject == &node)
        m_selectedObject = nullptr;
    if (m_sourceNode == &node)
        m_connecting = false;
    removeNode(*transaction, node);
    rebuildConnections();
    regenerateScript();
    postMessage(this, WM_FREEPANEL, 0, QPointer<QObject>(panel));
}

void TfrmTransactionEditor::WMFreePanel(const WindowMessageEvent &message)
{
    if (const auto *panel = message.lParamAs<QPointer<QObject>>())
        delete panel->data();
}

void TfrmTransactionEditor::ObjectPanelDblClick(NodePanel *panel)
{
    m_selectedObject = &panel->node();
    m_selectedPanel = panel;
    openObjectInspector(panel->node());
}

// lParam: the changed object (TPersistentEx*), acted on only while it is still held by an
// open transaction.
void TfrmTransactionEditor::WMObjectChanged(const WindowMessageEvent &message)
{
    TPersistentEx *object = nullptr;
    if (const auto *given = message.lParamAs<TPersistentEx *>())
        object = *given;
    else if (const auto *node = message.lParamAs<TConnectableObject *>())
        object = *node;
    if (!object || !isLiveNode(object))
        return;
    if (dynamic_cast<TConnection *>(object)) {
        rebuildConnections();
    } else if (NodePanel *panel = findObjectPanel(static_cast<TConnectableObject &>(*object))) {
        panel->setCaption(boldCaption(object->getName()));
        auto *conditional = dynamic_cast<TConditionalObject *>(object);
        auto *label = panel->findChild<PanelLabel *>();
        if (conditional && label)
            label->setText(conditionText(*conditional));
    }
    regenerateScript();
}

// Compares addresses only: object may have been freed since the message was posted.
bool TfrmTransactionEditor::isLiveNode(const TPersistentEx *object) const
{
    for (const auto &transaction : m_transactions) {
        for (TConnectableObject *node : nodesInDrawingOrder(*transaction)) {
            if (node == object)
                return true;
            for (const auto &[code, connection] : node->getConnections()) {
                if (connection.get() == object)
                    return true;
            }
        }
    }
    return false;
}

// A node shown on the canvas takes its new name, and so do the connections naming it; the
// caption follows (a servlet shows its display name).
void TfrmTransactionEditor::renameNode(TConnectableObject &node, const std::string &name)
{
    NodePanel *panel = findObjectPanel(node);
    if (!panel)
        return;
    NodeKind kind = nodeKindOf(node).value_or(NodeKind::BusinessObject);
    bool servlet = kind == NodeKind::Connector || kind == NodeKind::Transformer;
    ::renameNode(*currentTransaction(), node, name);
    panel->setCaption(boldCaption(servlet ? node.getServletDisplayName() : name));
}

void TfrmTransactionEditor::ObjectPanelMouseDown(NodePanel *panel, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    TfrmObjectToolbar *tools = palette();
    if (tools->isPressed(TfrmObjectToolbar::Connection)) {
        m_toolSwitched = false;
    } else {
        m_rememberedTool = tools->pressedTool();
        tools->press(TfrmObjectToolbar::Connection);
        tools->btnMouseUp(TfrmObjectToolbar::Connection, event->modifiers());
        m_toolSwitched = true;
    }
    startConnectionDrag(panel->mapTo(ScrollBox1, event->position().toPoint()));
}

void TfrmTransactionEditor::ObjectPanelMouseMove(NodePanel *panel, QMouseEvent *event)
{
    if (m_connecting)
        moveConnectionDrag(panel->mapTo(ScrollBox1, event->position().toPoint()), event->buttons());
}

void TfrmTransactionEditor::ObjectPanelMouseUp(NodePanel *panel, QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_connecting)
        endConnectionDrag(panel->mapTo(ScrollBox1, event->position().toPoint()));
}

void TfrmTransactionEditor::rebuildCanvas()
{
    freeCanvasControls();
    if (TTransaction *current = currentTransaction())
        showNodePanels(*current);
}

// The last control first, so the lines go before the panels they name.
void TfrmTransactionEditor::freeCanvasControls()
{
    m_panels.clear();
    m_connecting = false;
    const QList<QWidget *> controls
        = ScrollBox1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto control = controls.rbegin(); control != controls.rend(); ++control)
        delete *control;
}

void TfrmTransactionEditor::showNodePanels(TTransaction &transaction)
{
    for (TConnectableObject *node : nodesInDrawingOrder(transaction)) {
        NodePanel *panel = createObjectPanel(*node);
        placePanel(panel, node->getLeft(), node->getTop(), node->getWidth(), node->getHeight());
        addNodeChildren(panel, false);
        panel->show();
    }
}
