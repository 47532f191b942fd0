/*
 * Tests FormStorage, which links a dialog's stored fields, extra stored values and placement to
 * one section of an INI file: showing the dialog restores them and hiding it saves them. The
 * fixture points the file at a temporary folder through an environment variable, and
 * ScopedPrompter records message boxes so failures can be checked without a user. The tests cover
 * the keys written, restoring, keys missing from the file, the round trip, and an unreadable file
 * that is reported once and left unchanged. They also switch automatic restore and save off.
 */
#include "platform/qt/FormStorage.h"

#include "platform/qt/IniFile.h"
#include "platform/qt/Latin1Text.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/RecordingPrompter.h"

#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// A dialog with two stored fields and one stored value that is not a widget's, the way the
// programs use form storage; the settings file lives in a temporary folder.
class FormStorageTest : public testing::Test
{
protected:
    // The object names become key prefixes, as MaskEdit2_Text shows. The property pair converts
    // socketPort to text and back.
    FormStorageTest()
    {
        host->setObjectName(QStringLiteral("MaskEdit2"));
        port->setObjectName(QStringLiteral("MaskEdit3"));
        storage->storeText(host);
        storage->storeText(port);
        storage->storeProperty(
            "ClientSocket1_Port", [this] { return std::to_string(socketPort); },
            [this](const std::string &text) { socketPort = std::stoi(text); });
    }

    std::string iniPath() const { return toStdString(folder.filePath(QStringLiteral("k.INI"))); }

    void writeIni(const std::string &text) const { std::ofstream(iniPath()) << text; }

    // Reads through a fresh IniFile, so it sees what is on disk now.
    std::optional<std::string> stored(const std::string &key) const
    {
        return IniFile(iniPath()).value("TPagesDlg", key);
    }

    // Members are built in order. folder exists before iniVariable calls iniPath, the line edits
    // are made as children of dialog, and storage comes last with the dialog ready.
    QTemporaryDir folder;
    ScopedVariable iniVariable { "ZARNITH_FORM_TEST_INI", iniPath().c_str() };
    ScopedPrompter prompts;
    QDialog dialog;
    QLineEdit *host = new QLineEdit(&dialog);
    QLineEdit *port = new QLineEdit(&dialog);
    int socketPort = 4000;
    FormStorage *storage
        = new FormStorage(&dialog, "TPagesDlg", { "kestrow", "ZARNITH_FORM_TEST_INI" });
};

} // namespace

