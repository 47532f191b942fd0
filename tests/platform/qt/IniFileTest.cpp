#include "platform/qt/IniFile.h"

#include "platform/LibraryError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

class IniFileTest : public testing::Test
{
protected:
    IniFileTest()
    {
        folder = std::filesystem::temp_directory_path()
            / ("zarnith-ini-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    ~IniFileTest() override { std::filesystem::remove_all(folder); }

    std::string read(const std::filesystem::path &path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
};

} // namespace

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndSaveCreatesItsFolder)
{
    std::string path = (folder / "deep" / "kestrow.INI").string();
    IniFile file(path);
    EXPECT_EQ(file.value("TPagesDlg", "MaskEdit2_Text"), std::nullopt);

    file.setValue("TPagesDlg", "MaskEdit2_Text", "localhost");
    file.save();

    EXPECT_EQ(read(path), "[TPagesDlg]\nMaskEdit2_Text=localhost\n");
}

TEST_F(IniFileTest, ValuesRoundTripByteForByte)
{
    std::string path = (folder / "k.INI").string();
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
    std::ofstream(folder / "plain") << "not a folder";
    IniFile file((folder / "plain" / "k.INI").string());
    file.setValue("S", "K", "V");
    EXPECT_THROW(file.save(), FileError);
}

TEST_F(IniFileTest, UnreadableFileIsNeverWrittenOver)
{
    std::filesystem::create_directories(folder / "k.INI");
    IniFile file((folder / "k.INI").string());
    file.setValue("S", "K", "V");
    EXPECT_THROW(file.save(), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "k.INI"));
}
