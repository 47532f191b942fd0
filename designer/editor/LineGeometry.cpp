/*
 * Integer geometry for connector lines between two controls: where an end attaches, the line's own
 * box, the dash marks and arrow-head polygons, where its rotated caption goes, and whether a point
 * hits it. Positions are whole pixels rounded with std::nearbyint, and angles are degrees on a
 * y-down screen. lineHit tests against arrowPolygon's heads, the stroke condition dashSegments
 * uses, and the caption frame from captionOrigin and captionAngle.
 */
#include "designer/editor/LineGeometry.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

// Right and bottom are x + width and y + height, one past QRect's right() and bottom(); middles
// round down. For a rectangle at (10, 20) sized 40 by 30, cpRightBottom is (50, 50), cpTop is (30,
// 20) and cpAuto is (30, 35).
QPoint connectPoint(const QRect &control, TqevConnectPoint point)
{
    const int left = control.x();
    const int top = control.y();
    const int right = left + control.width();
    const int bottom = top + control.height();
    const int middleX = left + control.width() / 2;
    const int middleY = top + control.height() / 2;
    switch (point) {
    case TqevConnectPoint::cpLeftTop:
        return { left, top };
    case TqevConnectPoint::cpLeft:
        return { left, middleY };
    case TqevConnectPoint::cpLeftBottom:
        return { left, bottom };
    case TqevConnectPoint::cpBottom:
        return { middleX, bottom };
    case TqevConnectPoint::cpRightBottom:
        return { right, bottom };
    case TqevConnectPoint::cpRight:
        return { right, middleY };
    case TqevConnectPoint::cpRightTop:
        return { right, top };
    case TqevConnectPoint::cpTop:
        return { middleX, top };
    case TqevConnectPoint::cpAuto:
        break;
    }
    return { middleX, middleY };
}

