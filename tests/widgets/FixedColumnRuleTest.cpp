/*
 * Checks fixedColumnsAllow, the yes-or-no rule for a single edit, against a table of lines. Each
 * line is described only by whether it is bound to a node, how many columns are fixed and its
 * length. Each row gives an edit as start line and column, end line and column and whether it
 * inserts a line break, together with the expected verdict.
 */
#include "widgets/FixedColumnRule.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Line 0 free, line 1 a field line fixed up to column 14 (18 long), line 2 free, line 3 a
// node line without fixed columns (10 long), lines 4 and 5 free.
const std::vector<LineBinding> lines = {
    { false, 0, 5 },
    { true, 14, 18 },
    { false, 0, 6 },
    { true, 0, 10 },
    { false, 0, 0 },
    { false, 0, 3 },
};

struct RuleRow {
    const char *name;
    LineEdit edit;
    bool allowed;
};

class FixedColumnRuleTest : public testing::TestWithParam<RuleRow>
{
};

TEST_P(FixedColumnRuleTest, Decides)
{
    // The rule reads lines through this callback. The table is indexed by size_t, hence the cast,
    // and no row names a line outside 0 to 5.
    auto bindingOf = [](int line) { return lines[static_cast<std::size_t>(line)]; };
    EXPECT_EQ(fixedColumnsAllow(GetParam().edit, bindingOf), GetParam().allowed);
}

// An edit whose start and end differ removes text, so 13 to 14 takes out the last fixed character.
// A break is allowed only at the very end of a bound line, and any span touching a bound line is
// refused, even one starting at that line's end, column 18.
const RuleRow ruleRows[] = {
    { "TypingInTheFixedPartIsRefused", { 1, 5, 1, 5, false }, false },
    { "TypingAtTheFirstFreeColumnIsAllowed", { 1, 14, 1, 14, false }, true },
    { "TypingAfterTheValueIsAllowed", { 1, 18, 1, 18, false }, true },
    { "DeletingTheLastFixedCharacterIsRefused", { 1, 13, 1, 14, false }, false },
    { "SelectionStartingInTheFixedPartIsRefused", { 1, 10, 1, 16, false }, false },
    { "SelectionInTheFreePartIsAllowed", { 1, 15, 1, 17, false }, true },
    { "BreakInsideABoundLineIsRefused", { 1, 16, 1, 16, true }, false },
    { "BreakAtTheEndOfABoundLineIsAllowed", { 1, 18, 1, 18, true }, true },
    { "BreakReplacingTheEndOfABoundLineIsRefused", { 1, 16, 1, 18, true }, false },
    { "BreakAtTheStartOfANodeLineIsRefused", { 3, 0, 3, 0, true }, false },
    { "NodeLineWithoutFixedColumnsTakesTyping", { 3, 0, 3, 0, false }, true },
    { "BreakInAFreeLineIsAllowed", { 0, 2, 0, 2, true }, true },
    { "SpanOverFreeLinesIsAllowed", { 4, 0, 5, 3, false }, true },
    { "SpanIntoABoundLineIsRefused", { 0, 5, 1, 0, false }, false },
    { "SpanFromTheEndOfABoundLineIsRefused", { 1, 18, 2, 0, false }, false },
    { "SpanOverABoundLineIsRefused", { 0, 0, 2, 6, false }, false },
    { "SelectionOfAWholeFreeLineIsAllowed", { 2, 0, 2, 6, false }, true },
};

INSTANTIATE_TEST_SUITE_P(Edits, FixedColumnRuleTest, testing::ValuesIn(ruleRows), rowName);

} // namespace
