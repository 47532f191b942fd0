#include "regex/Regularexpressioncustom.h"

#include "regex/FileSystemCalls.h"
#include "tests/regex/TemporaryTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <stdexcept>

using namespace RegexComponent;
using Custom = RegularExpressionCustom;
using Problem = Custom::FileChangeProblem;

namespace RegexComponent
{

void PrintTo(const RegularExpressionCustom::FileChangeProblem &problem, std::ostream *out)
{
    *out << "{" << problem.FileName << " code " << int(problem.Problem) << " at "
         << problem.FilePosition << " \"" << problem.Text << "\" errno " << problem.SystemError
         << "}";
}

} // namespace RegexComponent

namespace
{

struct FileEvent {
    std::string file;
    REMatchInfo matches;
    unsigned lineIndex = 0;

    bool operator==(const FileEvent &) const = default;
};

std::ostream &operator<<(std::ostream &out, const FileEvent &event)
{
    out << "{" << event.file;
    for (const REMatch &match : event.matches)
        out << " (\"" << match.Text << "\", " << match.Position << ")";
    return out << " line " << event.lineIndex << "}";
}

std::vector<Problem> problemsOf(const Custom &regex)
{
    const auto *problems = regex.GetChangeFilesErrors();
    return problems ? *problems : std::vector<Problem> {};
}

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
    EXPECT_EQ(regex.GrepFiles(), 1u);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SampleTree, GroupThatTookNoPartIsMinusOne)
{
    tree.write("t/g.txt", "0123456789b");
    regex.SetExpression("(x)?b");
    regex.SetFilesToMatch(tree.path("t/g.txt"));
    std::vector<FileEvent> events;
    regex.OnGreppingFiles = recordInto(events);
    EXPECT_EQ(regex.GrepFiles(), 1u);
    EXPECT_EQ(events,
        (std::vector<FileEvent> { { tree.path("t/g.txt"), { { "b", 10 }, { "", -1 } }, 1 } }));
}

TEST_F(SampleTree, EmptyFilesToMatchGivesZeroWithoutCompiling)
{
    regex.SetExpression("a(");
    regex.SetFilesToMatch("");
    EXPECT_EQ(regex.GrepFiles(), 0u);
    EXPECT_EQ(regex.FindFiles(), 0u);
    EXPECT_EQ(regex.GetExpressionError(), "");
}

TEST_F(SampleTree, BadExpressionGivesZero)
{
    regex.SetExpression("a(");
    EXPECT_EQ(regex.GrepFiles(), 0u);
    EXPECT_EQ(regex.FindFiles(), 0u);
    EXPECT_NE(regex.GetExpressionError(), "");
}

TEST_F(SampleTree, WalkUsesTheComponentsOptions)
{
    tree.write("t/a.txt", "ALPHA\n");
    regex.SetExpression("alpha");
    EXPECT_EQ(regex.GrepFiles(), 0u);
    regex.SetOptions(regex.expressionOptions() | Custom::CaseInsensitive);
    EXPECT_EQ(regex.GrepFiles(), 1u);
}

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

