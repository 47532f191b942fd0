/*
 * Tests displayNamed, which decides from DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and the command
 * line whether a window system is named. Each row sets the three variables through ScopedVariable
 * for the length of the test and builds argv with a program name first, followed by the row's
 * arguments.
 */
#include "platform/qt/DisplayCheck.h"

#include "tests/support/RowName.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A null variable value stands for an unset variable; named is the expected answer.
struct DisplayCase {
    const char *name;
    const char *display;
    const char *waylandDisplay;
    const char *platform;
    std::vector<const char *> arguments;
    bool named;
};

class DisplayCheckTest : public testing::TestWithParam<DisplayCase>
{
};

} // namespace

TEST_P(DisplayCheckTest, TellsWhetherAWindowSystemIsNamed)
{
    const DisplayCase &row = GetParam();
    ScopedVariable display("DISPLAY", row.display);
    ScopedVariable wayland("WAYLAND_DISPLAY", row.waylandDisplay);
    ScopedVariable platform("QT_QPA_PLATFORM", row.platform);
    // argv[0] is a program name, so only the elements after it are the row's arguments.
    std::vector<char *> argv { const_cast<char *>("orvanel") };
    for (const char *argument : row.arguments)
        argv.push_back(const_cast<char *>(argument));

    // The count passed is the vector's size; argv has no null entry at its end.
    EXPECT_EQ(displayNamed(static_cast<int>(argv.size()), argv.data()), row.named);
}

// Empty values name nothing, and any one of the variables names a window system. On the command
// line only "-platform" with its value counts.
INSTANTIATE_TEST_SUITE_P(Environments, DisplayCheckTest,
    testing::Values(DisplayCase { "NothingNamed", nullptr, nullptr, nullptr, {}, false },
        DisplayCase { "EmptyVariablesNameNothing", "", "", "", {}, false },
        DisplayCase { "X11Display", ":0", nullptr, nullptr, {}, true },
        DisplayCase { "WaylandDisplay", nullptr, "wayland-0", nullptr, {}, true },
        DisplayCase { "OffscreenPlatform", nullptr, nullptr, "offscreen", {}, true },
        DisplayCase {
            "PlatformArgument", nullptr, nullptr, nullptr, { "-platform", "offscreen" }, true },
        DisplayCase {
            "OtherArgumentsNameNothing", nullptr, nullptr, nullptr, { "-style", "x" }, false }),
    rowName);
