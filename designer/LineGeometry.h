#pragma once

// The geometry of a connector line, as plain functions of rectangles and points in the
// canvas's coordinates: where a line attaches to a control, which attach point an automatic
// end takes. The line control paints on top of these; tests check them as numbers.

#include <QPoint>
#include <QRect>

#include <array>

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
