/*
 * Checks that a date survives formatting and parsing in the "YYYY-MM-DD hh:mm:ss" text form, with
 * a blank between date and time. Also checks that malformed or out-of-range texts yield no value.
 */
#include "engine/core/DateText.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

namespace
{

TEST(DateTextTest, FormatsAndParsesTheSameInstant)
{
    auto time = parseDate("2024-05-13 06:00:12");
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(formatDate(*time), "2024-05-13 06:00:12");
    // A default time_point is the system clock's epoch, so this expects the epoch to print as
    // midnight of 1970-01-01 with no local offset.
    EXPECT_EQ(formatDate(std::chrono::system_clock::time_point {}), "1970-01-01 00:00:00");
}

struct RejectedDate {
    const char *name;
    const char *text;
};

class DateRejectionTest : public testing::TestWithParam<RejectedDate>
{
};

TEST_P(DateRejectionTest, IsNotADate)
{
    EXPECT_FALSE(parseDate(GetParam().text).has_value());
}

// Each row breaks one rule: empty text, no time part, a T separator, a letter O in the year,
// February 30, hour 24, or a trailing blank.
const RejectedDate rejectedDates[] = {
    { "EmptyText", "" },
    { "DateWithoutTime", "2024-05-13" },
    { "TSeparator", "2024-05-13T06:00:12" },
    { "LetterInYear", "2O24-05-13 06:00:12" },
    { "DayPastMonthEnd", "2024-02-30 06:00:12" },
    { "HourPastDay", "2024-05-13 24:00:00" },
    { "TrailingBlank", "2024-05-13 06:00:12 " },
};

INSTANTIATE_TEST_SUITE_P(Texts, DateRejectionTest, testing::ValuesIn(rejectedDates), rowName);

} // namespace
