#pragma once

// The regular-expression component: an expression with its syntax and match options, compiled on
// demand with Boost.Regex, and the operations over the StringToMatch text and over the disk files
// FilesToMatch names. It owns its compiled expression; its QObject parent (the owner) owns it.
// Event handlers may call back into the same component. A copy takes the source's parent, so a
// copy made on the stack must be detached (setParent(nullptr)) or it is deleted twice when that
// parent dies. One component must not run file operations on two threads at once.

#include <QObject>

#include <boost/regex.hpp>

#include <cstdint>
#include <functional>
#include <locale>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LineCounter;

namespace RegexComponent
{

// One sub-expression of a match, or its prefix or suffix. The string operations give Position
// 1-based, 0 when it did not take part; the file events give the 0-based byte offset in the
// file, -1 when it did not.
struct REMatch {
    std::string Text;
    std::int64_t Position = 0;

    bool operator==(const REMatch &) const = default;
};

using REMatchInfo = std::vector<REMatch>;

class RegularExpressionCustom;

using MatchingEvent = std::function<void(RegularExpressionCustom *Sender,
    const REMatchInfo &Matches, unsigned LineIndex, unsigned StartOfLine)>;
using GreppingEvent = std::function<void(RegularExpressionCustom *Sender,
    const REMatchInfo &Matches, unsigned LineIndex, unsigned StartOfLine, bool &bcontinue)>;
using FileGreppingEvent = std::function<void(RegularExpressionCustom *Sender,
    const std::string &file, const REMatchInfo &Matches, unsigned LineIndex, bool &bcontinue)>;
using FindFilesEvent = std::function<void(
    RegularExpressionCustom *Sender, const std::string &file, bool &bcontinue)>;

class RegularExpressionCustom : public QObject
{
    Q_OBJECT

public:
    enum Options {
        EscapeInCharacterSets = 1 << 0,
        CharacterClasses = 1 << 1,
        Intervals = 1 << 2,
        LimitedOperations = 1 << 3,
        NewlineAsAlternationOperator = 1 << 4,
        QuestionmarkPlusNotOperators = 1 << 5,
        BracesNotOperators = 1 << 6,
        ParenthesesNotOperators = 1 << 7,
        BackReferences = 1 << 8,
        VerticalbarNotOperator = 1 << 9,
        Literals = 1 << 10,
        CaseInsensitive = 1 << 11,
        NoLocaleSpecificCollation = 1 << 12,
        Basic = 1 << 13,
        Extended = 1 << 14,
        Normal = 1 << 15,
    };
    Q_DECLARE_FLAGS(OptionSet, Options)
    Q_FLAG(OptionSet)

    enum Matches {
        MatchDefault = 1 << 0,
        MatchNotBeginningOfLine = 1 << 1,
        MatchNotEndOfLine = 1 << 2,
        MatchNotBeginningOfBuffer = 1 << 3,
        MatchNotEndOfBuffer = 1 << 4,
        MatchNotBeginningOfWord = 1 << 5,
        MatchNotEndOfWord = 1 << 6,
        MatchNotDotNewline = 1 << 7,
        MatchNotDotNullCharacter = 1 << 8,
        MatchShortest = 1 << 9,
        MatchNotNullString = 1 << 10,
        MatchContinuous = 1 << 11,
    };
    Q_DECLARE_FLAGS(MatchSet, Matches)
    Q_FLAG(MatchSet)

    // The change plan of one file: each match's 0-based offset, its bytes and their replacement,
    // in ascending order without overlap.
    struct MergeFileInformation {
        struct GrepInformation {
            std::int64_t Position = 0;
            std::string MatchedText;
            std::string ReplacementText;
        };
        std::string FileName;
        std::vector<GrepInformation> Changes;
    };

    // The expression and match flags frozen for one running ChangeFiles.
    struct MergeSave {
        boost::regex SavedExpression;
        boost::regex_constants::match_flag_type MatchFlags = boost::regex_constants::match_default;
    };

    struct FileChangeProblem {
        enum Code : std::uint8_t {
            OpenFailed = 0,
            CreateTemporaryFailed = 1,
            ReadFailed = 2,
            WriteFailed = 3,
            ContentChanged = 4,
            BackupFailed = 5,
            ReplaceFailed = 6,
            AttributesFailed = 7,
            WalkStopped = 8, // the walk ended at a read-only or backup-named file holding a match
        };
        std::string FileName;
        std::uint8_t Problem = 0;
        std::int64_t FilePosition = 0;
        std::string Text;
        int SystemError = 0; // errno

