/*
 * Extends the plain text editor with data per line (a node, a count of fixed leading columns and a
 * sorted list of marks), kept as block user data and filled by setLines or setLineBinding. Every
 * path that changes text (keys, input method, paste, drops, cut, delete, replace) first builds the
 * affected range and asks canReplace, which hands it to fixedColumnsAllow with bindingOf as the
 * way to look up lines; a refusal emits editRefused. Font and tab width come from the shared code
 * editor options and are taken again whenever those change. A gutter to the left of the viewport
 * shows a dot for each line that has marks and reports clicks.
 */
#include "widgets/CodeEditor.h"

#include "widgets/CodeEditorDialogs.h"
#include "widgets/CodeEditorGutter.h"
#include "widgets/CodeEditorLayout.h"
#include "widgets/CodeEditorOptions.h"
#include "widgets/ScriptHighlighter.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>

namespace
{

// Pixel width of the gutter, used both for the viewport margin and to size the mark dots.
constexpr int GutterWidth = 20;

// What a line carries besides its text. Lines without node, fixed columns or marks have no
// data at all, so a long script of plain lines costs nothing extra.
class CodeLineData : public QTextBlockUserData
{
public:
    TObject *node = nullptr; // not owned
    int fixedColumns = 0;
    std::vector<int> marks; // ascending
};

// Gives null for a line that carries no data; every caller checks for that.
CodeLineData *dataOf(const QTextBlock &block)
{
    return static_cast<CodeLineData *>(block.userData());
}

// A QTextBlock is a handle, so taking it by value still attaches the data to the document's block.
CodeLineData *ensureData(QTextBlock block)
{
    if (!block.userData())
        block.setUserData(new CodeLineData); // owned by the block
    return dataOf(block);
}

// Unicode paragraph and line separators count too, since QTextCursor::selectedText reports line
// breaks as the paragraph separator.
bool holdsLineBreak(const QString &text)
{
    for (QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            return true;
    }
    return false;
}

bool isEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Marks cycle through three colours, so mark 4 is drawn like mark 1.
QColor markColor(int mark)
{
    static const QColor colors[] = { QColor(192, 0, 0), QColor(0, 128, 0), QColor(0, 0, 192) };
    return colors[static_cast<std::size_t>(mark) % std::size(colors)];
}

} // namespace

CodeEditor::CodeEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *text = new QTextDocument(this);
    text->setDocumentLayout(new CodeEditorLayout(text)); // owned by the document
    setDocument(text);
    // The highlighter attaches to the new document, so it colours whatever text setDocument brings
    // in.
    new ScriptHighlighter(text); // owned by the document
    m_gutter = new CodeEditorGutter(this);
    // Takes the current options once, then again on every change of the shared options.
    takeOptions();
    connect(&codeEditorOptions(), &CodeEditorOptions::changed, this, &CodeEditor::takeOptions);
    // Keeps the gutter in step when the text scrolls or parts of it repaint.
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::updateGutter);
    connect(document(), &QTextDocument::contentsChange, this, &CodeEditor::documentChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::updateFixedArea);
}

CodeEditor::~CodeEditor() = default;

void CodeEditor::takeOptions()
{
    const CodeEditorSettings &settings = codeEditorOptions().settings();
    setFont(settings.font);
    document()->setDefaultFont(settings.font);
    // A tab spans tabWidth spaces of the chosen font: width 4 with a 7.5 pixel space gives 30
    // pixels.
    setTabStopDistance(settings.tabWidth * QFontMetricsF(settings.font).horizontalAdvance(u' '));
    placeGutter();
}

