/*
 * Builds and runs the conditional-statement window. A statement-type group of two rich-text radio
 * buttons switches a stacked widget between an If/Then/Else page of three code editors and a
 * Try/Catch page. The constructor copies the node's condition, true and false lists into saved
 * copies and into the editors. Key releases in an editor write that editor's lines into the node,
 * OK writes all three, and Cancel puts back the saved copies; each queues an ObjectChangedRelay
 * that tells the owner later. Two registries of QPointers, to open editors and pending relays, let
 * closeStatementEditorsFor close the editors of a deleted node and drop its queued notifications.
 */
#include "designer/inspector/TfrmStatementEditor.h"

#include "designer/common/DesignerMessages.h"
#include "designer/inspector/DragObjects.h"
#include "model/OBJConditionalObject.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/NamedWidget.h"
#include "platform/qt/WindowMessage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace
{

// The constructor fixes the dialog at this size, so it cannot be resized.
constexpr int ClientWidth = 440;
constexpr int ClientHeight = 346;

// The captions of the statement types: keywords bold blue, placeholders italic, in Times.
const char *const IfThenElseCaption
    = "<span style=\"font-family:'Times New Roman'\"><b style=\"color:#0000ff\">If</b> "
      "<i>condition-statement</i> <b style=\"color:#0000ff\">Then</b> <i>statement-if-true</i> "
      "<b style=\"color:#0000ff\">Else</b> <i>statement-if-false</i></span>";
const char *const TryCatchCaption
    = "<span style=\"font-family:'Times New Roman'\"><b style=\"color:#0000ff\">Try</b> "
      "<i>try-statement</i> <b style=\"color:#0000ff\">Catch</b> <i>catch-statement</i></span>";

// Carries one WM_OBJECTCHANGED to the owner once the handler that made it has returned. It
// belongs to the owner, so it outlives a statement editor that closes right after posting;
// deleting it (when its node is deleted) drops the message.
class ObjectChangedRelay : public QObject
{
public:
    // The queued call has this relay as its context, so if the relay is deleted before the event
    // loop reaches the call, Qt drops the call and nothing is sent.
    ObjectChangedRelay(QWidget *owner, TConditionalObject *node)
        : QObject(owner)
        , m_owner(owner)
        , m_node(node)
    {
        QMetaObject::invokeMethod(
            this, [this] { deliver(); }, Qt::QueuedConnection);
    }
    const TConditionalObject *node() const { return m_node; }

private:
    // Sends the message to the owner with wParam 1 and the node as a TPersistentEx, then schedules
    // its own deletion; its QPointer in pendingRelays then reads null and dropGone prunes it.
    void deliver()
    {
        sendMessage(m_owner, WM_OBJECTCHANGED, 1, static_cast<TPersistentEx *>(m_node));
        deleteLater();
    }

    QPointer<QWidget> m_owner;
    TConditionalObject *m_node; // not owned
};

// A function-local static, built on first use. It holds QPointers, so a relay deleted by deliver
// or by its owner reads as null instead of dangling.
std::vector<QPointer<ObjectChangedRelay>> &pendingRelays()
{
    static std::vector<QPointer<ObjectChangedRelay>> relays;
    return relays;
}

// Editors use WA_DeleteOnClose, so an entry here turns null once its editor is closed and deleted.
std::vector<QPointer<TfrmStatementEditor>> &openEditors()
{
    static std::vector<QPointer<TfrmStatementEditor>> editors;
    return editors;
}

// Erase-remove of null entries: the rest keep their order, and nothing is removed when none has
// gone.
template <typename Item> void dropGone(std::vector<QPointer<Item>> &items)
{
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto &item) { return !item; }),
        items.end());
}

QLabel *newLabel(QWidget *parent, const char *text)
{
    return new QLabel(QLatin1String(text), parent);
}

// A radio button whose caption is rich text: the label beside it clicks it.
QRadioButton *htmlRadioButton(
    QWidget *parent, QLayout *layout, const char *name, const char *caption, QObject *filter)
{
    // The label gets the dialog's event filter so that eventFilter sees a release on it and clicks
    // its buddy. The cast assumes the caller passes a QVBoxLayout.
    auto *row = new QHBoxLayout;
    auto *button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    auto *label = new QLabel(QLatin1String(caption), parent);
    label->setTextFormat(Qt::RichText);
    label->setBuddy(button);
    label->installEventFilter(filter);
    row->addWidget(button);
    row->addWidget(label, 1);
    static_cast<QVBoxLayout *>(layout)->addLayout(row);
    return button;
}

