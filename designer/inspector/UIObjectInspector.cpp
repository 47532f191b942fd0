/*
 * The inspector window for one node: a pair of tabbed property grids for run-time and design-time
 * rows, plus a status bar. refreshProperties rebuilds the rows by node kind and runs on
 * WM_REFRESHINSPECTOR, which the window posts to itself after a servlet choice or a configuration
 * send. For a transformer it first fetches configuration values from the server. Edits flow back
 * into the model: a name row sends WM_RENAMEOBJECT to the owner, field values go into
 * business-object fields, a connector's changed configuration value is exchanged with the server
 * and may rebuild the node, and a combo choice copies a catalogue entry into the node. Steps that
 * pump the event loop check a QPointer to the window afterwards.
 */
#include "designer/inspector/UIObjectInspector.h"

#include "designer/common/DesignerMessages.h"
#include "designer/inspector/InspectorConfigExchange.h"
#include "designer/inspector/InspectorDragStart.h"
#include "designer/inspector/InspectorRows.h"
#include "designer/common/ServletDescriptionReader.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTransaction.h"
#include "model/OBJTransformer.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "model/SocketMsg.h"
#include "platform/Prompter.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/PropertyGrid.h"

#include <QCloseEvent>
#include <QDrag>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cctype>
#include <cstring>

namespace
{

// Checked after toupper, so lowercase letters pass too.
const char *const NameCharacters = ":./ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_";
// Compared with the Manhattan length of the mouse's move in filterGridMouse.
constexpr int DragDistance = 5; // pixels the mouse moves before a drag begins

// Pending events can include this window's close and deletion, so every caller keeps a QPointer to
// itself and stops when it reads null.
void pumpWindowMessages()
{
    QCoreApplication::processEvents();
}

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

// Keeps a widget from drawing while its rows are rebuilt; drawing comes back however the
// rebuild ends.
class DrawingLock
{
public:
    // m_widget is a QPointer, so the destructor skips a widget deleted during the rebuild.
    explicit DrawingLock(QWidget *widget)
        : m_widget(widget)
    {
        widget->setUpdatesEnabled(false);
    }
    ~DrawingLock()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(true);
    }
    DrawingLock(const DrawingLock &) = delete;
    DrawingLock &operator=(const DrawingLock &) = delete;

private:
    QPointer<QWidget> m_widget;
};

// Draws a 14×14 transparent icon: a 9×9 square or circle inset by 2.5 pixels, outlined 1 pixel in
// the fill darkened by 160, and filled white when hollow.
QPixmap rowPicture(const QColor &fill, bool hollow, bool round)
{
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fill.darker(160), 1));
    painter.setBrush(hollow ? QBrush(Qt::white) : QBrush(fill));
    const QRectF area(2.5, 2.5, 9, 9);
    if (round)
        painter.drawEllipse(area);
    else
        painter.drawRect(area);
    return picture;
}

// The first catalogue entry in code order showing that display name, or null.
template <class Catalogue>
auto entryByDisplayName(const Catalogue *catalogue, const std::string &displayName)
    -> decltype(catalogue->begin()->second.get())
{
    // A null catalogue gives null. Entries are visited in the catalogue's iteration order, and the
    // pointer returned stays owned by the catalogue.
    if (catalogue)
        for (const auto &[code, entry] : *catalogue)
            if (entry->getServletDisplayName() == displayName)
                return entry.get();
    return nullptr;
}

} // namespace

// The grid and pages must exist before the message map and the grid connections. A node that is
// not connectable gets the caption "Inspecting " with no name. No rows are built here;
// refreshProperties builds them.
TfrmObjectInspector::TfrmObjectInspector(
    QWidget *owner, TPersistentEx *object, InspectorServices services)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_owner(owner)
    , m_inspectedObject(object)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("frmObjectInspector"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Inspector"));
    resize(314, 415);
    createPictures();
    createPages();
    createRegularExpression();
    createMessageMap();
    connectGridEvents();
    auto *node = dynamic_cast<TConnectableObject *>(object);
    showCaption(node ? node->getServletDisplayName() : std::string());
    // The keyboard starts in the rows, not on the page tabs.
    rmInspector1->setFocus();
}

