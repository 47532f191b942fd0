/*
 * Passes document changes on to Qt's plain-text layout, narrowing to a single line any change that
 * keeps the line count and stays within one line.
 */
#include "widgets/CodeEditorLayout.h"

#include <QTextBlock>
#include <QTextDocument>

CodeEditorLayout::CodeEditorLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
    , m_blockCount(document->blockCount())
{
}

void CodeEditorLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    // Updated on every call so the next change is compared with the count after this one; adding
    // or removing a line break changes the count and takes the full path.
    bool sameLineCount = doc->blockCount() == m_blockCount;
    m_blockCount = doc->blockCount();
    QTextBlock first = doc->findBlock(from);
    if (sameLineCount && first.isValid()
        && doc->findBlock(from + std::max(charsAdded, 1) - 1) == first) {
        QPlainTextDocumentLayout::documentChanged(from, 0, 1);
        return;
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}
