// The recovery against the real stand-in engine, as an operator uses it after connecting:
// a recovery that succeeds and one that the engine refuses, a code edit registered and
// fetched again, and the pictures of both windows (kept in KESTROW_SCREENSHOT_DIR when set).

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/recovery/SchemaPicture.h"
#include "tests/monitor/recovery/RecoveryFixture.h"
#include "tests/support/qt/RunningEngine.h"
#include "tests/support/qt/Screenshots.h"

#include <QAction>
#include <QPushButton>

namespace
{

class RecoveryStandinEngineTest : public RecoveryFixture
{
protected:
    void connectToEngine()
    {
        connectTo(QStringLiteral("127.0.0.1"), QString::number(engine.port()));
    }

    // The failed list's transaction ids in display order.
    std::vector<std::string> failedIds() const
    {
        std::vector<std::string> ids;
        for (int i = 0; i < dialog.failedPage->lineCount(); ++i)
            ids.push_back(dialog.failedPage->line(i).id);
        return ids;
    }

    // Selects the failed line of the transaction and opens it in the recovery window.
    void openRecovery(const char *transId)
    {
        // Grid rows sit one above line indexes, as in showFailedLines. If no line matches, N3
        // fires with whatever was selected before.
        for (int i = 0; i < dialog.failedPage->lineCount(); ++i)
            if (dialog.failedPage->line(i).id == transId)
                dialog.failedPage->ListView2->setSelectedRow(i + 1);
        dialog.N3->trigger();
    }

    void selectModel(const char *name)
    {
        // Each matching row is selected in turn, so the last match wins, and no match leaves the
        // selection unchanged.
        for (int row = 0; row < dialog.configurationPage->PageControl4->AdvStringGrid3->rowCount();
             ++row)
            if (dialog.configurationPage->PageControl4->modelNameAt(row) == name)
                dialog.configurationPage->PageControl4->selectModelRow(row);
    }

    // A picture of the recovery window on one of its pages.
    QPixmap recoveryPage(QWidget *sheet, const char *fileName)
    {
        // The page is switched before grabbing so the picture shows it. keepScreenshot is given
        // the environment variable's name, not a path.
        form3().PageControl1->setCurrentWidget(sheet);
        QPixmap picture = form3().grab();
        keepScreenshot(picture, "KESTROW_SCREENSHOT_DIR", fileName);
        return picture;
    }

    // The engine starts when the fixture is built. A port of 0 means it failed, which every test
    // checks first.
    RunningEngine engine { RunningEngine::PortChoice::FourDigits };
};

// Counts the pixels equal to the colour. The mask keeps the low 24 bits, so alpha is ignored.
int pixelsOfColour(const QImage &picture, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += (picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
    return count;
}

} // namespace

TEST_F(RecoveryStandinEngineTest, SuccessfulRecoveryRemovesTheTransactionFromTheList)
{
    ASSERT_NE(engine.port(), 0) << "the stand-in engine did not start";
    connectToEngine();
    ASSERT_TRUE(consoleLocked());
    std::vector<std::string> before = failedIds();
    // The transaction must be listed before recovery, or the later check that it vanished would
    // prove nothing.
    ASSERT_NE(std::find(before.begin(), before.end(), "TX-000412"), before.end());

    openRecovery("TX-000412");
    ASSERT_TRUE(form3().isVisible());
    EXPECT_EQ(form3().windowTitle(), QStringLiteral("Recovering transaction - OrderEntry"));
    ASSERT_GT(form3().ComboBox1->count(), 0);
    // The first recovery point offered is phase 0, read as the start.
    EXPECT_EQ(form3().ComboBox1->itemText(0), QStringLiteral("0 - Start"));
    EXPECT_GT(form3().AdvStringGrid1->rowCount(), 1);
    EXPECT_FALSE(form3().Memo1->toPlainText().isEmpty());

    QImage schema = recoveryPage(form3().TabSheet1, "kestrow-recovery-schema.png").toImage();
    // More than 1000 pixels of the node fill colour show that the schema was painted.
    EXPECT_GT(pixelsOfColour(schema, SchemaColours::NodeFill), 1000) << "the schema picture shows";
    recoveryPage(form3().TabSheet2, "kestrow-recovery-data.png");
    recoveryPage(form3().TabSheet3, "kestrow-recovery-code.png");

    QTest::mouseClick(form3().Button2, Qt::LeftButton);

    // Success is read from the status bar text exactly. The refreshed list then lacks this
    // transaction and is exactly one line shorter.
    EXPECT_EQ(status(), "Recovery succeded, above is what was returned.");
    std::vector<std::string> after = failedIds();
    EXPECT_EQ(std::find(after.begin(), after.end(), "TX-000412"), after.end());
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_TRUE(prompts->boxes().empty()) << prompts->texts().front();
    recoveryPage(form3().TabSheet2, "kestrow-recovery-succeeded.png");
}

TEST_F(RecoveryStandinEngineTest, RefusedRecoveryKeepsTheTransactionAndSaysWhy)
{
    ASSERT_NE(engine.port(), 0) << "the stand-in engine did not start";
    connectToEngine();
    openRecovery("TX-000415");
    ASSERT_TRUE(form3().isVisible());

    QTest::mouseClick(form3().Button2, Qt::LeftButton);

    // The refusal reason appears both in the status bar and in one box with the request prefix.
    // The transaction stays listed and its recovery points remain.
    EXPECT_EQ(status(), "Recovery failed! - Model 'ShipmentNotify' is suspended");
    EXPECT_EQ(prompts->texts(),
        std::vector<std::string> {
            "EngineRequest::Request() - Model 'ShipmentNotify' is suspended" });
    std::vector<std::string> ids = failedIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "TX-000415"), ids.end());
    EXPECT_GT(form3().ComboBox1->count(), 0);
}

TEST_F(RecoveryStandinEngineTest, RegisteredEditIsWhatTheNextFetchReturns)
{
    ASSERT_NE(engine.port(), 0) << "the stand-in engine did not start";
    connectToEngine();
    // Selecting the row first makes the fetch ask for OrderEntry's code.
    selectModel("OrderEntry");
    dialog.EditCode1->trigger();
    ASSERT_TRUE(form2().isVisible());
    QString fetched = form2().Memo1->toPlainText();
    ASSERT_TRUE(fetched.contains(QStringLiteral("OrderEntry:"))) << toStdString(fetched);
    keepScreenshot(form2().grab(), "KESTROW_SCREENSHOT_DIR", "kestrow-code-editor.png");

    QString edited = fetched + QStringLiteral("\n// checked by the operator");
    form2().Memo1->setPlainText(edited);
    QTest::mouseClick(form2().Button2, Qt::LeftButton);
    // A hidden window means the engine accepted the registration, since failed saves keep it open.
    ASSERT_FALSE(form2().isVisible()) << "the registration was not taken";

    // The memo is overwritten so the next fetch must replace it. Matching the edit shows that the
    // engine returns the registered code and that newline-joined lines survive the CR LF
    // conversion.
    form2().Memo1->setPlainText(QStringLiteral("stale"));
    dialog.EditCode1->trigger();

    EXPECT_EQ(form2().Memo1->toPlainText(), edited);
    EXPECT_TRUE(prompts->boxes().empty()) << prompts->texts().front();
}
