/*
 * Tests the file operations of RegularExpressionCustom on temporary trees. GrepFiles counts
 * matches and FindFiles counts files holding a match. ChangeFiles rewrites matching files with the
 * format string, optionally keeping a backup, and ReadOnlyFile and BackupFile classify single
 * paths. The OnGreppingFiles, OnFindFiles and OnChangingFiles handlers record events, stop a run
 * through their bcontinue argument, or change the file between the walk and its rewrite.
 * FailingCalls and InstalledCalls swap the table of system calls used by the rewrite to inject
 * failures. Each run's problems are read from GetChangeFilesErrors and compared field by field.
 */
#include "regex/Regularexpressioncustom.h"

#include "regex/FileSystemCalls.h"
#include "tests/regex/FailingCalls.h"
#include "tests/regex/TemporaryTree.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <utility>

using namespace RegexComponent;
using Custom = RegularExpressionCustom;
using Problem = Custom::FileChangeProblem;

namespace RegexComponent
{

// GoogleTest uses this to print problems in failure messages. It lives in RegexComponent so that
// argument-dependent lookup finds it for the nested type.
void PrintTo(const RegularExpressionCustom::FileChangeProblem &problem, std::ostream *out)
{
    *out << "{" << problem.FileName << " code " << int(problem.Problem) << " at "
         << problem.FilePosition << " \"" << problem.Text << "\" errno " << problem.SystemError
         << "}";
}

} // namespace RegexComponent

namespace
{

// One OnGreppingFiles call. The defaulted equality lets EXPECT_EQ compare whole event lists.
struct FileEvent {
    std::string file;
    REMatchInfo matches;
    unsigned lineIndex = 0;

    bool operator==(const FileEvent &) const = default;
};

// Prints each match as its text and position, so a failing comparison shows which match differed.
std::ostream &operator<<(std::ostream &out, const FileEvent &event)
{
    out << "{" << event.file;
    for (const REMatch &match : event.matches)
        out << " (\"" << match.Text << "\", " << match.Position << ")";
    return out << " line " << event.lineIndex << "}";
}

// GetChangeFilesErrors gives a null pointer after a run without problems. Turning that into an
// empty vector lets tests compare problem lists by value.
std::vector<Problem> problemsOf(const Custom &regex)
{
    const auto *problems = regex.GetChangeFilesErrors();
    return problems ? *problems : std::vector<Problem> {};
}

// Takes the error before the text but builds the aggregate as file, code, position, text, error.
// The defaults describe a problem with no position, errno or text.
Problem problem(const std::string &file, Problem::Code code, std::int64_t position = 0,
    int error = 0, const std::string &text = {})
{
    return { file, code, position, text, error };
}

// The tree most tests walk: two .txt files at the top and below, one file without a match,
// one file the mask leaves out.
class SampleTree : public testing::Test
{
protected:
    void SetUp() override
    {
        tree.write("t/a.txt", "alpha 1\nbeta 22\n");
        tree.write("t/sub/b.txt", "x\ny 333\n");
        tree.write("t/sub/c.txt", "none\n");
        tree.write("t/e.log", "55\n");
        regex.SetExpression("[0-9]+");
        regex.SetFilesToMatch(tree.path("t/*.txt"));
    }

    // Records every call and clears bcontinue once the list reaches stopAt. The default of 0 never
    // stops, because the list holds at least one event by the time it is checked.
    FileGreppingEvent recordInto(std::vector<FileEvent> &events, std::size_t stopAt = 0)
    {
        return [&events, stopAt](Custom *, const std::string &file, const REMatchInfo &matches,
                   unsigned line, bool &bcontinue) {
            events.push_back({ file, matches, line });
            if (events.size() == stopAt)
                bcontinue = false;
        };
    }

    TemporaryTree tree;
    Custom regex;
};

} // namespace

// ---- GrepFiles and FindFiles ----

TEST_F(SampleTree, GrepFilesCountsWithAndWithoutRecursion)
{
    // The count is of matches, not files. Without recursion only "1" and "22" in a.txt count;
    // recursion adds "333" in sub/b.txt. c.txt has no digits and e.log fails the mask.
    EXPECT_EQ(regex.GrepFiles(), 2u);
    regex.setDirectoryRecursion(true);
    EXPECT_EQ(regex.GrepFiles(), 3u);
}

TEST_F(SampleTree, GrepFilesReportsEveryMatchInWalkOrder)
{
    regex.setDirectoryRecursion(true);
    std::vector<FileEvent> events;
    regex.OnGreppingFiles = recordInto(events);
    EXPECT_EQ(regex.GrepFiles(), 3u);
    EXPECT_EQ(events,
        (std::vector<FileEvent> { { tree.path("t/sub/b.txt"), { { "333", 4 } }, 2 },
            { tree.path("t/a.txt"), { { "1", 6 } }, 1 },
            { tree.path("t/a.txt"), { { "22", 13 } }, 2 } }));
}

