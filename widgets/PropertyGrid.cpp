/*
 * Shows properties as a two-column tree of names and values, each row found by a path whose
 * segments are joined by Separator. At most one editor widget exists at a time, placed in the
 * value column of the current row. A change of current row emits itemIndexChanging, commits the
 * old editor's text, drops that editor and opens one for the new row. The event filter turns
 * editor keys, focus loss and tooltips into the grid's signals. The mouse handlers let the split
 * between the columns be dragged. m_generation counts rebuilds, so a handler that clears the rows
 * is noticed.
 */
#include "widgets/PropertyGrid.h"

#include "platform/qt/Latin1Text.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{

// Draws a password editor's hidden characters as the row's own character.
class PasswordCharacterStyle : public QProxyStyle
{
public:
    // One style serves every password editor; makeTextEditor sets the character before attaching
    // it.
    char character = '*';

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returned) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return static_cast<unsigned char>(character);
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Refuses a change that brings in a character the grid's rule refuses, so a paste obeys the
// rule as typing does. Text that held such characters before (read from a file) stays editable.
class CharacterRuleValidator : public QValidator
{
public:
    // Parented to the editor, so the validator is deleted with it.
    CharacterRuleValidator(
        const PropertyGrid &grid, const PropertyItem &row, const QLineEdit &editor)
        : QValidator(const_cast<QLineEdit *>(&editor)), m_grid(grid), m_row(row)
        , m_accepted(editor.text())
    {
        // The editor already holds the changed text while it asks; the last accepted one is
        // kept here.
        connect(&editor, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_accepted = text; });
    }

    State validate(QString &input, int &) const override
    {
        // Only counts are compared: with 2 refused characters already accepted, a deletion leaving
        // 1 passes, and a paste bringing the count to 3 is Invalid.
        return refusedIn(input) > refusedIn(m_accepted) ? Invalid : Acceptable;
    }

private:
    int refusedIn(const QString &text) const
    {
        int refused = 0;
        for (QChar character : text) {
            // Characters above 0xFF are refused without asking the rule; the others reach the rule
            // as one byte.
            refused += character.unicode() > 0xFF
                || !m_grid.acceptsCharacter(m_row, static_cast<char>(character.unicode()));
        }
        return refused;
    }

    const PropertyGrid &m_grid;
    const PropertyItem &m_row;
    QString m_accepted;
};

// Qt's line edit keeps this many pixels free either side of its text.
constexpr int LineEditTextMargin = 2;

// Text with a line break counts as not fitting, as does text wider than room.
bool cutShort(const QFontMetrics &metrics, const QString &text, int room)
{
    return text.contains(u'\n') || metrics.horizontalAdvance(text) > room;
}

// Adds a leading Separator when it is missing, so paths with and without it name the same row.
std::string joinPath(const std::string &path)
{
    return path.starts_with(PropertyGrid::Separator) ? path : PropertyGrid::Separator + path;
}

} // namespace

PropertyItem::PropertyItem(PropertyKind kind, std::string fullPath)
    : m_kind(kind)
    , m_path(std::move(fullPath))
{
    setText(0, toQString(name()));
}

std::string PropertyItem::name() const
{
    // The text after the last separator; with none, npos + 1 wraps to 0 and the whole path is the
    // name.
    return m_path.substr(m_path.rfind(PropertyGrid::Separator) + 1);
}

void PropertyItem::setValue(const std::string &value)
{
    m_value = value;
    showValue();
}

void PropertyItem::setPasswordChar(char passwordChar)
{
    m_passwordChar = passwordChar;
    showValue();
}

void PropertyItem::showValue()
{
    // A password row shows one mask character per byte of its value; a 5-byte value shows 5 masks.
    setText(1,
        m_passwordChar
            ? QString(static_cast<qsizetype>(m_value.size()), QChar::fromLatin1(m_passwordChar))
            : toQString(m_value));
}