// The grid goes after this window's own part is gone: while QWidget frees the children, an
// open cell editor still loses the focus and asks the character rule, and the grid may still
// signal. Nothing of the grid may call back into the inspector by then.
TfrmObjectInspector::~TfrmObjectInspector()
{
    // Each step closes one route back into this window: the character rule, the grid's signals to
    // it, and the viewport's event filter.
    rmInspector1->setCharacterRule({});
    rmInspector1->disconnect(this);
    rmInspector1->viewport()->removeEventFilter(this);
}

void TfrmObjectInspector::createPictures()
{
    // The order fixes each picture's index: filled green square, hollow green square, blue square,
    // then orange circle.
    ImageList1 = { rowPicture(QColor(0, 160, 0), false, false),
        rowPicture(QColor(0, 160, 0), true, false), rowPicture(QColor(40, 90, 220), false, false),
        rowPicture(QColor(230, 140, 20), false, true) };
}

void TfrmObjectInspector::createPages()
{
    // Panel1 is an 11-pixel strip above the tabs, and the tabs take the stretch. Each sheet gets a
    // margin-free layout holding one grid. Only the run-time grid is given the pictures.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(11);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Run-Time Properties"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Design-Time Properties"));
    rmInspector1 = new PropertyGrid(TabSheet1);
    rmInspector1->setObjectName(QStringLiteral("rmInspector1"));
    rmInspector1->setImageList(ImageList1);
    rmInspector2 = new PropertyGrid(TabSheet2);
    rmInspector2->setObjectName(QStringLiteral("rmInspector2"));
    for (QWidget *sheet : { TabSheet1, TabSheet2 }) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    TabSheet1->layout()->addWidget(rmInspector1);
    TabSheet2->layout()->addWidget(rmInspector2);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(StatusBar1);
}

// The window carries the component with these settings; nothing in the inspector uses it.
void TfrmObjectInspector::createRegularExpression()
{
    using Custom = RegexComponent::RegularExpressionCustom;
    RegularExpression1 = new RegexComponent::RegularExpression(this);
    RegularExpression1->setObjectName(QStringLiteral("RegularExpression1"));
    RegularExpression1->SetMatches(Custom::MatchSet(Custom::MatchDefault));
    RegularExpression1->SetOptions(Custom::OptionSet(Custom::EscapeInCharacterSets)
        | Custom::CharacterClasses | Custom::Intervals | Custom::BackReferences
        | Custom::NoLocaleSpecificCollation | Custom::Normal);
}

// Both messages are dispatched from event() before QWidget sees them.
void TfrmObjectInspector::createMessageMap()
{
    m_messages.add(WM_REFRESHINSPECTOR,
        [this](const WindowMessageEvent &message) { WMRefreshInspector(message); });
    m_messages.add(WM_REFRESHFIELDVALUES,
        [this](const WindowMessageEvent &message) { WMRefreshFieldValues(message); });
}

void TfrmObjectInspector::connectGridEvents()
{
    // The viewport accepts drops and is filtered here for presses, moves and drags. Two of the
    // lambdas drop a signal argument that their handlers do not use.
    rmInspector1->viewport()->setAcceptDrops(true);
    rmInspector1->viewport()->installEventFilter(this);
    rmInspector1->setCharacterRule([this](const PropertyItem &row, char character) {
        return acceptsCharacter(row, character);
    });
    connect(rmInspector1, &PropertyGrid::editorCreated, this,
        &TfrmObjectInspector::rmInspector1EditorCreated);
    connect(rmInspector1, &PropertyGrid::editorKeyPress, this,
        &TfrmObjectInspector::rmInspector1EditorKeyPress);
    connect(rmInspector1, &PropertyGrid::editorKeyRelease, this,
        [this](PropertyItem *row, QKeyEvent *) { rmInspector1EditorKeyUp(row); });
    connect(rmInspector1, &PropertyGrid::editorExit, this,
        &TfrmObjectInspector::rmInspector1EditorExit);
    connect(rmInspector1, &PropertyGrid::itemIndexChanging, this,
        [this](PropertyItem *from, PropertyItem *) { rmInspector1ItemIndexChanging(from); });
    connect(rmInspector1, &PropertyGrid::complexEdit, this,
        &TfrmObjectInspector::rmInspector1ComplexEdit);
    connect(
        rmInspector1, &PropertyGrid::comboChanged, this, &TfrmObjectInspector::ComboEditorChange);
}