TEST_F(SampleTree, GrepFilesHandlerStopsTheWalk)
{
    regex.setDirectoryRecursion(true);
    std::vector<FileEvent> events;
    regex.OnGreppingFiles = recordInto(events, 1);
    // The handler clears bcontinue on the first event, so the run ends after one counted match.
    EXPECT_EQ(regex.GrepFiles(), 1u);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SampleTree, GroupThatTookNoPartIsMinusOne)
{
    // The optional group takes no part in the match, so its entry has empty text and position -1.
    // "b" sits at offset 10, after the ten digits.
    tree.write("t/g.txt", "0123456789b");
    regex.SetExpression("(x)?b");
    regex.SetFilesToMatch(tree.path("t/g.txt"));
    std::vector<FileEvent> events;
    regex.OnGreppingFiles = recordInto(events);
    EXPECT_EQ(regex.GrepFiles(), 1u);
    EXPECT_EQ(events,
        (std::vector<FileEvent> { { tree.path("t/g.txt"), { { "b", 10 }, { "", -1 } }, 1 } }));
}

// With no files to match, both calls return 0 and the invalid expression leaves no error text, so
// the expression was never compiled.
TEST_F(SampleTree, EmptyFilesToMatchGivesZeroWithoutCompiling)
{
    regex.SetExpression("a(");
    regex.SetFilesToMatch("");
    EXPECT_EQ(regex.GrepFiles(), 0u);
    EXPECT_EQ(regex.FindFiles(), 0u);
    EXPECT_EQ(regex.GetExpressionError(), "");
}

// The same invalid expression with files to match gives 0 from both calls and a non-empty error
// text.
TEST_F(SampleTree, BadExpressionGivesZero)
{
    regex.SetExpression("a(");
    EXPECT_EQ(regex.GrepFiles(), 0u);
    EXPECT_EQ(regex.FindFiles(), 0u);
    EXPECT_NE(regex.GetExpressionError(), "");
}

// The upper-case content does not match the lower-case expression under the starting options.
// Adding CaseInsensitive to the component's options makes the walk match it.
TEST_F(SampleTree, WalkUsesTheComponentsOptions)
{
    tree.write("t/a.txt", "ALPHA\n");
    regex.SetExpression("alpha");
    EXPECT_EQ(regex.GrepFiles(), 0u);
    regex.SetOptions(regex.expressionOptions() | Custom::CaseInsensitive);
    EXPECT_EQ(regex.GrepFiles(), 1u);
}

// d.txt holds a single digit, so three files hold a match and c.txt is skipped. The order again
// puts sub/b.txt before the top files.
TEST_F(SampleTree, FindFilesCountsFilesHoldingAMatch)
{
    tree.write("t/d.txt", "9");
    regex.setDirectoryRecursion(true);
    std::vector<std::string> found;
    regex.OnFindFiles = [&](Custom *, const std::string &file, bool &) { found.push_back(file); };
    EXPECT_EQ(regex.FindFiles(), 3u);
    EXPECT_EQ(found,
        (std::vector<std::string> {
            tree.path("t/sub/b.txt"), tree.path("t/a.txt"), tree.path("t/d.txt") }));
}

// bcontinue is cleared on the second call, and that file still counts, giving 2.
TEST_F(SampleTree, FindFilesHandlerStopsAtTheSecondFile)
{
    tree.write("t/d.txt", "9");
    regex.setDirectoryRecursion(true);
    int calls = 0;
    regex.OnFindFiles
        = [&](Custom *, const std::string &, bool &bcontinue) { bcontinue = ++calls < 2; };
    EXPECT_EQ(regex.FindFiles(), 2u);
    EXPECT_EQ(calls, 2);
}

// Links back up the tree, which made the engine's own file facility walk until it crashed.
TEST_F(SampleTree, FolderLinkLoopIsWalkedOnce)
{
    // Both links lead back to t. The counts stay what the tree gives without the links: three
    // matches in two files.
    ASSERT_EQ(::symlink("..", tree.path("t/sub/up").c_str()), 0);
    ASSERT_EQ(::symlink(tree.path("t").c_str(), tree.path("t/sub/again").c_str()), 0);
    regex.setDirectoryRecursion(true);
    EXPECT_EQ(regex.GrepFiles(), 3u);
    EXPECT_EQ(regex.FindFiles(), 2u);
}

// The sizes and the set of one-line files that broke the engine's own file facility.
TEST(FileGrep, PageSizedFilesAndManyMatchingFilesAreSearched)
{
    // page.txt is 4096 bytes with the match as its last byte, and pages.txt is 8192 bytes with the
    // match as its first. The seven one-line files each hold one match, so there are 9 matches in
    // 9 files.
    TemporaryTree tree;
    tree.write("p/page.txt", std::string(4095, 'x') + "7");
    tree.write("p/pages.txt", "7" + std::string(8191, 'x'));
    for (int i = 0; i < 7; ++i)
        tree.write("p/small" + std::to_string(i) + ".txt", "7\n");
    Custom regex;
    regex.SetExpression("7");
    regex.SetFilesToMatch(tree.path("p/*.txt"));
    EXPECT_EQ(regex.GrepFiles(), 9u);
    EXPECT_EQ(regex.FindFiles(), 9u);
}

// ---- ChangeFiles ----