void PropertyItem::setPicture(int picture)
{
    m_picture = picture;
    auto *grid = qobject_cast<PropertyGrid *>(treeWidget());
    // A row not yet in a grid, or a picture number outside the list, gets a null pixmap and so no
    // icon.
    const QPixmap pixmap = grid ? grid->imageList().value(picture) : QPixmap();
    setIcon(0, pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

PropertyGrid::PropertyGrid(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    // The values take whatever the names leave: a stretched last column never gets narrower
    // than it was when stretching began.
    header()->setMinimumSectionSize(MinColumnWidth);
    header()->resizeSection(1, MinColumnWidth);
    header()->setStretchLastSection(true);
    header()->resizeSection(0, NameColumnWidth);
    viewport()->setMouseTracking(true); // the cursor shows where the split can be taken
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view never opens editors of its own; openEditor places the only editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(true);
    // Parented to the grid so it is deleted with it, since QWidget::setStyle does not take
    // ownership.
    m_passwordStyle = new PasswordCharacterStyle;
    m_passwordStyle->setParent(this);
    connect(this, &QTreeWidget::currentItemChanged, this, &PropertyGrid::currentRowChanged);
}

PropertyGrid::~PropertyGrid()
{
    // The editor goes before the rows it points into.
    dropEditor();
}

PropertyItem *PropertyGrid::addRow(
    const std::string &path, PropertyKind kind, const std::string &value)
{
    const std::string fullPath = joinPath(path);
    // Rejects a bare separator, an empty path and a path already in use; a nested path needs its
    // parent row added first, or null is returned.
    if (fullPath.size() < 2 || row(fullPath))
        return nullptr;
    const std::size_t cut = fullPath.rfind(Separator);
    PropertyItem *parent = nullptr;
    // A cut at 0 means the leading separator is the only one, so the row is top-level.
    if (cut > 0) {
        parent = row(fullPath.substr(0, cut));
        if (!parent)
            return nullptr;
    }
    auto *item = new PropertyItem(kind, fullPath);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    item->setValue(value);
    return item;
}

PropertyItem *PropertyGrid::row(const std::string &path) const
{
    const std::string fullPath = joinPath(path);
    // A linear walk over every row, so each addRow also walks the whole tree once to find
    // duplicates.
    for (PropertyItem *item : rows()) {
        if (item->path() == fullPath)
            return item;
    }
    return nullptr;
}

void PropertyGrid::setRowValue(PropertyItem &row, const std::string &value)
{
    row.setValue(value);
    // The editor is updated only when it is open on this row and shows other text; a combo without
    // that text is left with no current item.
    if (!m_editor || m_editorRow != &row || editorText() == value)
        return;
    const QString text = toQString(value);
    if (auto *line = qobject_cast<QLineEdit *>(m_editor.data()))
        line->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(m_editor.data()))
        combo->setCurrentIndex(combo->findText(text));
    else if (auto *spin = qobject_cast<QSpinBox *>(m_editor.data()))
        spin->setValue(text.toInt());
}

std::vector<PropertyItem *> PropertyGrid::rows() const
{
    std::vector<PropertyItem *> all;
    // The walk covers collapsed children too; the cast relies on every item being a PropertyItem,
    // as addRow creates them.
    for (QTreeWidgetItemIterator it(const_cast<PropertyGrid *>(this)); *it; ++it)
        all.push_back(static_cast<PropertyItem *>(*it));
    return all;
}

void PropertyGrid::clearRows()
{
    // The editor goes before the items it points into, and the generation bump lets a
    // currentRowChanged in progress see the rebuild.
    dropEditor();
    ++m_generation;
    clear();
}

PropertyItem *PropertyGrid::currentRow() const
{
    return static_cast<PropertyItem *>(currentItem());
}

void PropertyGrid::setCurrentRow(PropertyItem *row)
{
    // Null also clears the selection and drops the editor.
    if (!row) {
        setCurrentItem(nullptr);
        clearSelection();
        dropEditor();
        return;
    }
    setCurrentItem(row);
}

bool PropertyGrid::acceptsCharacter(const PropertyItem &row, char character) const
{
    // With no rule set, every character is accepted.
    return !m_characterRule || m_characterRule(row, character);
}

std::string PropertyGrid::editorText() const
{
    if (auto *line = qobject_cast<QLineEdit *>(m_editor.data()))
        return toStdString(line->text());
    if (auto *combo = qobject_cast<QComboBox *>(m_editor.data()))
        return toStdString(combo->currentText());
    if (auto *spin = qobject_cast<QSpinBox *>(m_editor.data()))
        return std::to_string(spin->value());
    // With no editor widget of a known kind, the row's stored value is returned.
    return m_editorRow ? m_editorRow->value() : std::string();
}

void PropertyGrid::commitEditor()
{
    // Complex rows are never written back from the editor: their value changes only through
    // complexEdit handlers.
    if (m_editor && m_editorRow && m_editorRow->kind() != PropertyKind::Complex)
        m_editorRow->setValue(editorText());
}

// The viewport and the editors are coloured one by one: under a style sheet (the designer
// has one for its hints) they keep palettes of their own and do not follow the grid's.
void PropertyGrid::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    paintBackground(*this);
    paintBackground(*viewport());
    if (m_editor)
        paintBackground(*m_editor);
}

