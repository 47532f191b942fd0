/*
 * Implements the regular-expression component over Boost.Regex. Option sets are kept consistent as
 * they change, then translated into engine syntax and match flags. The expression compiles lazily
 * on first use and stays compiled until its text or options change. Match, MatchAll, Search, Grep
 * and Merge each compile, copy the compiled expression and run it over StringToMatch. When a
 * handler is set, they also copy the text and expose the current match through CurrentMatchScope,
 * so that GetMatchingInformation and Format called from the handler see that match.
 */
#include "regex/Regularexpressioncustom.h"

#include "regex/LineCounter.h"

#include <iterator>
#include <stdexcept>
#include <string_view>

namespace RegexComponent
{

namespace
{

using Custom = RegularExpressionCustom;
namespace rc = boost::regex_constants;

// Each composite flag (Extended, Normal, Basic) stands for a fixed set of member options: the
// three shared by all of them, plus two that belong only to Normal or three that belong only to
// Basic.
constexpr unsigned ExtendedMembers
    = Custom::CharacterClasses | Custom::Intervals | Custom::BackReferences;
constexpr unsigned NormalOnlyMembers
    = Custom::EscapeInCharacterSets | Custom::NoLocaleSpecificCollation;
constexpr unsigned BasicOnlyMembers
    = Custom::LimitedOperations | Custom::BracesNotOperators | Custom::ParenthesesNotOperators;
constexpr unsigned NormalMembers = ExtendedMembers | NormalOnlyMembers;
constexpr unsigned BasicMembers = ExtendedMembers | BasicOnlyMembers;
// Options that only the engine's basic syntax group can express.
constexpr unsigned BasicGroupOptions
    = BasicOnlyMembers | Custom::QuestionmarkPlusNotOperators | Custom::VerticalbarNotOperator;

// Every match option that narrows where a match may occur; SetMatches keeps MatchDefault and these
// apart.
constexpr unsigned MatchRestrictions = Custom::MatchNotBeginningOfLine | Custom::MatchNotEndOfLine
    | Custom::MatchNotBeginningOfBuffer | Custom::MatchNotEndOfBuffer
    | Custom::MatchNotBeginningOfWord | Custom::MatchNotEndOfWord | Custom::MatchNotDotNewline
    | Custom::MatchNotDotNullCharacter;

bool hasAll(unsigned set, unsigned members)
{
    return (set & members) == members;
}

// A composite added by this change: its members join, and a composite it displaces leaves
// together with its own members.
unsigned addComposite(unsigned set, unsigned composite)
{
    // For example, with Normal and its five members set, adding Extended keeps the three shared
    // members, drops EscapeInCharacterSets, NoLocaleSpecificCollation and Normal, and leaves
    // Extended set.
    switch (composite) {
    case Custom::Extended:
        set |= ExtendedMembers;
        if (set & Custom::Normal)
            return set & ~(NormalOnlyMembers | Custom::Normal);
        if (set & Custom::Basic)
            return set & ~(BasicOnlyMembers | Custom::Basic);
        return set;
    // Adding Normal displaces Basic together with its own members; otherwise it only clears
    // Extended, whose members are a subset of Normal's.
    case Custom::Normal:
        set |= NormalMembers;
        if (set & Custom::Basic)
            return set & ~(BasicOnlyMembers | Custom::Basic);
        return set & ~unsigned(Custom::Extended);
    // Basic is handled like Normal, with the roles of Normal and Basic exchanged.
    default:
        set |= BasicMembers;
        if (set & Custom::Normal)
            return set & ~(NormalOnlyMembers | Custom::Normal);
        return set & ~unsigned(Custom::Extended);
    }
}

// No composite added or removed: a composite loses its flag when a member is missing, and a
// complete set of members gains its composite.
unsigned settleComposites(unsigned set)
{
    // A composite missing a member loses only its own flag, and the remaining members stay set.
    if (set & Custom::Extended) {
        if (!hasAll(set, ExtendedMembers))
            set &= ~unsigned(Custom::Extended);
    } else if (set & Custom::Normal) {
        if (!hasAll(set, NormalMembers))
            set &= ~unsigned(Custom::Normal);
    } else if (set & Custom::Basic) {
        if (!hasAll(set, BasicMembers))
            set &= ~unsigned(Custom::Basic);
    }
    // Then the members decide. For example, turning on NoLocaleSpecificCollation in a set that
    // holds the three shared members and EscapeInCharacterSets gains Normal and drops Basic and
    // Extended.
    if (!hasAll(set, ExtendedMembers))
        return set;
    if (hasAll(set, NormalOnlyMembers))
        return (set | Custom::Normal) & ~unsigned(Custom::Basic | Custom::Extended);
    if (hasAll(set, BasicOnlyMembers))
        return (set | Custom::Basic) & ~unsigned(Custom::Extended);
    return set | Custom::Extended;
}

// Compares the old set with the new one to find what this change did. An added composite wins,
// checked in the order Extended, Normal, Basic. A removed composite takes all its members with it,
// so unticking Normal in the default set also clears its five members. Otherwise the composite
// flags are settled from the members.
unsigned consistentOptions(unsigned oldSet, unsigned newSet)
{
    const unsigned added = newSet & ~oldSet;
    const unsigned removed = oldSet & ~newSet;
    for (unsigned composite :
        { unsigned(Custom::Extended), unsigned(Custom::Normal), unsigned(Custom::Basic) })
        if (added & composite)
            return addComposite(newSet, composite);
    if (removed & Custom::Extended)
        return newSet & ~ExtendedMembers;
    if (removed & Custom::Normal)
        return newSet & ~NormalMembers;
    if (removed & Custom::Basic)
        return newSet & ~BasicMembers;
    return settleComposites(newSet);
}

// Positions are given 1-based; a group that did not take part gives a default REMatch.
REMatch subMatchEntry(const boost::csub_match &sub, std::ptrdiff_t offset)
{
    if (!sub.matched)
        return {};
    return { sub.str(), offset + 1 };
}

// The prefix and suffix count as not taking part when they are empty.
REMatch surrounding(const boost::csub_match &sub, std::ptrdiff_t offset)
{
    if (sub.length() == 0)
        return {};
    return { sub.str(), offset + 1 };
}

} // namespace

// Points m_current at a match for as long as a handler call lasts, and restores the previous value
// on exit, also when an exception leaves. An operation nested inside a handler therefore gives the
// outer match back when it finishes.
class RegularExpressionCustom::CurrentMatchScope
{
public:
    CurrentMatchScope(RegularExpressionCustom &owner, CurrentMatch match)
        : m_owner(owner)
        , m_saved(owner.m_current)
    {
        owner.m_current = match;
    }
    ~CurrentMatchScope() { m_owner.m_current = m_saved; }
    CurrentMatchScope(const CurrentMatchScope &) = delete;
    CurrentMatchScope &operator=(const CurrentMatchScope &) = delete;

private:
    RegularExpressionCustom &m_owner;
    CurrentMatch m_saved;
};

// One Merge with an OnMerging handler: the output and the copy position belong to the call, so
// a nested Merge from a handler cannot overwrite them.
struct RegularExpressionCustom::MergeState {
    std::string_view text;
    // Refers to Merge's own copy of FormatString, so a handler that changes the setting cannot
    // change the format in use.
    const std::string &format;
    bool copy = false;
    // One forward counter for the whole merge, since matches arrive in increasing position.
    LineCounter lines;
    std::string output;
    // Offset in text up to which output already holds copied or replaced text.
    std::size_t copyPosition = 0;
};

// Defaults are MatchDefault and the Normal composite with all five of its members.
RegularExpressionCustom::RegularExpressionCustom(QObject *Owner)
    : QObject(Owner)
{
    m_matchOptions = MatchDefault;
    m_expressionOptions = OptionSet(EscapeInCharacterSets | CharacterClasses | Intervals
        | BackReferences | NoLocaleSpecificCollation | Normal);
}

// QObject cannot be copied, so the copy is made under the source's parent, and the settings, the
// compiled expression and the handlers come from copySettingsFrom.
RegularExpressionCustom::RegularExpressionCustom(const RegularExpressionCustom &other)
    : QObject(other.parent())
{
    copySettingsFrom(other);
}

RegularExpressionCustom &RegularExpressionCustom::operator=(const RegularExpressionCustom &other)
{
    if (&other != this)
        copySettingsFrom(other);
    return *this;
}

RegularExpressionCustom::~RegularExpressionCustom()
{
    DeallocateStack();
}

// qobject_cast accepts only a RegularExpressionCustom or a subclass of it; anything else,
// including null, throws invalid_argument naming its class.
void RegularExpressionCustom::Assign(const QObject *Source)
{
    const auto *source = qobject_cast<const RegularExpressionCustom *>(Source);
    if (!source) {
        const std::string kind = Source ? Source->metaObject()->className() : "null";
        throw std::invalid_argument("Cannot assign a " + kind + " to a RegularExpression");
    }
    *this = *source;
}

// Compares the settings only; the compiled state, the handlers and the parent are left out, so two
// objects with different handlers can still compare equal.
bool RegularExpressionCustom::operator==(const RegularExpressionCustom &other) const
{
    return m_expressionOptions == other.m_expressionOptions
        && m_matchOptions == other.m_matchOptions && m_expressionText == other.m_expressionText
        && m_stringToMatch == other.m_stringToMatch && m_filesToMatch == other.m_filesToMatch
        && m_formatString == other.m_formatString && m_saveExtension == other.m_saveExtension
        && m_directoryRecursion == other.m_directoryRecursion && m_mergeCopy == other.m_mergeCopy;
}

void RegularExpressionCustom::copySettingsFrom(const RegularExpressionCustom &other)
{
    m_expressionOptions = other.m_expressionOptions;
    m_matchOptions = other.m_matchOptions;
    m_expressionText = other.m_expressionText;
    m_stringToMatch = other.m_stringToMatch;
    m_filesToMatch = other.m_filesToMatch;
    m_formatString = other.m_formatString;
    m_saveExtension = other.m_saveExtension;
    m_directoryRecursion = other.m_directoryRecursion;
    m_mergeCopy = other.m_mergeCopy;
    // The compiled flag and the expression are copied together, so the copy does not recompile.
    m_compiled = other.m_compiled;
    m_expression = other.m_expression;
    OnMatching = other.OnMatching;
    OnSearching = other.OnSearching;
    OnGrepping = other.OnGrepping;
    OnGreppingFiles = other.OnGreppingFiles;
    OnFindFiles = other.OnFindFiles;
    OnMerging = other.OnMerging;
    OnChangingFiles = other.OnChangingFiles;
}

void RegularExpressionCustom::SetOptions(OptionSet options)
{
    const unsigned oldSet = unsigned(m_expressionOptions.toInt());
    const unsigned newSet = unsigned(options.toInt());
    // An unchanged set keeps the compiled expression.
    if (newSet == oldSet)
        return;
    m_compiled = false;
    m_expressionOptions = OptionSet::fromInt(int(consistentOptions(oldSet, newSet)));
}

// MatchDefault and the restrictions exclude each other. Newly adding MatchDefault clears all
// restrictions. MatchDefault already present alongside a restriction is dropped, so {MatchDefault,
// MatchNotEndOfLine} becomes {MatchNotEndOfLine}. A set with neither gains MatchDefault.
void RegularExpressionCustom::SetMatches(MatchSet matches)
{
    unsigned set = unsigned(matches.toInt());
    const bool defaultAdded = (set & MatchDefault) && !m_matchOptions.testFlag(MatchDefault);
    if (defaultAdded) {
        set &= ~MatchRestrictions;
    } else if (set & MatchDefault) {
        if (set & MatchRestrictions)
            set &= ~unsigned(MatchDefault);
    } else if (!(set & MatchRestrictions)) {
        set |= MatchDefault;
    }
    m_matchOptions = MatchSet::fromInt(int(set));
}

void RegularExpressionCustom::SetExpression(const std::string &text)
{
    m_expressionText = text;
    // Any assignment marks the expression for recompiling, even one with the same text.
    m_compiled = false;
}

// Boost 1.74 gives most syntax options as negative flags that mean something only inside one
// syntax group, and one bit means different things in different groups; so the options choose
// the group first. The composites map exactly: Normal to normal, Basic to basic, Extended to
// extended with back-references kept. Sets the engine cannot express fall back to the nearest
// group: CharacterClasses or Intervals turned off outside the basic group, BackReferences
// turned off inside it, and LimitedOperations, BracesNotOperators or ParenthesesNotOperators
// alone (the basic group brings all three, and plain + ? | with them). Without
// EscapeInCharacterSets the engine still reads the class shortcuts (\d, \w, \s) inside brackets.
rc::syntax_option_type RegularExpressionCustom::GetFlagOptions() const
{
    const unsigned set = unsigned(m_expressionOptions.toInt());
    // no_except makes assign record an error in status() instead of throwing, which
    // ParseExpression relies on.
    rc::syntax_option_type flags = rc::no_except;
    // Literals overrides every syntax choice in this block; only the flags applied after it still
    // take effect.
    if (set & Literals) {
        flags |= rc::literal;
    } else if (set & BasicGroupOptions) {
        flags |= boost::regbase::basic_syntax_group;
        if (!(set & CharacterClasses))
            flags |= rc::no_char_classes;
        if (!(set & Intervals))
            flags |= rc::no_intervals;
        if (set & QuestionmarkPlusNotOperators)
            flags |= rc::bk_plus_qm;
        if (set & VerticalbarNotOperator)
            flags |= rc::bk_vbar;
    } else {
        if (!(set & BackReferences))
            flags |= boost::regbase::no_bk_refs;
        if (set & Extended)
            flags |= boost::regbase::no_perl_ex;
    }
    if (!(set & EscapeInCharacterSets))
        flags |= rc::no_escape_in_lists;
    // Collation follows the imbued locale unless NoLocaleSpecificCollation is set.
    if (!(set & NoLocaleSpecificCollation))
        flags |= rc::collate;
    if (set & NewlineAsAlternationOperator)
        flags |= boost::regbase::newline_alt;
    if (set & CaseInsensitive)
        flags |= rc::icase;
    return flags;
}

rc::match_flag_type RegularExpressionCustom::GetMatchFlags() const
{
    // MatchShortest maps to match_any, which accepts whichever match the engine finds first
    // instead of the leftmost longest.
    static const std::pair<Matches, rc::match_flag_type> table[] = {
        { MatchNotBeginningOfLine, rc::match_not_bol },
        { MatchNotEndOfLine, rc::match_not_eol },
        { MatchNotBeginningOfBuffer, rc::match_not_bob },
        { MatchNotEndOfBuffer, rc::match_not_eob },
        { MatchNotBeginningOfWord, rc::match_not_bow },
        { MatchNotEndOfWord, rc::match_not_eow },
        { MatchNotDotNewline, rc::match_not_dot_newline },
        { MatchNotDotNullCharacter, rc::match_not_dot_null },
        { MatchShortest, rc::match_any },
        { MatchNotNullString, rc::match_not_null },
        { MatchContinuous, rc::match_continuous },
    };
    rc::match_flag_type flags = rc::match_default;
    for (const auto &[element, flag] : table)
        if (m_matchOptions.testFlag(element))
            flags |= flag;
    return flags;
}

// Returns 0 when the expression compiled, 1 for an empty expression, and otherwise
// ConvertREXResult of the engine's status. Once the expression is compiled, later calls only
// convert the stored status again.
std::uint8_t RegularExpressionCustom::ParseExpression()
{
    if (m_compiled)
        return ConvertREXResult(unsigned(m_expression.status()));
    // The expression is a C string: it ends at its first null character.
    const std::string text(m_expressionText.c_str());
    // Nothing is compiled and m_compiled stays false, so every call tries again.
    if (text.empty())
        return 1;
    // The locale is set before assign, because the engine uses it while compiling.
    m_expression.imbue(m_expressionLocale);
    m_expression.assign(text, GetFlagOptions());
    m_compiled = true;
    return ConvertREXResult(unsigned(m_expression.status()));
}

std::string RegularExpressionCustom::GetExpressionError() const
{
    // Empty when nothing is compiled or compilation succeeded; otherwise the message of a
    // regex_error built from the stored status.
    if (!m_compiled || m_expression.status() == 0)
        return {};
    return boost::regex_error(static_cast<rc::error_type>(m_expression.status())).what();
}

unsigned RegularExpressionCustom::NumberOfSubexpressions() const
{
    // Reports 0 for an uncompiled or failed expression rather than compiling.
    if (!m_compiled || m_expression.status() != 0)
        return 0;
    return unsigned(m_expression.mark_count());
}

unsigned RegularExpressionCustom::NumberOfSubexpressions()
{
    // This overload compiles first if needed, then defers to the const one.
    if (!m_compiled)
        ParseExpression();
    return std::as_const(*this).NumberOfSubexpressions();
}

std::string_view RegularExpressionCustom::textToMatch(
    bool callsHandlers, std::string &storage) const
{
    // Only the bytes before the first null take part, as with the expression.
    const std::string_view text(m_stringToMatch.c_str());
    if (!callsHandlers)
        return text;
    // A handler may change StringToMatch while the operation still reads it.
    storage.assign(text);
    return storage;
}

bool RegularExpressionCustom::Match()
{
    return runSingleMatch(SingleMatchKind::Anchored);
}

bool RegularExpressionCustom::MatchAll()
{
    return runSingleMatch(SingleMatchKind::WholeText);
}

bool RegularExpressionCustom::Search()
{
    return runSingleMatch(SingleMatchKind::Anywhere);
}

bool RegularExpressionCustom::runSingleMatch(SingleMatchKind kind)
{
    if (ParseExpression() != 0)
        return false;
    // The copy keeps a handler that changes the expression or its options from altering the
    // expression this operation is using.
    const boost::regex expression = m_expression;
    const MatchingEvent event = kind == SingleMatchKind::Anywhere ? OnSearching : OnMatching;
    std::string storage;
    const std::string_view text = textToMatch(bool(event), storage);
    const char *first = text.data();
    const char *last = first + text.size();
    const rc::match_flag_type flags = GetMatchFlags();
    boost::cmatch results;
    bool found = false;
    // Anchored is a search forced to start at the first character, so it may end before the end of
    // the text, while WholeText must cover all of it. With "ab" on "abc", Match and Search succeed
    // and MatchAll fails.
    if (kind == SingleMatchKind::Anchored)
        found = boost::regex_search(first, last, results, expression, flags | rc::match_continuous);
    else if (kind == SingleMatchKind::WholeText)
        found = boost::regex_match(first, last, results, expression, flags);
    else
        found = boost::regex_search(first, last, results, expression, flags);
    // The handler runs only for a found match and receives the 1-based line of the match start and
    // the offset where that line begins.
    if (found && event) {
        CurrentMatchScope scope(*this, { &results, &expression });
        LineCounter lines(first, text.size());
        lines.advanceTo(std::size_t(results.position()));
        event(this, GetMatchingInformation(), lines.lineIndex(), unsigned(lines.startOfLine()));
    }
    return found;
}

unsigned RegularExpressionCustom::Grep()
{
    const GreppingEvent event = OnGrepping;
    std::string storage;
    const std::string_view text = textToMatch(bool(event), storage);
    // Empty text returns 0 before the expression is compiled.
    if (text.empty())
        return 0;
    if (ParseExpression() != 0)
        return 0;
    const boost::regex expression = m_expression;
    LineCounter lines(text.data(), text.size());
    auto predicate = [&](const boost::cmatch &match) {
        return GrepCallbackPredicate(match, expression, event, lines);
    };
    // regex_grep calls the predicate for each match in order and returns how many it found; a
    // predicate returning false stops it, and that match is still counted.
    return boost::regex_grep(
        predicate, text.data(), text.data() + text.size(), expression, GetMatchFlags());
}

bool RegularExpressionCustom::GrepCallbackPredicate(const boost::cmatch &match,
    const boost::regex &expression, const GreppingEvent &event, LineCounter &lines)
{
    // Without a handler, every match is counted and the walk goes on.
    if (!event)
        return true;
    CurrentMatchScope scope(*this, { &match, &expression });
    lines.advanceTo(std::size_t(match.position()));
    bool bcontinue = true;
    event(this, GetMatchingInformation(), lines.lineIndex(), unsigned(lines.startOfLine()),
        bcontinue);
    return bcontinue;
}

void RegularExpressionCustom::Merge(std::string &Result)
{
    // Cleared first, so every early return leaves Result empty.
    Result.clear();
    const GreppingEvent event = OnMerging;
    // Copied so that a handler changing FormatString does not affect this call.
    const std::string format = m_formatString;
    std::string storage;
    const std::string_view text = textToMatch(bool(event), storage);
    if (format.empty() || text.empty())
        return;
    if (ParseExpression() != 0)
        return;
    const boost::regex expression = m_expression;
    const bool copy = m_mergeCopy;
    // Without a handler, the whole merge is one regex_replace; format_no_copy leaves out the text
    // between matches, so only the formatted matches are output.
    if (!event) {
        Result.reserve(text.size());
        boost::regex_replace(std::back_inserter(Result), text.data(), text.data() + text.size(),
            expression, format, GetMatchFlags() | (copy ? rc::format_default : rc::format_no_copy));
        return;
    }
    MergeState state { text, format, copy, LineCounter(text.data(), text.size()), {}, 0 };
    auto predicate = [&](const boost::cmatch &match) {
        return MergeCallbackPredicate(match, expression, event, state);
    };
    boost::regex_grep(
        predicate, text.data(), text.data() + text.size(), expression, GetMatchFlags());
    // With copying, the text after the last replaced match is appended. For text "a1b2c",
    // expression "[0-9]" and format "#", the output is "a#b#c", with the final "c" added here.
    if (copy && state.copyPosition != text.size())
        state.output.append(text, state.copyPosition);
    Result = std::move(state.output);
}

bool RegularExpressionCustom::MergeCallbackPredicate(const boost::cmatch &match,
    const boost::regex &expression, const GreppingEvent &event, MergeState &state)
{
    CurrentMatchScope scope(*this, { &match, &expression });
    const REMatchInfo matches = GetMatchingInformation();
    const auto start = std::size_t(match.position());
    // The gap since the last copy is copied before the handler runs, even when the handler then
    // declines this match.
    if (state.copy && start != state.copyPosition) {
        state.output.append(state.text, state.copyPosition, start - state.copyPosition);
        state.copyPosition = start;
    }
    state.lines.advanceTo(start);
    bool bcontinue = true;
    event(this, matches, state.lines.lineIndex(), unsigned(state.lines.startOfLine()), bcontinue);
    // When declined, the walk stops with copyPosition at the match start, so with copying the tail
    // appended in Merge includes the declined match's own text unchanged.
    if (bcontinue) {
        state.output += formatMatch(match, state.format, expression);
        if (state.copy)
            state.copyPosition += std::size_t(match.length());
    }
    return bcontinue;
}

std::string RegularExpressionCustom::formatMatch(
    const boost::cmatch &match, const std::string &format, const boost::regex &expression)
{
    return match.format(format, rc::format_default, expression);
}

void RegularExpressionCustom::Format(std::string &Result) const
{
    Result.clear();
    // Works only while a current match is set, as inside a handler; otherwise it yields an empty
    // string.
    if (m_formatString.empty() || !m_current.results)
        return;
    Result = formatMatch(*m_current.results, m_formatString, *m_current.expression);
}

// Lists the whole match and each group in order, then the prefix and the suffix, all with 1-based
// positions. For "b(c)" in "abcd" this gives "bc" at 2, "c" at 3, prefix "a" at 1 and suffix "d"
// at 4.
REMatchInfo RegularExpressionCustom::GetMatchingInformation() const
{
    REMatchInfo info;
    if (!m_current.results)
        return info;
    const boost::cmatch &match = *m_current.results;
    // Groups are listed only for a successful match; the prefix and suffix entries are always
    // appended.
    if (match[0].matched) {
        for (std::size_t i = 0; i < match.size(); ++i)
            info.push_back(subMatchEntry(match[i], match.position(i)));
    }
    const std::ptrdiff_t start = match.position();
    info.push_back(surrounding(match.prefix(), start - match.prefix().length()));
    info.push_back(surrounding(match.suffix(), start + match.length()));
    return info;
}

} // namespace RegexComponent