namespace
{

// The expression options a component starts with.
const Custom::OptionSet NormalOptions(Custom::EscapeInCharacterSets | Custom::CharacterClasses
    | Custom::Intervals | Custom::BackReferences | Custom::NoLocaleSpecificCollation
    | Custom::Normal);

// A fresh tree and component for one ChangeFiles test.
class ChangeFilesTest : public testing::Test
{
protected:
    // What every ChangeFiles test sets: the expression, its replacement and the files.
    void replace(
        const std::string &expression, const std::string &format, const std::string &pattern)
    {
        regex.SetExpression(expression);
        regex.SetFormatString(format);
        regex.SetFilesToMatch(tree.path(pattern));
    }

    TemporaryTree tree;
    Custom regex;
};

} // namespace

// Returns the number of replacements, 3, and no problem list. Files without a match or outside the
// mask keep their bytes. With no save extension the folders hold no backup or leftover temporary
// file.
TEST_F(SampleTree, ChangeFilesRewritesEveryMatchingFile)
{
    regex.setDirectoryRecursion(true);
    regex.SetFormatString("<$&>");
    EXPECT_EQ(regex.ChangeFiles(), 3u);
    EXPECT_EQ(regex.GetChangeFilesErrors(), nullptr);
    EXPECT_EQ(tree.read("t/a.txt"), "alpha <1>\nbeta <22>\n");
    EXPECT_EQ(tree.read("t/sub/b.txt"), "x\ny <333>\n");
    EXPECT_EQ(tree.read("t/sub/c.txt"), "none\n");
    EXPECT_EQ(tree.read("t/e.log"), "55\n");
    EXPECT_EQ(tree.names("t"), (std::vector<std::string> { "a.txt", "e.log", "sub" }));
    EXPECT_EQ(tree.names("t/sub"), (std::vector<std::string> { "b.txt", "c.txt" }));
}

// The handler runs once per match and clears bcontinue on the third. Only the first two digits are
// replaced and counted.
TEST_F(ChangeFilesTest, HandlerStoppingAtTheThirdMatchWritesTheFirstTwo)
{
    tree.write("f.txt", "1 2 3 4");
    replace("[0-9]", "#", "f.txt");
    int calls = 0;
    regex.OnChangingFiles = [&](Custom *, const std::string &, const REMatchInfo &, unsigned,
                                bool &bcontinue) { bcontinue = ++calls < 3; };
    EXPECT_EQ(regex.ChangeFiles(), 2u);
    EXPECT_EQ(tree.read("f.txt"), "# # 3 4");
}

// One file, one run: what the file holds afterwards, and that it is what the string Merge makes
// of the same text (the walk and the replacement use one expression).
struct OneFileCase {
    const char *name;
    Custom::OptionSet options;
    const char *content;
    const char *expression;
    const char *format;
    const char *saveExtension;
    // Counts only replacements whose text differs from what they replace.
    unsigned replaced;
    const char *after;
    std::vector<std::string> names; // the folder afterwards: no temporary file, backup or not
};

class OneFileChange : public ChangeFilesTest, public testing::WithParamInterface<OneFileCase>
{
};

// After the file run, the same text is merged as a string with MergeCopy set, and the result must
// equal the rewritten file. That comparison runs only when ParseExpression returns 0.
TEST_P(OneFileChange, WritesWhatTheStringMergeGives)
{
    const OneFileCase &change = GetParam();
    tree.write("f.txt", change.content);
    regex.SetOptions(change.options);
    regex.SetSaveExtension(change.saveExtension);
    replace(change.expression, change.format, "f.txt");
    EXPECT_EQ(regex.ChangeFiles(), change.replaced);
    EXPECT_EQ(tree.read("f.txt"), change.after);
    EXPECT_EQ(tree.names(), change.names);
    if (regex.ParseExpression() == 0) {
        regex.SetStringToMatch(change.content);
        regex.setMergeCopy(true);
        std::string merged;
        regex.Merge(merged);
        EXPECT_EQ(merged, change.after);
    }
}

// In "a b a" only the b actually changes, so the count is 1 and a backup is made. In "aaa" nothing
// changes, so no backup appears. With Basic options "a+" matches only the literal "a+", and the
// lookahead replaces just the "a" followed by "b".
INSTANTIATE_TEST_SUITE_P(, OneFileChange,
    testing::Values(
        OneFileCase { "AdjacentMatches", NormalOptions, "aa", "a", "b", "", 2, "bb", { "f.txt" } },
        OneFileCase { "ReplacementThatChangesNothingIsNotWrittenOrCounted", NormalOptions, "a b a",
            "a|b", "a", "bak", 1, "a a a", { "f.bak", "f.txt" } },
        OneFileCase { "UnchangedFileIsNotRewrittenNorBackedUp", NormalOptions, "aaa", "a|b", "a",
            "bak", 0, "aaa", { "f.txt" } },
        OneFileCase { "WalkAndReplacementUseTheSameExpression", Custom::Basic, "aaa a+", "a+", "X",
            "", 1, "aaa X", { "f.txt" } },
        OneFileCase { "LookaheadKeepsItsContext", NormalOptions, "ab ac", "a(?=b)", "X", "", 1,
            "Xb ac", { "f.txt" } },
        OneFileCase { "BadExpressionChangesNothing", Custom::Basic, "(a", "\\(a", "X", "", 0, "(a",
            { "f.txt" } }),
    rowName);