QPoint nearestConnectPoint(const QRect &control, QPoint reference)
{
    QPoint best;
    long long bestDistance = -1;
    for (TqevConnectPoint candidate : FixedConnectPoints) {
        QPoint point = connectPoint(control, candidate);
        double dx = point.x() - reference.x();
        double dy = point.y() - reference.y();
        // Whole pixels, halves to even, as the line has always measured.
        auto distance = static_cast<long long>(std::nearbyint(std::sqrt(dx * dx + dy * dy)));
        // Distances are rounded to whole pixels before the strict comparison, so near ties go to
        // the earlier entry of FixedConnectPoints.
        if (bestDistance < 0 || distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

namespace
{

int nearest(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

constexpr double Pi = 3.14159265358979323846;

// Angles run clockwise on the y-down screen: 90 degrees at distance 10 from (0, 0) gives (0, 10).
QPoint pointAt(QPoint origin, double degrees, double distance)
{
    double radians = degrees * Pi / 180.0;
    return origin
        + QPoint(nearest(std::cos(radians) * distance), nearest(std::sin(radians) * distance));
}

bool halvesMargin(TqevArrowStyle style)
{
    return style == TqevArrowStyle::asDiamondArrow || style == TqevArrowStyle::asOvalArrow;
}

// How far a style reaches before it stops (b) and its period, in pen widths.
struct DashPattern {
    int reach;
    int period;
};

DashPattern dashPattern(TqevLineStyle style)
{
    switch (style) {
    case TqevLineStyle::lsRoundDot:
        return { 2, 2 };
    case TqevLineStyle::lsSquareDot:
        return { 3, 3 };
    case TqevLineStyle::lsDash:
        return { 4, 4 };
    case TqevLineStyle::lsDashDot:
        return { 6, 7 };
    case TqevLineStyle::lsLongDash:
        return { 6, 6 };
    case TqevLineStyle::lsLongDashDot:
        return { 8, 9 };
    case TqevLineStyle::lsLongDashDotDot:
        return { 10, 11 };
    case TqevLineStyle::lsSolid:
        break;
    }
    return { 0, 1 };
}

void addMarks(std::vector<DashMark> &marks, TqevLineStyle style, int k, int w,
    const std::function<QPoint(int)> &at)
{
    auto line = [&](int from, int to) { marks.push_back({ false, at(from), at(to) }); };
    switch (style) {
    case TqevLineStyle::lsRoundDot:
        return line(k, k + 1);
    case TqevLineStyle::lsSquareDot: {
        // Square dots are filled squares of side w / 4, but at least 2: w 8 gives 2 and w 12 gives
        // 3.
        int s = w / 4 <= 1 ? 2 : w / 4;
        marks.push_back({ true, at(k), at(k) + QPoint(s, s) });
        return;
    }
    case TqevLineStyle::lsDash:
        return line(k, k + 2 * w);
    case TqevLineStyle::lsDashDot:
        line(k, k + 2 * w);
        return line(k + 4 * w, k + 4 * w + 1);
    case TqevLineStyle::lsLongDash:
        return line(k, k + 4 * w);
    case TqevLineStyle::lsLongDashDot:
        line(k, k + 4 * w);
        return line(k + 6 * w, k + 6 * w + 1);
    case TqevLineStyle::lsLongDashDotDot:
        line(k, k + 4 * w);
        line(k + 6 * w, k + 6 * w + 1);
        return line(k + 8 * w, k + 8 * w + 1);
    case TqevLineStyle::lsSolid:
        break;
    }
}

} // namespace

QPoint endPoint(const LineEnd &end, const LineEnd &other, QPoint fallback)
{
    if (!end.control)
        return { 0, 0 };
    if (end.point != TqevConnectPoint::cpAuto)
        return connectPoint(*end.control, end.point);
    // An automatic end takes its control's fixed point nearest the other end's point (that
    // control's centre when the other end is automatic too), or nearest fallback when the other
    // end has no control.
    QPoint reference = other.control ? connectPoint(*other.control, other.point) : fallback;
    return nearestConnectPoint(*end.control, reference);
}

int lineMargin(const ArrowSettings &arrows, int captionHeight, int lineWidth)
{
    int margin = 0;
    if (arrows.beginStyle != TqevArrowStyle::asNoArrow && arrows.beginSize > 0)
        margin = arrows.beginSize;
    if (arrows.endStyle != TqevArrowStyle::asNoArrow)
        margin = std::max(margin, arrows.endSize);
    margin = halvesMargin(arrows.beginStyle) || halvesMargin(arrows.endStyle) ? margin / 2
                                                                              : margin / 3;
    if (captionHeight > 0)
        margin = std::max(margin, captionHeight + lineWidth + 2);
    return margin;
}

QRect lineBounds(QPoint p1, QPoint p2, int lineWidth, int margin, const QSize *parentClient)
{
    // Each side grows by pen width plus margin: points (10, 10) and (50, 30) with width 2 and
    // margin 3 give (5, 5) sized 50 by 30. A parent's client size trims only the right and bottom.
    int left = std::min(p1.x(), p2.x()) - lineWidth - margin;
    int top = std::min(p1.y(), p2.y()) - lineWidth - margin;
    int width = std::abs(p1.x() - p2.x()) + 2 * lineWidth + 2 * margin;
    int height = std::abs(p1.y() - p2.y()) + 2 * lineWidth + 2 * margin;
    if (parentClient) {
        width = std::min(width, parentClient->width() - left);
        height = std::min(height, parentClient->height() - top);
    }
    return { left, top, width, height };
}

void pullFreeEnds(QPoint &begin, QPoint &end, bool beginFree, bool endFree, int g)
{
    auto pull = [&](int &b, int &e) {
        int beginShift = 0;
        int endShift = 0;
        // Free ends move g pixels toward each other on each axis; on equal coordinates both move
        // by +g at a zero edge and by -g otherwise. Begin x 0 and end x 40 with g 3 become 3 and
        // 37.
        if (b == e) {
            // In the control's own coordinates its left (top) edge is 0.
            beginShift = endShift = b == 0 ? g : -g;
        } else if (b < e) {
            beginShift = g;
            endShift = -g;
        } else {
            beginShift = -g;
            endShift = g;
        }
        if (beginFree)
            b += beginShift;
        if (endFree)
            e += endShift;
    };
    pull(begin.rx(), end.rx());
    pull(begin.ry(), end.ry());
}

std::vector<DashMark> dashSegments(TqevLineStyle style, QPoint s, QPoint e, int w)
{
    std::vector<DashMark> marks;
    // Length is the larger axis distance, so marks are placed in whole steps along the dominant
    // axis and at() interpolates the other.
    int length = std::max(std::abs(e.x() - s.x()), std::abs(e.y() - s.y()));
    if (style == TqevLineStyle::lsSolid) {
        if (length > 0)
            marks.push_back({ false, s, e });
        return marks;
    }
    auto at = [&](int k) {
        return QPoint(s.x() + nearest(double(e.x() - s.x()) * k / length),
            s.y() + nearest(double(e.y() - s.y()) * k / length));
    };
    DashPattern pattern = dashPattern(style);
    // A group starts every period * w steps while reach * w steps remain: lsDash with w 2 over
    // length 20 gives dashes 0 to 4 and 8 to 12, and k 16 exceeds 20 - 8.
    for (int k = 0; k <= length - pattern.reach * w; k += pattern.period * w)
        addMarks(marks, style, k, w, at);
    return marks;
}

std::vector<DashMark> strokeMarks(const LineShape &shape)
{
    QPoint from = shape.begin;
    QPoint to = shape.end;
    bool directed = shape.arrows.beginStyle != TqevArrowStyle::asNoArrow
        || shape.arrows.endStyle != TqevArrowStyle::asNoArrow;
    // An undirected line runs from the smaller point by x, then y, so its dash phase does not
    // depend on which end is the begin.
    if (!directed && std::pair(to.x(), to.y()) < std::pair(from.x(), from.y()))
        std::swap(from, to);
    return dashSegments(shape.style, from, to, shape.lineWidth);
}

int arrowAngle(QPoint tip, QPoint other)
{
    // atan gives -90 to 90 degrees, and 180 is added when other lies to the left: tip (0, 0) and
    // other (-10, 0) give 180; other straight above gives 270.
    if (other.x() != tip.x()) {
        int angle
            = nearest(std::atan(double(other.y() - tip.y()) / (other.x() - tip.x())) * 180 / Pi);
        return other.x() < tip.x() ? angle + 180 : angle;
    }
    if (other.y() != tip.y())
        return other.y() < tip.y() ? 270 : 90;
    return 0;
}

QPolygon arrowPolygon(TqevArrowStyle style, QPoint tip, QPoint other, int size)
{
    int length = std::max(std::abs(other.x() - tip.x()), std::abs(other.y() - tip.y()));
    // Coincident points give no direction and so no head.
    if (length < 1)
        return {};
    double a = arrowAngle(tip, other);
    // Heads open back along the line from tip. Arrow sides are size long at 15 degrees either
    // side, and the stealth head adds a notch at two thirds. The diamond puts its far corner at
    // size and side corners at size / sqrt 2, making a square. The oval returns only its centre,
    // half a size from tip.
    switch (style) {
    case TqevArrowStyle::asArrow:
        return QPolygon({ tip, pointAt(tip, a - 15, size), pointAt(tip, a + 15, size) });
    case TqevArrowStyle::asOpenArrow:
        return QPolygon({ pointAt(tip, a - 15, size), tip, pointAt(tip, a + 15, size) });
    case TqevArrowStyle::asStealthArrow:
        return QPolygon({ tip, pointAt(tip, a - 15, size), pointAt(tip, a, 2.0 * size / 3),
            pointAt(tip, a + 15, size) });
    case TqevArrowStyle::asDiamondArrow:
        return QPolygon({ tip, pointAt(tip, a + 45, size / std::sqrt(2.0)), pointAt(tip, a, size),
            pointAt(tip, a - 45, size / std::sqrt(2.0)) });
    case TqevArrowStyle::asOvalArrow:
        return QPolygon({ pointAt(tip, a, size / 2) });
    case TqevArrowStyle::asNoArrow:
        break;
    }
    return {};
}

int captionAngle(QPoint s, QPoint e)
{
    int a = 0;
    if (e.x() != s.x())
        a = nearest(std::atan(double(e.y() - s.y()) / (e.x() - s.x())) * 180 / Pi);
    else if (e.y() != s.y())
        a = 90;
    // The line's angle is negated into 0..359: from (0, 0) to (10, 10) atan gives 45, which
    // becomes 315; a vertical line gives 270.
    return ((360 - a) % 360 + 360) % 360;
}

QPoint captionOrigin(QPoint s, QPoint e, int textWidth, int textHeight)
{
    double radians = captionAngle(s, e) * Pi / 180.0;
    // Starts at the midpoint and steps back half the text width along the caption and one text
    // height across it: a level line from (0, 0) to (100, 0) with text 40 by 10 gives (30, -10).
    int mx = std::min(s.x(), e.x()) + std::abs(e.x() - s.x()) / 2;
    int my = std::min(s.y(), e.y()) + std::abs(e.y() - s.y()) / 2;
    return { mx - nearest(std::cos(radians) * textWidth / 2)
            - nearest(std::sin(radians) * textHeight),
        my + nearest(std::sin(radians) * textWidth / 2) - nearest(std::cos(radians) * textHeight) };
}

namespace
{

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    QPointF ab = b - a;
    double squared = QPointF::dotProduct(ab, ab);
    // The projection is clamped to the segment's ends; a zero-length segment measures to a.
    double t = squared == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / squared, 0.0, 1.0);
    QPointF nearestPoint = a + t * ab;
    return std::hypot(p.x() - nearestPoint.x(), p.y() - nearestPoint.y());
}

bool drawsStroke(TqevLineStyle style, QPoint s, QPoint e, int w)
{
    // Mirrors dashSegments: solid needs length above 0, and a dashed style needs room for at least
    // one mark group.
    int length = std::max(std::abs(e.x() - s.x()), std::abs(e.y() - s.y()));
    return length > 0 && length >= dashPattern(style).reach * w;
}

// A filled head is drawn with a pen one pixel wide around its polygon, an open one as two
// strokes of the line's width, an oval as a dot of the head's size.
bool arrowHit(TqevArrowStyle style, QPoint tip, QPoint other, int size, int lineWidth, QPoint point,
    double tolerance)
{
    QPolygon points = arrowPolygon(style, tip, other, size);
    if (points.isEmpty())
        return false;
    if (style == TqevArrowStyle::asOvalArrow)
        return distanceToSegment(point, points.first(), points.first()) <= size / 2.0 + tolerance;
    bool open = style == TqevArrowStyle::asOpenArrow;
    if (!open && points.containsPoint(point, Qt::OddEvenFill))
        return true;
    // A filled head's outline counts half a pixel either side; an open head's strokes count half
    // the line width.
    double reach = (open ? lineWidth / 2.0 : 0.5) + tolerance;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // An open head's points run side, tip, side, so the closing edge is skipped.
        if (open && i + 1 == points.size())
            break;
        if (distanceToSegment(point, points[i], points[(i + 1) % points.size()]) <= reach)
            return true;
    }
    return false;
}

bool captionHit(const LineShape &shape, QPoint point, int tolerance)
{
    // The height matches lineMargin's caption term, and the point is carried into text coordinates
    // by inverting the translate and rotate.
    int textHeight = shape.caption.height() + shape.lineWidth + 2;
    QPoint origin = captionOrigin(shape.begin, shape.end, shape.caption.width(), textHeight);
    QTransform turn;
    turn.translate(origin.x(), origin.y());
    turn.rotate(-captionAngle(shape.begin, shape.end));
    QPointF onText = turn.inverted().map(QPointF(point));
    return QRectF(0, 0, shape.caption.width(), shape.caption.height())
        .adjusted(-tolerance, -tolerance, tolerance, tolerance)
        .contains(onText);
}

} // namespace

bool lineHit(const LineShape &shape, QPoint point, int tolerance)
{
    // The stroke counts only when drawsStroke says a mark exists; the two heads and then the
    // caption are tried next.
    if (drawsStroke(shape.style, shape.begin, shape.end, shape.lineWidth)
        && distanceToSegment(point, shape.begin, shape.end) <= shape.lineWidth / 2.0 + tolerance)
        return true;
    const ArrowSettings &arrows = shape.arrows;
    if (arrowHit(arrows.beginStyle, shape.begin, shape.end, arrows.beginSize, shape.lineWidth,
            point, tolerance)
        || arrowHit(arrows.endStyle, shape.end, shape.begin, arrows.endSize, shape.lineWidth, point,
            tolerance))
        return true;
    return !shape.caption.isEmpty() && captionHit(shape, point, tolerance);
}