void CodeEditor::setLines(const std::vector<CodeLine> &lines)
{
    // Each part of a text that holds line breaks becomes a line of its own with the same
    // node: the document keeps no line breaks inside a line.
    struct Binding {
        TObject *node;
        int fixedColumns;
    };
    // One binding per line of the document, in order, so the second loop can walk blocks and
    // bindings side by side.
    std::vector<Binding> bindings;
    bindings.reserve(lines.size());
    QString text;
    for (const CodeLine &line : lines) {
        QString part = line.text;
        if (holdsLineBreak(part)) {
            // "\r\n" is replaced first so it yields one break; replacing lone "\r" first would
            // turn it into two.
            part.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            part.replace(u'\r', u'\n');
        }
        if (!bindings.empty())
            text += u'\n';
        text += part;
        bindings.push_back({ line.node, line.fixedColumns });
        // A text "a\nb\nc" adds three bindings, all with the same node and fixed columns.
        for (qsizetype i = part.indexOf(u'\n'); i >= 0; i = part.indexOf(u'\n', i + 1))
            bindings.push_back({ line.node, line.fixedColumns });
    }
    // Stops documentChanged from reporting every loaded line as edited.
    m_loading = true;
    setPlainText(text);
    QTextBlock block = document()->begin();
    for (const Binding &binding : bindings) {
        if (!block.isValid())
            break;
        // Plain lines are left without data.
        if (binding.node || binding.fixedColumns > 0) {
            CodeLineData *data = ensureData(block);
            data->node = binding.node;
            data->fixedColumns = binding.fixedColumns;
        }
        block = block.next();
    }
    m_loading = false;
    // The caret may now be inside, or outside, a fixed area.
    updateFixedArea();
}

QStringList CodeEditor::lineTexts() const
{
    QStringList texts;
    texts.reserve(lineCount());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        texts.append(block.text());
    return texts;
}

int CodeEditor::lineCount() const
{
    return document()->blockCount();
}

// A line number out of range finds an invalid block, which has no data, so the result is null.
TObject *CodeEditor::lineNode(int line) const
{
    CodeLineData *data = dataOf(document()->findBlockByNumber(line));
    return data ? data->node : nullptr;
}

int CodeEditor::fixedColumns(int line) const
{
    CodeLineData *data = dataOf(document()->findBlockByNumber(line));
    return data ? data->fixedColumns : 0;
}

void CodeEditor::setLineBinding(int line, TObject *node, int fixedColumns)
{
    QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    CodeLineData *data = ensureData(block);
    data->node = node;
    data->fixedColumns = fixedColumns;
    updateFixedArea();
}

// QTextBlock::length counts the line's trailing separator, so "abc" gives a length of 3. A line
// counts as bound if it has a node or any fixed columns.
LineBinding CodeEditor::bindingOf(int line) const
{
    QTextBlock block = document()->findBlockByNumber(line);
    CodeLineData *data = dataOf(block);
    LineBinding binding;
    binding.length = block.isValid() ? block.length() - 1 : 0;
    if (data) {
        binding.bound = data->node || data->fixedColumns > 0;
        binding.fixedColumns = data->fixedColumns;
    }
    return binding;
}

bool CodeEditor::hasMark(int line, int mark) const
{
    CodeLineData *data = dataOf(document()->findBlockByNumber(line));
    // The marks are kept sorted, so a binary search is enough.
    return data && std::binary_search(data->marks.begin(), data->marks.end(), mark);
}

int CodeEditor::firstMark(int line) const
{
    CodeLineData *data = dataOf(document()->findBlockByNumber(line));
    return data && !data->marks.empty() ? data->marks.front() : -1;
}

void CodeEditor::setMark(int line, int mark, bool on)
{
    QTextBlock block = document()->findBlockByNumber(line);
    // Leaving when the mark is already in the wanted state keeps marks unique and means erase
    // below always finds its mark.
    if (!block.isValid() || hasMark(line, mark) == on)
        return;
    std::vector<int> &marks = ensureData(block)->marks;
    // Inserting at the lower bound keeps the list ascending: adding 2 to {1, 4} gives {1, 2, 4}.
    if (on)
        marks.insert(std::lower_bound(marks.begin(), marks.end(), mark), mark);
    else
        marks.erase(std::find(marks.begin(), marks.end(), mark));
    m_gutter->update();
}