TEST_F(ChangeFilesTest, RewriteWithBackupKeepsModeAndLeavesNoTemporaryFile)
{
    // The file starts with mode 0640 and an older backup is already present.
    tree.write("dir/data.txt", "x1y22", 0640);
    tree.write("dir/data.bak", "older backup");
    replace("[0-9]+", "<$&>", "dir/*.txt");
    regex.SetSaveExtension("bak");
    // Two numbers are replaced. The older backup is overwritten with the file's previous content
    // and both files keep mode 0640.
    EXPECT_EQ(regex.ChangeFiles(), 2u);
    EXPECT_EQ(regex.GetChangeFilesErrors(), nullptr);
    EXPECT_EQ(tree.read("dir/data.txt"), "x<1>y<22>");
    EXPECT_EQ(tree.mode("dir/data.txt"), 0640u);
    EXPECT_EQ(tree.read("dir/data.bak"), "x1y22");
    EXPECT_EQ(tree.mode("dir/data.bak"), 0640u);
    EXPECT_EQ(tree.names("dir"), (std::vector<std::string> { "data.bak", "data.txt" }));
}

// One backup naming rule: the file written, the mask used, and where its backup must appear.
struct BackupNameCase {
    const char *name;
    const char *file;
    const char *pattern;
    const char *backup;
};

class BackupName : public testing::TestWithParam<BackupNameCase>
{
};

// The mask is relative to the tree's root, set as the working folder. The backup name replaces an
// extension of the file's own name or appends one when there is none. Dots in folder names and a
// leading dot do not count as an extension.
TEST_P(BackupName, ComesFromTheFilesOwnName)
{
    TemporaryTree tree;
    tree.write(GetParam().file, "7");
    WorkingFolder inside(tree.root());
    Custom regex;
    regex.SetExpression("7");
    regex.SetFormatString("8");
    regex.SetSaveExtension("bak");
    regex.SetFilesToMatch(GetParam().pattern);
    EXPECT_EQ(regex.ChangeFiles(), 1u);
    EXPECT_EQ(problemsOf(regex), std::vector<Problem> {});
    EXPECT_EQ(tree.read(GetParam().backup), "7");
    EXPECT_EQ(tree.read(GetParam().file), "8");
}

INSTANTIATE_TEST_SUITE_P(, BackupName,
    testing::Values(
        BackupNameCase { "ExtensionReplaced", "dir/data.txt", "dir/*.txt", "dir/data.bak" },
        BackupNameCase { "NoExtensionAnywhere", "data", "data", "data.bak" },
        BackupNameCase { "DotOnlyInTheFolderName", "dir.d/data", "dir.d/*", "dir.d/data.bak" },
        BackupNameCase { "NoFolderInThePattern", "Makefile", "Makefile", "Makefile.bak" },
        BackupNameCase {
            "LeadingDotIsNoExtension", "dir/.profile", "dir/.profile", "dir/.profile.bak" }),
    rowName);

// The backup path is a folder, so the backup fails with EISDIR. The file is not rewritten and
// nothing is counted.
TEST_F(ChangeFilesTest, BackupNameThatIsAFolderLeavesTheFileUnchanged)
{
    tree.write("dir/data.txt", "x1");
    tree.makeFolder("dir/data.bak");
    replace("[0-9]", "#", "dir/*.txt");
    regex.SetSaveExtension("bak");
    EXPECT_EQ(regex.ChangeFiles(), 0u);
    EXPECT_EQ(problemsOf(regex),
        (std::vector<Problem> {
            problem(tree.path("dir/data.bak"), Problem::BackupFailed, 0, EISDIR) }));
    EXPECT_EQ(tree.read("dir/data.txt"), "x1");
    EXPECT_EQ(tree.names("dir"), (std::vector<std::string> { "data.bak", "data.txt" }));
}

// notes.md and notes.txt both map to notes.bak. notes.md is walked first and gets the backup.
// notes.txt then finds that name taken with EEXIST and is left unchanged.
TEST_F(ChangeFilesTest, SecondFileNeverOverwritesABackupOfThisRun)
{
    tree.write("notes.md", "m1");
    tree.write("notes.txt", "t1");
    replace("[0-9]", "#", "notes.*");
    regex.SetSaveExtension("bak");
    EXPECT_EQ(regex.ChangeFiles(), 1u);
    EXPECT_EQ(problemsOf(regex),
        (std::vector<Problem> {
            problem(tree.path("notes.bak"), Problem::BackupFailed, 0, EEXIST) }));
    EXPECT_EQ(tree.read("notes.md"), "m#");
    EXPECT_EQ(tree.read("notes.bak"), "m1");
    EXPECT_EQ(tree.read("notes.txt"), "t1");
}

// The walk ends at a read-only or backup-named file only when that file holds a match.
struct WalkStopCase {
    const char *name;
    const char *first; // comes before "b.txt", which holds "2", in the walk
    const char *firstContent;
    mode_t firstMode;
    const char *saveExtension;
    const char *pattern;
    unsigned replaced;
    // Whether the run must report WalkStopped for the first file.
    bool stopped;
    const char *secondAfter;
};

class WalkStop : public ChangeFilesTest, public testing::WithParamInterface<WalkStopCase>
{
};