// dispatch is true when a mapped message was handled; any other event goes to QWidget.
bool TfrmObjectInspector::event(QEvent *event)
{
    return m_messages.dispatch(event) || QWidget::event(event);
}

// The owner is told synchronously, while the window still exists; WA_DeleteOnClose deletes it
// after the close.
void TfrmObjectInspector::closeEvent(QCloseEvent *event)
{
    sendMessage(m_owner, WM_INSPECTORCLOSED, 0, QPointer<QObject>(this));
    event->accept();
}

// Only the run-time grid takes the colour.
void TfrmObjectInspector::setGridColor(const QColor &color)
{
    rmInspector1->setBackgroundColor(color);
}

void TfrmObjectInspector::showCaption(const std::string &servletName)
{
    setWindowTitle(QStringLiteral("Inspecting ") + toQString(servletName));
}

void TfrmObjectInspector::refreshProperties()
{
    // The QPointer is taken before pumping, because the pump can delete the window. If the
    // transformer path finds the window gone, the design-time rows and m_mousePressEnabled are
    // left alone, and the lock still restores drawing. Drag presses are turned back on only after
    // a full rebuild, reversing sendConfiguration and afterServletChange.
    QPointer<TfrmObjectInspector> self(this);
    // The rows come back from the node: an editor open now has nothing to send, and running
    // its exit would clear the status bar that shows the last configuration's reply.
    rmInspector1->discardEditor();
    pumpWindowMessages();
    if (!self)
        return;
    {
        DrawingLock lock(rmInspector1);
        rmInspector1->clearRows();
        if (!addRuntimeRows())
            return;
    }
    addDesignTimeRows(*rmInspector2, dynamic_cast<TConnectableObject *>(m_inspectedObject));
    m_mousePressEnabled = true;
}

// A node that is not connectable gets no run-time rows. Every connectable node gets the
// Connections row first. Connectors and transformers get their own rows, and all other nodes get
// name rows. The result is false only when the window went away during the transformer exchange.
bool TfrmObjectInspector::addRuntimeRows()
{
    auto *node = dynamic_cast<TConnectableObject *>(m_inspectedObject);
    if (!node)
        return true;
    rmInspector1->addRow("Connections", PropertyKind::Complex, "<Connections>");
    if (auto *connector = dynamic_cast<TConnector *>(node)) {
        addConnectorRows(*rmInspector1, *connector);
        return true;
    }
    if (auto *transformer = dynamic_cast<TTransformer *>(node))
        return addTransformerRows(*transformer);
    addNameRows(*rmInspector1, *node);
    return true;
}

// The transformer's configuration values come from the server; the rows wait for them.
bool TfrmObjectInspector::addTransformerRows(TTransformer &transformer)
{
    // The pump runs before the grid is touched, and exchangeConfiguration pumps again while it
    // waits, so self is checked after each. message carries the request out and the reply back.
    QPointer<TfrmObjectInspector> self(this);
    pumpWindowMessages();
    if (!self)
        return false;
    addTransformerChoiceRow(*rmInspector1, transformer);
    SocketMsg message = getConfigValuesRequest(transformer);
    exchangeConfiguration(m_services.socket, message, pumpWindowMessages);
    if (!self)
        return false;
    // A failed exchange leaves the request's own keys, which name no configuration value.
    addConfigurationRows(*rmInspector1, transformer.getParams(), &message);
    addMethodRows(*rmInspector1, transformer);
    return true;
}

// The grid reports the key and combo events of its editors itself (connectGridEvents); the
// drag events of a text editor come here, to be handled as the grid's own.
void TfrmObjectInspector::rmInspector1EditorCreated(PropertyItem *, QWidget *editor)
{
    // Only line-edit editors are filtered; other editor kinds keep the grid's own drag handling.
    if (auto *text = qobject_cast<QLineEdit *>(editor)) {
        text->setAcceptDrops(true);
        text->installEventFilter(this);
    }
}

// Object names take letters, digits and ":./_" only; a business object's values never take
// a double quote, which would break the script's quoting. Pasted text obeys the same rule.
bool TfrmObjectInspector::acceptsCharacter(const PropertyItem &row, char character) const
{
    // Any row whose path contains "Object Name" takes the name rule, and backspace always passes
    // it. For example, 'a' becomes 'A' and is accepted, while '-' is refused. Zero must be refused
    // explicitly because strchr would match the string's terminator. The quote rule holds for
    // every row of a business object.
    if (contains(row.path(), "Object Name") && character != '\b') {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
        if (upper == 0 || !std::strchr(NameCharacters, upper))
            return false;
    }
    return !(character == '"' && dynamic_cast<TBusinessObject *>(m_inspectedObject));
}

