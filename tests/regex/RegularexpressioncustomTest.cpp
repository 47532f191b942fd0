/*
 * Checks how the component's option sets, match flags, compilation, searching and copying behave.
 * SetOptions keeps the composite syntax options Normal, Extended and Basic consistent with their
 * member options relative to the current set, so forceOptions first clears to an empty set to
 * reach an exact value. Compilation is lazy: the const NumberOfSubexpressions reports 0 until
 * ParseExpression or the non-const overload compiles. Changing options clears the compiled
 * expression, while changing match flags or the locale does not. Searches through OnSearching then
 * show what each option and match flag means, and the last tests cover equality, copying and
 * Assign.
 */
#include "regex/Regularexpressioncustom.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace RegexComponent;
using Custom = RegularExpressionCustom;
namespace rc = boost::regex_constants;

namespace
{

// The set a fresh component starts with: Normal together with its five member options.
const Custom::OptionSet DefaultOptions(Custom::EscapeInCharacterSets | Custom::CharacterClasses
    | Custom::Intervals | Custom::BackReferences | Custom::NoLocaleSpecificCollation
    | Custom::Normal);
// Extended with its three members, as SetOptions builds it once those members are complete.
const Custom::OptionSet ExtendedSet(
    Custom::CharacterClasses | Custom::Intervals | Custom::BackReferences | Custom::Extended);
// Basic with its six members.
const Custom::OptionSet BasicSet(Custom::CharacterClasses | Custom::Intervals
    | Custom::LimitedOperations | Custom::BracesNotOperators | Custom::ParenthesesNotOperators
    | Custom::BackReferences | Custom::Basic);

// Sets the option set exactly, whatever SetOptions would make of it from the defaults.
void forceOptions(Custom &regex, Custom::OptionSet options)
{
    // Starting from the empty set avoids transitions from the defaults, such as adding Basic
    // dropping Normal. The assert fails the test if the given set is still adjusted.
    regex.SetOptions({});
    regex.SetOptions(options);
    ASSERT_EQ(regex.expressionOptions(), options);
}

} // namespace

// ---- Option sets ----

struct OptionChange {
    const char *name;
    Custom::OptionSet before;
    Custom::OptionSet given;
    Custom::OptionSet expected;
};

class SetOptionsTransition : public testing::TestWithParam<OptionChange>
{
};

TEST_P(SetOptionsTransition, KeepsCompositesConsistent)
{
    Custom regex;
    // Clearing first makes before land exactly, as forceOptions does, so each row tests a single
    // transition.
    regex.SetOptions({});
    regex.SetOptions(GetParam().before);
    ASSERT_EQ(regex.expressionOptions(), GetParam().before);
    regex.SetOptions(GetParam().given);
    EXPECT_EQ(regex.expressionOptions(), GetParam().expected);
}

// Adding a composite drops the one already present and brings its own members, e.g.
// DefaultOptions|Extended gives ExtendedSet. Removing a composite takes its members with it, while
// removing one member drops only the composite. A set holding every member of a composite gains
// it, and plain options such as CaseInsensitive are left alone.
INSTANTIATE_TEST_SUITE_P(, SetOptionsTransition,
    testing::Values(OptionChange { "ExtendedAddedToDefaultDropsNormal", DefaultOptions,
                        DefaultOptions | Custom::Extended, ExtendedSet },
        OptionChange { "NormalRemovedTakesItsMembers", DefaultOptions,
            DefaultOptions & ~Custom::OptionSet(Custom::Normal), {} },
        OptionChange { "BasicAddedToExtendedDropsExtended", ExtendedSet,
            ExtendedSet | Custom::Basic, BasicSet },
        OptionChange { "CompleteMembersGainExtended", {},
            Custom::CharacterClasses | Custom::Intervals | Custom::BackReferences, ExtendedSet },
        OptionChange {
            "NormalAddedToBasicDropsBasic", BasicSet, BasicSet | Custom::Normal, DefaultOptions },
        OptionChange { "MissingMemberDropsComposite", DefaultOptions,
            DefaultOptions & ~Custom::OptionSet(Custom::Intervals),
            Custom::EscapeInCharacterSets | Custom::CharacterClasses | Custom::BackReferences
                | Custom::NoLocaleSpecificCollation },
        OptionChange { "PlainOptionKeepsComposite", DefaultOptions,
            DefaultOptions | Custom::CaseInsensitive, DefaultOptions | Custom::CaseInsensitive },
        OptionChange { "ExtendedRemovedTakesItsMembers", ExtendedSet,
            ExtendedSet & ~Custom::OptionSet(Custom::Extended), {} },
        OptionChange { "BasicRemovedTakesItsMembers", BasicSet,
            BasicSet & ~Custom::OptionSet(Custom::Basic), {} },
        OptionChange {
            "ExtendedAddedToBasicDropsBasic", BasicSet, BasicSet | Custom::Extended, ExtendedSet },
        OptionChange { "NormalAddedToExtendedDropsExtended", ExtendedSet,
            ExtendedSet | Custom::Normal, DefaultOptions },
        OptionChange { "BasicAddedToDefaultDropsNormal", DefaultOptions,
            DefaultOptions | Custom::Basic, BasicSet },
        OptionChange { "CompleteMembersGainNormal", {},
            DefaultOptions & ~Custom::OptionSet(Custom::Normal), DefaultOptions },
        OptionChange { "CompleteMembersGainBasic", {}, BasicSet & ~Custom::OptionSet(Custom::Basic),
            BasicSet }),
    rowName);

