#include "designer/editor/EditorCanvas.h"

#include "designer/editor/qevConnection.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

EditorCanvas::EditorCanvas(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setMouseTracking(true);
    // The popup opens when the right button is released on the empty canvas, not on press.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void EditorCanvas::setCanvasColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void EditorCanvas::showRubberRect(const QRect &rect)
{
    m_rubber = rect;
    update();
}

void EditorCanvas::showRubberLine(QPoint from, QPoint to)
{
    m_rubber = Line { from, to };
    update();
}

void EditorCanvas::clearRubber()
{
    m_rubber = std::monostate();
    update();
}

namespace
{

// A line takes a point only where it paints (Qt routes the mouse to a line the same way).
bool takesPoint(const QWidget &control, QPoint point)
{
    if (!control.geometry().contains(point))
        return false;
    const auto *line = qobject_cast<const TqevConnector *>(&control);
    return !line || line->takesMouseAt(point - line->pos());
}

} // namespace

QWidget *EditorCanvas::controlAtPos(QPoint point) const
{
    const QObjectList &children = this->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        auto *widget = qobject_cast<QWidget *>(*child);
        if (widget && !widget->isHidden() && !widget->isWindow() && takesPoint(*widget, point))
            return widget;
    }
    return nullptr;
}

void EditorCanvas::nameControl(QWidget *control, const QString &name)
{
    auto named = m_namedControls.find(control);
    if (named != m_namedControls.end()) {
        m_names.remove(*named);
        m_namedControls.erase(named);
    }
    control->setObjectName(name);
    m_names.insert(name, control);
    m_namedControls.insert(control, name);
}

namespace
{

// Drops the pending repaint requests of the controls on a canvas, as their canvas is about to
// be repainted whole; everyone else's pass through.
class DroppedRepaintRequests : public QObject
{
public:
    explicit DroppedRepaintRequests(const QWidget &canvas)
        : m_canvas(canvas)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~DroppedRepaintRequests() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::UpdateLater && watched->isWidgetType()
            && m_canvas.isAncestorOf(static_cast<QWidget *>(watched));
    }

private:
    const QWidget &m_canvas;
};

} // namespace

void EditorCanvas::repaintAfterRefill()
{
    {
        DroppedRepaintRequests dropped(*this);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    }
    update();
}

// A control leaving (freed or given another parent) frees its name.
void EditorCanvas::childEvent(QChildEvent *event)
{
    if (event->removed()) {
        auto named = m_namedControls.find(event->child());
        if (named != m_namedControls.end()) {
            m_names.remove(*named);
            m_namedControls.erase(named);
        }
    }
    QWidget::childEvent(event);
}

void EditorCanvas::paintEvent(QPaintEvent *)
{
    if (std::holds_alternative<std::monostate>(m_rubber))
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    if (const auto *rect = std::get_if<QRect>(&m_rubber))
        painter.drawRect(rect->normalized());
    else if (const auto *line = std::get_if<Line>(&m_rubber))
        painter.drawLine(line->from, line->to);
}

void EditorCanvas::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event);
}

void EditorCanvas::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT moved(event);
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT released(event);
}