// Only the text of each line is carried over; the other two CodeLine members are null and 0.
void setEditorLines(CodeEditor &editor, const TStringList &lines)
{
    std::vector<CodeLine> code;
    for (const TStringList::Line &line : lines)
        code.push_back({ toQString(line.text), nullptr, 0 });
    editor.setLines(code);
}

} // namespace

// An empty document still has one block. The isEmpty check makes an editor without text give no
// line rather than one empty line, so an empty list survives a round trip. Text "a\nb" gives two
// lines, "a" and "b".
TStringList editorLines(const CodeEditor &editor)
{
    TStringList lines;
    if (editor.document()->isEmpty())
        return lines;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        lines.add(toStdString(block.text()));
    return lines;
}

// Relays go first: deleting one before it delivers drops its queued WM_OBJECTCHANGED. Both loops
// walk copies of the registries, so a registry that changes during the deletions or closes cannot
// break the iteration.
void closeStatementEditorsFor(const TConditionalObject *node)
{
    dropGone(pendingRelays());
    for (const QPointer<ObjectChangedRelay> &relay : std::vector(pendingRelays())) {
        if (relay && relay->node() == node)
            delete relay.data();
    }
    dropGone(openEditors());
    for (const QPointer<TfrmStatementEditor> &editor : std::vector(openEditors())) {
        if (editor && editor->m_conditionalObject == node)
            editor->nodeDeleted();
    }
}

// The dialog's layout must exist before createButtons, which appends its row through layout(). The
// editor registers itself only after fillEditors, and dropGone first prunes entries of editors
// already deleted.
TfrmStatementEditor::TfrmStatementEditor(QWidget *owner, TConditionalObject *object)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_conditionalObject(object)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmStatementEditor"));
    setWindowTitle(QStringLiteral("Conditional Statement"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ClientWidth, ClientHeight);
    auto *layout = new QVBoxLayout(this);
    createStatementType();
    createNotebook();
    layout->addWidget(GroupBox1);
    layout->addWidget(Notebook1, 1);
    createButtons();
    fillEditors();
    dropGone(openEditors());
    openEditors().push_back(this);
}

TfrmStatementEditor::~TfrmStatementEditor() = default;

// HTMLRadioButton2 is tag 0 and If/Then/Else, which matches page 0 because createNotebook adds
// that page first. Checking it matches the stacked widget's initial page.
void TfrmStatementEditor::createStatementType()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Statement Type"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *layout = new QVBoxLayout(GroupBox1);
    HTMLRadioButton2
        = htmlRadioButton(GroupBox1, layout, "HTMLRadioButton2", IfThenElseCaption, this);
    HTMLRadioButton1
        = htmlRadioButton(GroupBox1, layout, "HTMLRadioButton1", TryCatchCaption, this);
    HTMLRadioButton2->setChecked(true);
    connect(HTMLRadioButton2, &QRadioButton::clicked, this, [this] { rbtnStatementTypeClick(0); });
    connect(HTMLRadioButton1, &QRadioButton::clicked, this, [this] { rbtnStatementTypeClick(1); });
}

void TfrmStatementEditor::createNotebook()
{
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Notebook1->addWidget(createIfThenElsePage());
    Notebook1->addWidget(createTryCatchPage());
}