TEST(SetOptions, SameValueKeepsTheCompiledExpression)
{
    Custom regex;
    regex.SetExpression("(a)(b)");
    ASSERT_EQ(regex.ParseExpression(), 0);
    // Setting the same options leaves the compiled expression in place, so the const count still
    // sees two groups.
    regex.SetOptions(DefaultOptions);
    EXPECT_EQ(std::as_const(regex).NumberOfSubexpressions(), 2u);
    regex.SetOptions(DefaultOptions | Custom::CaseInsensitive);
    EXPECT_EQ(std::as_const(regex).NumberOfSubexpressions(), 0u) << "a real change clears it";
}

struct MatchChange {
    const char *name;
    Custom::MatchSet before;
    Custom::MatchSet given;
    Custom::MatchSet expected;
};

class SetMatchesTransition : public testing::TestWithParam<MatchChange>
{
};

TEST_P(SetMatchesTransition, KeepsMatchDefaultConsistent)
{
    Custom regex;
    // No clearing is needed here; the assert shows that before is stored as given.
    regex.SetMatches(GetParam().before);
    ASSERT_EQ(regex.matchOptions(), GetParam().before);
    regex.SetMatches(GetParam().given);
    EXPECT_EQ(regex.matchOptions(), GetParam().expected);
}

// An empty set becomes MatchDefault. Giving MatchDefault together with a restriction while Default
// is set keeps only the restriction. Adding Default to a restricted set drops MatchNotEndOfLine
// but keeps MatchContinuous, and MatchShortest coexists with Default.
INSTANTIATE_TEST_SUITE_P(, SetMatchesTransition,
    testing::Values(
        MatchChange { "EmptyBecomesDefault", Custom::MatchDefault, {}, Custom::MatchDefault },
        MatchChange { "RestrictionGivenWithDefaultDropsDefault", Custom::MatchDefault,
            Custom::MatchDefault | Custom::MatchNotEndOfLine, Custom::MatchNotEndOfLine },
        MatchChange { "DefaultAddedDropsRestrictions",
            Custom::MatchNotEndOfLine | Custom::MatchContinuous,
            Custom::MatchDefault | Custom::MatchNotEndOfLine | Custom::MatchContinuous,
            Custom::MatchDefault | Custom::MatchContinuous },
        MatchChange { "NonRestrictionKeepsDefault", Custom::MatchDefault,
            Custom::MatchDefault | Custom::MatchShortest,
            Custom::MatchDefault | Custom::MatchShortest }),
    rowName);

TEST(SetMatches, DoesNotClearTheCompiledExpression)
{
    Custom regex;
    regex.SetExpression("(a)");
    ASSERT_EQ(regex.ParseExpression(), 0);
    // Changing match flags leaves the compiled expression with its one group.
    regex.SetMatches(Custom::MatchNotDotNewline);
    EXPECT_EQ(std::as_const(regex).NumberOfSubexpressions(), 1u);
}

// ---- Compilation ----

TEST(Compilation, StartsWithTheDocumentedDefaults)
{
    Custom regex;
    EXPECT_EQ(regex.expressionOptions(), DefaultOptions);
    EXPECT_EQ(regex.matchOptions(), Custom::MatchSet(Custom::MatchDefault));
    // The engine's no_except flag is why bad expressions report a status instead of throwing.
    EXPECT_EQ(
        regex.GetFlagOptions(), boost::regex_constants::normal | boost::regex_constants::no_except);
}

