/*
 * Checks where the shell places its windows. The main bar goes at the top-left corner of the
 * available area. The editor goes just below the bar, shifted or shrunk so that the editor plus
 * its frame margins stay inside that area.
 */
#include "designer/shell/WindowArrangement.h"

#include <gtest/gtest.h>

namespace
{

struct ArrangementCase {
    const char *name;
    QRect barFrame;
    QRect available;
    QSize preferred;
    QMargins frame;
    QRect expected;
};

class EditorGeometry : public testing::TestWithParam<ArrangementCase>
{
};

const QRect Screen(0, 0, 1280, 1024);
// Decoration around the client area as left, top, right and bottom. The top 22 is why an editor
// below a 90-pixel bar at y 0 starts at y 112, which is 90 + 22.
const QMargins Frame(1, 22, 1, 4);

} // namespace

TEST(MainBarPosition, IsTheTopLeftOfTheAvailableArea)
{
    EXPECT_EQ(mainBarPosition(QRect(0, 30, 1280, 994)), QPoint(0, 30));
}

TEST_P(EditorGeometry, LiesBelowTheBarInsideTheScreen)
{
    const ArrangementCase &row = GetParam();

    EXPECT_EQ(editorGeometry(row.barFrame, row.available, row.preferred, row.frame), row.expected);
}

// The expected rects trace the clamping. A bar at x 1200 gives x 519 = 1280 − 1 − 760. A 640×480
// area shrinks the editor to 638 = 640 − 2 wide and 364 = 480 − 112 − 4 high. A bar ending at the
// bottom edge sends the editor to the top at y 22. A bar left of the screen still gives x 1.
INSTANTIATE_TEST_SUITE_P(Arrangements, EditorGeometry,
    testing::Values(ArrangementCase { "RoomEnough", QRect(0, 0, 425, 90), Screen, QSize(760, 520),
                        Frame, QRect(1, 112, 760, 520) },
        ArrangementCase { "SmallScreenShrinksIt", QRect(0, 0, 425, 90), QRect(0, 0, 640, 480),
            QSize(760, 520), Frame, QRect(1, 112, 638, 364) },
        ArrangementCase { "BarNearTheRightEdge", QRect(1200, 0, 425, 90), Screen, QSize(760, 520),
            Frame, QRect(519, 112, 760, 520) },
        ArrangementCase { "BarAtTheBottomLeavesNoRoom", QRect(0, 950, 425, 74), Screen,
            QSize(760, 520), Frame, QRect(1, 22, 760, 520) },
        ArrangementCase { "BarLeftOfTheScreen", QRect(-500, 0, 425, 90), Screen, QSize(760, 520),
            Frame, QRect(1, 112, 760, 520) }),
    [](const testing::TestParamInfo<ArrangementCase> &info) {
        // Each row's name becomes the test-name suffix, so a failure names its arrangement.
        return std::string(info.param.name);
    });
