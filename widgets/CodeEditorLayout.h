#pragma once

// The code editor's document layout: Qt's plain-text layout, told the true extent of each
// change. When a highlighter sets a line's formats during an edit, the document widens the
// change it reports beyond that line, and the plain-text layout then lays out and repaints
// the whole view; a change that stays within one line is passed on as that line alone.

#include <QPlainTextDocumentLayout>

class CodeEditorLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit CodeEditorLayout(QTextDocument *document);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    int m_blockCount;
};
