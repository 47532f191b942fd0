/*
 * Paints a grip bar pixel by pixel: ribs every four pixels along its long axis, with an optional
 * arrow drawn from character patterns at a place set by the layout. Setters only schedule a
 * repaint on change, while WM_RESETCOLOR, dispatched through the message map before Qt's own
 * handling, repaints at once. Mouse handlers re-emit each event as a signal and turn a left press
 * and release inside the bar into clicked.
 */
#include "designer/editor/Knurlycontrol.h"

#include "designer/common/DesignerMessages.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace
{

// The arrows' pixel patterns, row by row from the origin's row (first row given), one
// character per column: K black, S button shadow, W white, B light blue, '.' background.
struct ArrowPattern {
    int firstRow;
    int columnOffset;
    // Unused rows of a shorter pattern are null pointers, where drawing stops.
    std::array<const char *, 7> rows;
};

const ArrowPattern LeftArrow { 0, 0, { "...K", "..BK", ".BBK", "BBBK", ".BBK", "..BK", "...K" } };
const ArrowPattern RightArrow { 0, 0, { "S...", "KS..", "BKS.", "BBKS", "BBS.", "BS..", "S..." } };
// The up and down arrows start two rows down and two columns left of the origin.
const ArrowPattern UpArrow { 2, -2, { "...B...", "..BBB..", ".BBBBB.", "KKKKKKK" } };
const ArrowPattern DownArrow { 2, -2, { "SBBBBBK", ".SBBBK.", "..SBK..", "...S..." } };

} // namespace

TKnurlyControl::TKnurlyControl(QWidget *parent)
    : QWidget(parent)
{
    resize(16, 24);
    // Tracking makes every move, pressed or not, reach mouseMoveEvent and its broadcast.
    setMouseTracking(true);
    // paintEvent fills the whole rectangle first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_messages.add(WM_RESETCOLOR, [this](const WindowMessageEvent &) { repaint(); });
}

void TKnurlyControl::setShowArrow(bool show)
{
    if (show != m_showArrow) {
        m_showArrow = show;
        update();
    }
}

void TKnurlyControl::setArrowDirection(TArrowDirection direction)
{
    if (direction != m_arrowDirection) {
        m_arrowDirection = direction;
        update();
    }
}

void TKnurlyControl::setKnurlLayout(TKnurlLayout layout)
{
    if (layout != m_layout) {
        m_layout = layout;
        update();
    }
}

void TKnurlyControl::setKnurlOrientation(TKnurlOrientation orientation)
{
    if (orientation != m_orientation) {
        m_orientation = orientation;
        update();
    }
}

bool TKnurlyControl::event(QEvent *event)
{
    // Messages the map handles never reach QWidget::event.
    return m_messages.dispatch(event) || QWidget::event(event);
}

// Start of the arrow along the long axis, in pixels: for a vertical bar 24 high, klBoth gives 24 /
// 2 - 3 = 9, klBeforeArrow 16 and klAfterArrow 0.
int TKnurlyControl::arrowPosition() const
{
    bool vertical = m_orientation == TKnurlOrientation::koVertical;
    switch (m_layout) {
    case TKnurlLayout::klBeforeArrow:
        return (vertical ? height() : width()) - 8;
    case TKnurlLayout::klAfterArrow:
        return 0;
    case TKnurlLayout::klBoth:
        break;
    }
    return vertical ? height() / 2 - 3 : (width() - 3) / 2;
}

void TKnurlyControl::paintEvent(QPaintEvent *)
{
    ++m_paintCount;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    bool vertical = m_orientation == TKnurlOrientation::koVertical;
    int last = vertical ? height() - 2 : width() - 3;
    int s = arrowPosition();
    bool arrowDrawn = false;
    bool previousWasArrow = false;
    // With height 24 and the arrow at 9, slots 5 and 9 overlap the arrow and stay empty, the arrow
    // is drawn at 9 when slot 13 comes up, slot 17 is skipped after it, and ribs go at 1 and 21.
    for (int i = 1; i <= last; i += 4) {
        if (m_showArrow && !arrowDrawn && i <= s && s <= i + 4) {
            previousWasArrow = false;
            continue;
        }
        if (m_showArrow && !arrowDrawn && i >= s) {
            drawArrow(painter, s);
            arrowDrawn = true;
            previousWasArrow = true;
            continue;
        }
        if (previousWasArrow) {
            previousWasArrow = false;
            continue;
        }
        drawKnurl(painter, i);
    }
}

void TKnurlyControl::drawKnurl(QPainter &painter, int i) const
{
    auto dot = [&painter](int x, int y, Qt::GlobalColor color) {
        painter.setPen(color);
        painter.drawPoint(x, y);
    };
    // Each rib is four single pixels spread over three rows (vertical) or three columns
    // (horizontal), white beside black.
    if (m_orientation == TKnurlOrientation::koVertical) {
        dot(6, i, Qt::white);
        dot(3, i + 1, Qt::white);
        dot(7, i + 1, Qt::black);
        dot(4, i + 2, Qt::black);
    } else {
        dot(i, 3, Qt::white);
        dot(i + 1, 4, Qt::black);
        dot(i + 1, 6, Qt::white);
        dot(i + 2, 7, Qt::black);
    }
}

void TKnurlyControl::drawArrow(QPainter &painter, int s) const
{
    const ArrowPattern *pattern = nullptr;
    switch (m_arrowDirection) {
    case TArrowDirection::adLeft:
        pattern = &LeftArrow;
        break;
    case TArrowDirection::adRight:
        pattern = &RightArrow;
        break;
    case TArrowDirection::adUp:
        pattern = &UpArrow;
        break;
    case TArrowDirection::adDown:
        pattern = &DownArrow;
        break;
    }
    bool vertical = m_orientation == TKnurlOrientation::koVertical;
    // A vertical bar puts the arrow at x 4 and y s; a horizontal one at x s + 2 and y 3.
    QPoint origin = vertical ? QPoint(4, s) : QPoint(s + 2, 3);
    const QColor shadow = palette().color(QPalette::Dark);
    for (std::size_t row = 0; row < pattern->rows.size() && pattern->rows[row]; ++row) {
        const char *cells = pattern->rows[row];
        for (int column = 0; cells[column]; ++column) {
            QColor color;
            switch (cells[column]) {
            case 'K':
                color = Qt::black;
                break;
            case 'S':
                color = shadow;
                break;
            case 'W':
                color = Qt::white;
                break;
            case 'B':
                color = QColor(102, 102, 255);
                break;
            // A '.' or any other character leaves the background, skipping the pen for that cell.
            default:
                continue;
            }
            painter.setPen(color);
            painter.drawPoint(origin.x() + pattern->columnOffset + column,
                origin.y() + pattern->firstRow + static_cast<int>(row));
        }
    }
}

void TKnurlyControl::mousePressEvent(QMouseEvent *event)
{
    // A press with any other button clears the flag, so it cannot end in a click.
    m_pressed = event->button() == Qt::LeftButton;
    Q_EMIT mousePressed(event);
}

void TKnurlyControl::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(event);
    if (!parentWidget())
        return;
    // Every widget child of the parent, this bar included, gets the message on each move.
    const QObjectList siblings = parentWidget()->children();
    for (QObject *sibling : siblings) {
        if (sibling->isWidgetType())
            sendMessage(sibling, WM_RESETCOLOR);
    }
}

void TKnurlyControl::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event);
    // A click needs a left press on this bar and a release inside its rectangle; mouseReleased is
    // emitted first either way.
    bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
}
