/*
 * Turns a control's rectangle into its nine attach points and picks, for an automatic end, the
 * fixed point nearest a reference point; nearestConnectPoint measures each point that connectPoint
 * gives.
 */
#include "designer/LineGeometry.h"

#include <cmath>

QPoint connectPoint(const QRect &control, TqevConnectPoint point)
{
    const int left = control.x();
    const int top = control.y();
    // Right and bottom are left plus width and top plus height, one pixel past QRect::right():
    // QRect(10, 20, 100, 50) gives right 110, bottom 70 and middle (60, 45).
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
    // -1 means no candidate yet; a rounded distance is never negative, so the first point always
    // takes it.
    long long bestDistance = -1;
    for (TqevConnectPoint candidate : FixedConnectPoints) {
        QPoint point = connectPoint(control, candidate);
        double dx = point.x() - reference.x();
        double dy = point.y() - reference.y();
        // Whole pixels, halves to even, as the line has always measured.
        auto distance = static_cast<long long>(std::nearbyint(std::sqrt(dx * dx + dy * dy)));
        // Strict less-than keeps the earliest of equal distances; rounding makes 10.4 and 9.6 both
        // 10, so the earlier point wins.
        if (bestDistance < 0 || distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}
