#pragma once

// The strip left of a code editor's text that shows the lines' marks. It keeps nothing of
// its own: the editor paints it and hears its clicks.

#include <QWidget>

class CodeEditor;

class CodeEditorGutter : public QWidget
{
    Q_OBJECT

public:
    explicit CodeEditorGutter(CodeEditor *editor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    CodeEditor *m_editor; // owns this gutter
};
