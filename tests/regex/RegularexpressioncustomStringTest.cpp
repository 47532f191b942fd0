/*
 * Exercises the string-driven operations of the regular-expression component: Search, Match,
 * MatchAll, Grep and Merge, plus Format and handlers that call back into the component. Each test
 * builds a component with component(), attaches a recording handler and runs one operation. The
 * handler copies each event's match list, line number and line-start offset into a vector of Seen,
 * which the test compares with the expected rows. Grep and Merge handlers also receive a continue
 * flag, which some tests clear to stop early. Format only has a current match while a handler
 * runs, so several tests call it from inside handlers and again afterwards.
 */
#include "regex/Regularexpressioncustom.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

using namespace RegexComponent;
using Custom = RegularExpressionCustom;

namespace
{

// What one event call received.
struct Seen {
    // Entry 0 is the whole match, then one entry per group, then the prefix and the suffix around
    // it. Positions are one-based, and an empty or non-participating part reads as position 0, as
    // the Search tests expect.
    REMatchInfo matches;
    unsigned lineIndex = 0;
    unsigned startOfLine = 0;

    // The defaulted comparison lets EXPECT_EQ compare whole vectors of events field by field.
    bool operator==(const Seen &) const = default;
};

// Lets gtest print both sides of a failed comparison, in the form {("text", pos)... line n start
// m}.
std::ostream &operator<<(std::ostream &out, const Seen &seen)
{
    out << "{";
    for (const REMatch &match : seen.matches)
        out << "(\"" << match.Text << "\", " << match.Position << ")";
    return out << " line " << seen.lineIndex << " start " << seen.startOfLine << "}";
}

// The returned handler holds seen by reference, so the vector must outlive every call the
// component makes through it.
MatchingEvent recordInto(std::vector<Seen> &seen)
{
    return [&seen](Custom *, const REMatchInfo &matches, unsigned line, unsigned start) {
        seen.push_back({ matches, line, start });
    };
}

// Clears the continue flag once the stopAt-th event is recorded. With the default 0 it never
// stops, because the vector holds at least one entry after each push.
GreppingEvent recordGrepInto(std::vector<Seen> &seen, int stopAt = 0)
{
    return [&seen, stopAt](Custom *, const REMatchInfo &matches, unsigned line, unsigned start,
               bool &bcontinue) {
        seen.push_back({ matches, line, start });
        if (int(seen.size()) == stopAt)
            bcontinue = false;
    };
}

// Only stores the expression and text; nothing is compiled until an operation runs.
Custom component(const std::string &expression, const std::string &text)
{
    Custom regex;
    regex.SetExpression(expression);
    regex.SetStringToMatch(text);
    return regex;
}

} // namespace

// ---- Match, MatchAll, Search ----

TEST(Search, ReportsMatchPrefixSuffixAndLine)
{
    Custom regex = component("b", "abc");
    std::vector<Seen> seen;
    regex.OnSearching = recordInto(seen);
    EXPECT_TRUE(regex.Search());
    EXPECT_EQ(seen, (std::vector<Seen> { { { { "b", 2 }, { "a", 1 }, { "c", 3 } }, 1, 0 } }));
}

TEST(Search, GroupThatTookNoPartAndEmptySurroundingsReadAsZero)
{
    // (x)? takes no part, and the prefix and suffix around the whole-text match are empty, so all
    // three read as empty text at position 0.
    Custom regex = component("(x)?b", "b");
    std::vector<Seen> seen;
    regex.OnSearching = recordInto(seen);
    EXPECT_TRUE(regex.Search());
    EXPECT_EQ(
        seen, (std::vector<Seen> { { { { "b", 1 }, { "", 0 }, { "", 0 }, { "", 0 } }, 1, 0 } }));
}

TEST(Search, CountsLinesBeforeTheMatch)
{
    Custom regex = component("c", "a\nb\nc");
    std::vector<Seen> seen;
    regex.OnSearching = recordInto(seen);
    EXPECT_TRUE(regex.Search());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].lineIndex, 3u);
    EXPECT_EQ(seen[0].startOfLine, 4u);
}

TEST(Search, TextEndsAtItsFirstNullCharacter)
{
    // The explicit length keeps the \0 inside the std::string, yet the search sees only ab, so c
    // is never reached.
    Custom regex = component("c", std::string("ab\0c", 4));
    EXPECT_FALSE(regex.Search());
}

// One row drives both Match and MatchAll on the same text. Match needs the expression to match
// from the start, and MatchAll needs it to cover the whole text.
struct AnchoredCase {
    const char *name;
    const char *expression;
    const char *text;
    bool match;
    bool matchAll;
};

class MatchAndMatchAll : public testing::TestWithParam<AnchoredCase>
{
};

