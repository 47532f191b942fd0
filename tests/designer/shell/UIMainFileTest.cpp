/*
 * The main window's file commands (new, open and save) are driven through its menu actions with no
 * server behind it. File dialogs and message boxes go to the fixture's prompts recorder:
 * answerFile must be set before each command that opens a file dialog, and std::nullopt answers as
 * a cancel. Each test then inspects the single transaction editor, whose tab control holds one tab
 * per open transaction, along with the bytes on disk and the prompts recorded. FileSizeLimit caps
 * how much the process may write, so that one save fails partway.
 */
#include "designer/shell/UIMain.h"

#include "designer/editor/EditorCanvas.h"
#include "designer/editor/NodePanel.h"
#include "designer/shell/TransactionFile.h"
#include "designer/editor/UIObjectToolBar.h"
#include "designer/editor/UITransactionEditor.h"
#include "tests/designer/editor/CanvasMouse.h"
#include "model/OBJTransaction.h"
#include "tests/designer/DesignerFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QToolButton>
#include <QTabBar>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace
{

// Lets this process write files of at most limit bytes (a write beyond fails with EFBIG
// instead of raising SIGXFSZ), and puts everything back afterwards.
class FileSizeLimit
{
public:
    // Saves the current limit and ignores SIGXFSZ before lowering only the soft limit, so a write
    // past limit bytes fails with EFBIG instead of ending the process; the hard limit is left as
    // it was.
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previous;
        limited.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Puts back the saved limit and then the previous SIGXFSZ handler.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // Not copyable, since each copy would restore the same saved limit and handler again when
    // destroyed.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
};

// The editor's tab texts in tab order, one per open transaction.
std::vector<std::string> tabTexts(TfrmTransactionEditor &editor)
{
    std::vector<std::string> texts;
    for (int i = 0; i < editor.TabControl1->count(); ++i)
        texts.push_back(editor.TabControl1->tabText(i).toStdString());
    return texts;
}

} // namespace

class FileCommandsTest : public DesignerFixture
{
protected:
    // Started against no server: the file commands need none.
    FileCommandsTest()
        : window(makeMainWindow())
    {
    }

    // Dereferences without a check, so call it only once a command has made the editor; tests that
    // may lack one assert on existingTransactionEditor first.
    TfrmTransactionEditor &editor() const { return *existingTransactionEditor(); }

    std::unique_ptr<TfrmMain> window;
};

TEST_F(FileCommandsTest, NewTransactionOpensTheEditorAndOffersSave)
{
    // Before any transaction exists, Save is off and the Debug menu is hidden.
    EXPECT_FALSE(window->Save1->isEnabled());
    EXPECT_FALSE(window->Debug1->menuAction()->isVisible());

    window->aNewTransaction->trigger();

    ASSERT_NE(existingTransactionEditor(), nullptr);
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(tabTexts(editor()), std::vector<std::string> { "BusinessProcess1" });
    EXPECT_FALSE(editor().currentTransaction()->getCode().empty());
    for (QAction *item :
        { window->Save1, window->SaveAs1, window->SaveAll1, window->Close1, window->CloseAll1 })
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(window->Debug1->menuAction()->isVisible());
    EXPECT_TRUE(window->aDesignEnvironmentOptions->isVisible());
}

TEST_F(FileCommandsTest, ClosingTheEditorTakesItsCommandsAway)
{
    window->aNewTransaction->trigger();
    editor().close();
    // Closing the editor queues its deletion; running DeferredDelete lets
    // existingTransactionEditor report null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(existingTransactionEditor(), nullptr);
    EXPECT_FALSE(window->Save1->isEnabled());
    EXPECT_FALSE(window->CloseAll1->isEnabled());
    EXPECT_FALSE(window->Debug1->menuAction()->isVisible());
    EXPECT_FALSE(window->aDesignEnvironmentOptions->isVisible());

    // A fresh editor numbers from the start again, so its first transaction is once more
    // BusinessProcess1.
    window->aNewTransaction->trigger();
    EXPECT_EQ(tabTexts(editor()), std::vector<std::string> { "BusinessProcess1" });
}

TEST_F(FileCommandsTest, TwoNewTransactionsAreNumberedInTurn)
{
    window->aNewTransaction->trigger();
    // Both commands add to the same editor; the second transaction becomes BusinessProcess2, and
    // the window title follows the current one.
    window->CreateNew1->trigger();

    EXPECT_EQ(
        tabTexts(editor()), (std::vector<std::string> { "BusinessProcess1", "BusinessProcess2" }));
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("Lumivar - BusinessProcess2"));
    EXPECT_NE(editor().currentTransaction()->getCode(), std::string());
}

