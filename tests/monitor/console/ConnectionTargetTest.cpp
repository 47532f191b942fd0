/*
 * Checks the two helpers that read the connection fields. parsePortText takes the digits after
 * leading blanks and stops at the first other character, giving 0 when no digit comes first.
 * isAddressText counts text as an address only when its first character is a digit.
 */
#include "monitor/console/ConnectionTarget.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

namespace
{

struct PortCase {
    const char *name;
    const char *text;
    int port;
};

class PortText : public testing::TestWithParam<PortCase>
{
};

} // namespace

TEST_P(PortText, ReadsTheNumberAfterLeadingBlanks)
{
    EXPECT_EQ(parsePortText(GetParam().text), GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(Texts, PortText,
    testing::Values(PortCase { "LeadingBlanks", "  80", 80 },
        PortCase { "DigitsThenLetters", "12ab", 12 }, PortCase { "OnlyBlanks", "    ", 0 },
        PortCase { "FourDigits", "4000", 4000 }, PortCase { "Empty", "", 0 },
        PortCase { "BlankInside", "40 0", 40 }, PortCase { "LetterFirst", "a123", 0 }),
    rowName);

TEST(HostText, DigitFirstIsAnAddressAnythingElseAHostName)
{
    EXPECT_TRUE(isAddressText("127.0.0.1"));
    EXPECT_TRUE(isAddressText("9host"));
    EXPECT_FALSE(isAddressText("localhost"));
    // A leading blank is not a digit, so this counts as a host name.
    EXPECT_FALSE(isAddressText(" 127.0.0.1"));
    EXPECT_FALSE(isAddressText(""));
}