TEST_P(MatchAndMatchAll, AnchorAsDocumented)
{
    Custom regex = component(GetParam().expression, GetParam().text);
    std::vector<Seen> seen;
    regex.OnMatching = recordInto(seen);
    EXPECT_EQ(regex.Match(), GetParam().match);
    EXPECT_EQ(regex.MatchAll(), GetParam().matchAll);
    // OnMatching fires once for each call that succeeds, so the expected count is the number of
    // true flags in the row.
    EXPECT_EQ(seen.size(), std::size_t(GetParam().match) + std::size_t(GetParam().matchAll))
        << "one event per successful call";
}

// In the a|ab row, MatchAll succeeds because it tries the longer alternative to reach the end of
// the text. rowName is the name generator for the rows.
INSTANTIATE_TEST_SUITE_P(, MatchAndMatchAll,
    testing::Values(AnchoredCase { "MatchMayEndEarly", "ab", "abc", true, false },
        AnchoredCase { "WholeTextMatchesBoth", "abc", "abc", true, true },
        AnchoredCase { "MatchAllTriesEveryAlternative", "a|ab", "ab", true, true },
        AnchoredCase { "MatchIsAnchoredAtTheStart", "b", "abc", false, false },
        AnchoredCase { "BadExpressionMatchesNothing", "a(", "a(", false, false },
        AnchoredCase { "EmptyExpressionMatchesNothing", "", "abc", false, false }),
    rowName);

TEST(Match, EventSeesWholeMatchAndGroups)
{
    // Group 1 matched a, group 2 took no part and the prefix is empty. The suffix c at position 2
    // shows that Match succeeded without consuming the whole text.
    Custom regex = component("(a)(b)?", "ac");
    std::vector<Seen> seen;
    regex.OnMatching = recordInto(seen);
    EXPECT_TRUE(regex.Match());
    EXPECT_EQ(seen,
        (std::vector<Seen> {
            { { { "a", 1 }, { "a", 1 }, { "", 0 }, { "", 0 }, { "c", 2 } }, 1, 0 } }));
}

// ---- Grep ----

TEST(Grep, EmptyTextGivesZeroWithoutCompiling)
{
    // With empty text Grep returns before compiling, so the malformed a( leaves no error message
    // behind.
    Custom regex = component("a(", "");
    EXPECT_EQ(regex.Grep(), 0u);
    EXPECT_EQ(regex.GetExpressionError(), "") << "the expression was not compiled";
}

TEST(Grep, BadExpressionGivesZero)
{
    Custom regex = component("a(", "a(");
    EXPECT_EQ(regex.Grep(), 0u);
}

TEST(Grep, CountsEveryMatchWithoutHandler)
{
    // Without an OnGrepping handler, each of the three digits is counted.
    Custom regex = component("[0-9]", "a1b2c3");
    EXPECT_EQ(regex.Grep(), 3u);
}

TEST(Grep, HandlerThatStopsCountsTheStoppedMatch)
{
    Custom regex = component("[0-9]", "a1b2c3");
    std::vector<Seen> seen;
    // Stopping at the second event still counts that match, so Grep returns 2 and the third digit
    // is never reported.
    regex.OnGrepping = recordGrepInto(seen, 2);
    EXPECT_EQ(regex.Grep(), 2u);
    // Each prefix starts where the previous match ended and each suffix runs to the end of the
    // text. For example, the second match 2 at position 4 has prefix b at 3 and suffix c3 at 5.
    EXPECT_EQ(seen,
        (std::vector<Seen> { { { { "1", 2 }, { "a", 1 }, { "b2c3", 3 } }, 1, 0 },
            { { { "2", 4 }, { "b", 3 }, { "c3", 5 } }, 1, 0 } }));
}

TEST(Grep, LinesAreCountedAcrossMatches)
{
    Custom regex = component("[0-9]", "1\nab2\n\n3 4");
    std::vector<Seen> seen;
    regex.OnGrepping = recordGrepInto(seen);
    EXPECT_EQ(regex.Grep(), 4u);
    std::vector<std::pair<unsigned, unsigned>> lines;
    for (const Seen &one : seen)
        lines.emplace_back(one.lineIndex, one.startOfLine);
    EXPECT_EQ(lines,
        (std::vector<std::pair<unsigned, unsigned>> { { 1, 0 }, { 2, 2 }, { 4, 7 }, { 4, 7 } }));
}

TEST(Grep, HandlerExceptionPassesOutAndLeavesNoCurrentMatch)
{
    Custom regex = component("[0-9]", "a1");
    // $& would expand the current match, so an empty Format result shows that none is left once
    // the exception has passed out of Grep.
    regex.SetFormatString("$&");
    regex.OnGrepping = [](Custom *, const REMatchInfo &, unsigned, unsigned, bool &) {
        throw std::runtime_error("stop");
    };
    EXPECT_THROW(regex.Grep(), std::runtime_error);
    // Format overwrites its argument even with no current match, leaving an empty string.
    std::string formatted = "unchanged";
    regex.Format(formatted);
    EXPECT_EQ(formatted, "");
    EXPECT_TRUE(regex.GetMatchingInformation().empty());
}