TEST_F(FileCommandsTest, SaveWritesTheTransactionsFilerFormAndNothingElse)
{
    std::string path = filePath("empty.txn");
    window->aNewTransaction->trigger();
    std::string code = editor().currentTransaction()->getCode();
    // The code's length is written below as a single char, so it must stay under 256 for the
    // expected bytes to hold.
    ASSERT_LT(code.size(), 256u);

    prompts->answerFile(path);
    window->Save1->trigger();

    // Two-byte values the expected layout repeats; the trailing comments name the field each one
    // fills.
    const std::string zero("\x02\x00", 2);
    const std::string emptyList("\x01\x00", 2);
    // Code and name take the same shape: a 0x06 byte, a one-byte length and the characters.
    // "BusinessProcess1" has 16 characters, hence 0x10.
    std::string expected = "\x06" + std::string(1, char(code.size())) + code;
    expected += std::string("\x06\x10") + "BusinessProcess1";
    expected += zero; // version
    expected += zero + zero + zero + zero; // top, left, width, height
    expected += emptyList; // connections
    expected += zero; // readOnlyColumn
    // Five empty lists end the file, one for each node kind counted by the loop.
    for (int nodeKind = 0; nodeKind < 5; ++nodeKind)
        expected += emptyList;
    EXPECT_EQ(readFile(path), expected);
    // Saving an unnamed transaction asks for a path exactly once.
    ASSERT_EQ(prompts->fileDialogs().size(), 1u);
    EXPECT_EQ(prompts->fileDialogs()[0].caption, "Save Transaction");
}

TEST_F(FileCommandsTest, SavedTransactionOpensAgainByteForByte)
{
    std::string path = filePath("first.txn");
    std::string copy = filePath("copy.txn");
    window->aNewTransaction->trigger();
    prompts->answerFile(path);
    window->Save1->trigger();
    std::string saved = readFile(path);
    ASSERT_FALSE(saved.empty());
    std::string code = editor().currentTransaction()->getCode();

    // Opening the saved file adds a second tab with the same name and code; saving that tab to
    // copy must then reproduce the original bytes.
    prompts->answerFile(path);
    window->aOpenTransaction->trigger();
    prompts->answerFile(copy);
    window->Save1->trigger();

    // Opening is expected to show exactly five boxes captioned Here, with texts Hello1 to Hello5
    // in that order.
    std::vector<PromptRecord> hello;
    for (int i = 1; i <= 5; ++i)
        hello.push_back({ "Here", "Hello" + std::to_string(i) });
    EXPECT_EQ(prompts->boxes(), hello);
    EXPECT_EQ(
        tabTexts(editor()), (std::vector<std::string> { "BusinessProcess1", "BusinessProcess1" }));
    EXPECT_EQ(editor().currentTransaction()->getCode(), code);
    EXPECT_EQ(readFile(copy), saved);
    ASSERT_EQ(prompts->fileDialogs().size(), 3u);
    EXPECT_EQ(prompts->fileDialogs()[0].caption, "Save Transaction");
    // The open dialog has an empty caption, and the second save dialog starts at the path the
    // transaction was opened from.
    EXPECT_EQ(prompts->fileDialogs()[1].caption, "");
    EXPECT_EQ(prompts->fileDialogs()[2].caption, "Save Transaction");
    EXPECT_EQ(prompts->fileDialogs()[2].initialPath, path);
}

