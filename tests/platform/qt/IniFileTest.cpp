/*
 * Tests IniFile, which gives and sets values by section and key and writes them back on save while
 * leaving every other line as it was. Each test works in its own folder under the temp directory,
 * named by process id and test name and removed before and after. The tests cover missing files
 * and folders, values kept byte for byte, other sections kept, the file mode kept, and line breaks
 * inside values. Files that cannot be written or read, such as a folder or a named pipe, must
 * raise FileError and stay in place. A table of before and after files is compared line by line.
 */
#include "platform/qt/IniFile.h"

#include "platform/LibraryError.h"

#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace
{

class IniFileTest : public testing::Test
{
protected:
    IniFileTest()
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised test names contain '/', which would otherwise turn into a nested path.
        std::replace(name.begin(), name.end(), '/', '-'); // a table's row
        folder = std::filesystem::temp_directory_path()
            / ("zarnith-ini-" + std::to_string(::getpid()) + "-" + name);
        // Clears anything left behind by an earlier run.
        std::filesystem::remove_all(folder);
    }
    ~IniFileTest() override { std::filesystem::remove_all(folder); }

    std::string read(const std::filesystem::path &path) const
    {
        // Binary mode, so CR bytes are compared exactly as written.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void write(const std::filesystem::path &path, const std::string &text) const
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path folder;
};

} // namespace

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndSaveCreatesItsFolder)
{
    // Neither "deep" nor the file exists yet.
    std::string path = (folder / "deep" / "kestrow.INI").string();
    IniFile file(path);
    EXPECT_EQ(file.value("TPagesDlg", "MaskEdit2_Text"), std::nullopt);

    file.setValue("TPagesDlg", "MaskEdit2_Text", "localhost");
    file.save();

    // A new file uses LF line ends and holds just this section.
    EXPECT_EQ(read(path), "[TPagesDlg]\nMaskEdit2_Text=localhost\n");
}

TEST_F(IniFileTest, ValuesRoundTripByteForByte)
{
    std::string path = (folder / "k.INI").string();
    // Blanks, an empty value, surrounding whitespace with a tab, a later '=' and a Latin-1 byte
    // must all come back exactly.
    const std::vector<std::pair<std::string, std::string>> values
        = { { "Blanks", "    " }, { "Empty", "" }, { "Commas", "0,0,638,385" },
              { "Latin1", "caf\xe9" }, { "Padded", " a b \t" }, { "Equals", "a=b" } };
    {
        IniFile file(path);
        for (const auto &[key, value] : values)
            file.setValue("S", key, value);
        file.save();
    }
    IniFile reread(path);
    for (const auto &[key, value] : values)
        EXPECT_EQ(reread.value("S", key), value) << key;
}

TEST_F(IniFileTest, SavingKeepsOtherSectionsAndKeys)
{
    std::filesystem::create_directories(folder);
    std::string path = (folder / "k.INI").string();
    std::ofstream(path) << "[TfrmOther]\nKeep=1\n[TPagesDlg]\nMaskEdit3_Text=4000\n";

    IniFile file(path);
    file.setValue("TPagesDlg", "MaskEdit2_Text", "h");
    file.save();

    IniFile reread(path);
    EXPECT_EQ(reread.value("TfrmOther", "Keep"), "1");
    EXPECT_EQ(reread.value("TPagesDlg", "MaskEdit3_Text"), "4000");
    EXPECT_EQ(reread.value("TPagesDlg", "MaskEdit2_Text"), "h");
}

TEST_F(IniFileTest, UnwritableLocationRaisesFileError)
{
    std::filesystem::create_directories(folder);
    // A plain file where a folder is needed, so the path cannot be created.
    std::ofstream(folder / "plain") << "not a folder";
    IniFile file((folder / "plain" / "k.INI").string());
    file.setValue("S", "K", "V");
    EXPECT_THROW(file.save(), FileError);
}

TEST_F(IniFileTest, UnreadableFileIsNeverWrittenOver)
{
    // A folder standing where the file should be.
    std::filesystem::create_directories(folder / "k.INI");
    IniFile file((folder / "k.INI").string());
    file.setValue("S", "K", "V");
    EXPECT_THROW(file.save(), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "k.INI"));
}