// ---- Merge ----

enum class MergeHandler { None, AcceptAll, StopAtSecond };

// copy chooses whether text between matches is carried into the result. handler chooses between no
// OnMerging, one that lets every match through, and one that clears the continue flag on its
// second call.
struct MergeCase {
    const char *name;
    const char *expression;
    const char *text;
    const char *format;
    bool copy;
    MergeHandler handler;
    const char *expected;
};

class MergeResult : public testing::TestWithParam<MergeCase>
{
};

TEST_P(MergeResult, ReplacesAsConfigured)
{
    Custom regex = component(GetParam().expression, GetParam().text);
    regex.SetFormatString(GetParam().format);
    regex.setMergeCopy(GetParam().copy);
    int calls = 0;
    if (GetParam().handler != MergeHandler::None) {
        const bool stop = GetParam().handler == MergeHandler::StopAtSecond;
        regex.OnMerging
            = [&calls, stop](Custom *, const REMatchInfo &, unsigned, unsigned, bool &bcontinue) {
                  // calls counts every invocation, so the stop happens exactly on the second
                  // match.
                  if (++calls == 2 && stop)
                      bcontinue = false;
              };
    }
    // The stale seed shows that Merge replaces the output rather than appending to it.
    std::string result = "stale";
    regex.Merge(result);
    EXPECT_EQ(result, GetParam().expected);
}

// With copy, the unmatched text survives around each replacement; without it, only the
// replacements remain. After a stop, copying keeps the second digit and the rest as they were,
// while no-copy keeps only the first replacement.
INSTANTIATE_TEST_SUITE_P(, MergeResult,
    testing::Values(
        MergeCase { "EngineCopy", "[0-9]", "a1b2", "#", true, MergeHandler::None, "a#b#" },
        MergeCase { "EngineNoCopy", "[0-9]", "a1b2", "#", false, MergeHandler::None, "##" },
        MergeCase { "HandlerCopy", "[0-9]", "a1b2", "#", true, MergeHandler::AcceptAll, "a#b#" },
        MergeCase { "HandlerNoCopy", "[0-9]", "a1b2", "#", false, MergeHandler::AcceptAll, "##" },
        MergeCase { "HandlerCopyKeepsTail", "[0-9]", "a1b2cd", "#", true, MergeHandler::AcceptAll,
            "a#b#cd" },
        MergeCase { "StopCopiesTheRestUnchanged", "[0-9]", "a1b2", "#", true,
            MergeHandler::StopAtSecond, "a#b2" },
        MergeCase { "StopWithoutCopyKeepsEarlierReplacements", "[0-9]", "a1b2", "#", false,
            MergeHandler::StopAtSecond, "#" },
        MergeCase { "FormatExpandsTheMatch", "[0-9]", "a1b2", "<$&>", true, MergeHandler::None,
            "a<1>b<2>" },
        MergeCase { "HandlerFormatExpandsGroups", "([a-z])([0-9])", "a1b2", "$2$1", true,
            MergeHandler::AcceptAll, "1a2b" },
        MergeCase { "AdjacentMatches", "[0-9]", "12", "#", true, MergeHandler::AcceptAll, "##" },
        MergeCase { "EmptyFormatGivesNothing", "[0-9]", "a1b2", "", true, MergeHandler::None, "" },
        MergeCase { "BadExpressionGivesNothing", "a(", "a1b2", "#", true, MergeHandler::None, "" }),
    rowName);

TEST(Merge, EmptyFormatDoesNotCompile)
{
    // With no format string set, Merge returns before compiling, so the malformed expression
    // records no error.
    Custom regex = component("a(", "a1");
    std::string result;
    regex.Merge(result);
    EXPECT_EQ(regex.GetExpressionError(), "");
}

TEST(Merge, TextEndsAtItsFirstNullCharacter)
{
    // Only a1 is seen: the digit becomes # and the copied text ends at the embedded \0, so b2 is
    // dropped.
    Custom regex = component("[0-9]", std::string("a1\0b2", 5));
    regex.SetFormatString("#");
    regex.setMergeCopy(true);
    regex.OnMerging = [](Custom *, const REMatchInfo &, unsigned, unsigned, bool &) {};
    std::string result;
    regex.Merge(result);
    EXPECT_EQ(result, "a#");
}

// ---- Format and the current match ----

TEST(Format, EmptyOutsideHandlers)
{
    // After Grep returns there is no current match: Format empties its argument and the matching
    // information list is empty.
    Custom regex = component("([0-9])", "a1");
    regex.SetFormatString("$1");
    EXPECT_EQ(regex.Grep(), 1u);
    std::string result = "stale";
    regex.Format(result);
    EXPECT_EQ(result, "");
    EXPECT_TRUE(regex.GetMatchingInformation().empty());
}