TEST_P(WalkStop, EndsTheWalkAtAProtectedFileHoldingAMatch)
{
    const WalkStopCase &walk = GetParam();
    tree.write(walk.first, walk.firstContent, walk.firstMode);
    tree.write("b.txt", "2");
    replace("[0-9]", "#", walk.pattern);
    regex.SetSaveExtension(walk.saveExtension);
    EXPECT_EQ(regex.ChangeFiles(), walk.replaced);
    const std::vector<Problem> stopped { problem(tree.path(walk.first), Problem::WalkStopped) };
    EXPECT_EQ(problemsOf(regex), walk.stopped ? stopped : std::vector<Problem> {});
    EXPECT_EQ(tree.read(walk.first), walk.firstContent);
    EXPECT_EQ(tree.read("b.txt"), walk.secondAfter);
}

// "a.BAK" is taken as a backup name under the extension "bak" despite the case, and the mask "*"
// lets the walk reach it.
INSTANTIATE_TEST_SUITE_P(, WalkStop,
    testing::Values(WalkStopCase { "ReadOnlyFileWithAMatchStopsTheWalk", "a.txt", "1", 0444, "",
                        "*.txt", 0, true, "2" },
        WalkStopCase { "ReadOnlyFileWithoutAMatchDoesNotStopTheWalk", "a.txt", "none", 0444, "",
            "*.txt", 1, false, "#" },
        WalkStopCase { "BackupNamedFileWithAMatchStopsTheWalk", "a.BAK", "1", 0644, "bak", "*", 0,
            true, "2" }),
    rowName);

// With a second hard link the file is not replaced, and the problem carries EMLINK. Both names
// still hold "1".
TEST_F(ChangeFilesTest, HardLinkedFileIsNotSplit)
{
    tree.write("a.txt", "1");
    ASSERT_EQ(::link(tree.path("a.txt").c_str(), tree.path("other").c_str()), 0);
    replace("[0-9]", "#", "*.txt");
    EXPECT_EQ(regex.ChangeFiles(), 0u);
    EXPECT_EQ(problemsOf(regex),
        (std::vector<Problem> { problem(tree.path("a.txt"), Problem::ReplaceFailed, 0, EMLINK) }));
    EXPECT_EQ(tree.read("a.txt"), "1");
    EXPECT_EQ(tree.read("other"), "1");
}

