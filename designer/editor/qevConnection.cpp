#include "designer/editor/qevConnection.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace
{

// Sees every move and resize of the program's widgets and recomputes the lines that follow
// the widget. Installed on the application with the first line; ends with the application.
class ControlMoveHook : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        TqevConnections &lines = TqevConnections::instance();
        if (!lines.mayConcern(widget))
            return false;
        // By index: a recompute never adds or removes lines, but the list may grow meanwhile.
        for (std::size_t i = 0; i < lines.Count(); ++i) {
            TqevConnector *line = lines.Items(i);
            if (line && !line->isHidden() && line->parentWidget() && line->follows(widget))
                line->RecalcBounds();
        }
        return false;
    }
};

// Hands a line the mouse where it paints. Qt routes no mouse event to a line, so a press
// anywhere reaches the control below it; a press, double click or popup request at a point
// that a line above that control takes goes to the line instead, and the moves and release
// of that press follow it there.
class LineMouseRouter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // What this filter sends on is no spontaneous event, and passes.
        if (!event->spontaneous() || !watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return press(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return follow(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        case QEvent::ContextMenu:
            return popup(static_cast<QWidget *>(watched), static_cast<QContextMenuEvent *>(event));
        default:
            return false;
        }
    }

private:
    bool press(QWidget *target, QMouseEvent *event)
    {
        if (!m_routing) {
            m_line = lineAbove(target, event->globalPosition().toPoint());
            m_routing = m_line != nullptr;
            m_target = target;
        }
        return follow(target, event);
    }

    // The moves and release of a press a line took come to the control Qt gave the press to;
    // a line freed meanwhile leaves them to no one. A release elsewhere (in a popup opened
    // meanwhile) ends the press all the same.
    bool follow(QWidget *receiver, QMouseEvent *event)
    {
        if (!m_routing)
            return false;
        if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
            m_routing = false;
        if (receiver != m_target)
            return false;
        if (m_line) {
            QMouseEvent routed(event->type(), m_line->mapFromGlobal(event->globalPosition()),
                event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                event->pointingDevice());
            QCoreApplication::sendEvent(m_line, &routed);
        }
        return true;
    }

    // A popup asked for from the keyboard belongs to the control with the focus.
    bool popup(QWidget *target, QContextMenuEvent *event)
    {
        if (event->reason() != QContextMenuEvent::Mouse)
            return false;
        TqevConnector *line = lineAbove(target, event->globalPos());
        if (!line)
            return false;
        QContextMenuEvent routed(event->reason(), line->mapFromGlobal(event->globalPos()),
            event->globalPos(), event->modifiers());
        QCoreApplication::sendEvent(line, &routed);
        return true;
    }

    // The topmost line taking the point among the target's own children, then among the
    // controls stacked above the target and above each of its parents, up to its window.
    static TqevConnector *lineAbove(QWidget *target, QPoint global)
    {
        QWidget *reachedThrough = nullptr;
        for (QWidget *level = target; level; level = level->parentWidget()) {
            QPoint point = level->mapFromGlobal(global);
            const QObjectList &children = level->children();
            for (auto child = children.rbegin();
                 child != children.rend() && *child != reachedThrough; ++child) {
                auto *line = qobject_cast<TqevConnector *>(*child);
                if (line && !line->isHidden() && line->geometry().contains(point)
                    && line->takesMouseAt(point - line->pos()))
                    return line;
            }
            if (level->isWindow())
                break;
            reachedThrough = level;
        }
        return nullptr;
    }

    QPointer<TqevConnector> m_line;
    QPointer<QWidget> m_target;
    bool m_routing = false; // a press taken by a line is held
};

void installControlMoveHook()
{
    static QPointer<ControlMoveHook> hook;
    if (hook || !QCoreApplication::instance())
        return;
    hook = new ControlMoveHook(QCoreApplication::instance()); // owned by the application
    QCoreApplication::instance()->installEventFilter(hook);
    auto *router = new LineMouseRouter(QCoreApplication::instance()); // owned likewise
    QCoreApplication::instance()->installEventFilter(router);
}

} // namespace

void TqevArrows::setBeginStyle(TqevArrowStyle style)
{
    m_settings.beginStyle = style;
    m_connector.RecalcBounds();
}

void TqevArrows::setEndStyle(TqevArrowStyle style)
{
    m_settings.endStyle = style;
    m_connector.RecalcBounds();
}

void TqevArrows::setBeginSize(int size)
{
    m_settings.beginSize = size;
    m_connector.RecalcBounds();
}

void TqevArrows::setEndSize(int size)
{
    m_settings.endSize = size;
    m_connector.RecalcBounds();
}

TqevConnector::TqevConnector(QWidget *parent)
    : QWidget(parent)
{
    resize(100, 100);
    // The canvas, panels and lines below take the mouse wherever the line paints nothing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    installControlMoveHook();
    TqevConnections::instance().Add(this);
}

