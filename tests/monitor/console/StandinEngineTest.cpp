// The console against the real stand-in engine: connect, lock, state, start, an option that
// survives a reconnect, and the release at the end.

#include "monitor/console/EngineRequest.h"

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/StatusPage.h"
#include "tests/monitor/console/ConsoleFixture.h"
#include "tests/support/qt/RunningEngine.h"

class StandinEngineTest : public ConsoleFixture
{
protected:
    void connectToEngine()
    {
        connectTo(QStringLiteral("127.0.0.1"), QString::number(engine.port()));
    }

    RunningEngine engine { RunningEngine::PortChoice::FourDigits };
};

TEST_F(StandinEngineTest, ConnectsStartsStopsAndKeepsAnOption)
{
    ASSERT_NE(engine.port(), 0) << "the stand-in engine did not start";
    connectToEngine();
    ASSERT_TRUE(consoleLocked());
    ASSERT_TRUE(prompts->boxes().empty()) << prompts->texts().front();

    bool running = dialog.statusPage->Button6->text() == QStringLiteral("Stop Engine");
    QTest::mouseClick(dialog.statusPage->Button6, Qt::LeftButton);
    EXPECT_EQ(dialog.statusPage->Button6->text(),
        running ? QStringLiteral("Start Engine") : QStringLiteral("Stop Engine"));
    QTest::mouseClick(dialog.statusPage->Button6, Qt::LeftButton);
    EXPECT_EQ(dialog.statusPage->Button6->text(),
        running ? QStringLiteral("Stop Engine") : QStringLiteral("Start Engine"));

    bool audit = dialog.configurationPage->CheckBox2->isChecked();
    QTest::mouseClick(dialog.configurationPage->CheckBox2, Qt::LeftButton);
    // Only the engine's word counts after the reconnect.
    dialog.configurationPage->CheckBox2->setChecked(audit);
    connectToEngine(); // releases the lock first, or "Lock" would be refused

    EXPECT_TRUE(consoleLocked());
    EXPECT_EQ(dialog.configurationPage->CheckBox2->isChecked(), !audit);
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(StandinEngineTest, SecondConsoleIsRefusedWhileTheFirstHoldsTheLock)
{
    ASSERT_NE(engine.port(), 0) << "the stand-in engine did not start";
    connectToEngine();
    ASSERT_TRUE(consoleLocked());
    // The lock stays with the engine; a console that forgot it holds it is another console.
    setConsoleLocked(false);

    connectToEngine();

    EXPECT_FALSE(consoleLocked());
    EXPECT_EQ(prompts->texts(), std::vector<std::string> { "Cannot connect to address 127.0.0.1" });
}