// The expression also matches "<" and ">", so a second rewrite through the link would give
// "<<7>>". "<7>" shows the file was changed once, and b.txt stays a link rather than becoming a
// copy.
TEST_F(ChangeFilesTest, FileReachedTwiceThroughALinkIsChangedOnce)
{
    tree.write("a.txt", "7");
    ASSERT_EQ(::symlink("a.txt", tree.path("b.txt").c_str()), 0);
    replace("[0-9<>]+", "<$&>", "*.txt");
    EXPECT_EQ(regex.ChangeFiles(), 1u);
    EXPECT_EQ(tree.read("a.txt"), "<7>");
    struct stat status = {};
    ASSERT_EQ(::lstat(tree.path("b.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
}

// ---- The file changing between the walk and the rewrite ----

namespace
{

// Truncates and writes in binary, as another program replacing the file's content would.
void writeFile(const std::string &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

} // namespace

struct InterferenceCase {
    const char *name;
    const char *written; // what another program leaves in the file; nullptr: it deletes the file
    unsigned replaced;
    const char *expected; // the file afterwards
    bool walkStopped; // a vanished file has no status, so it counts as read-only
    // Whether a problem beyond WalkStopped is expected, described by the fields below.
    bool problem;
    Problem::Code code;
    std::int64_t position;
    int error;
    const char *text;
};

class ChangeBetweenWalkAndRewrite : public testing::TestWithParam<InterferenceCase>
{
};

// std::exchange makes only the first handler call act. The file is changed or deleted after its
// matches were found but before they are written.
TEST_P(ChangeBetweenWalkAndRewrite, NeverOverwritesTheOtherProgramsChange)
{
    const InterferenceCase &change = GetParam();
    TemporaryTree tree;
    tree.write("f.txt", "ab1cd2");
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetFilesToMatch(tree.path("f.txt"));
    const std::string path = tree.path("f.txt");
    bool done = false;
    // The plan of a file is written once the walk has left it, so the handler acts in between.
    regex.OnChangingFiles
        = [&](Custom *, const std::string &, const REMatchInfo &, unsigned, bool &) {
              if (std::exchange(done, true))
                  return;
              if (change.written)
                  writeFile(path, change.written);
              else
                  ::unlink(path.c_str());
          };
    EXPECT_EQ(regex.ChangeFiles(), change.replaced);
    std::vector<Problem> expected;
    if (change.walkStopped)
        expected.push_back(problem(path, Problem::WalkStopped));
    if (change.problem)
        expected.push_back(problem(path, change.code, change.position, change.error, change.text));
    EXPECT_EQ(problemsOf(regex), expected);
    EXPECT_EQ(tree.exists("f.txt"), change.expected != nullptr);
    if (change.expected) {
        EXPECT_EQ(tree.read("f.txt"), change.expected);
    }
    EXPECT_EQ(tree.names(),
        change.expected ? std::vector<std::string> { "f.txt" } : std::vector<std::string> {});
}

// Inserting "Z" moves "1" off offset 2, giving ContentChanged with the expected text. Cutting the
// file to "ab1" makes reading past offset 3 fail. Deleting it gives WalkStopped plus OpenFailed
// with ENOENT. Text added after the last match is kept while both matches are replaced.
INSTANTIATE_TEST_SUITE_P(, ChangeBetweenWalkAndRewrite,
    testing::Values(InterferenceCase { "TextMoved", "Zab1cd2", 0, "Zab1cd2", false, true,
                        Problem::ContentChanged, 2, 0, "1" },
        InterferenceCase {
            "Truncated", "ab1", 0, "ab1", false, true, Problem::ReadFailed, 3, 0, "" },
        InterferenceCase {
            "Deleted", nullptr, 0, nullptr, true, true, Problem::OpenFailed, 0, ENOENT, "" },
        InterferenceCase { "GrownAfterTheMatchesKeepsTheGrowth", "ab1cd2 and more", 2,
            "ab#cd# and more", false, false, Problem::OpenFailed, 0, 0, "" }),
    rowName);

// ---- Handlers ----

TEST_F(ChangeFilesTest, HandlerExceptionLeavesNoPendingChange)
{
    // The handler throws on the second match of a.txt. The later run over b.txt must write only
    // b.txt, so no change planned for a.txt survives the exception.
    tree.write("a.txt", "1 2");
    tree.write("b.txt", "3");
    replace("[0-9]", "#", "a.txt");
    int calls = 0;
    regex.OnChangingFiles
        = [&](Custom *, const std::string &, const REMatchInfo &, unsigned, bool &) {
              if (++calls == 2)
                  throw std::runtime_error("abort");
          };
    EXPECT_THROW(regex.ChangeFiles(), std::runtime_error);
    regex.OnChangingFiles = nullptr;
    regex.SetFilesToMatch(tree.path("b.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 1u);
    EXPECT_EQ(tree.read("a.txt"), "1 2") << "the aborted plan was not written later";
    EXPECT_EQ(tree.read("b.txt"), "#");
}

// Each nested ChangeFiles on the running component returns 0. The outer run still replaces both
// digits.
TEST_F(ChangeFilesTest, NestedCallOnTheSameComponentDoesNothing)
{
    tree.write("a.txt", "1 2");
    replace("[0-9]", "#", "a.txt");
    std::vector<unsigned> nested;
    regex.OnChangingFiles = [&](Custom *sender, const std::string &, const REMatchInfo &, unsigned,
                                bool &) { nested.push_back(sender->ChangeFiles()); };
    EXPECT_EQ(regex.ChangeFiles(), 2u);
    EXPECT_EQ(nested, (std::vector<unsigned> { 0, 0 }));
    EXPECT_EQ(tree.read("a.txt"), "# #");
}

// The expression and format set during the run apply only to later runs, so both digits still
// become "#".
TEST_F(ChangeFilesTest, HandlerChangingPropertiesDoesNotChangeTheRunningReplacement)
{
    tree.write("a.txt", "1 2");
    replace("[0-9]", "#", "a.txt");
    regex.OnChangingFiles
        = [&](Custom *sender, const std::string &, const REMatchInfo &, unsigned, bool &) {
              sender->SetExpression("x");
              sender->SetFormatString("!");
          };
    EXPECT_EQ(regex.ChangeFiles(), 2u);
    EXPECT_EQ(tree.read("a.txt"), "# #");
}

// ---- ReadOnlyFile and BackupFile ----

TEST(FileChecks, ReadOnlyByModeBitsEvenForRoot)
{
    // ReadOnlyFile goes by the mode bits alone, so the test holds even when run as root. A missing
    // file counts as read-only.
    TemporaryTree tree;
    tree.write("ro", "x", 0444);
    tree.write("rw", "x", 0644);
    Custom regex;
    EXPECT_TRUE(regex.ReadOnlyFile(tree.path("ro")));
    EXPECT_FALSE(regex.ReadOnlyFile(tree.path("rw")));
    EXPECT_TRUE(regex.ReadOnlyFile(tree.path("absent")));
}

struct BackupFileCase {
    const char *name;
    const char *saveExtension;
    const char *file;
    bool backup;
};

class BackupFileName : public testing::TestWithParam<BackupFileCase>
{
};

TEST_P(BackupFileName, ComparesTheExtensionIgnoringCase)
{
    Custom regex;
    regex.SetSaveExtension(GetParam().saveExtension);
    EXPECT_EQ(regex.BackupFile(GetParam().file), GetParam().backup);
}

// The extension is compared without regard to case and without a leading dot. An empty extension
// never matches, even for "notes.", and a dot only in the folder name does not count.
INSTANTIATE_TEST_SUITE_P(, BackupFileName,
    testing::Values(BackupFileCase { "UpperCaseExtension", "bak", "notes.BAK", true },
        BackupFileCase { "NoDot", "bak", "notes", false },
        BackupFileCase { "OtherExtension", "bak", "notes.bakx", false },
        BackupFileCase { "ExtensionWithDotMatchesNothing", ".bak", "notes.bak", false },
        BackupFileCase { "EmptySaveExtension", "", "notes.", false },
        BackupFileCase { "DotInFolderOnly", "bak", "dir.bak/notes", false },
        BackupFileCase { "PathWithFolder", "bak", "./dir/notes.Bak", true }),
    rowName);

// ---- Failures of the system calls ----

class FailedSystemCall : public testing::Test
{
protected:
    // The file holds three numbers with 70000 dashes between the second and third, and mode 0640.
    void SetUp() override
    {
        tree.write("dir/data.txt", original, 0640);
        regex.SetExpression("[0-9]+");
        regex.SetFormatString("<$&>");
        regex.SetFilesToMatch(tree.path("dir/data.txt"));
    }

    std::string file() const { return tree.path("dir/data.txt"); }
    // Temporary files are named in the canonical form of the file's folder, beginning with a dot,
    // the file's name and a dot. Only this prefix is fixed.
    std::string temporaryPrefix() const
    {
        return std::filesystem::canonical(tree.path("dir")).string() + "/.data.txt.";
    }

    // Runs ChangeFiles with the nth call of one kind failing and checks that no byte of the file
    // or of its backup was lost; false when fewer than n such calls were made.
    bool rewriteFailingOneCall(const std::string &kind, int nth, bool olderBackup)
    {
        // Each attempt restores the original file and sets up or removes the older backup, so
        // attempts do not see each other's results.
        const std::string older = "older backup";
        tree.write("dir/data.txt", original, 0640);
        std::filesystem::remove(tree.path("dir/data.bak"));
        if (olderBackup)
            tree.write("dir/data.bak", older);
        int made = 0;
        unsigned replaced = 0;
        {
            // The scope ends before the checks, so the tree is read through the normal calls.
            FailingCalls failing(kind, nth, EIO);
            replaced = regex.ChangeFiles();
            made = failing.count();
        }
        // Fewer than nth calls of this kind means the run never reached the nth, which ends the
        // caller's loop.
        if (made < nth)
            return false;
        SCOPED_TRACE(kind + " #" + std::to_string(nth) + (olderBackup ? " over a backup" : ""));
        const std::string now = tree.read("dir/data.txt");
        // A failure must leave either the whole old content or the whole new content. The count is
        // 3 only for the new content.
        EXPECT_TRUE(now == original || now == changed);
        EXPECT_EQ(replaced, now == changed ? 3u : 0u);
        if (now == original) {
            EXPECT_NE(regex.GetChangeFilesErrors(), nullptr);
        }
        if (olderBackup || now == changed) {
            EXPECT_TRUE(tree.exists("dir/data.bak")) << "a backup is never lost, nor skipped";
        }
        if (tree.exists("dir/data.bak")) {
            const std::string backup = tree.read("dir/data.bak");
            EXPECT_TRUE(backup == original || (olderBackup && backup == older));
        }
        std::vector<std::string> names = tree.names("dir");
        // After removing the backup, only the file itself may remain, so no temporary file is left
        // behind.
        std::erase(names, "data.bak");
        EXPECT_EQ(names, std::vector<std::string> { "data.txt" });
        return true;
    }

    // The original is 5 + 70000 + 1 = 70006 bytes. The changed text is 9 + 70000 + 3 = 70012
    // bytes.
    const std::string original = "x1y22" + std::string(70000, '-') + "3";
    const std::string changed = "x<1>y<22>" + std::string(70000, '-') + "<3>";
    TemporaryTree tree;
    Custom regex;
};

struct FailureCase {
    const char *name;
    const char *call;
    int nth;
    int error;
    Problem::Code code;
    bool fileChanged;
    // Where a read stopped in the file, or a write in the temporary file; 0 for the others.
    std::int64_t position;
};

// Each row fails one call and states the problem code, the position and whether the file still
// changed.
class FailedSystemCallCase : public FailedSystemCall,
                             public testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailedSystemCallCase, RecordsTheProblemAndKeepsTheFileWhole)
{
    const FailureCase &failure = GetParam();
    std::vector<Problem> problems;
    unsigned replaced = 0;
    {
        FailingCalls failing(failure.call, failure.nth, failure.error);
        replaced = regex.ChangeFiles();
        // The problems are read while the failing table is still installed.
        ASSERT_GE(failing.count(), failure.nth) << "the failing call was made";
        problems = problemsOf(regex);
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Problem, failure.code);
    EXPECT_EQ(problems[0].FilePosition, failure.position);
    // A failed re-check reads as changed content, which has no system error.
    EXPECT_EQ(problems[0].SystemError, failure.code == Problem::ContentChanged ? 0 : failure.error);
    // Creating or writing the temporary file reports the temporary file's name. Every other
    // failure reports the file itself.
    if (failure.code == Problem::CreateTemporaryFailed || failure.code == Problem::WriteFailed)
        EXPECT_EQ(problems[0].FileName.substr(0, temporaryPrefix().size()), temporaryPrefix());
    else
        EXPECT_EQ(problems[0].FileName, file());
    EXPECT_EQ(replaced, failure.fileChanged ? 3u : 0u);
    EXPECT_EQ(tree.read("dir/data.txt"), failure.fileChanged ? changed : original);
    EXPECT_EQ(tree.names("dir"), std::vector<std::string> { "data.txt" });
}

// The read positions are 5, after "x1y22", and 70006, the end of the file. The write positions are
// 65545 (9 bytes of "x<1>y<22>" plus 65536 dashes), 70009 where "<3>" starts, and 70012 for the
// flush. Only a failed owner change leaves the file changed.
INSTANTIATE_TEST_SUITE_P(, FailedSystemCallCase,
    testing::Values(FailureCase { "OpenFails", "open", 1, EACCES, Problem::OpenFailed, false, 0 },
        FailureCase { "CreateTemporaryFails", "createTemporary", 1, ENOSPC,
            Problem::CreateTemporaryFailed, false, 0 },
        FailureCase { "FirstReadFails", "read", 1, EIO, Problem::ReadFailed, false, 0 },
        FailureCase { "LongGapReadFails", "read", 5, EIO, Problem::ReadFailed, false, 5 },
        FailureCase { "TailReadFails", "read", 8, EIO, Problem::ReadFailed, false, 70006 },
        FailureCase { "FirstWriteFails", "write", 1, ENOSPC, Problem::WriteFailed, false, 0 },
        FailureCase { "LongGapWriteFails", "write", 6, ENOSPC, Problem::WriteFailed, false, 65545 },
        FailureCase {
            "LastReplacementWriteFails", "write", 7, ENOSPC, Problem::WriteFailed, false, 70009 },
        FailureCase { "FlushFails", "sync", 1, EIO, Problem::WriteFailed, false, 70012 },
        FailureCase { "RecheckFails", "stat", 1, ENOENT, Problem::ContentChanged, false, 0 },
        FailureCase { "RenameFails", "rename", 1, EXDEV, Problem::ReplaceFailed, false, 0 },
        FailureCase {
            "OwnerChangeFails", "changeOwner", 1, EPERM, Problem::AttributesFailed, true, 0 }),
    rowName);

// Another program writes to the file while the new content is being made.
TEST_F(FailedSystemCall, FileChangedDuringTheRewriteIsLeftAlone)
{
    FileSystemCalls calls = FileSystemCalls::posix();
    const std::string path = file();
    // The wrapped sync appends "!" to the file just before flushing. The file therefore differs
    // from what was read when it is checked again.
    calls.sync = [path, sync = calls.sync](int fd) {
        std::ofstream(path, std::ios::binary | std::ios::app) << "!";
        return sync(fd);
    };
    unsigned replaced = 0;
    {
        InstalledCalls installed(std::move(calls));
        replaced = regex.ChangeFiles();
    }
    // The rewrite is abandoned with ContentChanged, and the other writer's "!" stays after the
    // untouched original.
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(
        problemsOf(regex), (std::vector<Problem> { problem(file(), Problem::ContentChanged) }));
    EXPECT_EQ(tree.read("dir/data.txt"), original + "!");
    EXPECT_EQ(tree.names("dir"), std::vector<std::string> { "data.txt" });
}

// Every call of every kind, failed in turn, with a backup asked for and with or without an older
// backup in place: the file is either exactly the old or exactly the new content, the backup is
// exactly the older one or the old content, a file left as it was is reported with a problem and
// no replacement, and no temporary file is left behind.
TEST_F(FailedSystemCall, NoFailureAnywhereLosesOrCorruptsAByte)
{
    // These are the thirteen kinds FailingCalls can fail. Each kind is failed at every call number
    // it reaches, with and without an older backup.
    regex.SetSaveExtension("bak");
    const std::vector<std::string> kinds = { "open", "createTemporary", "read", "write", "seek",
        "fstat", "stat", "sync", "changeMode", "changeOwner", "rename", "unlink", "close" };
    int failuresTried = 0;
    for (const bool olderBackup : { false, true }) {
        for (const std::string &kind : kinds) {
            for (int nth = 1; rewriteFailingOneCall(kind, nth, olderBackup); ++nth)
                ++failuresTried;
        }
    }
    // Fewer attempts would mean most kinds were never reached.
    EXPECT_GT(failuresTried, 40);
}

// A backup whose identity cannot be taken is not put in place: the run could not tell it from
// another file's, and the next file sharing its name would overwrite it.
TEST_F(ChangeFilesTest, BackupWhoseIdentityCannotBeTakenIsNotWritten)
{
    tree.write("notes.md", "m1");
    tree.write("notes.txt", "t1");
    replace("[0-9]", "#", "notes.*");
    regex.SetSaveExtension("bak");
    unsigned replaced = 0;
    {
        // The second fstat belongs to the backup of notes.md, taken after opening it. Failing it
        // leaves notes.md unchanged with an EIO problem on notes.bak.
        FailingCalls failing("fstat", 2, EIO); // the first file's backup, after its open
        replaced = regex.ChangeFiles();
        ASSERT_GE(failing.count(), 2);
    }
    // Since no backup of notes.md was put in place, notes.txt can take the name notes.bak. It then
    // holds "t1" while notes.txt becomes "t#".
    EXPECT_EQ(replaced, 1u);
    EXPECT_EQ(problemsOf(regex),
        (std::vector<Problem> { problem(tree.path("notes.bak"), Problem::BackupFailed, 0, EIO) }));
    EXPECT_EQ(tree.read("notes.md"), "m1");
    EXPECT_EQ(tree.read("notes.bak"), "t1");
    EXPECT_EQ(tree.read("notes.txt"), "t#");
    EXPECT_EQ(tree.names(), (std::vector<std::string> { "notes.bak", "notes.md", "notes.txt" }));
}