// Setting the key to 0 is how a refused character goes back to the grid.
void TfrmObjectInspector::rmInspector1EditorKeyPress(PropertyItem *row, char &key)
{
    if (row && !acceptsCharacter(*row, key))
        key = 0;
}

// The editor is committed first so that row->value() holds the typed text, and a rename goes out
// on every key release. For a business object both branches run; a name row's path "^Object Name"
// has no second '^', so takeFieldValue returns without change.
void TfrmObjectInspector::rmInspector1EditorKeyUp(PropertyItem *row)
{
    if (!row)
        return;
    if (contains(row->path(), "Object Name")) {
        rmInspector1->commitEditor();
        sendMessage(m_owner, WM_RENAMEOBJECT, 0, TNAMEINFO { m_inspectedObject, row->value() });
    }
    if (dynamic_cast<TBusinessObject *>(m_inspectedObject))
        takeFieldValue(*row);
}

// For the path "^Fields^qty", find('^', 1) gives 7 and the field name is "qty", the same path form
// WMRefreshFieldValues looks up. The row's picture follows whether the value is empty. Then the
// owner recolours bindings, and the script is regenerated when that service is set.
void TfrmObjectInspector::takeFieldValue(PropertyItem &row)
{
    rmInspector1->commitEditor();
    auto &businessObject = static_cast<TBusinessObject &>(*m_inspectedObject);
    // The field's name is what follows the path's second "^".
    const std::size_t second = row.path().find('^', 1);
    if (second == std::string::npos)
        return;
    TBusinessObjectField *field
        = businessObject.getFields().findByName(row.path().substr(second + 1));
    if (!field)
        return;
    field->setValue(row.value());
    row.setPicture(row.value().empty() ? FieldWithoutValue : FieldWithValue);
    sendMessage(m_owner, WM_RECOLORBINDINGS);
    if (m_services.regenerateScript)
        m_services.regenerateScript();
}

// Only rows whose userBool is set are sent as configuration. Comparing the values before and after
// the commit skips a send when nothing changed. The path's leading character is dropped to give
// the configuration name.
void TfrmObjectInspector::rmInspector1EditorExit(PropertyItem *row)
{
    if (!row || !row->userBool())
        return;
    StatusBar1->clearMessage();
    const std::string before = row->value();
    rmInspector1->commitEditor();
    if (row->value() == before)
        return;
    auto *connector = dynamic_cast<TConnector *>(m_inspectedObject);
    if (!connector)
        return;
    sendConfiguration(*connector, row->path().substr(1));
}

// The replaced value is kept so it can be put back. If the reply rebuilds the node, its parameters
// and connector objects are cleared and read again from the reply; otherwise the old value
// returns. The status bar shows the reply's sysResultString, or "Unable to reach server" when
// there was none and no rebuild. The refresh is posted, so it runs after this handler returns.
void TfrmObjectInspector::sendConfiguration(TConnector &connector, const std::string &name)
{
    const PropertyItem *row = rmInspector1->row(name);
    TServletParamCollection &params = connector.getParams();
    const std::optional<ReplacedConfigurationValue> replaced
        = replaceConfigurationValue(params, name, row ? row->value() : std::string());
    SocketMsg message = tmpServletConfRequest(connector);
    QPointer<TfrmObjectInspector> self(this);
    const bool completed = exchangeConfiguration(m_services.socket, message, pumpWindowMessages);
    if (!self)
        return;
    if (message.contains("sysResultString"))
        StatusBar1->showMessage(toQString(message.value("sysResultString")));
    if (replyRebuildsNode(completed, message)) {
        params.clear();
        connector.getConnectorObjects().clear();
        readConnectorSpec(message, connector, pumpWindowMessages);
        if (!self)
            return;
    } else {
        // Only a complete answer rebuilds the node; otherwise it stays as it was.
        if (replaced)
            restoreConfigurationValue(params, *replaced);
        if (!message.contains("sysResultString"))
            StatusBar1->showMessage(QStringLiteral("Unable to reach server"));
    }
    m_mousePressEnabled = false;
    sendMessage(m_owner, WM_RENAMEOBJECT, 0, TNAMEINFO { &connector, connector.getName() });
    postMessage(this, WM_REFRESHINSPECTOR);
}

