// The busy display over a whole action, and input made while it is up.

#include "monitor/console/BusyDisplay.h"
#include "platform/LibraryError.h"
#include "tests/monitor/console/ConsoleFixture.h"
#include "tests/support/Exchange.h"
#include "tests/support/RowName.h"
#include "tests/support/qt/RunningEngine.h"
#include "widgets/BusyAnimation.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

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

namespace
{

// Input the platform kept queued while an exchange was waited for, as it reaches the window
// once the action's last exchange is over: while the console puts the held input out, before
// it takes the busy display down. Refresh had the keyboard when the action began.
struct QueuedInputCase {
    const char *name;
    bool clickIntoHostName; // before the keys
    QString hostName; // what Host Name then reads
    const char *focus; // the control that then holds the keyboard
};

class QueuedInput : public BusyDisplayTest, public testing::WithParamInterface<QueuedInputCase>
{
};

} // namespace

TEST_P(QueuedInput, GoesWhereTheOperatorAimedIt)
{
    dialog.PageControl1->setCurrentWidget(dialog.configurationPage);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Button1->setFocus();
    scriptSlowListing();
    QLineEdit *hostName = dialog.configurationPage->MaskEdit2;
    hostName->setText(QStringLiteral("h"));
    engineRequest()->ListConnectors();
    ASSERT_EQ(look(), Busy);
    ASSERT_FALSE(dialog.Button1->hasFocus()) << "greying Refresh took the focus elsewhere";

    // A timer's turn comes after the check that ends the action, inside the event loop that
    // check runs, as the platform's queued input does.
    QTimer platform;
    platform.setSingleShot(true);
    QObject::connect(&platform, &QTimer::timeout, &dialog, [this, hostName] {
        if (GetParam().clickIntoHostName)
            QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
                hostName->mapTo(&dialog, hostName->rect().center()));
        QTest::keyClick(dialog.windowHandle(), 'x');
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Right);
    });
    platform.start(0);
    ASSERT_TRUE(waitForIdle());
    QCoreApplication::processEvents();

    EXPECT_EQ(hostName->text(), GetParam().hostName);
    EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.configurationPage)
        << "keys went to the page tabs";
    ASSERT_NE(dialog.focusWidget(), nullptr);
    EXPECT_EQ(toStdString(dialog.focusWidget()->objectName()), GetParam().focus);
}

INSTANTIATE_TEST_SUITE_P(AfterTheWait, QueuedInput,
    testing::Values(
        QueuedInputCase { "ClickIntoHostNameThenKeys", true, QStringLiteral("hx"), "MaskEdit2" },
        QueuedInputCase { "KeysForTheGreyedRefresh", false, QStringLiteral("h"), "Button1" }),
    rowName);

namespace
{

// The console connected to the stand-in engine, its window active, on the Configuration
// page. The operator's input goes through the window, as the platform delivers it: keys to
// whatever holds the keyboard when they are handled, clicks to whatever lies under them.
class BusyDisplayOnEngine : public ConsoleFixture
{
protected:
    BusyDisplayOnEngine()
    {
        // The slow listing must not run into the reply wait.
        dialog.ClientSocket1.setWaits(shortWaitsWith(std::chrono::milliseconds(5000)));
        dialog.activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(&dialog));
    }

    SocketMsg control(SocketMsg request) { return exchange(engine.controlPort(), request); }

    // The requests the engine received since the journal was last cleared.
    std::vector<std::string> journal()
    {
        SocketMsg listing = control({ { "sysRequest", "StandIn Journal" } });
        std::vector<std::string> names;
        int count = std::stoi("0" + listing.value("sysEntryCount"));
        for (int i = 0; i < count; ++i)
            names.push_back(listing.value("Entry" + std::to_string(i) + "Request"));
        return names;
    }