        bool operator==(const FileChangeProblem &) const = default;
    };

    explicit RegularExpressionCustom(QObject *Owner = nullptr);
    // Takes the source's parent as its own (see the class comment).
    RegularExpressionCustom(const RegularExpressionCustom &other);
    RegularExpressionCustom &operator=(const RegularExpressionCustom &other);
    ~RegularExpressionCustom() override;

    // Copies what operator= copies. Throws std::invalid_argument for a null source or one that is
    // not a RegularExpressionCustom; assigning the component to itself changes nothing.
    void Assign(const QObject *Source);
    // Compares the option sets, the five strings and the two bools only.
    bool operator==(const RegularExpressionCustom &other) const;

    OptionSet expressionOptions() const { return m_expressionOptions; }
    void SetOptions(OptionSet options);
    MatchSet matchOptions() const { return m_matchOptions; }
    void SetMatches(MatchSet matches);

    std::string GetExpression() const { return m_expressionText; }
    void SetExpression(const std::string &text);
    std::string GetFormatString() const { return m_formatString; }
    void SetFormatString(const std::string &text) { m_formatString = text; }
    std::string GetStringToMatch() const { return m_stringToMatch; }
    void SetStringToMatch(const std::string &text) { m_stringToMatch = text; }
    std::string GetFilesToMatch() const { return m_filesToMatch; }
    void SetFilesToMatch(const std::string &text) { m_filesToMatch = text; }
    std::string GetSaveExtension() const { return m_saveExtension; }
    void SetSaveExtension(const std::string &text) { m_saveExtension = text; }
    // Takes effect at the next compilation; it does not make the expression compile again.
    void SetExpressionLocale(const std::locale &locale) { m_expressionLocale = locale; }

