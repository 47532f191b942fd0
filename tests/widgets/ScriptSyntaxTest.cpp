/*
 * Checks scriptTokens against a table of single script lines, each row giving a name, a line and
 * the stretches expected as start column, length and kind. In the comment row, for example, "if"
 * starts at column 2 with length 2, and the comment starts at the "//" in column 7 and runs 15
 * characters to the end of the line.
 */
#include "widgets/ScriptSyntax.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Kind = ScriptTokenKind;

struct SyntaxRow {
    const char *name;
    const char16_t *line;
    std::vector<ScriptToken> expected;
};

class ScriptSyntaxTest : public testing::TestWithParam<SyntaxRow>
{
};

TEST_P(ScriptSyntaxTest, FindsTheColouredStretches)
{
    EXPECT_EQ(scriptTokens(QStringView(GetParam().line)), GetParam().expected);
}

// An empty expected list means the line has no coloured stretch at all.
const SyntaxRow syntaxRows[] = {
    { "KeywordsAreWholeWords", u"     create_bo", { { 5, 9, Kind::Keyword } } },
    { "RunMethodAndItsReferenceStayApart", u"run_method Mail.Customer.SetCustomer",
        { { 0, 10, Kind::Keyword } } },
    { "KeywordInsideAWordIsPlain", u"iffy finished run_methods", {} },
    { "KeywordsAreCaseSensitive", u"IF Finish", {} },
    { "CommentRunsToTheEnd", u"  if a // check \"b\" if",
        { { 2, 2, Kind::Keyword }, { 7, 15, Kind::Comment } } },
    { "StringHoldsItsQuotes", u"A = \"7\" finish",
        { { 4, 3, Kind::String }, { 8, 6, Kind::Keyword } } },
    { "SlashesInAStringAreNoComment", u"x = \"a//b\"", { { 4, 6, Kind::String } } },
    { "UnclosedStringRunsToTheEnd", u"x = \"if", { { 4, 3, Kind::String } } },
    { "EmptyStringIsAString", u"B = \"\"", { { 4, 2, Kind::String } } },
    { "SingleSlashIsPlain", u"a / b", {} },
    { "EmptyLineHasNothing", u"", {} },
};

INSTANTIATE_TEST_SUITE_P(Lines, ScriptSyntaxTest, testing::ValuesIn(syntaxRows), rowName);

} // namespace