// The sizes and the set of one-line files that broke the engine's own file facility.
TEST(FileGrep, PageSizedFilesAndManyMatchingFilesAreSearched)
{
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

TEST(ChangeFiles, HandlerStoppingAtTheThirdMatchWritesTheFirstTwo)
{
    TemporaryTree tree;
    tree.write("f.txt", "1 2 3 4");
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetFilesToMatch(tree.path("f.txt"));
    int calls = 0;
    regex.OnChangingFiles = [&](Custom *, const std::string &, const REMatchInfo &, unsigned,
                                bool &bcontinue) { bcontinue = ++calls < 3; };
    EXPECT_EQ(regex.ChangeFiles(), 2u);
    EXPECT_EQ(tree.read("f.txt"), "# # 3 4");
}

TEST(ChangeFiles, AdjacentMatches)
{
    TemporaryTree tree;
    tree.write("f.txt", "aa");
    Custom regex;
    regex.SetExpression("a");
    regex.SetFormatString("b");
    regex.SetFilesToMatch(tree.path("f.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 2u);
    EXPECT_EQ(tree.read("f.txt"), "bb");
}

TEST(ChangeFiles, ReplacementThatChangesNothingIsNotWrittenOrCounted)
{
    TemporaryTree tree;
    tree.write("f.txt", "a b a");
    Custom regex;
    regex.SetExpression("a|b");
    regex.SetFormatString("a");
    regex.SetSaveExtension("bak");
    regex.SetFilesToMatch(tree.path("f.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 1u);
    EXPECT_EQ(tree.read("f.txt"), "a a a");
    regex.SetFilesToMatch(tree.path("g.txt"));
    tree.write("g.txt", "aaa");
    EXPECT_EQ(regex.ChangeFiles(), 0u);
    EXPECT_FALSE(tree.exists("g.bak")) << "an unchanged file is not rewritten nor backed up";
}

TEST(ChangeFiles, WalkAndReplacementUseTheSameExpression)
{
    TemporaryTree tree;
    tree.write("f.txt", "aaa a+");
    Custom regex;
    regex.SetOptions(Custom::Basic);
    regex.SetExpression("a+");
    regex.SetFormatString("X");
    regex.SetFilesToMatch(tree.path("f.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 1u);
    EXPECT_EQ(tree.read("f.txt"), "aaa X");
}

TEST(ChangeFiles, GivesTheSameTextAsStringMerge)
{
    TemporaryTree tree;
    tree.write("f.txt", "ab ac");
    Custom regex;
    regex.SetExpression("a(?=b)");
    regex.SetFormatString("X");
    regex.setMergeCopy(true);
    regex.SetStringToMatch("ab ac");
    std::string merged;
    regex.Merge(merged);
    regex.SetFilesToMatch(tree.path("f.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 1u);
    EXPECT_EQ(tree.read("f.txt"), merged);
    EXPECT_EQ(merged, "Xb ac");
}

TEST(ChangeFiles, BadExpressionChangesNothing)
{
    TemporaryTree tree;
    tree.write("f.txt", "(a");
    Custom regex;
    regex.SetOptions(Custom::Basic);
    regex.SetExpression("\\(a");
    regex.SetFormatString("X");
    regex.SetFilesToMatch(tree.path("f.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 0u);
    EXPECT_EQ(tree.read("f.txt"), "(a");
}

TEST(ChangeFiles, RewriteWithBackupKeepsModeAndLeavesNoTemporaryFile)
{
    TemporaryTree tree;
    tree.write("dir/data.txt", "x1y22", 0640);
    tree.write("dir/data.bak", "older backup");
    Custom regex;
    regex.SetExpression("[0-9]+");
    regex.SetFormatString("<$&>");
    regex.SetSaveExtension("bak");
    regex.SetFilesToMatch(tree.path("dir/*.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 2u);
    EXPECT_EQ(regex.GetChangeFilesErrors(), nullptr);
    EXPECT_EQ(tree.read("dir/data.txt"), "x<1>y<22>");
    EXPECT_EQ(tree.mode("dir/data.txt"), 0640u);
    EXPECT_EQ(tree.read("dir/data.bak"), "x1y22");
    EXPECT_EQ(tree.mode("dir/data.bak"), 0640u);
    EXPECT_EQ(tree.names("dir"), (std::vector<std::string> { "data.bak", "data.txt" }));
}

struct BackupNameCase {
    const char *name;
    const char *file;
    const char *pattern;
    const char *backup;
};

class BackupName : public testing::TestWithParam<BackupNameCase>
{
};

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
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChangeFiles, BackupNameThatIsAFolderLeavesTheFileUnchanged)
{
    TemporaryTree tree;
    tree.write("dir/data.txt", "x1");
    tree.makeFolder("dir/data.bak");
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetSaveExtension("bak");
    regex.SetFilesToMatch(tree.path("dir/*.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 0u);
    EXPECT_EQ(problemsOf(regex),
        (std::vector<Problem> {
            problem(tree.path("dir/data.bak"), Problem::BackupFailed, 0, EISDIR) }));
    EXPECT_EQ(tree.read("dir/data.txt"), "x1");
    EXPECT_EQ(tree.names("dir"), (std::vector<std::string> { "data.bak", "data.txt" }));
}

TEST(ChangeFiles, SecondFileNeverOverwritesABackupOfThisRun)
{
    TemporaryTree tree;
    tree.write("notes.md", "m1");
    tree.write("notes.txt", "t1");
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetSaveExtension("bak");
    regex.SetFilesToMatch(tree.path("notes.*"));
    EXPECT_EQ(regex.ChangeFiles(), 1u);
    EXPECT_EQ(problemsOf(regex),
        (std::vector<Problem> {
            problem(tree.path("notes.bak"), Problem::BackupFailed, 0, EEXIST) }));
    EXPECT_EQ(tree.read("notes.md"), "m#");
    EXPECT_EQ(tree.read("notes.bak"), "m1");
    EXPECT_EQ(tree.read("notes.txt"), "t1");
}

TEST(ChangeFiles, ReadOnlyFileWithAMatchStopsTheWalk)
{
    TemporaryTree tree;
    tree.write("a.txt", "1", 0444);
    tree.write("b.txt", "2");
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetFilesToMatch(tree.path("*.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 0u);
    EXPECT_EQ(problemsOf(regex),
        (std::vector<Problem> { problem(tree.path("a.txt"), Problem::WalkStopped) }));
    EXPECT_EQ(tree.read("a.txt"), "1");
    EXPECT_EQ(tree.read("b.txt"), "2");
}

TEST(ChangeFiles, ReadOnlyFileWithoutAMatchDoesNotStopTheWalk)
{
    TemporaryTree tree;
    tree.write("a.txt", "none", 0444);
    tree.write("b.txt", "2");
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetFilesToMatch(tree.path("*.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 1u);
    EXPECT_EQ(tree.read("b.txt"), "#");
}

TEST(ChangeFiles, BackupNamedFileWithAMatchStopsTheWalk)
{
    TemporaryTree tree;
    tree.write("a.BAK", "1");
    tree.write("b.txt", "2");
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetSaveExtension("bak");
    regex.SetFilesToMatch(tree.path("*"));
    EXPECT_EQ(regex.ChangeFiles(), 0u);
    EXPECT_EQ(problemsOf(regex),
        (std::vector<Problem> { problem(tree.path("a.BAK"), Problem::WalkStopped) }));
    EXPECT_EQ(tree.read("b.txt"), "2");
}

TEST(ChangeFiles, HardLinkedFileIsNotSplit)
{
    TemporaryTree tree;
    tree.write("a.txt", "1");
    ASSERT_EQ(::link(tree.path("a.txt").c_str(), tree.path("other").c_str()), 0);
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetFilesToMatch(tree.path("*.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 0u);
    EXPECT_EQ(problemsOf(regex),
        (std::vector<Problem> { problem(tree.path("a.txt"), Problem::ReplaceFailed, 0, EMLINK) }));
    EXPECT_EQ(tree.read("a.txt"), "1");
    EXPECT_EQ(tree.read("other"), "1");
}

TEST(ChangeFiles, FileReachedTwiceThroughALinkIsChangedOnce)
{
    TemporaryTree tree;
    tree.write("a.txt", "7");
    ASSERT_EQ(::symlink("a.txt", tree.path("b.txt").c_str()), 0);
    Custom regex;
    regex.SetExpression("[0-9<>]+");
    regex.SetFormatString("<$&>");
    regex.SetFilesToMatch(tree.path("*.txt"));
    EXPECT_EQ(regex.ChangeFiles(), 1u);
    EXPECT_EQ(tree.read("a.txt"), "<7>");
    struct stat status = {};
    ASSERT_EQ(::lstat(tree.path("b.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
}

// ---- The file changing between the walk and the rewrite ----

namespace
{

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
    bool problem;
    Problem::Code code;
    std::int64_t position;
    int error;
    const char *text;
};

class ChangeBetweenWalkAndRewrite : public testing::TestWithParam<InterferenceCase>
{
};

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

INSTANTIATE_TEST_SUITE_P(, ChangeBetweenWalkAndRewrite,
    testing::Values(InterferenceCase { "TextMoved", "Zab1cd2", 0, "Zab1cd2", false, true,
                        Problem::ContentChanged, 2, 0, "1" },
        InterferenceCase {
            "Truncated", "ab1", 0, "ab1", false, true, Problem::ReadFailed, 3, 0, "" },
        InterferenceCase {
            "Deleted", nullptr, 0, nullptr, true, true, Problem::OpenFailed, 0, ENOENT, "" },
        InterferenceCase { "GrownAfterTheMatchesKeepsTheGrowth", "ab1cd2 and more", 2,
            "ab#cd# and more", false, false, Problem::OpenFailed, 0, 0, "" }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Handlers ----

TEST(ChangeFiles, HandlerExceptionLeavesNoPendingChange)
{
    TemporaryTree tree;
    tree.write("a.txt", "1 2");
    tree.write("b.txt", "3");
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetFilesToMatch(tree.path("a.txt"));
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

TEST(ChangeFiles, NestedCallOnTheSameComponentDoesNothing)
{
    TemporaryTree tree;
    tree.write("a.txt", "1 2");
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetFilesToMatch(tree.path("a.txt"));
    std::vector<unsigned> nested;
    regex.OnChangingFiles = [&](Custom *sender, const std::string &, const REMatchInfo &, unsigned,
                                bool &) { nested.push_back(sender->ChangeFiles()); };
    EXPECT_EQ(regex.ChangeFiles(), 2u);
    EXPECT_EQ(nested, (std::vector<unsigned> { 0, 0 }));
    EXPECT_EQ(tree.read("a.txt"), "# #");
}

TEST(ChangeFiles, HandlerChangingPropertiesDoesNotChangeTheRunningReplacement)
{
    TemporaryTree tree;
    tree.write("a.txt", "1 2");
    Custom regex;
    regex.SetExpression("[0-9]");
    regex.SetFormatString("#");
    regex.SetFilesToMatch(tree.path("a.txt"));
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

INSTANTIATE_TEST_SUITE_P(, BackupFileName,
    testing::Values(BackupFileCase { "UpperCaseExtension", "bak", "notes.BAK", true },
        BackupFileCase { "NoDot", "bak", "notes", false },
        BackupFileCase { "OtherExtension", "bak", "notes.bakx", false },
        BackupFileCase { "ExtensionWithDotMatchesNothing", ".bak", "notes.bak", false },
        BackupFileCase { "EmptySaveExtension", "", "notes.", false },
        BackupFileCase { "DotInFolderOnly", "bak", "dir.bak/notes", false },
        BackupFileCase { "PathWithFolder", "bak", "./dir/notes.Bak", true }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Failures of the system calls ----

namespace
{

// Installs a table of system calls for the guard's lifetime.
class InstalledCalls
{
public:
    explicit InstalledCalls(FileSystemCalls calls)
        : m_previous(installFileSystemCalls(std::move(calls)))
    {
    }
    ~InstalledCalls() { installFileSystemCalls(std::move(m_previous)); }
    InstalledCalls(const InstalledCalls &) = delete;
    InstalledCalls &operator=(const InstalledCalls &) = delete;

private:
    FileSystemCalls m_previous;
};

// Makes the nth call of one kind fail with error; counts the calls of that kind.
class FailingCalls
{
public:
    FailingCalls(const std::string &kind, int nth, int error)
    {
        FileSystemCalls calls = FileSystemCalls::posix();
        wrap(calls.open, "open", kind, nth, error);
        wrap(calls.createTemporary, "createTemporary", kind, nth, error);
        wrap(calls.read, "read", kind, nth, error);
        wrap(calls.write, "write", kind, nth, error);
        wrap(calls.seek, "seek", kind, nth, error);
        wrap(calls.fstat, "fstat", kind, nth, error);
        wrap(calls.stat, "stat", kind, nth, error);
        wrap(calls.sync, "sync", kind, nth, error);
        wrap(calls.changeMode, "changeMode", kind, nth, error);
        wrap(calls.changeOwner, "changeOwner", kind, nth, error);
        wrap(calls.rename, "rename", kind, nth, error);
        wrap(calls.unlink, "unlink", kind, nth, error);
        wrap(calls.close, "close", kind, nth, error);
        m_previous = installFileSystemCalls(std::move(calls));
    }
    ~FailingCalls() { installFileSystemCalls(std::move(m_previous)); }
    FailingCalls(const FailingCalls &) = delete;
    FailingCalls &operator=(const FailingCalls &) = delete;

    int count() const { return *m_count; }

private:
    template <typename Result, typename... Arguments>
    void wrap(std::function<Result(Arguments...)> &call, const char *name, const std::string &kind,
        int nth, int error)
    {
        if (kind != name)
            return;
        call = [original = call, count = m_count, nth, error](Arguments... arguments) -> Result {
            if (++*count == nth) {
                errno = error;
                return Result(-1);
            }
            return original(arguments...);
        };
    }

    std::shared_ptr<int> m_count = std::make_shared<int>(0);
    FileSystemCalls m_previous;
};

} // namespace

class FailedSystemCall : public testing::Test
{
protected:
    void SetUp() override
    {
        tree.write("dir/data.txt", original, 0640);
        regex.SetExpression("[0-9]+");
        regex.SetFormatString("<$&>");
        regex.SetFilesToMatch(tree.path("dir/data.txt"));
    }

    std::string file() const { return tree.path("dir/data.txt"); }
    std::string temporaryPrefix() const
    {
        return std::filesystem::canonical(tree.path("dir")).string() + "/.data.txt.";
    }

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
};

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
        ASSERT_GE(failing.count(), failure.nth) << "the failing call was made";
        problems = problemsOf(regex);
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Problem, failure.code);
    // A failed re-check reads as changed content, which has no system error.
    EXPECT_EQ(problems[0].SystemError, failure.code == Problem::ContentChanged ? 0 : failure.error);
    if (failure.code == Problem::CreateTemporaryFailed || failure.code == Problem::WriteFailed)
        EXPECT_EQ(problems[0].FileName.substr(0, temporaryPrefix().size()), temporaryPrefix());
    else
        EXPECT_EQ(problems[0].FileName, file());
    EXPECT_EQ(replaced, failure.fileChanged ? 3u : 0u);
    EXPECT_EQ(tree.read("dir/data.txt"), failure.fileChanged ? changed : original);
    EXPECT_EQ(tree.names("dir"), std::vector<std::string> { "data.txt" });
}

INSTANTIATE_TEST_SUITE_P(, FailedSystemCallCase,
    testing::Values(FailureCase { "OpenFails", "open", 1, EACCES, Problem::OpenFailed, false },
        FailureCase { "CreateTemporaryFails", "createTemporary", 1, ENOSPC,
            Problem::CreateTemporaryFailed, false },
        FailureCase { "FirstReadFails", "read", 1, EIO, Problem::ReadFailed, false },
        FailureCase { "LongGapReadFails", "read", 5, EIO, Problem::ReadFailed, false },
        FailureCase { "TailReadFails", "read", 8, EIO, Problem::ReadFailed, false },
        FailureCase { "FirstWriteFails", "write", 1, ENOSPC, Problem::WriteFailed, false },
        FailureCase { "LongGapWriteFails", "write", 6, ENOSPC, Problem::WriteFailed, false },
        FailureCase {
            "LastReplacementWriteFails", "write", 7, ENOSPC, Problem::WriteFailed, false },
        FailureCase { "FlushFails", "sync", 1, EIO, Problem::WriteFailed, false },
        FailureCase { "RecheckFails", "stat", 1, ENOENT, Problem::ContentChanged, false },
        FailureCase { "RenameFails", "rename", 1, EXDEV, Problem::ReplaceFailed, false },
        FailureCase {
            "OwnerChangeFails", "changeOwner", 1, EPERM, Problem::AttributesFailed, true }),
    [](const auto &info) { return std::string(info.param.name); });

// Another program writes to the file while the new content is being made.
TEST_F(FailedSystemCall, FileChangedDuringTheRewriteIsLeftAlone)
{
    FileSystemCalls calls = FileSystemCalls::posix();
    const std::string path = file();
    calls.sync = [path, sync = calls.sync](int fd) {
        std::ofstream(path, std::ios::binary | std::ios::app) << "!";
        return sync(fd);
    };
    unsigned replaced = 0;
    {
        InstalledCalls installed(std::move(calls));
        replaced = regex.ChangeFiles();
    }
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(
        problemsOf(regex), (std::vector<Problem> { problem(file(), Problem::ContentChanged) }));
    EXPECT_EQ(tree.read("dir/data.txt"), original + "!");
    EXPECT_EQ(tree.names("dir"), std::vector<std::string> { "data.txt" });
}

// Every call of every kind, failed in turn, with a backup asked for: the file is either exactly
// the old or exactly the new content, the backup (when there is one) exactly the old, and no
// temporary file is left behind.
TEST_F(FailedSystemCall, NoFailureAnywhereLosesOrCorruptsAByte)
{
    regex.SetSaveExtension("bak");
    const std::vector<std::string> kinds = { "open", "createTemporary", "read", "write", "seek",
        "fstat", "stat", "sync", "changeMode", "changeOwner", "rename", "unlink", "close" };
    int failuresTried = 0;
    for (const std::string &kind : kinds) {
        for (int nth = 1;; ++nth) {
            tree.write("dir/data.txt", original, 0640);
            std::filesystem::remove(tree.path("dir/data.bak"));
            int made = 0;
            {
                FailingCalls failing(kind, nth, EIO);
                regex.ChangeFiles();
                made = failing.count();
            }
            if (made < nth)
                break;
            ++failuresTried;
            SCOPED_TRACE(kind + " #" + std::to_string(nth));
            const std::string now = tree.read("dir/data.txt");
            EXPECT_TRUE(now == original || now == changed);
            if (tree.exists("dir/data.bak")) {
                EXPECT_EQ(tree.read("dir/data.bak"), original);
            }
            std::vector<std::string> names = tree.names("dir");
            std::erase(names, "data.bak");
            EXPECT_EQ(names, std::vector<std::string> { "data.txt" });
        }
    }
    EXPECT_GT(failuresTried, 20);
}