    bool directoryRecursion() const { return m_directoryRecursion; }
    void setDirectoryRecursion(bool on) { m_directoryRecursion = on; }
    bool mergeCopy() const { return m_mergeCopy; }
    void setMergeCopy(bool on) { m_mergeCopy = on; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    boost::regex_constants::syntax_option_type GetFlagOptions() const;
    boost::regex_constants::match_flag_type GetMatchFlags() const;
    // 0 once compiled, 1 for an empty Expression, else the engine's error code (low 8 bits). A
    // failed compilation is kept and reported again until Expression or the options change.
    std::uint8_t ParseExpression();
    static std::uint8_t ConvertREXResult(unsigned result)
    {
        return static_cast<std::uint8_t>(result);
    }
    // The engine's message for a failed compilation; empty otherwise. Never compiles.
    std::string GetExpressionError() const;
    // Marked groups, not counting the whole match; 0 when not compiled or the compilation failed.
    unsigned NumberOfSubexpressions() const;
    unsigned NumberOfSubexpressions();

    // The string operations. StringToMatch is taken up to its first null character.
    bool Match();
    bool MatchAll();
    bool Search();
    unsigned Grep();
    void Merge(std::string &Result);
    // The current match expanded with FormatString; empty outside an event handler.
    void Format(std::string &Result) const;
    // Whole match and groups (1-based positions), then prefix and suffix; empty without a match.
    REMatchInfo GetMatchingInformation() const;
    // Forgets the current match: Format and GetMatchingInformation give nothing afterwards.
    void ResetMatches() { m_current = {}; }

    // The file operations. Paths are "<folder>/<name>" as the walk builds them ("./name" when
    // FilesToMatch names no folder); file events give 0-based offsets and no prefix or suffix.
    unsigned GrepFiles();
    unsigned FindFiles();
    // Rewrites every file holding a match, replacing each match by its expansion of
    // FormatString; returns the number of replacements written. Problems are kept for
    // GetChangeFilesErrors. Called again from its own handler it does nothing and returns 0.
    unsigned ChangeFiles();
    // Null when the last ChangeFiles recorded no problem.
    const std::vector<FileChangeProblem> *GetChangeFilesErrors() const;
    // True when the file cannot be written: no write permission bit, no write access, or no
    // status at all. The bits are checked because root passes every access check.
    bool ReadOnlyFile(const std::string &name) const;
    // True when the extension of the name's last component equals SaveExtension, ignoring case.
    bool BackupFile(const std::string &name) const;

    // The calling thread's stack of components running a file operation.
    static void AllocateStack();
    static void DeallocateStack();

    MatchingEvent OnMatching;
    MatchingEvent OnSearching;
    GreppingEvent OnGrepping;
    FileGreppingEvent OnGreppingFiles;
    FindFilesEvent OnFindFiles;
    GreppingEvent OnMerging;
    FileGreppingEvent OnChangingFiles;

protected:
    // Writes the open change plan, if any, and empties it.
    void MergeUpdateFile();
    // Closes both descriptors (when open), removes temporaryName (when given), empties the plan.
    void MergeFileCleanup(int source, int temporary, const std::string &temporaryName);
    // The backup name of the plan's file: its last component's extension replaced by
    // SaveExtension ("dir.d/data" gives "dir.d/data.bak"; ".bashrc" gives ".bashrc.bak").
    std::string ReplaceExtension() const;
    // The descriptor's offset, 0 when it cannot be told.
    static std::int64_t GetFilePointer(int fd);

private:
    // The match an event handler sees. It points into the running operation's own copies of the
    // text and the expression; a nested operation saves it and puts it back when it ends.
    struct CurrentMatch {
        const boost::cmatch *results = nullptr;
        const boost::regex *expression = nullptr;
    };
    class CurrentMatchScope;
    struct MergeState;

    enum class SingleMatchKind { Anchored, WholeText, Anywhere };

    void copySettingsFrom(const RegularExpressionCustom &other);
    std::string_view textToMatch(bool callsHandlers, std::string &storage) const;
    bool runSingleMatch(SingleMatchKind kind);
    bool GrepCallbackPredicate(const boost::cmatch &match, const boost::regex &expression,
        const GreppingEvent &event, LineCounter &lines);
    bool MergeCallbackPredicate(const boost::cmatch &match, const boost::regex &expression,
        const GreppingEvent &event, MergeState &state);
    static std::string formatMatch(
        const boost::cmatch &match, const std::string &format, const boost::regex &expression);

    class FileOperationScope;
    struct RewriteFiles;
    using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

    bool readyForFiles(bool needsFormat);
    void forEachFile(
        const std::function<bool(const std::string &file, const std::string &content)> &perFile)
        const;
    bool ThisGrepFilesCallback(const std::string &file, const boost::cmatch &match,
        LineCounter &lines, const FileGreppingEvent &event);
    bool ThisMergeFilesCallback(const std::string &file, const boost::cmatch &match,
        LineCounter &lines, const FileGreppingEvent &event, const std::string &format);
    void addProblem(FileChangeProblem::Code code, const std::string &file, std::int64_t position,
        int error, const std::string &text = {});
    bool openForRewrite(RewriteFiles &files);
    bool copyWithChanges(RewriteFiles &files);
    bool applyChange(RewriteFiles &files, const MergeFileInformation::GrepInformation &change,
        std::int64_t position);
    bool copyBytes(RewriteFiles &files, std::int64_t count);
    bool copyRest(RewriteFiles &files);
    bool writeToTemporary(RewriteFiles &files, const char *data, std::size_t size);
    bool writeBackup(RewriteFiles &files);
    bool backupAllowed(const RewriteFiles &files, const std::string &backupName);
    bool unchangedSinceRead(const RewriteFiles &files);
    void replaceOriginal(RewriteFiles &files);

    OptionSet m_expressionOptions;
    MatchSet m_matchOptions;
    std::locale m_expressionLocale;
    std::string m_expressionText;
    std::string m_stringToMatch;
    std::string m_filesToMatch;
    std::string m_formatString;
    std::string m_saveExtension;
    bool m_directoryRecursion = false;
    bool m_mergeCopy = false;
    int m_tag = 0;
    bool m_compiled = false;
    boost::regex m_expression;
    CurrentMatch m_current;
    MergeFileInformation m_changePlan;
    unsigned m_replacementCount = 0;
    std::vector<FileChangeProblem> m_changeProblems;
    std::vector<MergeSave> m_savedExpressions;
    // Backups the running ChangeFiles wrote, so a second file never overwrites one of them.
    std::set<FileIdentity> m_backupsWritten;
};

} // namespace RegexComponent

Q_DECLARE_OPERATORS_FOR_FLAGS(RegexComponent::RegularExpressionCustom::OptionSet)
Q_DECLARE_OPERATORS_FOR_FLAGS(RegexComponent::RegularExpressionCustom::MatchSet)