// An editor already left (the click that moves the selection takes the focus first) has
// had its exit: a second run would clear the reply the first one showed.
void TfrmObjectInspector::rmInspector1ItemIndexChanging(PropertyItem *from)
{
    // The exit runs here only for an editor still open and not yet left, before the selection
    // moves.
    if (rmInspector1->editor() && !rmInspector1->editorLeft())
        rmInspector1EditorExit(from);
}

void TfrmObjectInspector::rmInspector1ComplexEdit(PropertyItem *row)
{
    // Only a "Statement Code" row of a conditional node opens the statement editor, and only when
    // that service is set.
    if (!row || !contains(row->path(), "Statement Code"))
        return;
    auto *conditional = dynamic_cast<TConditionalObject *>(m_inspectedObject);
    if (conditional && m_services.openStatementEditor)
        m_services.openStatementEditor(*conditional);
}

void TfrmObjectInspector::ComboEditorChange(PropertyItem *row, const std::string &choice)
{
    // The choice is committed to the row before the node changes.
    if (!row)
        return;
    if (contains(row->path(), "Connector")) {
        rmInspector1->commitEditor();
        if (auto *connector = dynamic_cast<TConnector *>(m_inspectedObject))
            chooseConnector(*connector, choice);
    } else if (contains(row->path(), "Transformer")) {
        // The modal box runs its own event loop, in which the window may close, so self is checked
        // before anything else.
        QPointer<TfrmObjectInspector> self(this);
        prompter().messageBox("Transformer", "MESSAGE");
        if (!self)
            return;
        rmInspector1->commitEditor();
        if (auto *transformer = dynamic_cast<TTransformer *>(m_inspectedObject))
            chooseTransformer(*transformer, choice);
    }
}

// The node takes the entry's servlet, objects and parameters but keeps its own code: the
// transaction holds it under that code.
void TfrmObjectInspector::chooseConnector(TConnector &node, const std::string &choice)
{
    // Each connector object is copied with its code as both code and name, and its fields and
    // methods are copied by their map keys. The old objects and parameters are cleared first, so
    // nothing of the previous servlet remains.
    const TConnector *entry = entryByDisplayName(ConnectorCollection(), choice);
    if (!entry)
        return;
    node.setServletHostName(entry->getServletHostName());
    node.setServletTypeName(entry->getServletTypeName());
    node.setServletDisplayName(entry->getServletDisplayName());
    node.getConnectorObjects().clear();
    node.getParams().clear();
    showCaption(node.getServletDisplayName());
    for (const auto &[code, object] : entry->getConnectorObjects()) {
        auto copy = std::make_unique<TConnectorObject>(&node, object->getCode(), object->getCode());
        for (const auto &[fieldCode, field] : object->getFields())
            copy->getFields().add(std::make_unique<TConnectorObjectField>(fieldCode, fieldCode));
        for (const auto &[methodCode, method] : object->getMethods())
            copy->getMethods().add(std::make_unique<TServletMethod>(methodCode, methodCode));
        node.getConnectorObjects().add(std::move(copy));
    }
    for (const auto &[code, param] : entry->getParams())
        node.getParams().add(std::make_unique<TServletParam>(param->getCode(), param->getName()));
    afterServletChange(node.getName());
}

// As for connectors, and the node takes the entry's host, methods and parameters too, so it
// never claims one servlet's type with another's host and methods.
void TfrmObjectInspector::chooseTransformer(TTransformer &node, const std::string &choice)
{
    // Unlike a connector, the node also takes the entry's name, so the rename message carries the
    // entry's name.
    const TTransformer *entry = entryByDisplayName(TransformerCollection(), choice);
    if (!entry)
        return;
    node.setName(entry->getName());
    node.setServletHostName(entry->getServletHostName());
    node.setServletTypeName(entry->getServletTypeName());
    node.setServletDisplayName(entry->getServletDisplayName());
    node.getMethods().clear();
    for (const auto &[code, method] : entry->getMethods())
        node.getMethods().add(
            std::make_unique<TServletMethod>(method->getCode(), method->getName()));
    node.getParams().clear();
    for (const auto &[code, param] : entry->getParams())
        node.getParams().add(std::make_unique<TServletParam>(param->getCode(), param->getName()));
    afterServletChange(node.getName());
}