TEST_F(FormStorageTest, ClosingWritesPlacementAndStoredProperties)
{
    dialog.setGeometry(40, 50, 300, 200);
    dialog.show();
    host->setText(QStringLiteral("localhost"));
    port->setText(QStringLiteral("    "));
    socketPort = 3491;
    // reject hides the dialog, and hiding is what saves.
    dialog.reject();

    EXPECT_EQ(stored("MaskEdit2_Text"), "localhost");
    EXPECT_EQ(stored("MaskEdit3_Text"), "    ");
    EXPECT_EQ(stored("ClientSocket1_Port"), "3491");
    EXPECT_EQ(stored("Flags"), "0");
    EXPECT_EQ(stored("ShowCmd"), "1");
    EXPECT_EQ(stored("PixelsPerInch"), std::to_string(dialog.logicalDpiY()));
    // No minimised or maximised position is stored, so all four values are -1.
    EXPECT_EQ(stored("MinMaxPos"), "-1,-1,-1,-1");
    // Left, top, right, bottom: 40 + 300 = 340 and 50 + 200 = 250.
    EXPECT_EQ(stored("NormPos"), "40,50,340,250");
    // A successful save shows no message box.
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(FormStorageTest, ShowingRestoresWhatTheFileHolds)
{
    // NormPos 30,20,330,220 means a width of 330 - 30 = 300 and a height of 220 - 20 = 200, which
    // is the geometry checked below.
    writeIni("[TPagesDlg]\nMaskEdit2_Text=127.0.0.1\nMaskEdit3_Text=4100\n"
             "ClientSocket1_Port=5000\nMinMaxPos=-1,-1,-1,-1\nNormPos=30,20,330,220\n");
    // The text set here must be replaced by the stored value when the dialog is shown.
    host->setText(QStringLiteral("from splash"));

    dialog.show();

    EXPECT_EQ(host->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port->text(), QStringLiteral("4100"));
    EXPECT_EQ(socketPort, 5000);
    EXPECT_EQ(dialog.geometry(), QRect(30, 20, 300, 200));
}

TEST_F(FormStorageTest, KeysMissingFromTheFileLeaveTheWindowAsItIs)
{
    // The host key exists only in another section, and NormPos cannot be parsed, so nothing may
    // change: the typed host, the empty port and the geometry all stay.
    writeIni("[TOtherWindow]\nMaskEdit2_Text=elsewhere\n[TPagesDlg]\nNormPos=garbage\n");
    dialog.setGeometry(60, 70, 200, 100);
    host->setText(QStringLiteral("typed"));

    dialog.show();

    EXPECT_EQ(host->text(), QStringLiteral("typed"));
    EXPECT_EQ(port->text(), QString());
    EXPECT_EQ(dialog.geometry(), QRect(60, 70, 200, 100));
}

TEST_F(FormStorageTest, RoundTripThroughCloseAndShow)
{
    // Shown before the edits, so the restore on show cannot overwrite them.
    dialog.show();
    host->setText(QStringLiteral("engine-host"));
    port->setText(QStringLiteral("  80"));
    dialog.reject();
    host->clear();
    port->clear();

    dialog.show();

    EXPECT_EQ(host->text(), QStringLiteral("engine-host"));
    // The leading blanks survive the save and the restore.
    EXPECT_EQ(port->text(), QStringLiteral("  80"));
}

TEST_F(FormStorageTest, FailedSaveIsShownAndLosesNoOtherWindowsSettings)
{
    // A folder where the file should be: it cannot be read, so it must not be replaced.
    std::filesystem::create_directories(iniPath());
    dialog.show();
    dialog.reject();

    // Exactly one error box, and the folder standing in for the file is still there.
    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].icon, PromptIcon::Error);
    EXPECT_TRUE(std::filesystem::is_directory(iniPath()));
}

TEST_F(FormStorageTest, UnreadableFileIsReportedOnceForAllWindows)
{
    // 16 bytes including NULs, so the length is given to keep the string from stopping at the
    // first NUL.
    std::ofstream(iniPath(), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QDialog other;
    auto *otherStorage
        = new FormStorage(&other, "TfrmSetupComms", { "kestrow", "ZARNITH_FORM_TEST_INI" });
    dialog.show();
    other.show();
    dialog.reject();
    other.reject();
    // Even with three saves across two windows, only one message appears and the file keeps its 16
    // bytes.
    otherStorage->save();

    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].text,
        "Cannot read the settings file " + iniPath() + "; it was left unchanged.");
    EXPECT_EQ(std::filesystem::file_size(iniPath()), 16u);
}

TEST_F(FormStorageTest, WindowThatChoosesItsOwnMomentsIsLeftAlone)
{
    writeIni("[TPagesDlg]\nMaskEdit2_Text=stored\n");
    // With both switches off, showing and hiding neither restore nor save.
    storage->setRestoreOnShow(false);
    storage->setSaveOnHide(false);
    host->setText(QStringLiteral("typed"));

    dialog.show();
    EXPECT_EQ(host->text(), QStringLiteral("typed"));
    dialog.reject();
    EXPECT_EQ(stored("MaskEdit2_Text"), "stored");

    // An explicit restore still loads the stored value, and an explicit save still writes it.
    storage->restore();
    EXPECT_EQ(host->text(), QStringLiteral("stored"));
    host->setText(QStringLiteral("saved by hand"));
    storage->save();
    EXPECT_EQ(stored("MaskEdit2_Text"), "saved by hand");
}