TEST(Format, ExpandsTheCurrentMatchInsideHandlers)
{
    // Each handler call formats its own match: groups a,1 and then b,2 give 1-a and 2-b.
    Custom regex = component("([a-z])([0-9])", "a1b2");
    regex.SetFormatString("$2-$1");
    std::vector<std::string> formatted;
    regex.OnGrepping = [&](Custom *sender, const REMatchInfo &, unsigned, unsigned, bool &) {
        std::string result;
        sender->Format(result);
        formatted.push_back(result);
    };
    EXPECT_EQ(regex.Grep(), 2u);
    EXPECT_EQ(formatted, (std::vector<std::string> { "1-a", "2-b" }));
}

TEST(Format, SearchHandlerSeesItsOwnMatch)
{
    // Inside OnSearching, Format expands $1 against the match being reported, giving [y].
    Custom regex = component("x(y)", "axyb");
    regex.SetFormatString("[$1]");
    std::string formatted;
    regex.OnSearching = [&](Custom *sender, const REMatchInfo &, unsigned, unsigned) {
        sender->Format(formatted);
    };
    EXPECT_TRUE(regex.Search());
    EXPECT_EQ(formatted, "[y]");
}

// ---- Handlers that call back into the same component ----

TEST(Reentrancy, NestedSearchDoesNotSpoilTheRunningMerge)
{
    // The outer Merge is expected to keep the text, expression, format and copy flag it started
    // with. Both digits become #, with the text between them kept, even though the handler changes
    // all four before each nested Search.
    Custom regex = component("[0-9]", "a1b2");
    regex.SetFormatString("#");
    regex.setMergeCopy(true);
    std::vector<std::string> nested;
    regex.OnSearching = [&](Custom *sender, const REMatchInfo &, unsigned, unsigned) {
        std::string inner;
        sender->Format(inner);
        nested.push_back(inner);
    };
    regex.OnMerging = [&](Custom *sender, const REMatchInfo &, unsigned, unsigned, bool &) {
        // Everything the outer Merge reads is changed under it.
        sender->SetStringToMatch("zz");
        sender->SetExpression("z");
        sender->SetFormatString("Q");
        sender->setMergeCopy(false);
        // The nested Search uses the newly set values, so its OnSearching handler formats Q. The
        // two outer matches give two entries.
        EXPECT_TRUE(sender->Search());
    };
    std::string result;
    regex.Merge(result);
    EXPECT_EQ(result, "a#b#");
    EXPECT_EQ(nested, (std::vector<std::string> { "Q", "Q" }));
}

TEST(Reentrancy, NestedGrepAndMergeRestoreTheOuterMatch)
{
    Custom regex = component("[0-9]", "a1b2");
    regex.SetFormatString("<$&>");
    std::vector<std::string> outer;
    // depth stops the nested Grep's own events from running the nested calls again.
    int depth = 0;
    regex.OnGrepping = [&](Custom *sender, const REMatchInfo &, unsigned, unsigned, bool &) {
        if (depth > 0)
            return;
        ++depth;
        std::string before;
        sender->Format(before);
        const std::string text = sender->GetStringToMatch();
        sender->SetStringToMatch("x9y8");
        // The nested Grep and Merge run on the replacement text x9y8.
        EXPECT_EQ(sender->Grep(), 2u);
        std::string merged;
        sender->Merge(merged);
        EXPECT_EQ(merged, "<9><8>");
        sender->SetStringToMatch(text);
        std::string after;
        // Format after the nested calls must still expand the outer match, so each recorded entry
        // pairs two identical halves.
        sender->Format(after);
        outer.push_back(before + "|" + after);
        --depth;
    };
    EXPECT_EQ(regex.Grep(), 2u);
    EXPECT_EQ(outer, (std::vector<std::string> { "<1>|<1>", "<2>|<2>" }));
}

TEST(Reentrancy, HandlerMayReplaceItsOwnEvent)
{
    Custom regex = component("[0-9]", "a1b2c3");
    int calls = 0;
    regex.OnGrepping = [&calls](Custom *sender, const REMatchInfo &, unsigned, unsigned, bool &) {
        ++calls;
        sender->OnGrepping = nullptr; // destroys the stored handler while it runs
    };
    // The Grep already running keeps calling the handler it started with for all three digits.
    EXPECT_EQ(regex.Grep(), 3u);
    EXPECT_EQ(calls, 3) << "the running Grep keeps the handler it started with";
    // The second Grep has no handler, yet still counts three matches.
    EXPECT_EQ(regex.Grep(), 3u);
    EXPECT_EQ(calls, 3);
}