// The engine's flags mean different things in different syntax groups, so each option set must
// land in the right group: the composites exactly on the engine's own, back-references kept in
// Extended, and a backslash-operator option never read as a perl-group flag.
struct FlagWordCase {
    const char *name;
    Custom::OptionSet options;
    rc::syntax_option_type flags;
};

class FlagWord : public testing::TestWithParam<FlagWordCase>
{
};

// forceOptions is needed because SetOptions applied from the defaults would adjust the composites.
TEST_P(FlagWord, ChoosesTheSyntaxGroupFirst)
{
    Custom regex;
    forceOptions(regex, GetParam().options);
    EXPECT_EQ(regex.GetFlagOptions(), GetParam().flags);
}

// Extended keeps back-references by clearing the engine's no_bk_refs bit from extended. Literals
// yields literal alone. QuestionmarkPlusNotOperators replaces the normal flags with the basic
// syntax group plus bk_plus_qm.
INSTANTIATE_TEST_SUITE_P(, FlagWord,
    testing::Values(FlagWordCase { "NormalIsNormal", DefaultOptions, rc::normal | rc::no_except },
        FlagWordCase { "BasicIsBasic", BasicSet, rc::basic | rc::no_except },
        FlagWordCase { "ExtendedKeepsBackReferences", ExtendedSet,
            (rc::extended & ~boost::regbase::no_bk_refs) | rc::no_except },
        FlagWordCase { "LiteralsIgnoreTheGroup", DefaultOptions | Custom::Literals,
            rc::literal | rc::no_except },
        FlagWordCase { "BackslashPlusNeedsTheBasicGroup",
            DefaultOptions | Custom::QuestionmarkPlusNotOperators,
            rc::syntax_option_type(boost::regbase::basic_syntax_group) | rc::bk_plus_qm
                | rc::no_except }),
    rowName);

TEST(Compilation, EmptyExpressionGivesStatusOneEveryTime)
{
    Custom regex;
    // An empty expression yields status 1 on each call and sets neither error text nor groups.
    EXPECT_EQ(regex.ParseExpression(), 1);
    EXPECT_EQ(regex.ParseExpression(), 1);
    EXPECT_EQ(regex.GetExpressionError(), "");
    EXPECT_EQ(regex.NumberOfSubexpressions(), 0u);
}

TEST(Compilation, BadExpressionReportsWithoutThrowingAndStaysFailed)
{
    Custom regex;
    regex.SetExpression("a(");
    // The engine's error_paren comes back as the status and its message as the error text.
    // Retrying fails again, and SetExpression clears both the error and the failed state.
    EXPECT_EQ(regex.ParseExpression(), boost::regex_constants::error_paren);
    EXPECT_EQ(regex.GetExpressionError(), "Unmatched marking parenthesis ( or \\(.");
    EXPECT_EQ(regex.ParseExpression(), boost::regex_constants::error_paren);
    EXPECT_EQ(regex.NumberOfSubexpressions(), 0u);
    regex.SetExpression("a");
    EXPECT_EQ(regex.GetExpressionError(), "") << "a new expression forgets the old failure";
    EXPECT_EQ(regex.ParseExpression(), 0);
}

TEST(Compilation, ExpressionEndsAtItsFirstNullCharacter)
{
    Custom regex;
    // The five characters are (a), a \0 and (. Compilation stops at the \0, so it succeeds with
    // one group.
    regex.SetExpression(std::string("(a)\0(", 5));
    EXPECT_EQ(regex.ParseExpression(), 0);
    EXPECT_EQ(regex.NumberOfSubexpressions(), 1u);
}

TEST(Compilation, BasicSyntaxRejectsARepeatedStar)
{
    Custom regex;
    // Adding Basic to the defaults gives BasicSet, whose grammar rejects a**.
    regex.SetOptions(Custom::Basic);
    regex.SetExpression("a**");
    EXPECT_NE(regex.ParseExpression(), 0);
    EXPECT_NE(regex.GetExpressionError(), "");
}

TEST(Compilation, CountsGroupsWithoutTheWholeMatch)
{
    Custom regex;
    regex.SetExpression("(a)(b)");
    EXPECT_EQ(std::as_const(regex).NumberOfSubexpressions(), 0u) << "not compiled yet";
    EXPECT_EQ(regex.NumberOfSubexpressions(), 2u);
}

TEST(Compilation, LocaleChangeAloneDoesNotRecompile)
{
    Custom regex;
    regex.SetExpression("(a)");
    ASSERT_EQ(regex.ParseExpression(), 0);
    // A new locale keeps the compiled expression, so the const count still reads one group.
    regex.SetExpressionLocale(std::locale::classic());
    EXPECT_EQ(std::as_const(regex).NumberOfSubexpressions(), 1u);
}

