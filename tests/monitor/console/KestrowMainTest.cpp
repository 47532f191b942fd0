/*
 * Tests the splash window and the program's start path. A timer or a click on the picture calls
 * StartApp, which opens the console dialog modally and ends the program once it closes. Because
 * the console blocks in its own modal loop, each test queues its actions with whenConsoleOpens
 * before starting, and those actions must close the console. The fixture counts program ends
 * instead of exiting. It also deletes the settings file, so stored host and port texts come only
 * from what a test writes.
 */
#include "monitor/console/KestrowMain.h"

#include "monitor/console/ConfigurationPage.h"
#include "platform/qt/IniFile.h"
#include "tests/monitor/console/ConsoleFixture.h"
#include "widgets/BusyAnimation.h"

#include <QApplication>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace std::chrono_literals;

namespace
{

// The splash over a console that is not shown yet. The program's end is recorded instead of
// ending the test program; the console is driven from inside its modal loop.
class KestrowMainTest : public ConsoleFixture
{
protected:
    KestrowMainTest()
    {
        // The fixture showed the console; its settings file goes, so the program starts fresh.
        dialog.hide();
        std::filesystem::remove(iniPath());
        splash.setApplicationEnd([this] { ++ends; });
        splash.show();
    }

    // Runs act once the console is up, modal; act must close it.
    void whenConsoleOpens(std::function<void()> act)
    {
        // Polls every 5 ms because the modal loop only starts inside StartApp. The act runs once
        // the console has become the active modal widget.
        auto *poll = new QTimer(&dialog);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, &dialog, [this, poll, act] {
            if (QApplication::activeModalWidget() != &dialog)
                return;
            poll->stop();
            // Uses deleteLater rather than delete because the timer is still inside its own
            // timeout handler. Stopping it first keeps act from running twice.
            poll->deleteLater();
            act();
        });
        poll->start();
    }

    TForm1 splash { dialog };
    int ends = 0;
};

struct ConsoleAtStart {
    std::string host, port;
    std::vector<bool> working;
    bool animation = true;
    std::string status;
    bool splashVisible = true;
    bool operator==(const ConsoleAtStart &) const = default;
    // Prints the snapshot so a failed comparison shows readable fields, with working printed as
    // one digit per control.
    friend std::ostream &operator<<(std::ostream &out, const ConsoleAtStart &c)
    {
        out << "{host '" << c.host << "' port '" << c.port << "' working ";
        for (bool enabled : c.working)
            out << (enabled ? "1" : "0");
        return out << " animation " << c.animation << " status '" << c.status << "' splash "
                   << c.splashVisible << "}";
    }
};

ConsoleAtStart consoleNow(const TPagesDlg &dialog, const TForm1 &splash)
{
    std::vector<bool> working;
    // Records the enabled flag of each control in workingControls order, so a fresh console shows
    // one false per control.
    for (QWidget *control : dialog.workingControls())
        working.push_back(control->isEnabled());
    return { toStdString(dialog.configurationPage->MaskEdit2->text()),
        toStdString(dialog.configurationPage->MaskEdit3->text()), working,
        dialog.Animator1->isVisible(), toStdString(dialog.StatusBar1->currentMessage()),
        splash.isVisible() };
}

} // namespace

TEST_F(KestrowMainTest, SplashHasItsPictureAndWaitsThreeSeconds)
{
    EXPECT_EQ(splash.size(), QSize(440, 151));
    EXPECT_FALSE(splash.Image1->pixmap().isNull());
    EXPECT_EQ(splash.Image1->pixmap().size(), QSize(433, 145));
    EXPECT_TRUE(splash.isTimerRunning());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(KestrowMainTest, TimerOpensTheConsoleDisconnected)
{
    std::optional<ConsoleAtStart> seen;
    whenConsoleOpens([&] {
        seen = consoleNow(dialog, splash);
        dialog.reject();
    });

    // Waits past the splash's StartDelay for the single program end, which only comes after the
    // act has rejected the console.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, TForm1::StartDelay + 5000));

    EXPECT_EQ(
        seen, (ConsoleAtStart { "", "4000", std::vector<bool>(15, false), false, "", false }));
    EXPECT_FALSE(splash.isTimerRunning());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(KestrowMainTest, ClickOnThePictureStartsAtOnceAndOnlyOnce)
{
    int opened = 0;
    whenConsoleOpens([&] {
        ++opened;
        EXPECT_FALSE(splash.isTimerRunning());
        dialog.reject();
    });
    QTest::mouseClick(splash.Image1, Qt::LeftButton);
    // The first click opens and closes the console before the second click runs, so the second
    // must not start it again.
    QTest::mouseClick(splash.Image1, Qt::LeftButton);

    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(KestrowMainTest, StoredTextsWinOverTheSocketsSettings)
{
    std::ofstream(iniPath()) << "[TPagesDlg]\nMaskEdit2_Text=127.0.0.1\nMaskEdit3_Text=4100\n";
    std::string host, port;
    whenConsoleOpens([&] {
        host = toStdString(dialog.configurationPage->MaskEdit2->text());
        port = toStdString(dialog.configurationPage->MaskEdit3->text());
        dialog.configurationPage->MaskEdit2->setText(QStringLiteral("localhost"));
        dialog.reject();
    });
    splash.StartApp();

    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, "4100");
    EXPECT_EQ(IniFile(iniPath()).value("TPagesDlg", "MaskEdit2_Text"), "localhost");
}

TEST_F(KestrowMainTest, LeavingAfterAConnectReleasesTheLockOnce)
{
    whenConsoleOpens([&] {
        connectTo(*server);
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    });
    splash.StartApp();

    // Connecting sends the state, lock and list requests, and leaving adds exactly one Un-Lock.
    EXPECT_EQ(requestNames(*server),
        (std::vector<std::string> { "Get Engine State", "Lock", "List Models", "List Connectors",
            "List Node Controllers", "List Transformers", "List Failed Trans", "List Biz Procs",
            "Un-Lock" }));
    EXPECT_EQ(server->messages().back(),
        (SocketMsg { { "sysClientId", "Kestrow" }, { "sysDebug", "True" }, { "sysReply", "True" },
            { "sysRequest", "Un-Lock" } }));
    EXPECT_EQ(ends, 1);
}

TEST_F(KestrowMainTest, LeavingAfterAFailedConnectSendsNothing)
{
    whenConsoleOpens([&] {
        // A blank port of four spaces makes the connect fail before any request is sent, so
        // leaving has no lock to release.
        connectTo(QStringLiteral("127.0.0.1"), QStringLiteral("    "));
        dialog.close();
    });
    splash.StartApp();

    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(prompts->texts(), std::vector<std::string> { "Cannot connect to address 127.0.0.1" });
    EXPECT_EQ(ends, 1);
}

TEST_F(KestrowMainTest, FailedReleaseAtExitIsShownAndTheProgramStillEnds)
{
    whenConsoleOpens([&] {
        connectTo(*server);
        server->stop();
        dialog.close();
    });
    splash.StartApp();

    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].caption, "Zarnith Kestrow");
    EXPECT_EQ(ends, 1);
}
