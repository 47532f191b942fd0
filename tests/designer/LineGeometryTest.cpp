/*
 * Checks the designer's line geometry. connectPoint must put each named connect point on the frame
 * of a control's rectangle, with cpAuto at its centre. nearestConnectPoint must pick the fixed
 * point closest to a reference point.
 */
#include "designer/LineGeometry.h"

#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Declared in Qt's namespace so that argument-dependent lookup lets GoogleTest print a failing
// QPoint as (x, y).
QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}
QT_END_NAMESPACE

namespace
{

struct ConnectPointCase {
    const char *name;
    TqevConnectPoint point;
    QPoint expected;
};

class ConnectPoint : public testing::TestWithParam<ConnectPointCase>
{
};

// An odd width and height: the middle points drop the half pixel.
TEST_P(ConnectPoint, LiesOnTheControlsFrame)
{
    // For QRect(10, 20, 151, 53) the right and bottom come out as 10 + 151 = 161 and 20 + 53 = 73,
    // one past QRect::right() and bottom(). The middles are 10 + 151 / 2 = 85 and 20 + 53 / 2 =
    // 46.
    EXPECT_EQ(connectPoint(QRect(10, 20, 151, 53), GetParam().point), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, ConnectPoint,
    testing::Values(ConnectPointCase { "LeftTop", TqevConnectPoint::cpLeftTop, { 10, 20 } },
        ConnectPointCase { "Left", TqevConnectPoint::cpLeft, { 10, 46 } },
        ConnectPointCase { "LeftBottom", TqevConnectPoint::cpLeftBottom, { 10, 73 } },
        ConnectPointCase { "Bottom", TqevConnectPoint::cpBottom, { 85, 73 } },
        ConnectPointCase { "RightBottom", TqevConnectPoint::cpRightBottom, { 161, 73 } },
        ConnectPointCase { "Right", TqevConnectPoint::cpRight, { 161, 46 } },
        ConnectPointCase { "RightTop", TqevConnectPoint::cpRightTop, { 161, 20 } },
        ConnectPointCase { "Top", TqevConnectPoint::cpTop, { 85, 20 } },
        ConnectPointCase { "AutoIsTheCentre", TqevConnectPoint::cpAuto, { 85, 46 } }),
    rowName);

struct NearestCase {
    const char *name;
    QPoint reference;
    QPoint expected;
};

class NearestConnectPoint : public testing::TestWithParam<NearestCase>
{
};

TEST_P(NearestConnectPoint, PicksTheFixedPointClosestToTheReference)
{
    // On QRect(0, 0, 150, 52) a reference straight to the right or straight below lands on that
    // side's middle, (150, 26) or (75, 52).
    EXPECT_EQ(nearestConnectPoint(QRect(0, 0, 150, 52), GetParam().reference), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, NearestConnectPoint,
    testing::Values(NearestCase { "PanelToTheRight", { 375, 26 }, { 150, 26 } },
        NearestCase { "PanelBelow", { 75, 226 }, { 75, 52 } },
        NearestCase { "FarUpperLeft", { -300, -300 }, { 0, 0 } },
        // (150, 26) and (150, 52) are both about 13 away: the earlier in order wins.
        NearestCase { "TieGoesToTheFirstTried", { 150, 39 }, { 150, 52 } }),
    rowName);

} // namespace
