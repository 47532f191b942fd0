/*
 * Colours a QTextDocument line by line, writing format ranges straight into each block's layout
 * from the tokens that scriptTokens finds. The constructor reads the colours from the code editor
 * options, colours every block, and then follows both later edits and later option changes. An
 * edit recolours only the blocks from where it starts to the block holding its end. An option
 * change rebuilds the three formats and then recolours everything.
 */
#include "widgets/ScriptHighlighter.h"

#include "widgets/CodeEditorOptions.h"
#include "widgets/ScriptSyntax.h"

#include <QTextBlock>
#include <QTextDocument>

ScriptHighlighter::ScriptHighlighter(QTextDocument *document)
    : QObject(document)
    , m_document(document)
{
    // The formats must be filled before the first rehighlight, or every token would get an empty
    // format.
    takeOptions();
    connect(document, &QTextDocument::contentsChange, this, &ScriptHighlighter::contentsChanged);
    connect(&codeEditorOptions(), &CodeEditorOptions::changed, this, [this] {
        takeOptions();
        rehighlight();
    });
    rehighlight();
}

void ScriptHighlighter::takeOptions()
{
    const CodeEditorSettings &settings = codeEditorOptions().settings();
    // Each format is reset before it is filled, so no property of an earlier option set lingers.
    m_keyword = QTextCharFormat();
    m_keyword.setForeground(settings.keywordColor);
    m_keyword.setFontWeight(QFont::Bold);
    m_comment = QTextCharFormat();
    m_comment.setForeground(settings.commentColor);
    m_comment.setFontItalic(true);
    m_string = QTextCharFormat();
    m_string.setForeground(settings.stringColor);
}

void ScriptHighlighter::rehighlight()
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        highlightBlock(block);
    // The formats went into the layouts directly, so the whole text is marked dirty to make the
    // document lay it out and repaint it with them.
    m_document->markContentsDirty(0, m_document->characterCount());
}

// Runs inside the document's own change, so the layout that follows it takes the new formats.
void ScriptHighlighter::contentsChanged(int position, int, int charsAdded)
{
    QTextBlock block = m_document->findBlock(position);
    // Typing one character at position 10 keeps both ends in one block, so one block is
    // recoloured; an added line break puts the end in the next block, so both halves are coloured.
    // An end past the text gives an invalid block, so the last block is used instead.
    QTextBlock last = m_document->findBlock(position + charsAdded);
    if (!last.isValid())
        last = m_document->lastBlock();
    for (; block.isValid(); block = block.next()) {
        highlightBlock(block);
        if (block == last)
            break;
    }
}

void ScriptHighlighter::highlightBlock(const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> formats = formatsFor(block.text());
    QTextLayout *layout = block.layout();
    // A block without a layout is skipped.
    if (layout && formats != layout->formats())
        layout->setFormats(formats);
}

QList<QTextLayout::FormatRange> ScriptHighlighter::formatsFor(const QString &text) const
{
    QList<QTextLayout::FormatRange> formats;
    for (const ScriptToken &token : scriptTokens(text)) {
        QTextLayout::FormatRange range;
        range.start = token.start;
        range.length = token.length;
        switch (token.kind) {
        case ScriptTokenKind::Keyword:
            range.format = m_keyword;
            break;
        case ScriptTokenKind::Comment:
            range.format = m_comment;
            break;
        case ScriptTokenKind::String:
            range.format = m_string;
            break;
        }
        formats.append(range);
    }
    return formats;
}
