#pragma once

// The geometry of a connector line, as plain functions of rectangles and points in the
// canvas's coordinates: where a line attaches to a control, which attach point an automatic
// end takes, what it draws and where it takes the mouse. The line control paints on top of
// these; tests check them as numbers.

#include <QPoint>
#include <QRect>

#include <QPolygon>
#include <QSize>

#include <array>
#include <vector>

enum class TqevConnectPoint {
    cpLeftTop,
    cpLeft,
    cpLeftBottom,
    cpBottom,
    cpRightBottom,
    cpRight,
    cpRightTop,
    cpTop,
    cpAuto
};

// The eight fixed points, in the order an automatic end tries them.
inline constexpr std::array<TqevConnectPoint, 8> FixedConnectPoints { TqevConnectPoint::cpLeftTop,
    TqevConnectPoint::cpLeft, TqevConnectPoint::cpLeftBottom, TqevConnectPoint::cpBottom,
    TqevConnectPoint::cpRightBottom, TqevConnectPoint::cpRight, TqevConnectPoint::cpRightTop,
    TqevConnectPoint::cpTop };

// The point of a control's rectangle (left, top, width, height; the right and bottom points
// lie at left + width and top + height); cpAuto gives the centre.
QPoint connectPoint(const QRect &control, TqevConnectPoint point);

// The fixed point of control nearest to reference (distances rounded to whole pixels; of
// equally near points the first in FixedConnectPoints order).
QPoint nearestConnectPoint(const QRect &control, QPoint reference);

enum class TqevLineStyle {
    lsSolid,
    lsRoundDot,
    lsSquareDot,
    lsDash,
    lsDashDot,
    lsLongDash,
    lsLongDashDot,
    lsLongDashDotDot
};

enum class TqevArrowStyle {
    asNoArrow,
    asArrow,
    asOpenArrow,
    asStealthArrow,
    asDiamondArrow,
    asOvalArrow
};

// One end of a line: this end's control (null when no control bears its name), its connect
// point, and the same for the other end. fallback stands in for the other end when it has no
// control. An end without a control lies at (0, 0).
struct LineEnd {
    const QRect *control = nullptr;
    TqevConnectPoint point = TqevConnectPoint::cpAuto;
};
QPoint endPoint(const LineEnd &end, const LineEnd &other, QPoint fallback);

struct ArrowSettings {
    TqevArrowStyle beginStyle = TqevArrowStyle::asNoArrow;
    TqevArrowStyle endStyle = TqevArrowStyle::asNoArrow;
    int beginSize = 20;
    int endSize = 20;
};

// The room kept around the line for its arrow heads and caption; captionHeight is the text
// height of a caption, 0 when there is none.
int lineMargin(const ArrowSettings &arrows, int captionHeight, int lineWidth);

// The rectangle a line from p1 to p2 covers, cut at the parent's client size when given.
QRect lineBounds(QPoint p1, QPoint p2, int lineWidth, int margin, const QSize *parentClient);

// Pulls the ends that have no control inwards by g (the line's width plus its margin), in the
// line control's own coordinates.
void pullFreeEnds(QPoint &begin, QPoint &end, bool beginFree, bool endFree, int g);

// What a dash style draws along a line from s to e with pen width w: lines between two
// points, or filled squares between two corners.
struct DashMark {
    bool square = false;
    QPoint from;
    QPoint to;
    bool operator==(const DashMark &) const = default;
};
std::vector<DashMark> dashSegments(TqevLineStyle style, QPoint s, QPoint e, int w);

// The direction from tip towards other in whole degrees (screen y downwards).
int arrowAngle(QPoint tip, QPoint other);

// An arrow head at tip coming from other: the polygon to fill (arrow, stealth, diamond), the
// polyline to stroke (open arrow), or for an oval the centre as its one point; empty when
// nothing is drawn.
QPolygon arrowPolygon(TqevArrowStyle style, QPoint tip, QPoint other, int size);

// Where a caption of textWidth x textHeight (text height + line width + 2) starts along the
// segment s to e, and the angle (0 to 359 degrees, counter-clockwise) it is turned by.
int captionAngle(QPoint s, QPoint e);
QPoint captionOrigin(QPoint s, QPoint e, int textWidth, int textHeight);

// What a line draws, in its own coordinates: the stroke from begin to end in its style and
// width, the arrow heads at either end, and the caption, given by the caption's text width
// and the font's height (empty when there is no caption).
struct LineShape {
    QPoint begin;
    QPoint end;
    TqevLineStyle style = TqevLineStyle::lsSolid;
    int lineWidth = 1;
    ArrowSettings arrows;
    QSize caption;
};

// What the stroke of shape draws. A line without arrow heads has no direction: its dashes are
// laid from its left end (the upper one when it stands upright), so the same line drawn from
// either end paints the same pixels. The two lines of an attachment, which lie on top of each
// other, then show as one.
std::vector<DashMark> strokeMarks(const LineShape &shape);

// Whether a line takes the mouse at point: on what it draws (stroke, arrow heads, caption) or
// within tolerance pixels of it; a dotted stroke counts whole, a line that draws nothing takes
// nothing.
bool lineHit(const LineShape &shape, QPoint point, int tolerance);
