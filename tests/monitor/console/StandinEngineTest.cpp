// The console against the real stand-in engine: connect, lock, state, start, an option that
// survives a reconnect, and the release at the end.

#include "monitor/console/EngineRequest.h"

#include "tests/monitor/console/ConsoleFixture.h"

#include <QProcess>

namespace
{

// Runs the stand-in engine for the lifetime of this object on a free port of four digits
// (the console's port field holds no more).
class RunningEngine
{
public:
    RunningEngine()
    {
        std::mt19937 random(std::random_device {}());
        std::uniform_int_distribution<int> ports(2000, 9999);
        for (int attempt = 0; attempt < 20 && m_port == 0; ++attempt)
            start(ports(random));
    }
    ~RunningEngine() { stop(); }
    int port() const { return m_port; }

private:
    void start(int port)
    {
        stop();
        m_process.start(QStringLiteral(STANDIN_ENGINE_PATH),
            { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port) });
        if (!m_process.waitForStarted(5000))
            return;
        // The engine prints its bound port once it listens; it ends at once when it cannot.
        if (QTest::qWaitFor(
                [this] {
                    return m_process.canReadLine() || m_process.state() == QProcess::NotRunning;
                },
                10000)
            && m_process.canReadLine())
            m_port = m_process.readLine().trimmed().toInt();
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QProcess m_process;
    int m_port = 0;
};

} // namespace

class StandinEngineTest : public ConsoleFixture
{
protected:
    void connectToEngine()
    {
        connectTo(QStringLiteral("127.0.0.1"), QString::number(engine.port()));
    }

    RunningEngine engine;
};

TEST_F(StandinEngineTest, ConnectsStartsStopsAndKeepsAnOption)
{
    ASSERT_NE(engine.port(), 0) << "the stand-in engine did not start";
    connectToEngine();
    ASSERT_TRUE(consoleLocked());
    ASSERT_TRUE(prompts->boxes().empty()) << prompts->texts().front();

    bool running = dialog.Button6->text() == QStringLiteral("Stop Engine");
    QTest::mouseClick(dialog.Button6, Qt::LeftButton);
    EXPECT_EQ(dialog.Button6->text(),
        running ? QStringLiteral("Start Engine") : QStringLiteral("Stop Engine"));
    QTest::mouseClick(dialog.Button6, Qt::LeftButton);
    EXPECT_EQ(dialog.Button6->text(),
        running ? QStringLiteral("Stop Engine") : QStringLiteral("Start Engine"));

    bool audit = dialog.CheckBox2->isChecked();
    QTest::mouseClick(dialog.CheckBox2, Qt::LeftButton);
    dialog.CheckBox2->setChecked(audit); // only the engine's word counts after the reconnect
    connectToEngine(); // releases the lock first, or "Lock" would be refused

    EXPECT_TRUE(consoleLocked());
    EXPECT_EQ(dialog.CheckBox2->isChecked(), !audit);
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