TEST_F(IniFileTest, NamedPipeIsNeitherOpenedNorReplaced)
{
    std::filesystem::create_directories(folder);
    std::string path = (folder / "k.INI").string();
    // mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    IniFile file(path); // opening the pipe to read it would wait for a writer forever
    file.setValue("S", "K", "V");
    EXPECT_THROW(file.save(), FileError);
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

TEST_F(IniFileTest, SavingKeepsTheFilesMode)
{
    std::string path = (folder / "k.INI").string();
    write(path, "[S]\nK=1\n");
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    IniFile file(path);
    file.setValue("S", "K", "2");
    file.save();
    // The save must keep the 0640 mode the file had.
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(read(path), "[S]\nK=2\n");
}

TEST_F(IniFileTest, LineBreaksInAValueCannotAddLines)
{
    std::string path = (folder / "k.INI").string();
    IniFile file(path);
    file.setValue("S", "K", "a\r\n[S]\nInjected=1\x01");
    file.save();
    // CR, LF, LF and the 0x01 byte each become a space and the value is written in quotes, so it
    // stays on one line and no Injected key appears.
    EXPECT_EQ(read(path), "[S]\nK=\"a  [S] Injected=1 \"\n");
    EXPECT_EQ(IniFile(path).value("S", "Injected"), std::nullopt);
}

namespace
{

// One file before and after the monitor writes its two keys (MaskEdit2_Text=localhost,
// NormPos=10,20,650,405) into [TPagesDlg].
struct LinesCase {
    std::string name;
    std::optional<std::string> before; // no file when missing
    std::string after;
    bool readable = true; // else the file stays as it was and saving says so
};

// gtest prints a parameter through this, so failures show only the row name instead of the file
// bytes.
void PrintTo(const LinesCase &row, std::ostream *out)
{
    *out << row.name;
}

// What a section looks like when written anew, with the keys in the order they were set.
const std::string NewSection = "[TPagesDlg]\nMaskEdit2_Text=localhost\nNormPos=10,20,650,405\n";

std::string readmeCopy()
{
    std::ifstream in(ZARNITH_README_PATH, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Random bytes, NUL bytes among them, as a picture or a program would hold.
std::string binaryBytes()
{
    // A fixed seed makes both calls in the table produce the same bytes, so before and after
    // match.
    std::mt19937 random(40);
    std::string bytes(4096, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

std::vector<LinesCase> linesCases()
{
    std::string readme = readmeCopy();
    return {
        { "MissingFile", std::nullopt, NewSection },
        { "EmptyFile", "", NewSection },
        { "ReadmeCopyGetsTheSectionAtItsEnd", readme, readme + "\n" + NewSection },
        { "JunkLinesAroundAUserSectionStay",
            "garbage line\n[MyNotes]\nremember = the milk\n%%% not ini\n[TPagesDlg]\n"
            "nonsense without equals\nMaskEdit2_Text=old\n=no key\nMaskEdit3_Text=4000\n"
            "  trailing junk\n",
            "garbage line\n[MyNotes]\nremember = the milk\n%%% not ini\n[TPagesDlg]\n"
            "nonsense without equals\nMaskEdit2_Text=localhost\n=no key\nMaskEdit3_Text=4000\n"
            "NormPos=10,20,650,405\n  trailing junk\n" },
        // The reader skips an unclosed header: the key below it belongs to [TfrmOther].
        { "UnclosedHeaderStaysOnItsLine", "[TfrmOther]\nKeep=1\n[TPagesDlg\nMaskEdit2_Text=old\n",
            "[TfrmOther]\nKeep=1\n[TPagesDlg\nMaskEdit2_Text=old\n\n" + NewSection },
        { "CommentsAndSpacingStay",
            "; settings of the monitor\n# kept by hand\n[TPagesDlg] ; the console\n"
            "; host below\n  MaskEdit2_Text = old host  \n\n; end\n",
            "; settings of the monitor\n# kept by hand\n[TPagesDlg] ; the console\n"
            "; host below\n  MaskEdit2_Text = localhost\nNormPos=10,20,650,405\n\n; end\n" },
        { "CrLfLineEndingsStay", "[TPagesDlg]\r\nMaskEdit3_Text=4000\r\n[TfrmOther]\r\nKeep=1",
            "[TPagesDlg]\r\nMaskEdit3_Text=4000\r\nMaskEdit2_Text=localhost\r\n"
            "NormPos=10,20,650,405\r\n[TfrmOther]\r\nKeep=1" },
        { "UserSectionsAroundStay",
            "[MyNotes]\nline one=1\n[TPagesDlg]\nNormPos=0,0,1,1\n[MyOtherNotes]\nx=y\n",
            "[MyNotes]\nline one=1\n[TPagesDlg]\nNormPos=10,20,650,405\n"
            "MaskEdit2_Text=localhost\n[MyOtherNotes]\nx=y\n" },
        { "NamesMatchInAnyCaseAfterAByteOrderMark", "\xEF\xBB\xBF[tpagesdlg]\nmaskedit2_text=old\n",
            "\xEF\xBB\xBF[tpagesdlg]\nmaskedit2_text=localhost\nNormPos=10,20,650,405\n" },
        { "BinaryBytesAreLeftUnchanged", binaryBytes(), binaryBytes(), false },
    };
}

// Splits after each '\n' and keeps it on the line, so CR bytes stay visible and a last line
// without a newline still counts. Comparing vectors shows which lines differ.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Combines the per-test folder with the table row.
class IniFileLinesTest : public IniFileTest, public testing::WithParamInterface<LinesCase>
{
};

} // namespace

TEST_P(IniFileLinesTest, SavingChangesOnlyTheLinesOfItsKeys)
{
    const LinesCase &row = GetParam();
    std::string path = (folder / "k.INI").string();
    // A row without before means no file at all.
    if (row.before)
        write(path, *row.before);
    const std::vector<std::pair<std::string, std::string>> written
        = { { "MaskEdit2_Text", "localhost" }, { "NormPos", "10,20,650,405" } };

    IniFile file(path);
    for (const auto &[key, value] : written)
        file.setValue("TPagesDlg", key, value);
    if (row.readable) {
        file.save();
        IniFile reread(path);
        for (const auto &[key, value] : written)
            EXPECT_EQ(reread.value("TPagesDlg", key), value) << key;
    } else {
        // An unreadable file must raise FileError with the library text, and the compare below
        // checks that the file was left as it was.
        try {
            file.save();
            ADD_FAILURE() << "saved over a file it cannot read";
        } catch (const FileError &error) {
            EXPECT_EQ(error.message(),
                "Cannot read the settings file " + path + "; it was left unchanged.");
        }
    }
    EXPECT_EQ(linesOf(read(path)), linesOf(row.after));
}

// ValuesIn calls linesCases once, when the suite is instantiated.
INSTANTIATE_TEST_SUITE_P(Files, IniFileLinesTest, testing::ValuesIn(linesCases()), rowName);