// ---- What each option means, seen through a search ----

struct OptionMeaning {
    const char *name;
    Custom::OptionSet options;
    const char *expression;
    const char *text;
    const char *found; // nullptr: no match
};

class OptionMeaningSearch : public testing::TestWithParam<OptionMeaning>
{
};

TEST_P(OptionMeaningSearch, FindsWhatTheOptionsSay)
{
    Custom regex;
    forceOptions(regex, GetParam().options);
    regex.SetExpression(GetParam().expression);
    regex.SetStringToMatch(GetParam().text);
    std::string seen;
    // Records only entry 0, the whole match; seen stays empty when nothing is found.
    regex.OnSearching = [&](Custom *, const REMatchInfo &matches, unsigned, unsigned) {
        seen = matches.at(0).Text;
    };
    const bool found = regex.Search();
    // Every row's expression must compile under its options, so a failed search means no match
    // rather than a syntax error.
    ASSERT_EQ(regex.GetExpressionError(), "");
    EXPECT_EQ(found, GetParam().found != nullptr);
    EXPECT_EQ(seen, GetParam().found ? GetParam().found : "");
}

// With Normal, a|ab stops at the first alternative a, while Extended takes the longest, ab.
// Without EscapeInCharacterSets, [\n] matches a literal n. Under Basic, + is literal and \(...\)
// groups for \1, and dropping Intervals and Basic from BasicSet leaves \{2\} matching literal
// braces.
INSTANTIATE_TEST_SUITE_P(, OptionMeaningSearch,
    testing::Values(OptionMeaning { "NormalPlusRepeats", DefaultOptions, "a+", "caaab", "aaa" },
        OptionMeaning { "NormalEscapeInSet", DefaultOptions, "[\\d]", "xd5", "5" },
        OptionMeaning { "NormalTakesFirstAlternative", DefaultOptions, "a|ab", "ab", "a" },
        OptionMeaning { "NormalMultilineCaret", DefaultOptions, "^b", "a\nb", "b" },
        OptionMeaning { "NoEscapeInSetMakesBackslashLiteral",
            Custom::CharacterClasses | Custom::Intervals | Custom::NoLocaleSpecificCollation,
            "[\\n]", "xn", "n" },
        OptionMeaning { "EscapeInSetByDefault", DefaultOptions, "[\\n]", "xn", nullptr },
        OptionMeaning { "BasicPlusIsLiteral", BasicSet, "a+", "caaa+b", "a+" },
        OptionMeaning { "BasicBackslashParenthesesGroup", BasicSet, "\\(a\\)\\1", "baab", "aa" },
        OptionMeaning { "ExtendedKeepsBackReferences", ExtendedSet, "(a)\\1", "baab", "aa" },
        OptionMeaning { "ExtendedTakesLongestAlternative", ExtendedSet, "a|ab", "ab", "ab" },
        OptionMeaning { "LiteralsTakeEverythingLiterally", DefaultOptions | Custom::Literals, "a+(",
            "xa+(y", "a+(" },
        OptionMeaning { "CaseInsensitiveIgnoresCase", DefaultOptions | Custom::CaseInsensitive,
            "ABC", "xabc", "abc" },
        OptionMeaning { "CaseSensitiveByDefault", DefaultOptions, "ABC", "xabc", nullptr },
        OptionMeaning { "NewlineSeparatesAlternatives",
            DefaultOptions | Custom::NewlineAsAlternationOperator, "x\ny", "ay", "y" },
        OptionMeaning { "QuestionmarkPlusNeedBackslash",
            DefaultOptions | Custom::QuestionmarkPlusNotOperators, "a\\+", "caab", "aa" },
        OptionMeaning { "VerticalbarNeedsBackslash",
            DefaultOptions | Custom::VerticalbarNotOperator, "x\\|b", "ab", "b" },
        OptionMeaning { "BasicWithoutIntervalsTakesBracesLiterally",
            BasicSet & ~Custom::OptionSet(Custom::Intervals | Custom::Basic), "a\\{2\\}", "aa a{2}",
            "a{2}" }),
    rowName);

// ---- Match options ----

struct MatchFlagCase {
    const char *name;
    Custom::MatchSet matches;
    const char *expression;
    const char *text;
    bool found;
};

class MatchOptionSearch : public testing::TestWithParam<MatchFlagCase>
{
};

