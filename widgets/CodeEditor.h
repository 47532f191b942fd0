#pragma once

// CodeEditor: the code editor both programs use. A plain-text editor that colours command
// script (ScriptHighlighter), follows the program's code editor options (font, tab width,
// colours) at once, and shows a gutter of marks on its left.
//
// Each line may carry a node (an object the editor never owns and never reads) and a
// number of fixed columns. The fixed part of a line cannot be edited, and a line with a
// node stays one line: every way of editing (typing, deleting, cutting, pasting, dropping,
// the context menu, replace) asks the same rule first (FixedColumnRule.h) and a refused edit
// changes nothing. Whoever set the nodes must keep them alive while the lines show them.
//
// lineEdited reports each line whose text a person changed; filling the editor with
// setLines reports nothing.

#include "widgets/FixedColumnRule.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <functional>
#include <vector>

class CodeEditorGutter;
class FindReplaceDialog;
class GoToLineDialog;
class QMimeData;
class TObject;

struct CodeLine {
    QString text;
    TObject *node = nullptr; // not owned
    int fixedColumns = 0;
};

class CodeEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    // What a drop handler says of a drag: not its kind (the editor's own text handling
    // decides), refused, or accepted (and, when asked to perform, done).
    enum class DropVerdict { NotHandled, Refused, Accepted };
    using DropHandler = std::function<DropVerdict(const QMimeData &data, bool perform)>;

    explicit CodeEditor(QWidget *parent = nullptr);
    ~CodeEditor() override;

    // Replaces every line; the undo history starts afresh and no lineEdited is reported.
    void setLines(const std::vector<CodeLine> &lines);
    // The text of every line, in order.
    QStringList lineTexts() const;
    int lineCount() const;
    // Null for a line without a node or out of range.
    TObject *lineNode(int line) const;
    int fixedColumns(int line) const;
    void setLineBinding(int line, TObject *node, int fixedColumns);

    // Gutter marks: small whole numbers, several per line.
    bool hasMark(int line, int mark) const;
    // The lowest mark of the line, or -1 when it has none.
    int firstMark(int line) const;
    void setMark(int line, int mark, bool on);

    // The caret's line (from 0) and column (characters to its left on its line).
    int caretLine() const;
    int caretColumn() const;
    // True while the caret stands left of the fixed columns of its line.
    bool isCaretInFixedArea() const { return m_caretInFixedArea; }

    // Single-line mode: the Enter keys do nothing.
    void setSingleLine(bool singleLine) { m_singleLine = singleLine; }
    bool isSingleLine() const { return m_singleLine; }

    // True when replacing range (a selection, or a caret for an insertion) by text keeps
    // the fixed parts of the lines intact.
    bool canReplace(const QTextCursor &range, const QString &text) const;
    // Cut and delete of the selection, refused when the selection may not be removed.
    // (Paste and drops pass through insertFromMimeData, which asks the same rule.)
    void cut();
    void deleteSelection();

    // Selects the next occurrence from the caret; false (selection unchanged) when none.
    bool findText(const QString &text, QTextDocument::FindFlags flags);
    // Repeats the last findText.
    bool searchAgain();
    // Replaces the selection by replacement when it is an occurrence of text.
    bool replaceFound(
        const QString &text, const QString &replacement, QTextDocument::FindFlags flags);
    // Replaces every occurrence the rule allows, as one undo step; returns how many.
    int replaceAll(const QString &text, const QString &replacement, QTextDocument::FindFlags flags);
    // Puts the caret at the start of line number (from 1, clamped to the lines there are).
    void goToLine(int number);
    void showFindDialog();
    void showReplaceDialog();
    void showGoToLineDialog();
    FindReplaceDialog *findReplaceDialog() const { return m_findDialog; }
    GoToLineDialog *goToLineDialog() const { return m_goToLineDialog; }

    // Asked first for every drag over the editor and every drop on it.
    void setDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }

    CodeEditorGutter *gutter() const { return m_gutter; }
    int gutterWidth() const;
    // The line shown at y (viewport coordinates), or -1 below the last line.
    int lineAt(int y) const;
    // Called by the gutter when a person clicks it beside line, and to paint itself.
    void gutterClick(int line);
    void paintGutter(QPaintEvent *event);

Q_SIGNALS:
    // A click in the gutter beside line, with the line's first mark (-1 when none).
    void gutterClicked(int line, int imageIndex);
    void lineEdited(int line);
    void fixedAreaChanged(bool inFixedArea);
    void editRefused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void takeOptions();
    void placeGutter();
    void updateGutter(const QRect &rect, int dy);
    void documentChanged(int position, int charsRemoved, int charsAdded);
    void updateFixedArea();
    bool refuse();
    bool keyIsAllowed(QKeyEvent *event) const;
    bool handleEnter(QKeyEvent *event);
    bool dragIsAllowed(QDropEvent *event);
    bool dropHandlerDecides(QDropEvent *event, bool perform);
    void startCopyDrag();
    LineBinding bindingOf(int line) const;

    CodeEditorGutter *m_gutter = nullptr;
    FindReplaceDialog *m_findDialog = nullptr; // owned by this editor, made on first use
    GoToLineDialog *m_goToLineDialog = nullptr; // owned by this editor, made on first use
    DropHandler m_dropHandler;
    QString m_lastSearch;
    QTextDocument::FindFlags m_lastFlags;
    QPoint m_copyDragStart;
    bool m_copyDragPending = false;
    bool m_loading = false;
    bool m_singleLine = false;
    bool m_caretInFixedArea = false;
};
