/*
 * Checks which settings file path SettingsLocation gives for the name kestrow and the override
 * variable ZARNITH_TEST_INI, with HOME fixed and the other two variables set per row. The rows
 * give the order: a non-empty override is used as it is. Next comes an absolute XDG_CONFIG_HOME
 * with kestrow.INI appended, and otherwise .config under HOME.
 */
#include "platform/qt/SettingsLocation.h"

#include "tests/support/ScopedVariable.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

namespace
{

struct LocationCase {
    const char *name;
    const char *overrideValue;
    const char *configHome;
    const char *expected;
};

class SettingsLocationTest : public testing::TestWithParam<LocationCase>
{
};

} // namespace

TEST_P(SettingsLocationTest, PicksThePathByTheEnvironment)
{
    const LocationCase &row = GetParam();
    ScopedVariable home("HOME", "/home/ops");
    ScopedVariable configHome("XDG_CONFIG_HOME", row.configHome);
    ScopedVariable overridden("ZARNITH_TEST_INI", row.overrideValue);

    EXPECT_EQ((SettingsLocation { "kestrow", "ZARNITH_TEST_INI" }.path()), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, SettingsLocationTest,
    testing::Values(
        LocationCase { "OverrideVariableWins", "/tmp/x/my.INI", "/etc/xdg", "/tmp/x/my.INI" },
        LocationCase { "EmptyOverrideIsIgnored", "", "/etc/cfg", "/etc/cfg/kestrow.INI" },
        LocationCase { "ConfigHomeWhenSet", nullptr, "/etc/cfg", "/etc/cfg/kestrow.INI" },
        LocationCase {
            "RelativeConfigHomeIsIgnored", nullptr, "cfg", "/home/ops/.config/kestrow.INI" },
        LocationCase { "DefaultUnderHome", nullptr, nullptr, "/home/ops/.config/kestrow.INI" }),
    rowName);