void PropertyGrid::paintBackground(QWidget &widget) const
{
    // An invalid (unset) colour leaves every palette alone.
    if (!m_backgroundColor.isValid())
        return;
    QPalette palette = widget.palette();
    for (QPalette::ColorRole role : { QPalette::Base, QPalette::AlternateBase, QPalette::Window })
        palette.setColor(role, m_backgroundColor);
    widget.setPalette(palette);
    // A line edit drawn under a style sheet fills its panel from the sheet, not its palette.
    if (qobject_cast<QLineEdit *>(&widget))
        widget.setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; }").arg(m_backgroundColor.name()));
}

void PropertyGrid::discardEditor()
{
    // Drops without committing, then clears the current row; that second step finds no editor left
    // to drop.
    dropEditor();
    setCurrentRow(nullptr);
}

void PropertyGrid::setImageList(const QList<QPixmap> &pictures)
{
    m_imageList = pictures;
    // Pictures are applied again so every icon follows the new list.
    for (PropertyItem *item : rows())
        item->setPicture(item->picture());
}

void PropertyGrid::currentRowChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // Choosing the row that already has the editor changes nothing.
    if (current == previous && m_editor && m_editorRow == current)
        return;
    const unsigned generation = m_generation;
    // Only an editor that belongs to the row being left is announced and committed.
    if (m_editor && m_editorRow && m_editorRow == previous) {
        Q_EMIT itemIndexChanging(m_editorRow, static_cast<PropertyItem *>(current));
        // A handler may have rebuilt the rows; then neither row exists any more.
        if (generation != m_generation)
            return;
        commitEditor();
    }
    dropEditor();
    if (current)
        openEditor(static_cast<PropertyItem *>(current));
}

void PropertyGrid::openEditor(PropertyItem *row)
{
    QWidget *editor = makeEditor(*row);
    m_editor = editor;
    m_editorRow = row;
    m_editorKeys = {};
    m_editorLeft = false;
    // The tree takes the editor over; removeItemWidget in dropEditor deletes it.
    setItemWidget(row, 1, editor);
    editor->ensurePolished();
    paintBackground(*editor);
    // Focus moves to the editor only when the grid already has it, so choosing a row from code
    // does not take focus.
    if (hasFocus())
        editor->setFocus();
    Q_EMIT editorCreated(row, editor);
}

void PropertyGrid::dropEditor()
{
    // The fields are cleared first, so a call that comes back in while the widget is removed sees
    // no editor; the filter and connections go too, so its last events reach nothing here.
    if (!m_editor)
        return;
    QWidget *editor = m_editor;
    m_editor = nullptr;
    PropertyItem *row = m_editorRow;
    m_editorRow = nullptr;
    editor->removeEventFilter(this);
    editor->disconnect(this);
    // When the row is gone from this tree the tree can no longer remove the widget, so it is
    // deleted later instead.
    if (row && row->treeWidget() == this)
        removeItemWidget(row, 1);
    else
        editor->deleteLater();
}

