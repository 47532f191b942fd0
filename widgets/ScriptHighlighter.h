#pragma once

// Colours a document as command script (see ScriptSyntax.h) in the colours of the program's
// code editor options, and colours it again whenever those options change.
//
// Each line is coloured on its own as it changes, by setting its layout's formats, and only
// when its colours really differ; an edit thus lays out and repaints just its own line.
// (QSyntaxHighlighter marks every touched line dirty twice over, which makes the plain-text
// layout repaint the whole view on every key.)

#include <QList>
#include <QObject>
#include <QTextCharFormat>
#include <QTextLayout>

class QTextBlock;
class QTextDocument;

class ScriptHighlighter : public QObject
{
    Q_OBJECT

public:
    // Colours document now and follows its changes; the document owns the highlighter.
    explicit ScriptHighlighter(QTextDocument *document);

    // Colours every line again and lays the document out anew.
    void rehighlight();

private:
    void takeOptions();
    void contentsChanged(int position, int charsRemoved, int charsAdded);
    void highlightBlock(const QTextBlock &block);
    QList<QTextLayout::FormatRange> formatsFor(const QString &text) const;

    QTextDocument *m_document;
    QTextCharFormat m_keyword;
    QTextCharFormat m_comment;
    QTextCharFormat m_string;
};