int CodeEditor::caretLine() const
{
    return textCursor().blockNumber();
}

int CodeEditor::caretColumn() const
{
    return textCursor().positionInBlock();
}

// Emits only when the state flips. With 6 fixed columns, caret column 3 is inside the area and
// column 6 is not.
void CodeEditor::updateFixedArea()
{
    bool inFixedArea = caretColumn() < fixedColumns(caretLine());
    if (inFixedArea == m_caretInFixedArea)
        return;
    m_caretInFixedArea = inFixedArea;
    Q_EMIT fixedAreaChanged(inFixedArea);
}

// Turns the cursor's selection into first and last line and column; with no selection both ends
// are the caret.
bool CodeEditor::canReplace(const QTextCursor &range, const QString &text) const
{
    QTextBlock first = document()->findBlock(range.selectionStart());
    QTextBlock last = document()->findBlock(range.selectionEnd());
    LineEdit edit;
    edit.firstLine = first.blockNumber();
    edit.firstColumn = range.selectionStart() - first.position();
    edit.lastLine = last.blockNumber();
    edit.lastColumn = range.selectionEnd() - last.position();
    edit.insertsLineBreak = holdsLineBreak(text);
    return fixedColumnsAllow(edit, [this](int line) { return bindingOf(line); });
}

// Returns false so a caller can refuse and report failure in one statement.
bool CodeEditor::refuse()
{
    Q_EMIT editRefused();
    return false;
}

void CodeEditor::documentChanged(int position, int, int charsAdded)
{
    if (m_loading)
        return;
    QTextBlock block = document()->findBlock(position);
    int last = document()->findBlock(position + charsAdded).blockNumber();
    for (; block.isValid() && block.blockNumber() <= last; block = block.next())
        Q_EMIT lineEdited(block.blockNumber());
}

// Works out what the key would change, the way the text control itself reads keys, and asks
// the rule about that range. Keys that change no text pass.
bool CodeEditor::keyIsAllowed(QKeyEvent *event) const
{
    QTextCursor range = textCursor();
    const bool selection = range.hasSelection();
    // With a selection the key removes just the selection; otherwise the range is stretched by the
    // key's own move from the caret.
    auto removes = [&](QTextCursor::MoveOperation move) {
        if (!selection)
            range.movePosition(move, QTextCursor::KeepAnchor);
        return canReplace(range, QString());
    };
    // Cut with nothing selected changes no text.
    if (event->matches(QKeySequence::Cut))
        return !selection || canReplace(range, QString());
    // Only plain or Shift+Backspace deletes one character; other modifiers are left to the word
    // and line matches below.
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier))
        return removes(QTextCursor::PreviousCharacter);
    if (event->matches(QKeySequence::Delete))
        return removes(QTextCursor::NextCharacter);
    if (event->matches(QKeySequence::DeleteStartOfWord))
        return removes(QTextCursor::PreviousWord);
    if (event->matches(QKeySequence::DeleteEndOfWord))
        return removes(QTextCursor::NextWord);
    // At the end of a line this key removes the line break, which joins it with the next line.
    if (event->matches(QKeySequence::DeleteEndOfLine))
        return removes(range.atBlockEnd() ? QTextCursor::NextCharacter : QTextCursor::EndOfBlock);
    if (event->matches(QKeySequence::DeleteCompleteLine)) {
        // The range covers the whole line along with its break.
        range.movePosition(QTextCursor::StartOfBlock);
        range.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        return canReplace(range, QString());
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator)
        || event->matches(QKeySequence::InsertLineSeparator))
        return canReplace(range, QStringLiteral("\n"));
    QString text = event->text();
    if (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t')) {
        // In overwrite mode the typed character replaces the next one, except at the end of a
        // line.
        if (!selection && overwriteMode() && !range.atBlockEnd())
            range.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        return canReplace(range, text);
    }
    // Moves, shortcuts and other keys that insert nothing pass.
    return true;
}

