/*
 * Checks the editor's line geometry, kept as plain functions on Qt points and rectangles. The
 * tests cover where a line meets a control's frame and which fixed point an automatic end picks.
 * They then cover how much room arrows and captions need, the rectangle a line occupies, the dash,
 * dot and arrow-head marks it paints, where its caption sits, and where it takes the mouse.
 * Parameterised suites hold one row per case, and the PrintTo overloads make failed comparisons
 * readable.
 */
#include "designer/editor/LineGeometry.h"

#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>
#include <string>
#include <utility>

// gtest finds PrintTo by argument-dependent lookup, so the printers for QPoint and QRect must sit
// in Qt's namespace; the macros open it, or expand to nothing when Qt has no namespace.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}
// Prints the position, then the size, as in (10, 20 151x53), rather than the two corners.
inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << "(" << rect.x() << ", " << rect.y() << " " << rect.width() << "x" << rect.height()
         << ")";
}
QT_END_NAMESPACE

inline void PrintTo(const DashMark &mark, std::ostream *out)
{
    *out << (mark.square ? "square " : "line ") << "(" << mark.from.x() << ", " << mark.from.y()
         << ")-(" << mark.to.x() << ", " << mark.to.y() << ")";
}

namespace
{

// One row per connect point, with its expected pixel on the frame of QRect(10, 20, 151, 53);
// rowName, the suite's name generator, labels the rows.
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
    // The right and bottom points land on x + width and y + height, 161 and 73, one past
    // QRect::right() and bottom(). The middles use integer halves: 10 + 151 / 2 = 85 and 20 + 53 /
    // 2 = 46.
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

// The reference is where the line comes from; expected is one of the fixed points on the frame of
// QRect(0, 0, 150, 52).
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
    // (75, 226) below is nearest the bottom middle (75, 52), and far up-left takes the corner (0,
    // 0). The tie row shows that the right-bottom point is tried before the right middle.
    EXPECT_EQ(nearestConnectPoint(QRect(0, 0, 150, 52), GetParam().reference), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, NearestConnectPoint,
    testing::Values(NearestCase { "PanelToTheRight", { 375, 26 }, { 150, 26 } },
        NearestCase { "PanelBelow", { 75, 226 }, { 75, 52 } },
        NearestCase { "FarUpperLeft", { -300, -300 }, { 0, 0 } },
        // (150, 26) and (150, 52) are both about 13 away: the earlier in order wins.
        NearestCase { "TieGoesToTheFirstTried", { 150, 39 }, { 150, 52 } }),
    rowName);

TEST(LineEnds, SidesFacingEachOtherJoinAutomaticEnds)
{
    // The controls share a row with 150 pixels between them, so each automatic end takes the
    // middle of the side facing the other.
    QRect a(0, 0, 150, 52), b(300, 0, 150, 52);
    LineEnd first { &a, TqevConnectPoint::cpAuto }, second { &b, TqevConnectPoint::cpAuto };
    // With (0, 0) as reference, the nearest fixed point would be the corner (0, 0), so the facing
    // side here comes from the other control, not the reference. The second end is then resolved
    // against p1.
    QPoint p1 = endPoint(first, second, {});
    EXPECT_EQ(p1, QPoint(150, 26));
    EXPECT_EQ(endPoint(second, first, p1), QPoint(300, 26));
}

TEST(LineEnds, FixedPointAndMissingControls)
{
    QRect a(10, 10, 100, 40);
    // missing has no control. A fixed point ignores the other end, and an end without a control
    // yields (0, 0).
    LineEnd fixed { &a, TqevConnectPoint::cpTop }, missing {};
    // The top middle of QRect(10, 10, 100, 40) is 10 + 100 / 2 = 60, at y 10.
    EXPECT_EQ(endPoint(fixed, missing, { 500, 500 }), QPoint(60, 10));
    EXPECT_EQ(endPoint(missing, fixed, { 500, 500 }), QPoint(0, 0));
    LineEnd automatic { &a, TqevConnectPoint::cpAuto };
    // (500, 0) lies to the right and above, so the right-top corner (110, 10) beats the right
    // middle (110, 30).
    EXPECT_EQ(endPoint(automatic, missing, { 500, 0 }), QPoint(110, 10))
        << "without the other control the fallback point is the reference";
}

// arrows gives the begin and end styles, then their sizes; every row calls lineMargin with 2 as
// its third argument.
struct MarginCase {
    const char *name;
    ArrowSettings arrows;
    int captionHeight;
    int expected;
};

class LineMargin : public testing::TestWithParam<MarginCase>
{
};

TEST_P(LineMargin, LeavesRoomForArrowsAndCaption)
{
    // An arrow needs a third of its size and a diamond half of it, and the larger end wins: 20 / 3
    // = 6 beats 14 / 3 = 4. A caption 13 high over arrows of 14 raises the margin to 17.
    EXPECT_EQ(lineMargin(GetParam().arrows, GetParam().captionHeight, 2), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, LineMargin,
    testing::Values(MarginCase { "NoArrowsNoRoom", {}, 0, 0 },
        MarginCase { "ArrowsTakeAThirdOfTheLargerSize",
            { TqevArrowStyle::asArrow, TqevArrowStyle::asArrow, 14, 20 }, 0, 6 },
        MarginCase { "NoArrowAtTheEndIgnoresItsSize",
            { TqevArrowStyle::asArrow, TqevArrowStyle::asNoArrow, 14, 40 }, 0, 4 },
        MarginCase { "DiamondTakesHalf",
            { TqevArrowStyle::asNoArrow, TqevArrowStyle::asDiamondArrow, 14, 14 }, 0, 7 },
        MarginCase { "CaptionNeedsItsHeightAndTheLine",
            { TqevArrowStyle::asArrow, TqevArrowStyle::asArrow, 14, 14 }, 13, 17 }),
    rowName);

TEST(LineBounds, CoverTheLineWithTheMarginAndStopAtTheParent)
{
    // The margin is 2 + 4 = 6 on each side: 150 - 6 = 144 and 26 - 6 = 20, and the flat line still
    // gets 12 pixels of height.
    EXPECT_EQ(lineBounds({ 150, 26 }, { 300, 26 }, 2, 4, nullptr), QRect(144, 20, 162, 12));
    QSize parent(250, 30);
    // A parent of 250 × 30 cuts the rectangle at its edges: 250 - 144 = 106 wide and 30 - 20 = 10
    // high.
    EXPECT_EQ(lineBounds({ 150, 26 }, { 300, 26 }, 2, 4, &parent), QRect(144, 20, 106, 10));
}

TEST(DashSegments, DashesStartEveryFourWidths)
{
    // At width 1 each dash is 2 long and starts 4 after the previous one; no dash starts on the
    // end point at 20.
    std::vector<DashMark> marks = dashSegments(TqevLineStyle::lsDash, { 0, 0 }, { 20, 0 }, 1);
    std::vector<int> starts;
    for (const DashMark &mark : marks)
        starts.push_back(mark.from.x());
    EXPECT_EQ(starts, (std::vector<int> { 0, 4, 8, 12, 16 }));
    EXPECT_EQ(marks[0], (DashMark { false, { 0, 0 }, { 2, 0 } }));
}

TEST(DashSegments, SquareDotsNeedThreeWidths)
{
    // A square dot is one width on a side. Five pixels at width 2 is under three widths and yields
    // nothing, while six fit one square from (0, 0) to (2, 2).
    EXPECT_TRUE(dashSegments(TqevLineStyle::lsSquareDot, { 0, 0 }, { 5, 0 }, 2).empty());
    std::vector<DashMark> dots = dashSegments(TqevLineStyle::lsSquareDot, { 0, 0 }, { 6, 0 }, 2);
    EXPECT_EQ(dots, (std::vector<DashMark> { { true, { 0, 0 }, { 2, 2 } } }));
}

TEST(DashSegments, SolidIsOneLineAndNothingWhenEmpty)
{
    EXPECT_EQ(dashSegments(TqevLineStyle::lsSolid, { 1, 2 }, { 9, 7 }, 2),
        (std::vector<DashMark> { { false, { 1, 2 }, { 9, 7 } } }));
    // A zero-length solid line yields no mark at all, not a single point.
    EXPECT_TRUE(dashSegments(TqevLineStyle::lsSolid, { 1, 2 }, { 1, 2 }, 2).empty());
}

TEST(DashSegments, DiagonalStepsRoundHalvesToEven)
{
    std::vector<DashMark> dots = dashSegments(TqevLineStyle::lsRoundDot, { 0, 0 }, { 8, 4 }, 1);
    ASSERT_EQ(dots.size(), 4u);
    EXPECT_EQ(dots[1], (DashMark { false, { 2, 1 }, { 3, 2 } }));
}

TEST(StrokeMarks, LineWithoutArrowsDrawsTheSameFromEitherEnd)
{
    // A square-dot line without arrows, from (3, 40) to (100, 7); back is the same line with its
    // ends swapped.
    LineShape there { { 3, 40 }, { 100, 7 }, TqevLineStyle::lsSquareDot, 2, {}, {} };
    LineShape back = there;
    std::swap(back.begin, back.end);
    // Both directions give identical marks, so swapping the ends of an arrowless line does not
    // shift its dots.
    EXPECT_EQ(strokeMarks(back), strokeMarks(there));
    EXPECT_EQ(strokeMarks(there).front(), (DashMark { true, { 3, 40 }, { 5, 42 } }));

    // An end arrow alone makes back's begin (100, 7) the corner of its first square.
    LineShape arrowed = back;
    arrowed.arrows.endStyle = TqevArrowStyle::asArrow;
    EXPECT_EQ(strokeMarks(arrowed).front(), (DashMark { true, { 100, 7 }, { 102, 9 } }))
        << "an arrow gives the line its direction: its dashes start at its begin";
}

TEST(ArrowHeads, AngleFollowsTheScreensDownwardY)
{
    // Angles are in degrees and grow clockwise on screen because y grows downward, so straight
    // down is 90. A zero-length line gives 0.
    EXPECT_EQ(arrowAngle({ 0, 0 }, { 10, 0 }), 0);
    EXPECT_EQ(arrowAngle({ 0, 0 }, { -10, 0 }), 180);
    EXPECT_EQ(arrowAngle({ 0, 0 }, { 0, 10 }), 90);
    EXPECT_EQ(arrowAngle({ 0, 0 }, { 0, -10 }), 270);
    EXPECT_EQ(arrowAngle({ 0, 0 }, { 10, 10 }), 45);
    EXPECT_EQ(arrowAngle({ 0, 0 }, { 0, 0 }), 0);
}

TEST(ArrowHeads, ArrowPointsBackAlongTheLine)
{
    // The tip comes first; the base lies 14 back toward (150, 26) and 4 to each side of the line.
    EXPECT_EQ(arrowPolygon(TqevArrowStyle::asArrow, { 300, 26 }, { 150, 26 }, 14),
        QPolygon({ { 300, 26 }, { 286, 30 }, { 286, 22 } }));
    // A diamond spans the whole size along the line, 0 to 14, and half of it, 7, to each side.
    EXPECT_EQ(arrowPolygon(TqevArrowStyle::asDiamondArrow, { 0, 0 }, { 100, 0 }, 14),
        QPolygon({ { 0, 0 }, { 7, 7 }, { 14, 0 }, { 7, -7 } }));
    // An oval is given by a single point, half the size, 14 / 2 = 7, down the line toward (0,
    // 100).
    EXPECT_EQ(arrowPolygon(TqevArrowStyle::asOvalArrow, { 0, 0 }, { 0, 100 }, 14),
        QPolygon({ { 0, 7 } }));
    EXPECT_TRUE(arrowPolygon(TqevArrowStyle::asNoArrow, { 0, 0 }, { 100, 0 }, 14).isEmpty());
    // No head is made for asNoArrow, nor when tip and source coincide and so give no direction.
    EXPECT_TRUE(arrowPolygon(TqevArrowStyle::asArrow, { 5, 5 }, { 5, 5 }, 14).isEmpty());
}

TEST(Caption, LiesOverTheMiddleOfAHorizontalLine)
{
    EXPECT_EQ(captionAngle({ 0, 50 }, { 200, 50 }), 0);
    // The caption is centred on the middle x and sits right above the line: 100 - 40 / 2 = 80 and
    // 50 - 17 = 33.
    EXPECT_EQ(captionOrigin({ 0, 50 }, { 200, 50 }, 40, 17), QPoint(80, 33));
    // Caption angles count the other way from arrowAngle: the down-right diagonal that arrowAngle
    // calls 45 is 315 here.
    EXPECT_EQ(captionAngle({ 0, 0 }, { 100, 100 }), 315);
}

// A horizontal line from (20, 50) to (220, 50), two pixels wide, arrow heads of 14 at both
// ends, 3 pixels of tolerance: it takes the mouse up to 4 pixels from its axis and on its
// heads, nowhere else in its rectangle.
struct HitCase {
    const char *name;
    // The one style serves both ends, and caption is the caption's size, empty for none.
    TqevArrowStyle arrows;
    TqevLineStyle style;
    QSize caption;
    QPoint point;
    bool hit;
};

class LineHit : public testing::TestWithParam<HitCase>
{
};

TEST_P(LineHit, TakesTheMouseOnlyOnWhatItDraws)
{
    const HitCase &row = GetParam();
    LineShape shape { { 20, 50 }, { 220, 50 }, row.style, 2, { row.arrows, row.arrows, 14, 14 },
        row.caption };
    // At the end arrow's base, x 206, the head reaches 4 to each side, and the tolerance adds 3,
    // so (206, 57), 7 off the axis, hits. At (210, 59), nearer the tip where the head narrows, 9
    // off the axis misses.
    EXPECT_EQ(lineHit(shape, row.point, 3), row.hit);
}

// (27, 59) lies within the round head at the begin, while (35, 60) falls outside its edge. The 40
// × 13 caption is placed as captionOrigin does, at (100, 37), so it spans y 37 to 50: (110, 38) is
// on it, and (110, 28), 9 above, is beyond the tolerance.
INSTANTIATE_TEST_SUITE_P(, LineHit,
    testing::Values(HitCase { "OnTheStroke", TqevArrowStyle::asNoArrow, TqevLineStyle::lsSolid, {},
                        { 120, 50 }, true },
        HitCase { "WithinTheTolerance", TqevArrowStyle::asNoArrow, TqevLineStyle::lsSolid, {},
            { 120, 54 }, true },
        HitCase { "PastTheTolerance", TqevArrowStyle::asNoArrow, TqevLineStyle::lsSolid, {},
            { 120, 55 }, false },
        HitCase { "PastTheEnd", TqevArrowStyle::asNoArrow, TqevLineStyle::lsSolid, {}, { 225, 50 },
            false },
        HitCase { "BetweenTheDotsCountsAsTheLine", TqevArrowStyle::asNoArrow,
            TqevLineStyle::lsSquareDot, {}, { 121, 51 }, true },
        HitCase { "ArrowHeadIsWiderThanTheStroke", TqevArrowStyle::asArrow, TqevLineStyle::lsSolid,
            {}, { 206, 57 }, true },
        HitCase { "BesideTheArrowHead", TqevArrowStyle::asArrow, TqevLineStyle::lsSolid, {},
            { 210, 59 }, false },
        HitCase { "OvalHeadIsRound", TqevArrowStyle::asOvalArrow, TqevLineStyle::lsSolid, {},
            { 27, 59 }, true },
        HitCase { "CornerBesideTheOvalHead", TqevArrowStyle::asOvalArrow, TqevLineStyle::lsSolid,
            {}, { 35, 60 }, false },
        HitCase { "OpenHeadAlongItsStrokes", TqevArrowStyle::asOpenArrow, TqevLineStyle::lsSolid,
            {}, { 33, 54 }, true },
        HitCase { "CaptionAboveTheMiddle", TqevArrowStyle::asNoArrow, TqevLineStyle::lsSolid,
            { 40, 13 }, { 110, 38 }, true },
        HitCase { "AboveTheCaption", TqevArrowStyle::asNoArrow, TqevLineStyle::lsSolid, { 40, 13 },
            { 110, 28 }, false }),
    rowName);

TEST(LineHitShapes, LineThatDrawsNothingTakesNothing)
{
    LineShape tooShort { { 0, 0 }, { 5, 0 }, TqevLineStyle::lsSquareDot, 2, {}, {} };
    // At 5 pixels a square-dot line of width 2 draws no dot, so it takes no mouse even on its
    // axis; one more pixel draws a dot, and the same point hits.
    EXPECT_FALSE(lineHit(tooShort, { 2, 0 }, 3));
    LineShape longer = tooShort;
    longer.end = { 6, 0 };
    EXPECT_TRUE(lineHit(longer, { 2, 0 }, 3));
}

TEST(LineHitShapes, DiagonalTakesItsCornersNot)
{
    LineShape diagonal { { 0, 0 }, { 200, 100 }, TqevLineStyle::lsSolid, 2, {}, {} };
    EXPECT_TRUE(lineHit(diagonal, { 100, 50 }, 3));
    // Both points lie inside the bounding rectangle but far from the diagonal from (0, 0) to (200,
    // 100).
    EXPECT_FALSE(lineHit(diagonal, { 190, 10 }, 3));
    EXPECT_FALSE(lineHit(diagonal, { 10, 90 }, 3));
}

} // namespace