TEST_P(MatchOptionSearch, RestrictsTheSearch)
{
    Custom regex;
    // Expression options stay at their defaults; only the match flags vary.
    regex.SetMatches(GetParam().matches);
    regex.SetExpression(GetParam().expression);
    regex.SetStringToMatch(GetParam().text);
    EXPECT_EQ(regex.Search(), GetParam().found);
}

// Each restricting flag turns a match into a miss. By default . spans a newline, and ^ and \z fail
// once the start or end is marked as not a line or buffer boundary. x* finds an empty match unless
// MatchNotNullString is set.
INSTANTIATE_TEST_SUITE_P(, MatchOptionSearch,
    testing::Values(
        MatchFlagCase { "DotMatchesNewlineByDefault", Custom::MatchDefault, "a.b", "a\nb", true },
        MatchFlagCase { "NotDotNewline", Custom::MatchNotDotNewline, "a.b", "a\nb", false },
        MatchFlagCase { "NotBeginningOfLine", Custom::MatchNotBeginningOfLine, "^a", "ab", false },
        MatchFlagCase { "NotEndOfBuffer", Custom::MatchNotEndOfBuffer, "b\\z", "ab", false },
        MatchFlagCase {
            "NotNullString", Custom::MatchDefault | Custom::MatchNotNullString, "x*", "ab", false },
        MatchFlagCase { "NullStringByDefault", Custom::MatchDefault, "x*", "ab", true }),
    rowName);

// ---- Copying, comparing, assigning ----

TEST(Copying, EqualityIgnoresEventsAndLocale)
{
    Custom a;
    Custom b;
    a.SetExpression("x");
    b.SetExpression("x");
    b.OnSearching = [](Custom *, const REMatchInfo &, unsigned, unsigned) {};
    b.SetExpressionLocale(std::locale::classic());
    // Equality ignores handlers and the locale but compares the merge-copy flag and the save
    // extension.
    EXPECT_TRUE(a == b);
    b.setMergeCopy(true);
    EXPECT_FALSE(a == b);
    b.setMergeCopy(false);
    b.SetSaveExtension("bak");
    EXPECT_FALSE(a == b);
}

TEST(Copying, CopyKeepsSettingsEventsCompiledStateAndOwner)
{
    QObject owner;
    // As a QObject child, source is deleted with owner, and so is the copy, which takes the same
    // parent.
    auto *source = new Custom(&owner);
    source->SetOptions(DefaultOptions | Custom::CaseInsensitive);
    source->SetExpression("(A)(B)");
    source->SetStringToMatch("xab");
    source->setDirectoryRecursion(true);
    ASSERT_EQ(source->ParseExpression(), 0);
    int events = 0;
    source->OnSearching = [&](Custom *, const REMatchInfo &, unsigned, unsigned) { ++events; };

    auto *copy = new Custom(*source); // owned by owner, like the source
    EXPECT_EQ(copy->parent(), &owner);
    // The copy keeps equal settings, the compiled group count without recompiling, and the
    // OnSearching handler, which still counts into events.
    EXPECT_TRUE(*copy == *source);
    EXPECT_EQ(std::as_const(*copy).NumberOfSubexpressions(), 2u);
    EXPECT_TRUE(copy->Search());
    EXPECT_EQ(events, 1);
}

TEST(Copying, AssignCopiesFromAnotherComponent)
{
    Custom source;
    source.SetExpression("(a)");
    source.SetFormatString("<$1>");
    ASSERT_EQ(source.ParseExpression(), 0);
    Custom target;
    // Assign takes the source through a QObject pointer and copies its settings and compiled
    // state.
    target.Assign(&source);
    EXPECT_TRUE(target == source);
    EXPECT_EQ(std::as_const(target).NumberOfSubexpressions(), 1u);
}

TEST(Copying, AssignFromItselfChangesNothing)
{
    Custom regex;
    regex.SetExpression("(a)");
    regex.SetStringToMatch("a");
    ASSERT_EQ(regex.ParseExpression(), 0);
    // Self-assignment leaves the expression and the compiled groups intact.
    regex.Assign(&regex);
    EXPECT_EQ(regex.GetExpression(), "(a)");
    EXPECT_EQ(std::as_const(regex).NumberOfSubexpressions(), 1u);
}

TEST(Copying, AssignFromForeignOrNullThrows)
{
    Custom regex;
    QObject foreign;
    try {
        // Any object that is not this component type, and null, is rejected with
        // std::invalid_argument.
        regex.Assign(&foreign);
        FAIL() << "Assign should have thrown";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "Cannot assign a QObject to a RegularExpression");
    }
    EXPECT_THROW(regex.Assign(nullptr), std::invalid_argument);
}