// Enter starts the new line with the blanks that begin the present one (up to the caret).
bool CodeEditor::handleEnter(QKeyEvent *event)
{
    // Other modifiers are left to the default handling of Enter.
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    QTextCursor cursor = textCursor();
    // With "    if x" and the caret at column 6, the head is "    if", the indent is 4 and "\n
    // " is inserted.
    QString head = cursor.block().text().left(cursor.positionInBlock());
    qsizetype indent = 0;
    while (indent < head.size() && (head[indent] == u' ' || head[indent] == u'\t'))
        ++indent;
    QString inserted = QStringLiteral("\n") + head.left(indent);
    // Returns true after refusing, so the key counts as handled and the default Enter never runs.
    if (!canReplace(cursor, inserted))
        return !refuse();
    cursor.insertText(inserted);
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void CodeEditor::keyPressEvent(QKeyEvent *event)
{
    // In single-line mode Enter is swallowed and never breaks the line.
    if (isEnterKey(event) && m_singleLine) {
        event->accept();
        return;
    }
    // When handleEnter declines, the key still goes through the rule and the default handling
    // below.
    if (isEnterKey(event) && !isReadOnly() && handleEnter(event)) {
        event->accept();
        return;
    }
    // A read-only editor is left to the base class, which changes no text.
    if (!isReadOnly() && !keyIsAllowed(event)) {
        refuse();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CodeEditor::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text is checked; text still being composed passes.
    if (!event->commitString().isEmpty() && !canReplace(textCursor(), event->commitString())) {
        refuse();
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool CodeEditor::canInsertFromMimeData(const QMimeData *source) const
{
    // Only data that carries text is offered to the base class.
    return source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void CodeEditor::insertFromMimeData(const QMimeData *source)
{
    // Pasted text replaces the current selection, so that is the range checked.
    if (!source->hasText() || !canReplace(textCursor(), source->text())) {
        refuse();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void CodeEditor::cut()
{
    if (!textCursor().hasSelection())
        return;
    if (!canReplace(textCursor(), QString())) {
        refuse();
        return;
    }
    QPlainTextEdit::cut();
}

// Used by the Delete entry of the context menu.
void CodeEditor::deleteSelection()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    if (!canReplace(cursor, QString())) {
        refuse();
        return;
    }
    cursor.removeSelectedText();
}

// A drop inserts at the drop point; a move out of this editor also removes the selection.
bool CodeEditor::dragIsAllowed(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    // The drop point is taken as an empty range where the text would go in.
    QTextCursor at = cursorForPosition(event->position().toPoint());
    if (!data->hasText() || !canReplace(at, data->text()))
        return false;
    // Drags from this editor may come from the widget or its viewport.
    bool fromHere = event->source() == this || event->source() == viewport();
    if (fromHere && event->dropAction() == Qt::MoveAction)
        return canReplace(textCursor(), QString());
    return true;
}

// True when the drop handler took the drag as its own kind (accepting or refusing it).
bool CodeEditor::dropHandlerDecides(QDropEvent *event, bool perform)
{
    // Without a handler every drop goes the usual text way.
    if (!m_dropHandler)
        return false;
    DropVerdict verdict = m_dropHandler(*event->mimeData(), perform);
    if (verdict == DropVerdict::NotHandled)
        return false;
    // Only the final drop passes perform as true; enter and move only ask.
    if (verdict == DropVerdict::Accepted)
        event->acceptProposedAction();
    else
        event->ignore();
    return true;
}

void CodeEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (!dropHandlerDecides(event, false))
        QPlainTextEdit::dragEnterEvent(event);
}

void CodeEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (dropHandlerDecides(event, false))
        return;
    // The base class decides first; the rule can then turn an accepted drag down.
    QPlainTextEdit::dragMoveEvent(event);
    if (event->isAccepted() && !dragIsAllowed(event))
        event->ignore();
}

void CodeEditor::dropEvent(QDropEvent *event)
{
    if (dropHandlerDecides(event, true))
        return;
    // A refused drop is reported and left undone.
    if (!dragIsAllowed(event)) {
        refuse();
        event->ignore();
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

// A selection that may not be removed is only ever dragged as a copy: the text control's
// own drag would remove it after a move to another window.
void CodeEditor::mousePressEvent(QMouseEvent *event)
{
    m_copyDragPending = false;
    QTextCursor selection = textCursor();
    if (event->button() == Qt::LeftButton && selection.hasSelection()) {
        // Only a press inside a selection that may not be removed starts the copy drag path.
        int at = cursorForPosition(event->position().toPoint()).position();
        if (at >= selection.selectionStart() && at < selection.selectionEnd()
            && !canReplace(selection, QString())) {
            m_copyDragPending = true;
            m_copyDragStart = event->position().toPoint();
            // The press is not passed on, so the text control does not start its own drag or move
            // the caret.
            event->accept();
            return;
        }
    }
    QPlainTextEdit::mousePressEvent(event);
}

void CodeEditor::mouseMoveEvent(QMouseEvent *event)
{
    if (m_copyDragPending) {
        // The drag starts only after the mouse has moved the platform's drag distance with the
        // left button held.
        if ((event->buttons() & Qt::LeftButton)
            && (event->position().toPoint() - m_copyDragStart).manhattanLength()
                >= QApplication::startDragDistance()) {
            m_copyDragPending = false;
            startCopyDrag();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::mouseMoveEvent(event);
}

void CodeEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_copyDragPending) {
        m_copyDragPending = false;
        // A press and release without a drag puts the caret at the release point.
        setTextCursor(cursorForPosition(event->position().toPoint()));
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

void CodeEditor::startCopyDrag()
{
    auto *drag = new QDrag(this); // owned by this editor until Qt frees it
    drag->setMimeData(createMimeDataFromSelection());
    // Only a copy is offered, so the selection stays in place whatever the target does.
    drag->exec(Qt::CopyAction);
}

// The standard menu, with Cut and Delete going through the rule.
void CodeEditor::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-cut")) {
            // The standard action's own connections are cut, so only the rule-checked slot runs.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &CodeEditor::cut);
        } else if (action->objectName() == QLatin1String("edit-delete")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &CodeEditor::deleteSelection);
        }
    }
    menu->popup(event->globalPos());
}

bool CodeEditor::findText(const QString &text, QTextDocument::FindFlags flags)
{
    // The search is stored even when empty, so searchAgain repeats exactly this call.
    m_lastSearch = text;
    m_lastFlags = flags;
    return !text.isEmpty() && find(text, flags);
}

bool CodeEditor::searchAgain()
{
    return findText(m_lastSearch, m_lastFlags);
}

bool CodeEditor::replaceFound(
    const QString &text, const QString &replacement, QTextDocument::FindFlags flags)
{
    QTextCursor cursor = textCursor();
    Qt::CaseSensitivity sensitivity = flags.testFlag(QTextDocument::FindCaseSensitively)
        ? Qt::CaseSensitive
        : Qt::CaseInsensitive;
    // Replaces only when the selection is the match itself, compared with the same case rule as
    // the search.
    if (!cursor.hasSelection() || cursor.selectedText().compare(text, sensitivity) != 0)
        return false;
    // A refused replacement returns false through refuse.
    if (!canReplace(cursor, replacement))
        return refuse();
    cursor.insertText(replacement);
    setTextCursor(cursor);
    return true;
}

int CodeEditor::replaceAll(
    const QString &text, const QString &replacement, QTextDocument::FindFlags flags)
{
    if (text.isEmpty())
        return 0;
    // Backward is dropped so the loop can go forward from the start of the document.
    flags &= ~QTextDocument::FindFlags(QTextDocument::FindBackward);
    int count = 0;
    QTextCursor step(document());
    // All replacements form one edit block, so one undo takes them all back.
    step.beginEditBlock();
    QTextCursor found = document()->find(text, 0, flags);
    while (!found.isNull()) {
        // Matches the rule refuses are skipped without emitting editRefused.
        if (canReplace(found, replacement)) {
            found.insertText(replacement);
            ++count;
        }
        // After insertText the cursor sits at the end of the replacement, so the search goes on
        // past it and never matches inside it.
        found = document()->find(text, found.selectionEnd(), flags);
    }
    step.endEditBlock();
    return count;
}

void CodeEditor::goToLine(int number)
{
    int line = std::clamp(number, 1, lineCount()) - 1;
    setTextCursor(QTextCursor(document()->findBlockByNumber(line)));
    centerCursor();
}

void CodeEditor::showFindDialog()
{
    // One dialog is made and reused on later calls.
    if (!m_findDialog)
        m_findDialog = new FindReplaceDialog(this); // owned by this editor
    m_findDialog->setReplaceMode(false);
    QString selected = textCursor().selectedText();
    // A selection across lines is not copied into the search field.
    if (!selected.isEmpty() && !holdsLineBreak(selected))
        m_findDialog->FindText->setText(selected);
    m_findDialog->show();
    m_findDialog->raise();
}

void CodeEditor::showReplaceDialog()
{
    showFindDialog();
    // Set after showFindDialog, which always sets find mode.
    m_findDialog->setReplaceMode(true);
}

void CodeEditor::showGoToLineDialog()
{
    if (!m_goToLineDialog)
        m_goToLineDialog = new GoToLineDialog(this); // owned by this editor
    m_goToLineDialog->prepare();
    m_goToLineDialog->show();
    m_goToLineDialog->raise();
}

int CodeEditor::gutterWidth() const
{
    return GutterWidth;
}

void CodeEditor::placeGutter()
{
    // The margin leaves a strip left of the viewport, and the gutter is placed over it.
    setViewportMargins(gutterWidth(), 0, 0, 0);
    QRect area = contentsRect();
    m_gutter->setGeometry(QRect(area.left(), area.top(), gutterWidth(), area.height()));
}

void CodeEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    placeGutter();
}

void CodeEditor::updateGutter(const QRect &rect, int dy)
{
    // A scroll moves the gutter's pixels by the same amount; any other update repaints the
    // matching strip.
    if (dy != 0)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

// Walks from the first visible line down; gives -1 when y falls below the last line or between
// visible lines.
int CodeEditor::lineAt(int y) const
{
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid()) {
        qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && y >= top && y < bottom)
            return block.blockNumber();
        if (top > y)
            break;
        top = bottom;
        block = block.next();
    }
    return -1;
}

void CodeEditor::gutterClick(int line)
{
    // Sends the line's lowest mark, or -1 when it has none.
    Q_EMIT gutterClicked(line, firstMark(line));
}

void CodeEditor::paintGutter(QPaintEvent *event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    painter.setRenderHint(QPainter::Antialiasing);
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    // Stops once the next line starts below the area to repaint.
    while (block.isValid() && top <= event->rect().bottom()) {
        qreal height = blockBoundingRect(block).height();
        CodeLineData *data = dataOf(block);
        if (block.isVisible() && data && !data->marks.empty()) {
            // A 16-pixel line in the 20-pixel gutter gets a 10-pixel dot, centred both ways; only
            // the lowest mark's colour is shown.
            qreal size = std::min<qreal>(height, gutterWidth()) - 6;
            QRectF dot((gutterWidth() - size) / 2, top + (height - size) / 2, size, size);
            painter.setPen(Qt::black);
            painter.setBrush(markColor(data->marks.front()));
            painter.drawEllipse(dot);
        }
        top += height;
        block = block.next();
    }
}