TqevConnector::~TqevConnector()
{
    setWatched(m_watched1, nullptr);
    setWatched(m_watched2, nullptr);
    updateLooking(m_looking1, false);
    updateLooking(m_looking2, false);
    TqevConnections::instance().Remove(this);
}

void TqevConnector::setWatched(const QWidget *&watched, const QWidget *control)
{
    if (watched == control)
        return;
    TqevConnections &lines = TqevConnections::instance();
    if (watched)
        lines.followControl(watched, -1);
    watched = control;
    if (control)
        lines.followControl(control, +1);
}

void TqevConnector::updateLooking(bool &looking, bool nowLooking)
{
    if (looking != nowLooking)
        TqevConnections::instance().lookForName(nowLooking ? +1 : -1);
    looking = nowLooking;
}

void TqevConnector::setControl1(const QString &name)
{
    m_control1 = name;
    m_resolved1 = nullptr;
    RecalcBounds();
}

void TqevConnector::setControl2(const QString &name)
{
    m_control2 = name;
    m_resolved2 = nullptr;
    RecalcBounds();
}

void TqevConnector::setControls(QWidget *first, QWidget *second)
{
    m_control1 = first->objectName();
    m_control2 = second->objectName();
    m_resolved1 = first;
    m_resolved2 = second;
    watch(first);
    watch(second);
    RecalcBounds();
}

void TqevConnector::setLineColor(const QColor &color)
{
    if (color != m_lineColor) {
        m_lineColor = color;
        update();
    }
}

void TqevConnector::setLineWidth(int width)
{
    width = std::max(width, 1);
    if (width != m_lineWidth) {
        m_lineWidth = width;
        RecalcBounds();
    }
}

void TqevConnector::setLineStyle(TqevLineStyle style)
{
    m_lineStyle = style;
    update();
}

void TqevConnector::setConnectToControl1(TqevConnectPoint point)
{
    if (point != m_connectTo1) {
        m_connectTo1 = point;
        RecalcBounds();
    }
}

void TqevConnector::setConnectToControl2(TqevConnectPoint point)
{
    if (point != m_connectTo2) {
        m_connectTo2 = point;
        RecalcBounds();
    }
}

void TqevConnector::setCaption(const QString &caption)
{
    m_caption = caption;
    RecalcBounds();
}

bool TqevConnector::follows(const QWidget *widget) const
{
    if (widget == m_resolved1 || widget == m_resolved2)
        return true;
    // A control made after the line, under a name the line already bears.
    if (widget->parentWidget() != parentWidget())
        return false;
    return (!m_resolved1 && !m_control1.isEmpty() && widget->objectName() == m_control1)
        || (!m_resolved2 && !m_control2.isEmpty() && widget->objectName() == m_control2);
}

// The last sibling bearing name; the one found before is kept while it still bears it.
QWidget *TqevConnector::namedSibling(const QString &name, QPointer<QWidget> &cache)
{
    QWidget *parent = parentWidget();
    if (name.isEmpty() || !parent)
        return nullptr;
    if (cache && cache->parentWidget() == parent && cache->objectName() == name)
        return cache;
    QWidget *found = nullptr;
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget != this && widget->objectName() == name)
            found = widget;
    }
    cache = found;
    if (found)
        watch(found);
    return found;
}

// A freed control lets go of the line: the name it bore is emptied.
void TqevConnector::watch(QWidget *control)
{
    connect(control, &QObject::destroyed, this, [this, control](QObject *) {
        if (control == m_watched1) {
            setWatched(m_watched1, nullptr);
            setControl1(QString());
        }
        if (control == m_watched2) {
            setWatched(m_watched2, nullptr);
            setControl2(QString());
        }
    });
}

int TqevConnector::margin() const
{
    int captionHeight = m_caption.isEmpty() ? 0 : fontMetrics().height();
    return lineMargin(m_arrows.settings(), captionHeight, m_lineWidth);
}

void TqevConnector::RecalcBounds()
{
    if (m_control1.isEmpty() && m_control2.isEmpty()) {
        update();
        return;
    }
    if (m_p1.isNull() && m_p2.isNull()) {
        m_p1 = pos();
        m_p2 = pos() + QPoint(width(), height());
    }
    QWidget *control1 = namedSibling(m_control1, m_resolved1);
    QWidget *control2 = namedSibling(m_control2, m_resolved2);
    setWatched(m_watched1, control1);
    setWatched(m_watched2, control2);
    updateLooking(m_looking1, !control1 && !m_control1.isEmpty());
    updateLooking(m_looking2, !control2 && !m_control2.isEmpty());
    QRect rect1 = control1 ? control1->geometry() : QRect();
    QRect rect2 = control2 ? control2->geometry() : QRect();
    LineEnd end1 { control1 ? &rect1 : nullptr, m_connectTo1 };
    LineEnd end2 { control2 ? &rect2 : nullptr, m_connectTo2 };
    if (!m_control1.isEmpty())
        m_p1 = endPoint(end1, end2, m_p2);
    if (!m_control2.isEmpty())
        m_p2 = endPoint(end2, end1, m_p1);
    QSize client = parentWidget() ? parentWidget()->size() : QSize();
    QRect bounds
        = lineBounds(m_p1, m_p2, m_lineWidth, margin(), parentWidget() ? &client : nullptr);
    QRect placed(bounds.x(), bounds.y(), std::max(bounds.width(), 0), std::max(bounds.height(), 0));
    if (placed == geometry())
        update();
    else
        setGeometry(placed); // repaints what it changes
}