    void click(QWidget *widget)
    {
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
            widget->mapTo(&dialog, widget->rect().center()));
    }
    void type(const char *keys)
    {
        for (const char *key = keys; *key; ++key)
            QTest::keyClick(dialog.windowHandle(), *key);
    }

    void press(Qt::Key key) { QTest::keyClick(dialog.windowHandle(), key); }

    QLineEdit *hostName() const { return dialog.configurationPage->MaskEdit2; }

    RunningEngine engine { RunningEngine::PortChoice::FourDigits,
        { QStringLiteral("--control"), QStringLiteral("127.0.0.1:0") } };
};

class KeyboardAfterARefresh;

struct FocusCase {
    const char *name;
    std::function<void(KeyboardAfterARefresh &)> whileBusy;
    const char *typedAfter; // once the refresh is over
    QString hostName; // what Host Name then reads
    const char *focus; // the control that then holds the keyboard
};

class KeyboardAfterARefresh : public BusyDisplayOnEngine,
                              public testing::WithParamInterface<FocusCase>
{
public:
    using BusyDisplayOnEngine::click;
    using BusyDisplayOnEngine::dialog;
    using BusyDisplayOnEngine::press;
    using BusyDisplayOnEngine::type;
};

// What one refresh asks the engine for, besides each servlet's run status.
const std::vector<std::string> OneRefresh { "List Models", "List Connectors",
    "List Node Controllers", "List Transformers", "List Failed Trans", "List Biz Procs" };

} // namespace

TEST_P(KeyboardAfterARefresh, StaysWhereTheOperatorPutIt)
{
    ASSERT_NE(engine.controlPort(), 0) << "the stand-in engine did not start";
    connectTo(QStringLiteral("127.0.0.1"), QString::number(engine.port()));
    ASSERT_TRUE(consoleLocked());
    dialog.PageControl1->setCurrentWidget(dialog.configurationPage);
    QCoreApplication::processEvents(); // the connect's action ends
    control({ { "sysRequest", "StandIn Clear Journal" } });
    control({ { "sysRequest", "StandIn Fault" }, { "sysTarget", "List Models" },
        { "sysFault", "slow" }, { "sysDelayMs", "2000" } });
    bool busyWhenActing = false;
    QTimer::singleShot(300, &dialog, [this, &busyWhenActing] {
        busyWhenActing = dialog.Animator1->isVisible();
        GetParam().whileBusy(*this);
    });

    click(dialog.Button1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog.Button1->isEnabled(); }, 5000));
    QCoreApplication::processEvents();
    type(GetParam().typedAfter);
    QCoreApplication::processEvents();

    EXPECT_TRUE(busyWhenActing) << "the input came after the refresh";
    EXPECT_EQ(hostName()->text(), GetParam().hostName);
    EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.configurationPage)
        << "keys went to the page tabs";
    ASSERT_NE(dialog.focusWidget(), nullptr);
    EXPECT_EQ(toStdString(dialog.focusWidget()->objectName()), GetParam().focus);
    std::vector<std::string> received = journal();
    std::erase(received, "Get Servlet Run Status");
    EXPECT_EQ(received, OneRefresh) << "the refresh ran again, or the input sent a request";
    EXPECT_TRUE(prompts->boxes().empty()) << prompts->texts().front();
}

INSTANTIATE_TEST_SUITE_P(WhileBusy, KeyboardAfterARefresh,
    testing::Values(
        FocusCase { "ClickIntoHostNameAndType",
            [](KeyboardAfterARefresh &t) {
                t.click(t.dialog.configurationPage->MaskEdit2);
                t.type("xyz");
            },
            " ", QStringLiteral("127.0.0.1xyz "), "MaskEdit2" },
        FocusCase { "ClickOnAGreyedBoxAndType",
            [](KeyboardAfterARefresh &t) {
                t.click(t.dialog.configurationPage->CheckBox2);
                t.type("xyz ");
                t.press(Qt::Key_Right);
            },
            "", QStringLiteral("127.0.0.1"), "Button1" },
        FocusCase { "TypeWithTheKeyboardLeftOnRefresh",
            [](KeyboardAfterARefresh &t) {
                t.type("xyz ");
                t.press(Qt::Key_Right);
            },
            "", QStringLiteral("127.0.0.1"), "Button1" }),
    rowName);