// The condition editor is one line high: the font's line height plus 12 pixels. The filter on all
// three editors feeds eventFilter's key-release tracking. The condition takes field drops; the
// true and false editors take method drops.
QWidget *TfrmStatementEditor::createIfThenElsePage()
{
    auto *page = new QWidget(Notebook1);
    page->setObjectName(QStringLiteral("IfThenElse"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    memIfStatement = named<CodeEditor>(page, "memIfStatement");
    memIfStatement->setSingleLine(true);
    memIfStatement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memIfStatement->setFixedHeight(memIfStatement->fontMetrics().height() + 12);
    memTrueStatement = named<CodeEditor>(page, "memTrueStatement");
    memFalseStatement = named<CodeEditor>(page, "memFalseStatement");
    layout->addWidget(newLabel(page, "condition-statement:"));
    layout->addWidget(memIfStatement);
    layout->addWidget(newLabel(page, "statement-if-true"));
    layout->addWidget(memTrueStatement, 1);
    layout->addWidget(newLabel(page, "statement-if-false"));
    layout->addWidget(memFalseStatement, 1);
    for (CodeEditor *editor : { memIfStatement, memTrueStatement, memFalseStatement })
        editor->installEventFilter(this);
    memIfStatement->setDropHandler(
        [this](const QMimeData &data, bool perform) { return memIfStatementDrop(data, perform); });
    for (CodeEditor *editor : { memTrueStatement, memFalseStatement }) {
        editor->setDropHandler([this, editor](const QMimeData &data, bool perform) {
            return memTrueStatementDrop(editor, data, perform);
        });
    }
    return page;
}

// No event filter or drop handler is attached to these two editors, so key releases here write
// nothing into the node.
QWidget *TfrmStatementEditor::createTryCatchPage()
{
    auto *page = new QWidget(Notebook1);
    page->setObjectName(QStringLiteral("TryCatch"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    DCMemo1 = named<CodeEditor>(page, "DCMemo1");
    DCMemo2 = named<CodeEditor>(page, "DCMemo2");
    layout->addWidget(newLabel(page, "try-statement:"));
    layout->addWidget(DCMemo1, 1);
    layout->addWidget(newLabel(page, "catch-statement:"));
    layout->addWidget(DCMemo2, 1);
    return page;
}

// Auto-default is turned off, so Enter typed in a code editor does not press a button.
void TfrmStatementEditor::createButtons()
{
    auto *row = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Code Editor..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    Button3 = new QPushButton(QStringLiteral("Cancel"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton *button : { Button1, btnOK, Button3 })
        button->setAutoDefault(false);
    row->addWidget(Button1);
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(Button3);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, &TfrmStatementEditor::btnOKClick);
    connect(Button3, &QPushButton::clicked, this, &TfrmStatementEditor::Button3Click);
}

// With no node, nothing is filled and the saved lists stay empty. The copies taken here are what
// Cancel restores.
void TfrmStatementEditor::fillEditors()
{
    if (!m_conditionalObject)
        return;
    savedCondition = m_conditionalObject->getCondition();
    savedTrueStatements = m_conditionalObject->getTrueStatements();
    savedFalseStatements = m_conditionalObject->getFalseStatements();
    setEditorLines(*memIfStatement, savedCondition);
    setEditorLines(*memTrueStatement, savedTrueStatements);
    setEditorLines(*memFalseStatement, savedFalseStatements);
}

// Index i pairs each statement editor with its own PressedKeys. The event is still passed on to
// QDialog, so the editors receive every key.
bool TfrmStatementEditor::eventFilter(QObject *watched, QEvent *event)
{
    CodeEditor *const statementEditors[] = { memIfStatement, memTrueStatement, memFalseStatement };
    for (int i = 0; i < 3; ++i) {
        // The release of the Enter that closed a box (the script's boxes come with every
        // change) lands here; taken as an edit, it would bring the boxes back without end.
        if (watched == statementEditors[i] && m_pressedKeys[i].ownRelease(*event))
            memStatementKeyUp(statementEditors[i]);
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // A click on a statement type's caption chooses that type.
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            if (auto *button = qobject_cast<QRadioButton *>(label->buddy()))
                button->click();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The tag is the page index: 0 for If/Then/Else, 1 for Try/Catch.
void TfrmStatementEditor::rbtnStatementTypeClick(int tag)
{
    Notebook1->setCurrentIndex(tag);
}

// Any editor other than the first two maps to the false statements; callers pass only the three
// statement editors. Returns null once the node was deleted.
TStringList *TfrmStatementEditor::listOf(CodeEditor *editor) const
{
    if (!m_conditionalObject)
        return nullptr;
    if (editor == memIfStatement)
        return &m_conditionalObject->getCondition();
    if (editor == memTrueStatement)
        return &m_conditionalObject->getTrueStatements();
    return &m_conditionalObject->getFalseStatements();
}

// The whole list is replaced by the editor's current lines, and each release that reaches here
// queues its own relay.
void TfrmStatementEditor::memStatementKeyUp(CodeEditor *editor)
{
    TStringList *list = listOf(editor);
    if (!list)
        return;
    *list = editorLines(*editor);
    postObjectChanged();
}

// All three lists are written whether or not they changed. close() then deletes the dialog, but
// the relay belongs to the owner, so it still delivers.
void TfrmStatementEditor::btnOKClick()
{
    if (m_conditionalObject) {
        m_conditionalObject->getCondition() = editorLines(*memIfStatement);
        m_conditionalObject->getTrueStatements() = editorLines(*memTrueStatement);
        m_conditionalObject->getFalseStatements() = editorLines(*memFalseStatement);
        postObjectChanged();
    }
    close();
}

// Restores the snapshot taken in fillEditors, even when no key edited the node, and still notifies
// the owner.
void TfrmStatementEditor::Button3Click()
{
    if (m_conditionalObject) {
        m_conditionalObject->getCondition() = savedCondition;
        m_conditionalObject->getTrueStatements() = savedTrueStatements;
        m_conditionalObject->getFalseStatements() = savedFalseStatements;
        postObjectChanged();
    }
    close();
}

// The relay's parent is the owner; the registry holds only a QPointer to it.
void TfrmStatementEditor::postObjectChanged()
{
    dropGone(pendingRelays());
    pendingRelays().push_back(new ObjectChangedRelay(m_owner, m_conditionalObject));
}

// The node is nulled first, so listOf, OK and Cancel all treat it as gone and write nothing into
// it.
void TfrmStatementEditor::nodeDeleted()
{
    m_conditionalObject = nullptr;
    close();
}

// A connector-object field drops its reference, a business-object field its name: appended
// to the first line, or as "if" and the text when there is no line yet.
CodeEditor::DropVerdict TfrmStatementEditor::memIfStatementDrop(const QMimeData &data, bool perform)
{
    // Data that is not an inspector drag gets NotHandled, leaving it to the editor's default.
    // Other inspector drags are Refused. With perform false only the verdict is wanted. With field
    // qty: an empty editor gets "if qty", a first line "if a" becomes "if a qty", and an empty
    // first line gets "qty".
    std::optional<DragObject> drag = dragObjectOf(&data);
    if (!drag)
        return CodeEditor::DropVerdict::NotHandled;
    std::string text;
    if (auto *field = std::get_if<TConnectorObjectFieldDragObject>(&*drag))
        text = referenceText(*field);
    else if (auto *field = std::get_if<TBusinessObjectFieldDragObject>(&*drag))
        text = field->fieldName;
    else
        return CodeEditor::DropVerdict::Refused;
    if (perform) {
        QTextCursor cursor(memIfStatement->document());
        if (memIfStatement->document()->isEmpty()) {
            cursor.insertText(QStringLiteral("if ") + toQString(text));
        } else {
            cursor.movePosition(QTextCursor::EndOfBlock);
            bool blank = cursor.block().text().isEmpty();
            cursor.insertText((blank ? QString() : QStringLiteral(" ")) + toQString(text));
        }
    }
    return CodeEditor::DropVerdict::Accepted;
}

CodeEditor::DropVerdict TfrmStatementEditor::memTrueStatementDrop(
    CodeEditor *editor, const QMimeData &data, bool perform)
{
    // A method becomes "run_method" plus its reference, on a new line at the end. An editor
    // holding "x" gets "x\nrun_method …"; an empty editor gets no leading newline.
    std::optional<DragObject> drag = dragObjectOf(&data);
    if (!drag)
        return CodeEditor::DropVerdict::NotHandled;
    auto *method = std::get_if<TServletMethodDragObject>(&*drag);
    if (!method)
        return CodeEditor::DropVerdict::Refused;
    if (perform) {
        QTextCursor cursor(editor->document());
        cursor.movePosition(QTextCursor::End);
        QString line = QStringLiteral("run_method ") + toQString(referenceText(*method));
        cursor.insertText(editor->document()->isEmpty() ? line : QStringLiteral("\n") + line);
    }
    return CodeEditor::DropVerdict::Accepted;
}
