// The busy display over a whole action, and input made while it is up.

#include "monitor/console/BusyDisplay.h"
#include "platform/LibraryError.h"
#include "tests/monitor/console/ConsoleFixture.h"
#include "tests/support/RowName.h"
#include "widgets/BusyAnimation.h"

#include <QStatusBar>
#include <QTimer>

#include <functional>

using namespace std::chrono_literals;

namespace
{

// What the console shows at one moment: the animation, the status text, and whether every
// working control is greyed.
struct BusyLook {
    bool animation = false;
    bool loadingText = false;
    bool allGreyed = false;

    bool operator==(const BusyLook &) const = default;
    friend std::ostream &operator<<(std::ostream &out, const BusyLook &look)
    {
        return out << "{animation " << look.animation << ", text " << look.loadingText
                   << ", greyed " << look.allGreyed << "}";
    }
};

const BusyLook Busy { true, true, true };
const BusyLook Idle { false, false, false };

class BusyDisplayTest : public ConsoleFixture
{
protected:
    BusyDisplayTest() { makeRequestLayer(); }

    BusyLook look() const
    {
        bool greyed = true;
        for (QWidget *control : dialog.workingControls())
            greyed = greyed && !control->isEnabled();
        return { dialog.Animator1->isVisible(),
            dialog.StatusBar1->currentMessage() == QStringLiteral("  Loading data from Engine..."),
            greyed };
    }

    // The action is over once the console is back in its event loop.
    bool waitForIdle()
    {
        return QTest::qWaitFor([this] { return look() == Idle; }, 3000);
    }

    // Connectors A to O on one host, each reply 10 ms late: sixteen exchanges, none
    // long enough for a busy display of its own.
    void scriptSlowListing()
    {
        SocketMsg list;
        for (int i = 0; i < 15; ++i) {
            list.set("Connector" + std::to_string(i), std::string(1, static_cast<char>('A' + i)));
            list.set("HostName" + std::to_string(i), "h1");
        }
        server->script(ScriptedReply::message(list).after(10ms));
        for (int i = 0; i < 15; ++i)
            server->script(ScriptedReply::message({ { "sysRunStatus", "Running" } }).after(10ms));
    }
};

// Counts the times a widget is shown.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget *widget) { widget->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        shows += event->type() == QEvent::Show;
        return false;
    }
};

} // namespace

TEST_F(BusyDisplayTest, ChainOfShortExchangesIsBusyUntilItsLastEnds)
{
    scriptSlowListing();
    std::vector<BusyLook> seen;
    int firstFrame = dialog.Animator1->frame();
    // Fires only when the console gets to its event loop during the listing: then it paints.
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &dialog, [&] { seen.push_back(look()); });
    sampler.start(0);

    engineRequest()->ListConnectors();
    sampler.stop();

    ASSERT_FALSE(seen.empty()) << "the console never got to paint during the listing";
    EXPECT_EQ(seen.front(), Busy);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Busy), static_cast<long>(seen.size()))
        << "the busy display went down between exchanges";
    EXPECT_NE(dialog.Animator1->frame(), firstFrame) << "the animation stood still";
    EXPECT_EQ(look(), Busy) << "the action is not over before the console is back in its loop";
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(requestNames(*server).size(), 16u);
}

TEST_F(BusyDisplayTest, ShortActionShowsNoBusyDisplay)
{
    ShowCounter animationShows(dialog.Animator1);
    server->script(SocketMsg { { "sysResultStatus", "0" } });
    server->script(SocketMsg { { "sysResultStatus", "0" } });

    engineRequest()->UnlockConsole();
    engineRequest()->LockConsole();

    EXPECT_EQ(look(), Idle);
    QCoreApplication::processEvents();
    EXPECT_EQ(look(), Idle);
    EXPECT_EQ(animationShows.shows, 0);
}

TEST_F(BusyDisplayTest, SocketFailureLeavesTheDisplayUpAfterTheAction)
{
    scriptSlowListing();
    engineRequest()->ListConnectors();
    server->stop();

    EXPECT_THROW(engineRequest()->ListModels(), SocketError);
    QCoreApplication::processEvents();

    EXPECT_EQ(look(), Busy);
    // The host field stays usable for a reconnect.
    EXPECT_TRUE(dialog.configurationPage->MaskEdit2->isEnabled());
}

