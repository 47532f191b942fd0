/*
 * Checks `smallestFreeName`. Given a base name, the names already taken and a case rule, it should
 * return the base followed by the smallest positive number that no taken name holds. The rows
 * cover nothing taken, a gap, each case rule and a leading zero.
 */
#include "designer/editor/FreeName.h"

#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One row: `name` labels the instance, `taken` lists the names in use in any order, `rule` picks
// the case comparison, and `expected` is the whole name that should come back.
struct FreeNameCase {
    const char *name;
    std::vector<std::string> taken;
    NameCase rule;
    std::string expected;
};

class SmallestFreeName : public testing::TestWithParam<FreeNameCase>
{
};

TEST_P(SmallestFreeName, TakesTheSmallestNumberNoNameHolds)
{
    const FreeNameCase &row = GetParam();
    EXPECT_EQ(smallestFreeName("BusinessObject", row.taken, row.rule), row.expected);
}

// Worked rows: with 2, 1 and 4 taken in that order the answer is 3, so order does not matter.
// Under `Exact`, a lower-case "businessobject1" leaves 1 free. Under `IgnoreCase`, 1 and 2 are
// held in other cases, giving 3. "BusinessObject01" does not hold 1.
INSTANTIATE_TEST_SUITE_P(, SmallestFreeName,
    testing::Values(FreeNameCase { "NothingTakenGivesOne", {}, NameCase::Exact, "BusinessObject1" },
        FreeNameCase { "AGapIsFilledFirst",
            { "BusinessObject2", "BusinessObject1", "BusinessObject4" }, NameCase::Exact,
            "BusinessObject3" },
        FreeNameCase { "ExactRuleSeesOtherCaseAsFree", { "businessobject1" }, NameCase::Exact,
            "BusinessObject1" },
        FreeNameCase { "IgnoreCaseRuleSeesOtherCaseAsTaken",
            { "BUSINESSOBJECT1", "businessObject2" }, NameCase::IgnoreCase, "BusinessObject3" },
        FreeNameCase { "LeadingZeroIsAnotherName", { "BusinessObject01" }, NameCase::IgnoreCase,
            "BusinessObject1" }),
    rowName);

} // namespace