void TfrmObjectInspector::afterServletChange(const std::string &name)
{
    // Drag presses stay off until the posted refresh rebuilds the rows and turns them back on.
    m_mousePressEnabled = false;
    sendMessage(m_owner, WM_RENAMEOBJECT, 0, TNAMEINFO { m_inspectedObject, name });
    postMessage(this, WM_REFRESHINSPECTOR);
}

void TfrmObjectInspector::WMRefreshInspector(const WindowMessageEvent &)
{
    refreshProperties();
}

void TfrmObjectInspector::WMRefreshFieldValues(const WindowMessageEvent &)
{
    // A business object's rows are found as "^Fields^" plus each field's name; a field without a
    // row is skipped. A transaction updates its name row and the caption. Other nodes change
    // nothing.
    if (auto *businessObject = dynamic_cast<TBusinessObject *>(m_inspectedObject)) {
        for (const auto &[code, field] : businessObject->getFields()) {
            if (PropertyItem *row = rmInspector1->row("^Fields^" + field->getName())) {
                rmInspector1->setRowValue(*row, field->getValue());
                row->setPicture(field->getValue().empty() ? FieldWithoutValue : FieldWithValue);
            }
        }
        sendMessage(m_owner, WM_RECOLORBINDINGS);
    } else if (auto *transaction = dynamic_cast<TTransaction *>(m_inspectedObject)) {
        if (PropertyItem *row = rmInspector1->row("^Object Name"))
            rmInspector1->setRowValue(*row, transaction->getName());
        showCaption(transaction->getName());
    }
}

bool TfrmObjectInspector::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse handling comes first, and a swallowed move ends here. Then the drag filter runs for
    // the grid (false) or for the current text editor (true). A line edit that is no longer the
    // grid's editor falls through.
    if (watched == rmInspector1->viewport()) {
        if (filterGridMouse(event))
            return true;
        return filterDrag(false, rmInspector1->viewport(), event)
            || QWidget::eventFilter(watched, event);
    }
    if (auto *editor = qobject_cast<QLineEdit *>(watched);
        editor && editor == rmInspector1->editor())
        return filterDrag(true, editor, event) || QWidget::eventFilter(watched, event);
    return QWidget::eventFilter(watched, event);
}

// A press in the name column arms a drag, which starts once the mouse has moved far enough.
bool TfrmObjectInspector::filterGridMouse(QEvent *event)
{
    // A press is armed only for a left button while drags are enabled, on a connector or business
    // object, left of the split and not on it. The press still returns false so the grid selects
    // the row. Pressing at (10,10) and moving to (13,12) gives a Manhattan length of 5, which
    // starts the drag and swallows that move. A release disarms.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        const bool draggable = dynamic_cast<TConnector *>(m_inspectedObject)
            || dynamic_cast<TBusinessObject *>(m_inspectedObject);
        m_pressPoint.reset();
        const QPoint at = press->position().toPoint();
        if (press->button() == Qt::LeftButton && m_mousePressEnabled && draggable
            && at.x() < rmInspector1->splitPosition() && !rmInspector1->onSplit(at))
            m_pressPoint = at;
        return false;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (m_pressPoint && (move->buttons() & Qt::LeftButton)
            && (move->position().toPoint() - *m_pressPoint).manhattanLength() >= DragDistance) {
            m_pressPoint.reset();
            startDrag();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_pressPoint.reset();
        return false;
    default:
        return false;
    }
}

void TfrmObjectInspector::startDrag()
{
    // The payload comes from the grid's current row, which is the row the press selected because
    // the press was passed through. Without a payload no drag starts. exec runs until the drag
    // ends.
    std::optional<DragObject> payload = rmInspector1StartDrag();
    if (!payload)
        return;
    auto *drag = new QDrag(this); // deleted by Qt when the drag ends
    drag->setMimeData(new DragObjectMimeData(std::move(*payload)));
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
}

std::optional<DragObject> TfrmObjectInspector::rmInspector1StartDrag() const
{
    PropertyItem *row = rmInspector1->currentRow();
    return row ? dragObjectOfRow(m_inspectedObject, *row) : std::nullopt;
}