TEST_F(FileCommandsTest, SaveKeepsWhereAPanelWasMovedByItsCaption)
{
    std::string path = filePath("moved.txn");
    window->aNewTransaction->trigger();
    QTest::mouseClick(
        existingObjectToolbar()->button(TfrmObjectToolbar::BusinessObject), Qt::LeftButton);
    // With the business object tool chosen, dragging on the canvas from (40,40) to (240,120)
    // places one NodePanel.
    dragOnCanvas(editor().ScrollBox1, editor().ScrollBox1, QPoint(40, 40), QPoint(240, 120));
    auto *panel = editor().ScrollBox1->findChild<NodePanel *>();
    ASSERT_NE(panel, nullptr);
    // A drag by the caption bar: the panel follows the mouse's global position.
    QPoint grip(30, 5);
    sendMouse(panel, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip),
        QPointF(panel->mapToGlobal(grip) + QPoint(100, 150)), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
    sendMouse(panel, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(panel->pos(), QPoint(140, 190));

    prompts->answerFile(path);
    window->Save1->trigger();
    // Reads the saved file back into a model transaction, whose node must hold the moved left and
    // top.
    std::unique_ptr<TTransaction> saved = readTransactionFile(path);

    ASSERT_EQ(saved->getBusinessObjects().size(), 1u);
    const TBusinessObject &node = *saved->getBusinessObjects().begin()->second;
    EXPECT_EQ(QPoint(node.getLeft(), node.getTop()), QPoint(140, 190));
}

TEST_F(FileCommandsTest, CancelledDialogsChangeNothing)
{
    window->aNewTransaction->trigger();
    std::string path = filePath("never.txn");
    // Each nullopt answers a dialog as cancelled: no file is written, no tab is opened and no box
    // is shown.
    prompts->answerFile(std::nullopt);
    window->Save1->trigger();
    prompts->answerFile(std::nullopt);
    window->aOpenTransaction->trigger();

    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_EQ(tabTexts(editor()), std::vector<std::string> { "BusinessProcess1" });
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(FileCommandsTest, TruncatedFileIsReportedAndOpensNoTab)
{
    std::string path = filePath("whole.txn");
    std::string cut = filePath("cut.txn");
    window->aNewTransaction->trigger();
    prompts->answerFile(path);
    window->Save1->trigger();
    std::string saved = readFile(path);
    // Drops the last three bytes, so reading runs out partway through the data.
    writeFile(cut, saved.substr(0, saved.size() - 3));

    prompts->answerFile(cut);
    window->aOpenTransaction->trigger();

    ASSERT_FALSE(prompts->boxes().empty());
    EXPECT_EQ(prompts->boxes().back().text, "Stream read error");
    // The failed open adds no tab; only the first transaction remains.
    EXPECT_EQ(tabTexts(editor()), std::vector<std::string> { "BusinessProcess1" });
}

TEST_F(FileCommandsTest, MissingFileIsReportedAndOpensNoEditor)
{
    // The file at this path does not exist: one box naming it is expected, and no editor is made.
    prompts->answerFile(filePath("absent.txn"));
    window->aOpenTransaction->trigger();

    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_NE(prompts->boxes()[0].text.find("absent.txn"), std::string::npos);
    EXPECT_EQ(existingTransactionEditor(), nullptr);
}

TEST_F(FileCommandsTest, FailedSaveKeepsTheOldFile)
{
    std::string path = filePath("kept.txn");
    writeFile(path, "OLD");
    window->aNewTransaction->trigger();
    // A 200-character name makes the saved data far larger than the 16 bytes the limit allows, so
    // the write fails partway.
    editor().currentTransaction()->setName(std::string(200, 'N'));

    prompts->answerFile(path);
    {
        // The limit is scoped to the Save trigger alone, so readFile and the fixture's later file
        // work run without it.
        FileSizeLimit limit(16);
        window->Save1->trigger();
    }

    // The old content must survive, and apart from the settings file only kept.txn may be left in
    // the folder, with no partial or extra file.
    EXPECT_EQ(readFile(path), "OLD");
    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].text, "Stream write error");
    QStringList left = QDir(m_dir.path()).entryList(QDir::Files);
    left.removeAll(QStringLiteral("orvanel.INI"));
    EXPECT_EQ(left, QStringList { QStringLiteral("kept.txn") });
}

TEST_F(FileCommandsTest, NewAndOpenBringTheEditorForward)
{
    std::string path = filePath("forward.txn");
    window->show();
    window->aNewTransaction->trigger();
    prompts->answerFile(path);
    window->Save1->trigger();

    using Command = std::function<void()>;
    // Each command runs with the main window active, after which the editor must become active;
    // qWaitFor is used because activation arrives through events.
    for (const Command &command :
        { Command([&] { window->aNewTransaction->trigger(); }), Command([&] {
             prompts->answerFile(path);
             window->aOpenTransaction->trigger();
         }) }) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
        command();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor(); }));
    }
    // Three tabs: the first new transaction, the one from the second New, and the one opened from
    // path.
    EXPECT_EQ(editor().TabControl1->count(), 3);
}

TEST_F(FileCommandsTest, SaveDialogWantsAFolderThatExists)
{
    window->aNewTransaction->trigger();
    prompts->answerFile(std::nullopt);
    window->Save1->trigger();

    ASSERT_EQ(prompts->fileDialogs().size(), 1u);
    // The save dialog is asked to accept only folders that exist.
    EXPECT_TRUE(prompts->fileDialogs()[0].pathMustExist);
}

TEST_F(FileCommandsTest, FileThatCannotBeCreatedIsNamedAsTheFileSystemNamesIt)
{
    // A folder that does not exist, with non-ASCII bytes in its name, so the file inside it cannot
    // be created.
    std::string folder = m_dir.path().toStdString() + "/missing-\xc3\xbc";
    window->aNewTransaction->trigger();
    prompts->answerFile(folder + "/x.trn");
    window->Save1->trigger();

    ASSERT_EQ(prompts->boxes().size(), 1u);
    // The message is expected to carry the folder name's two bytes \xc3\xbc as the single byte
    // \xfc.
    EXPECT_EQ(prompts->boxes()[0].text,
        "Cannot create file " + m_dir.path().toStdString() + "/missing-\xfc/x.trn");
    EXPECT_EQ(prompts->boxes()[0].caption, "Zarnith Orvanel");
}
