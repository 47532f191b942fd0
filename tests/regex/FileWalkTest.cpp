/*
 * Exercises FileWalk, which lists the files matching a shell-style mask, with or without
 * descending into subfolders, and reads a whole file into a string. Each test builds a
 * TemporaryTree and compares the listed paths, made relative to the tree's root, with the order
 * the walk gives. That order is byte order, with a folder's subfolders listed before its own
 * files. Folder link loops, file links, pipes and missing folders are checked, along with
 * whole-file reads of several sizes.
 */
#include "regex/FileWalk.h"

#include "tests/regex/TemporaryTree.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Strips the root and the slash after it from each path that begins with root, and leaves other
// paths unchanged. For root "/tmp/r", the path "/tmp/r/t/a.txt" becomes "t/a.txt".
std::vector<std::string> relativeTo(const std::string &root, const std::vector<std::string> &paths)
{
    std::vector<std::string> result;
    for (const std::string &path : paths)
        result.push_back(path.substr(0, root.size()) == root ? path.substr(root.size() + 1) : path);
    return result;
}

} // namespace

struct MaskCase {
    const char *name;
    const char *mask;
    std::vector<std::string> expected;
};

class FileWalkMask : public testing::TestWithParam<MaskCase>
{
};

// The tree holds names that differ by case, a leading dot and a bracket, plus a folder whose name
// fits "*.txt", so each mask shows which of them it takes.
TEST_P(FileWalkMask, MatchesNamesLikeTheShell)
{
    TemporaryTree tree;
    for (const char *name : { "x.TXT", "y.txt", "ab.txt", ".hidden", "a", "[b].txt", "b.txt" })
        tree.write(name, "content");
    tree.makeFolder("folder.txt");
    // The second argument false keeps the walk in the tree's root folder.
    const FileWalk walk(tree.root() + "/" + GetParam().mask, false);
    EXPECT_EQ(relativeTo(tree.root(), walk.files()), GetParam().expected);
}

// Expected lists are in byte order, so ".hidden" comes before "[b].txt", which comes before the
// lower-case names. "x.TXT" is left out of "*.txt" by its case and "folder.txt" because it is a
// folder. Used as a mask, "[b].txt" matches only "b.txt".
INSTANTIATE_TEST_SUITE_P(, FileWalkMask,
    testing::Values(MaskCase { "StarIsCaseSensitiveAndSkipsFolders", "*.txt",
                        { "[b].txt", "ab.txt", "b.txt", "y.txt" } },
        MaskCase { "QuestionMarkIsOneCharacter", "?.txt", { "b.txt", "y.txt" } },
        MaskCase { "StarMatchesLeadingDot", "*",
            { ".hidden", "[b].txt", "a", "ab.txt", "b.txt", "x.TXT", "y.txt" } },
        MaskCase { "TrailingStarMatchesNothingMore", "a*", { "a", "ab.txt" } },
        MaskCase { "BracketsAreACharacterClass", "[b].txt", { "b.txt" } },
        MaskCase { "NoMatch", "*.log", {} }),
    rowName);

// With recursion, every subfolder's files come before the folder's own files. "Sub2" sorts before
// "sub" because upper-case letters have lower byte values. "skip.log" fails the mask at every
// depth, and without recursion only the top two files are listed.
TEST(FileWalk, RecursionVisitsSubfoldersFirstInByteOrder)
{
    TemporaryTree tree;
    for (const char *name : { "t/b.txt", "t/a.txt", "t/sub/z.txt", "t/sub/deeper/y.txt",
             "t/Sub2/x.txt", "t/sub/skip.log" })
        tree.write(name, "1");
    EXPECT_EQ(relativeTo(tree.root(), FileWalk(tree.path("t/*.txt"), true).files()),
        (std::vector<std::string> {
            "t/Sub2/x.txt", "t/sub/deeper/y.txt", "t/sub/z.txt", "t/a.txt", "t/b.txt" }));
    EXPECT_EQ(relativeTo(tree.root(), FileWalk(tree.path("t/*.txt"), false).files()),
        (std::vector<std::string> { "t/a.txt", "t/b.txt" }));
}

