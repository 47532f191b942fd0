#pragma once

// EditorCanvas: the transaction editor's drawing surface (ScrollBox1). Node panels and
// connector lines are its direct children, placed by the editor. It reports its own mouse
// presses, moves and releases to the editor and draws the dotted shape of a drag in
// progress (the rubber rectangle or the connection's drag line) beneath its children.

#include <QHash>
#include <QWidget>

#include <variant>

class EditorCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit EditorCanvas(QWidget *parent);

    void setCanvasColor(const QColor &color);

    void showRubberRect(const QRect &rect);
    void showRubberLine(QPoint from, QPoint to);
    void clearRubber();

    // The direct child at point, topmost first, disabled ones included; null on empty canvas.
    // A line counts only where it takes the mouse.
    QWidget *controlAtPos(QPoint point) const;

    // Names the child control and keeps the name while the control lives, so that whether a
    // name is taken among the canvas's controls is known without a walk through them all.
    void nameControl(QWidget *control, const QString &name);
    bool nameTaken(const QString &name) const { return m_names.contains(name); }

    // Repaints the canvas in one piece once many controls were shown on it. Each control shown
    // asks for a repaint of its own, and Qt weighs each such request against all the
    // control's siblings: with hundreds of panels and lines that grows with the square of
    // their number. One repaint of the whole canvas paints every control all the same.
    void repaintAfterRefill();

Q_SIGNALS:
    void pressed(QMouseEvent *event);
    void moved(QMouseEvent *event);
    void released(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    struct Line {
        QPoint from, to;
    };
    std::variant<std::monostate, QRect, Line> m_rubber;
    QHash<QString, const QObject *> m_names;
    QHash<const QObject *, QString> m_namedControls;
};