QWidget *PropertyGrid::makeEditor(PropertyItem &row)
{
    switch (row.kind()) {
    case PropertyKind::String:
        return makeTextEditor(row);
    case PropertyKind::Combo: {
        auto *combo = new QComboBox;
        for (const std::string &choice : row.choices())
            combo->addItem(toQString(choice));
        combo->setCurrentIndex(combo->findText(toQString(row.value())));
        connect(combo, &QComboBox::activated, this, [this, combo, &row](int) {
            // An activation from a combo that is no longer the open editor emits nothing.
            if (m_editor == combo)
                Q_EMIT comboChanged(&row, toStdString(combo->currentText()));
        });
        combo->installEventFilter(this);
        return combo;
    }
    case PropertyKind::Integer: {
        auto *spin = new QSpinBox;
        spin->setRange(INT_MIN, INT_MAX);
        // Text that is not a number reads as 0.
        spin->setValue(toQString(row.value()).toInt());
        spin->installEventFilter(this);
        return spin;
    }
    case PropertyKind::Complex:
        break;
    }
    return makeComplexEditor(row);
}

QWidget *PropertyGrid::makeTextEditor(PropertyItem &row)
{
    auto *line = new QLineEdit;
    line->setFrame(false);
    line->setText(toQString(row.value()));
    // A limit of 0 or less keeps the line edit's own limit.
    if (row.maxLength() > 0)
        line->setMaxLength(row.maxLength());
    if (row.passwordChar()) {
        static_cast<PasswordCharacterStyle *>(m_passwordStyle)->character = row.passwordChar();
        line->setStyle(m_passwordStyle);
        line->setEchoMode(QLineEdit::Password);
    }
    line->setValidator(new CharacterRuleValidator(*this, row, *line));
    line->installEventFilter(this);
    return line;
}

QWidget *PropertyGrid::makeComplexEditor(PropertyItem &row)
{
    auto *frame = new QWidget;
    // Covers the row's own text, which would show through beside the label.
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Base);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *text = new QLabel(toQString(row.value()), frame);
    text->setTextFormat(Qt::PlainText);
    // Its ToolTip events reach eventFilter, where showEditorTip accepts children of the editor.
    text->installEventFilter(this); // for its tooltip
    auto *button = new QToolButton(frame);
    button->setObjectName(QStringLiteral("complexButton"));
    button->setText(QStringLiteral("..."));
    layout->addWidget(text, 1);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, frame, &row] {
        // A click from a frame that is no longer the open editor emits nothing.
        if (m_editor == frame)
            Q_EMIT complexEdit(&row);
    });
    return frame;
}

bool PropertyGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Tooltips are checked first, for the editor and its children alike.
    if (event->type() == QEvent::ToolTip
        && showEditorTip(watched, static_cast<const QHelpEvent &>(*event)))
        return true;
    if (watched != m_editor || !m_editorRow)
        return QTreeWidget::eventFilter(watched, event);
    // m_editorKeys, reset in openEditor, is asked about every editor event before the switch; only
    // a release it reports as its own is forwarded.
    const bool ownRelease = m_editorKeys.ownRelease(*event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterKeyPress(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        if (ownRelease)
            Q_EMIT editorKeyRelease(m_editorRow, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::FocusIn:
        m_editorLeft = false;
        break;
    case QEvent::FocusOut: {
        // Leaving for another window is not leaving the editor; moving within this one is.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // m_exiting blocks a second editorExit while a handler moves focus, and m_editorLeft
        // allows one editorExit per leave until focus comes back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_exiting
            && !m_editorLeft) {
            m_editorLeft = true;
            m_exiting = true;
            Q_EMIT editorExit(m_editorRow);
            m_exiting = false;
        }
        break;
    }
    default:
        break;
    }
    return QTreeWidget::eventFilter(watched, event);
}

