/*
 * Checks that a placement rectangle formats as four comma-separated integers, and that parsing
 * gives a rectangle only for text of exactly four plain integers that describe a usable rectangle.
 * Any other text parses to no rectangle at all.
 */
#include "platform/qt/WindowPlacement.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

namespace
{

// One parse row. The name labels the instance through rowName, and an empty expected value means
// the text must be rejected.
struct ParseCase {
    const char *name;
    const char *text;
    std::optional<PlacementRect> expected;
};

class PlacementRectParse : public testing::TestWithParam<ParseCase>
{
};

} // namespace

TEST(PlacementRect, FormatsAsFourNumbersWithCommas)
{
    EXPECT_EQ(formatPlacementRect({ 272, 66, 712, 217 }), "272,66,712,217");
    EXPECT_EQ(formatPlacementRect({ -5, -1, 10, 20 }), "-5,-1,10,20");
}

TEST_P(PlacementRectParse, ReadsOnlyAUsableRectangle)
{
    EXPECT_EQ(parsePlacementRect(GetParam().text), GetParam().expected);
}

// The rejected rows cover the all-minus-one value, a missing number, trailing text, a blank after
// a comma, empty text, a number too large, and a third number equal to the first.
INSTANTIATE_TEST_SUITE_P(Texts, PlacementRectParse,
    testing::Values(ParseCase { "WellFormed", "10,20,648,405", PlacementRect { 10, 20, 648, 405 } },
        ParseCase { "NegativeOrigin", "-8,-8,100,100", PlacementRect { -8, -8, 100, 100 } },
        ParseCase { "UnsetMinMaxPosIsNoRectangle", "-1,-1,-1,-1", std::nullopt },
        ParseCase { "ThreeNumbers", "1,2,3", std::nullopt },
        ParseCase { "TrailingText", "1,2,30,40x", std::nullopt },
        ParseCase { "Blanks", "1, 2,30,40", std::nullopt }, ParseCase { "Empty", "", std::nullopt },
        ParseCase { "NumberTooLarge", "1,2,99999999999,40", std::nullopt },
        ParseCase { "ZeroWidth", "5,5,5,40", std::nullopt }),
    rowName);