// A mask with no folder part is searched in the working folder, which WorkingFolder sets to the
// tree's root here. The paths come back prefixed with "./".
TEST(FileWalk, PatternWithoutFolderGivesDotSlashPaths)
{
    TemporaryTree tree;
    tree.write("one.txt", "1");
    WorkingFolder inside(tree.root());
    EXPECT_EQ(FileWalk("*.txt", false).files(), (std::vector<std::string> { "./one.txt" }));
}

// "up" points relatively and "again" absolutely back to t, so following either would walk t again.
// Each real file must still appear exactly once, and the links add no paths of their own.
TEST(FileWalk, FolderLinkLoopEndsAndEachFileIsListedOnce)
{
    TemporaryTree tree;
    tree.write("t/a.txt", "1");
    tree.write("t/sub/b.txt", "2");
    ASSERT_EQ(::symlink("..", tree.path("t/sub/up").c_str()), 0);
    ASSERT_EQ(::symlink(tree.path("t").c_str(), tree.path("t/sub/again").c_str()), 0);
    EXPECT_EQ(relativeTo(tree.root(), FileWalk(tree.path("t/*"), true).files()),
        (std::vector<std::string> { "t/sub/b.txt", "t/a.txt" }));
}

// A link to a file is listed under its own name, while a named pipe that matches the mask is not
// listed.
TEST(FileWalk, ListsFileLinksButNotPipes)
{
    TemporaryTree tree;
    tree.write("a.txt", "1");
    ASSERT_EQ(::symlink(tree.path("a.txt").c_str(), tree.path("link.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(tree.path("pipe.txt").c_str(), 0644), 0);
    EXPECT_EQ(relativeTo(tree.root(), FileWalk(tree.path("*.txt"), false).files()),
        (std::vector<std::string> { "a.txt", "link.txt" }));
}

// A folder that does not exist yields an empty list rather than an error, even with recursion.
TEST(FileWalk, MissingFolderListsNothing)
{
    TemporaryTree tree;
    EXPECT_TRUE(FileWalk(tree.path("absent/*"), true).files().empty());
}

struct SizeCase {
    const char *name;
    std::size_t size;
};

class FileWalkRead : public testing::TestWithParam<SizeCase>
{
};

// A letter that varies with the offset is placed every 97 bytes, so a misplaced or repeated block
// would differ from the expected content. The target starts as "stale" to show that readWholeFile
// replaces its contents rather than appending.
TEST_P(FileWalkRead, ReadsTheWholeFile)
{
    TemporaryTree tree;
    std::string content(GetParam().size, 'x');
    for (std::size_t i = 0; i < content.size(); i += 97)
        content[i] = char('a' + i % 26);
    tree.write("f", content);
    std::string read = "stale";
    ASSERT_TRUE(FileWalk::readWholeFile(tree.path("f"), read));
    EXPECT_EQ(read, content);
}

// The sizes are empty, exactly one and two 4096-byte pages, and 200001 bytes.
INSTANTIATE_TEST_SUITE_P(, FileWalkRead,
    testing::Values(SizeCase { "Empty", 0 }, SizeCase { "OnePage", 4096 },
        SizeCase { "TwoPages", 8192 }, SizeCase { "BeyondOneChunk", 200001 }),
    rowName);

// Both a missing path and a folder make readWholeFile return false.
TEST(FileWalk, UnreadableOrMissingFileReadsAsFailure)
{
    TemporaryTree tree;
    std::string read;
    EXPECT_FALSE(FileWalk::readWholeFile(tree.path("absent"), read));
    tree.makeFolder("folder");
    EXPECT_FALSE(FileWalk::readWholeFile(tree.path("folder"), read));
}