LineShape TqevConnector::shape() const
{
    QRect own(0, 0, width(), height());
    auto ownPoint = [&own](TqevConnectPoint point, TqevConnectPoint forAuto) {
        return connectPoint(own, point == TqevConnectPoint::cpAuto ? forAuto : point);
    };
    QPoint begin
        = m_control1.isEmpty() ? ownPoint(m_connectTo1, TqevConnectPoint::cpRight) : m_p1 - pos();
    QPoint end
        = m_control2.isEmpty() ? ownPoint(m_connectTo2, TqevConnectPoint::cpLeft) : m_p2 - pos();
    pullFreeEnds(begin, end, m_control1.isEmpty(), m_control2.isEmpty(), m_lineWidth + margin());
    QSize caption;
    if (!m_caption.isEmpty())
        caption = QSize(fontMetrics().horizontalAdvance(m_caption), fontMetrics().height());
    return { begin, end, m_lineStyle, m_lineWidth, m_arrows.settings(), caption };
}

bool TqevConnector::takesMouseAt(QPoint point) const
{
    return rect().contains(point) && lineHit(shape(), point, MouseTolerance);
}

// Only the stroke, arrow heads and caption are painted; the rest of the rectangle shows what
// lies below.
void TqevConnector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    LineShape drawn = shape();
    QPoint begin = drawn.begin;
    QPoint end = drawn.end;

    QPen pen(m_lineColor, m_lineWidth);
    if (m_lineWidth > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    painter.setPen(pen);
    painter.setBrush(m_lineColor);
    for (const DashMark &mark : strokeMarks(drawn)) {
        if (mark.square)
            painter.fillRect(QRect(mark.from, mark.to), m_lineColor);
        else
            painter.drawLine(mark.from, mark.to);
    }
    paintArrow(painter, m_arrows.BeginStyle(), begin, end, m_arrows.BeginSize());
    paintArrow(painter, m_arrows.EndStyle(), end, begin, m_arrows.EndSize());
    if (!m_caption.isEmpty())
        paintCaption(painter, begin, end);
}

void TqevConnector::paintArrow(
    QPainter &painter, TqevArrowStyle style, QPoint tip, QPoint other, int size) const
{
    QPolygon points = arrowPolygon(style, tip, other, size);
    if (points.isEmpty())
        return;
    painter.setPen(QPen(m_lineColor, style == TqevArrowStyle::asOpenArrow ? m_lineWidth : 1));
    painter.setBrush(m_lineColor);
    if (style == TqevArrowStyle::asOpenArrow)
        painter.drawPolyline(points);
    else if (style == TqevArrowStyle::asOvalArrow)
        painter.drawEllipse(points.first(), size / 2, size / 2);
    else
        painter.drawPolygon(points);
}

void TqevConnector::paintCaption(QPainter &painter, QPoint begin, QPoint end) const
{
    QFontMetrics metrics = fontMetrics();
    int textWidth = metrics.horizontalAdvance(m_caption);
    int textHeight = metrics.height() + m_lineWidth + 2;
    painter.save();
    painter.translate(captionOrigin(begin, end, textWidth, textHeight));
    painter.rotate(-captionAngle(begin, end));
    painter.setPen(m_lineColor);
    painter.drawText(
        QRect(0, 0, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignTop, m_caption);
    painter.restore();
}

void TqevConnector::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT contextMenuRequested(this, event->globalPos());
}

void TqevConnector::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_caption.isEmpty())
        RecalcBounds();
}

TqevConnections &TqevConnections::instance()
{
    static TqevConnections connections;
    return connections;
}

void TqevConnections::Add(TqevConnector *connector)
{
    if (!Contains(connector))
        m_connectors.push_back(connector);
}

void TqevConnections::Remove(TqevConnector *connector)
{
    auto found = std::find(m_connectors.begin(), m_connectors.end(), connector);
    if (found != m_connectors.end())
        m_connectors.erase(found);
}

bool TqevConnections::Contains(const TqevConnector *connector) const
{
    return std::find(m_connectors.begin(), m_connectors.end(), connector) != m_connectors.end();
}

TqevConnector *TqevConnections::Items(std::size_t index) const
{
    return index < m_connectors.size() ? m_connectors[index] : nullptr;
}

bool TqevConnections::mayConcern(const QWidget *widget) const
{
    return m_unresolved > 0 || m_followed.count(widget) != 0;
}

void TqevConnections::followControl(const QWidget *control, int change)
{
    int &count = m_followed[control];
    count += change;
    if (count <= 0)
        m_followed.erase(control);
}