namespace
{

class BusyDisplayInput;

// Input made while the console waits for a slow action: what it was aimed at when made.
struct InputCase {
    const char *name;
    std::function<void(BusyDisplayInput &)> startAction; // scripts the replies, then acts
    std::function<void(BusyDisplayInput &)> input;
    std::vector<std::string> requests;
};

class BusyDisplayInput : public BusyDisplayTest, public testing::WithParamInterface<InputCase>
{
public:
    using BusyDisplayTest::dialog;
    using BusyDisplayTest::server;
};

} // namespace

TEST_P(BusyDisplayInput, ClickOnAGreyedControlDoesNothing)
{
    const InputCase &c = GetParam();
    QTimer::singleShot(0, &dialog, [this, &c] {
        ASSERT_EQ(look(), Busy);
        c.input(*this);
    });

    c.startAction(*this);

    ASSERT_TRUE(waitForIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(requestNames(*server), c.requests);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(prompts->boxes().empty()) << prompts->texts().front();
}

INSTANTIATE_TEST_SUITE_P(WhileBusy, BusyDisplayInput,
    testing::Values(
        InputCase { "ExitThenRefreshDuringARefresh",
            [](BusyDisplayInput &t) {
                t.server->script(ScriptedReply::message({}).after(300ms));
                QTest::mouseClick(t.dialog.Button1, Qt::LeftButton);
            },
            [](BusyDisplayInput &t) {
                QTest::mouseClick(t.dialog.CancelBtn, Qt::LeftButton);
                QTest::mouseClick(t.dialog.Button1, Qt::LeftButton);
            },
            { "List Models", "List Connectors", "List Node Controllers", "List Transformers",
                "List Failed Trans", "List Biz Procs" } },
        InputCase { "ThreeClicksOnTheGreyedStopEngine",
            [](BusyDisplayInput &t) {
                t.dialog.showEngineState(true, "", AlarmPicture::Green);
                t.server->script(
                    ScriptedReply::message({ { "sysResultStatus", "0" } }).after(300ms));
                QTest::mouseClick(t.dialog.statusPage->Button6, Qt::LeftButton);
            },
            [](BusyDisplayInput &t) {
                for (int i = 0; i < 3; ++i)
                    QTest::mouseClick(t.dialog.statusPage->Button6, Qt::LeftButton);
            },
            { "Set Engine State" } },
        InputCase { "EscapeDuringAnOption",
            [](BusyDisplayInput &t) {
                t.server->script(
                    ScriptedReply::message({ { "sysResultStatus", "0" } }).after(300ms));
                QTest::mouseClick(t.dialog.configurationPage->CheckBox2, Qt::LeftButton);
            },
            [](BusyDisplayInput &t) { QTest::keyClick(&t.dialog, Qt::Key_Escape); },
            { "Set Console Param" } }),
    rowName);

// What the platform kept queued during the waits reaches the window once the action's last
// exchange is over, before the console has taken the busy display down: it was made while
// the controls were greyed, and acts so.
TEST_F(BusyDisplayTest, ClickQueuedUntilTheActionEndsActsOnTheGreyedControl)
{
    scriptSlowListing();
    engineRequest()->ListConnectors();
    ASSERT_EQ(look(), Busy);
    QPoint refresh = dialog.Button1->mapTo(&dialog, dialog.Button1->rect().center());

    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, refresh);

    ASSERT_TRUE(waitForIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(requestNames(*server).size(), 16u) << "the click on the greyed Refresh refreshed";
}

TEST_F(BusyDisplayTest, TextTypedIntoAnEnabledFieldWhileWaitingArrives)
{
    dialog.configurationPage->MaskEdit2->setText(QStringLiteral("10.0"));
    dialog.configurationPage->MaskEdit2->setFocus();
    server->script(ScriptedReply::message({ { "sysResultStatus", "0" } }).after(300ms));
    QTimer::singleShot(0, &dialog, [this] {
        ASSERT_EQ(look(), Busy);
        QTest::keyClicks(dialog.configurationPage->MaskEdit2, QStringLiteral(".0.7"));
        EXPECT_EQ(dialog.configurationPage->MaskEdit2->text(), QStringLiteral("10.0")) << "handled while waiting";
    });

    engineRequest()->UnlockConsole();

    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(dialog.configurationPage->MaskEdit2->text(), QStringLiteral("10.0.0.7"));
}
