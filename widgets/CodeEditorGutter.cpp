/*
 * A thin strip that hands its painting and left clicks to its editor, which holds every mark and
 * sets the strip's width through sizeHint.
 */
#include "widgets/CodeEditorGutter.h"

#include "widgets/CodeEditor.h"

#include <QMouseEvent>

CodeEditorGutter::CodeEditorGutter(CodeEditor *editor)
    : QWidget(editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("Gutter"));
}

QSize CodeEditorGutter::sizeHint() const
{
    return { m_editor->gutterWidth(), 0 };
}

void CodeEditorGutter::paintEvent(QPaintEvent *event)
{
    m_editor->paintGutter(event);
}

void CodeEditorGutter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A click below the last line gives -1 and is ignored.
    int line = m_editor->lineAt(event->position().toPoint().y());
    if (line >= 0)
        m_editor->gutterClick(line);
}