bool PropertyGrid::filterKeyPress(QKeyEvent *event)
{
    auto *line = qobject_cast<QLineEdit *>(m_editor.data());
    const QString text = event->text();
    // Only a line edit and one typed character up to 0xFF go to handlers; anything else is the
    // editor's own.
    if (!line || text.size() != 1 || text[0].unicode() > 0xFF)
        return false;
    const char typed = static_cast<char>(text[0].unicode());
    // Shortcuts (Ctrl+A, Ctrl+C, ...) and control keys type nothing: they stay the editor's own,
    // so selecting and copying work in every row whatever the rule says of their text.
    const bool control = static_cast<unsigned char>(typed) < 0x20 || typed == 0x7F;
    // Backspace is the one control key handlers see.
    if ((control && typed != '\b') || event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    char key = typed;
    QPointer<QLineEdit> guard(line);
    Q_EMIT editorKeyPress(m_editorRow, key);
    // A handler may set key to 0 to swallow it, or delete the editor; either way the press is
    // eaten.
    if (!guard || key == 0)
        return true;
    // A replaced key is inserted instead of the typed one: a handler turning 'a' into 'A' puts 'A'
    // in the text.
    if (key != typed) {
        line->insert(QString(QChar::fromLatin1(key)));
        return true;
    }
    return false;
}

int PropertyGrid::splitPosition() const
{
    return header()->sectionSize(0);
}

bool PropertyGrid::onSplit(const QPoint &viewportPos) const
{
    // The split is within SplitGrip pixels either side of the value column's left edge.
    return std::abs(viewportPos.x() - header()->sectionViewportPosition(1)) <= SplitGrip;
}

void PropertyGrid::moveSplit(int x)
{
    // Both columns keep at least MinColumnWidth: for a 300-pixel viewport and a minimum of 40, x =
    // 290 sets the name column to 260.
    const int widest = viewport()->width() - MinColumnWidth;
    header()->resizeSection(0, std::max(MinColumnWidth, std::min(x, widest)));
}

// A press on the split takes it: the row under it is neither chosen nor expanded.
void PropertyGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onSplit(event->position().toPoint())) {
        m_draggingSplit = true;
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void PropertyGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // While dragging, every move resizes the columns and the base view never sees it.
    if (m_draggingSplit) {
        moveSplit(at.x());
        event->accept();
        return;
    }
    if (onSplit(at))
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
    QTreeWidget::mouseMoveEvent(event);
}

void PropertyGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the left button ends a drag, matching the press that began it.
    if (m_draggingSplit && event->button() == Qt::LeftButton) {
        m_draggingSplit = false;
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void PropertyGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on the split is swallowed, so it neither expands nor chooses the row under
    // it.
    if (onSplit(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

bool PropertyGrid::viewportEvent(QEvent *event)
{
    // Viewport tooltips are always handled here, even when the tip is only hidden.
    if (event->type() == QEvent::ToolTip) {
        showCellTip(static_cast<const QHelpEvent &>(*event));
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

// The cell's text as drawn (a password row's characters, never its value), when the cell is
// too narrow for it: the grid draws what does not fit cut short with "...".
void PropertyGrid::showCellTip(const QHelpEvent &event)
{
    const QModelIndex index = indexAt(event.pos());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // The delegate's preferred width is compared with the cell's width; only a cell narrower than
    // its text gets the tip.
    if (index.isValid()
        && itemDelegateForIndex(index)->sizeHint(option, index).width() > option.rect.width())
        QToolTip::showText(event.globalPos(), index.data().toString(), viewport(), option.rect);
    else
        QToolTip::hideText();
}

// The open editor's text when it does not fit: a line edit's (never a password's) or the text
// beside a complex row's button.
bool PropertyGrid::showEditorTip(QObject *watched, const QHelpEvent &event)
{
    // Only the editor and its direct children are handled; other tooltips go on to the base
    // filter.
    if (!m_editor || (watched != m_editor && watched->parent() != m_editor))
        return false;
    QString text;
    int room = 0;
    if (auto *line = qobject_cast<QLineEdit *>(watched)) {
        if (line->echoMode() != QLineEdit::Normal)
            return false;
        text = line->text();
        // room is the contents width less Qt's 2-pixel text margin on each side.
        room = line->contentsRect().width() - 2 * LineEditTextMargin;
    } else if (auto *label = qobject_cast<QLabel *>(watched)) {
        text = label->text();
        room = label->contentsRect().width();
    } else {
        return false;
    }
    auto *widget = static_cast<QWidget *>(watched);
    if (cutShort(widget->fontMetrics(), text, room))
        QToolTip::showText(event.globalPos(), text, widget);
    else
        QToolTip::hideText();
    // The event counts as handled whether the tip was shown or hidden.
    return true;
}
