/*
 * Exercises the request layer directly, made by makeRequestLayer rather than by a connect, against
 * a scripted server. The tests check the bytes a request sends, which sysResultStatus values turn
 * into error boxes, and how each exchange puts up the busy display while waiting and the idle
 * display afterwards. Timers started with zero delay fire inside an exchange's wait, which lets a
 * test look at the console mid-exchange or start a second request there. Socket failures throw
 * SocketError and leave the busy display up until a later exchange completes.
 */
#include "monitor/console/EngineRequest.h"

#include "monitor/console/StatusPage.h"
#include "platform/LibraryError.h"
#include "tests/monitor/console/ConsoleFixture.h"
#include "widgets/BusyAnimation.h"
#include "tests/support/RowName.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <utility>

using namespace std::chrono_literals;
using namespace std::string_literals;

namespace
{

// A request layer made directly (not by a connect) on the test server.
class EngineRequestTest : public ConsoleFixture
{
protected:
    // The expected record of an error box with the given text: empty caption, OK button, error
    // icon.
    PromptRecord errorBox(const std::string &text) const
    {
        return { "", text, PromptButtons::Ok, PromptIcon::Error };
    }

    // The action that the test body made ends when the console is back in its event loop.
    bool waitForActionEnd()
    {
        // Polls up to 3000 ms for the animation to hide; false on timeout lets the caller's ASSERT
        // fail instead of hanging.
        return QTest::qWaitFor([this] { return !dialog.Animator1->isVisible(); }, 3000);
    }

    std::vector<bool> enabledStates() const
    {
        std::vector<bool> states;
        for (QWidget *control : dialog.workingControls())
            states.push_back(control->isEnabled());
        return states;
    }
};

} // namespace

TEST_F(EngineRequestTest, ConstructionProbesWithoutSending)
{
    // Making the layer opens one connection and probes it, but sends no message.
    makeRequestLayer();
    ASSERT_TRUE(server->waitForConnections(1, 2s));
    EXPECT_EQ(server->probeCount(), 1);
    EXPECT_TRUE(server->messages().empty());
}

TEST_F(EngineRequestTest, ConstructionFailsWhenNothingListens)
{
    int port = server->port();
    server->stop();
    dialog.ClientSocket1.setAddress("127.0.0.1");
    dialog.ClientSocket1.setPort(port);
    // With nothing listening, the constructor itself throws SocketError.
    EXPECT_THROW(EngineRequest request(dialog), SocketError);
}

TEST_F(EngineRequestTest, MessageWithoutSysRequestIsRefusedAndNothingChanges)
{
    EngineRequest &request = makeRequestLayer();
    // Disabled and hidden beforehand, so the checks below show the refusal changed neither.
    dialog.DisableAll();
    dialog.Animator1->hide();
    SocketMsg msg { { "sysClientId", "x" } };

    // The missing key is found before any busy display or send, so only the exception comes out.
    try {
        request.SendRequest(msg);
        FAIL() << "no error raised";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "EngineRequest::Request() - missing sysRequest parameter");
    }
    EXPECT_EQ(enabledStates(), std::vector<bool>(15, false));
    EXPECT_FALSE(dialog.Animator1->isVisible());
    EXPECT_EQ(dialog.StatusBar1->currentMessage(), QString());
    EXPECT_TRUE(server->messages().empty());
}

TEST_F(EngineRequestTest, PresetClientIdGoesOutAsKestrowWithTheEnvelope)
{
    EngineRequest &request = makeRequestLayer();
    SocketMsg msg { { "sysClientId", "X" }, { "sysRequest", "List Models" } };
    // The preset sysClientId is replaced, and sysDebug and sysReply are added.
    request.SendRequest(msg);

    ASSERT_EQ(server->messages().size(), 1u);
    EXPECT_EQ(server->messages()[0],
        (SocketMsg { { "sysClientId", "Kestrow" }, { "sysDebug", "True" }, { "sysReply", "True" },
            { "sysRequest", "List Models" } }));
}

namespace
{

struct WireCase {
    const char *name;
    std::function<void(EngineRequest &)> call;
    std::string bytes;
};

class RequestOnTheWire : public EngineRequestTest, public testing::WithParamInterface<WireCase>
{
};

std::string envelopeWith(const std::string &middle, const std::string &request)
{
    // Each key and value ends in a NUL, in key order; middle holds fields that sort between
    // sysDebug and sysReply, and the fixed closing bytes come after the request name.
    return "sysClientId\0Kestrow\0sysDebug\0True\0"s + middle + "sysReply\0True\0sysRequest\0"s
        + request + "\0\x04\0"s;
}

} // namespace

TEST_P(RequestOnTheWire, GoesOutWithTheEnvelopeInKeyOrder)
{
    EngineRequest &request = makeRequestLayer();
    GetParam().call(request);
    std::vector<RecordedRequest> recorded = server->requests();
    ASSERT_EQ(recorded.size(), 2u); // the probe, then the request
    EXPECT_EQ(recorded[1].bytes, GetParam().bytes);
}

// Start and Stop both send Set Engine State and differ only in the sysEngineState value.
INSTANTIATE_TEST_SUITE_P(Requests, RequestOnTheWire,
    testing::Values(WireCase { "GetEngineState", [](EngineRequest &r) { r.GetEngineState(); },
                        envelopeWith("", "Get Engine State") },
        WireCase {
            "LockConsole", [](EngineRequest &r) { r.LockConsole(); }, envelopeWith("", "Lock") },
        WireCase { "UnlockConsole", [](EngineRequest &r) { r.UnlockConsole(); },
            envelopeWith("", "Un-Lock") },
        WireCase { "StartEngine", [](EngineRequest &r) { r.StartEngine(); },
            envelopeWith("sysEngineState\0Run\0"s, "Set Engine State") },
        WireCase { "StopEngine", [](EngineRequest &r) { r.StopEngine(); },
            envelopeWith("sysEngineState\0Halt\0"s, "Set Engine State") }),
    rowName);

namespace
{

struct ErrorBoxCase {
    const char *name;
    SocketMsg reply;
    std::vector<std::string> boxes;
};

class RequestErrorBox : public EngineRequestTest, public testing::WithParamInterface<ErrorBoxCase>
{
};

} // namespace

TEST_P(RequestErrorBox, ShowsTheEngineFailureOnlyForExactlyMinusOne)
{
    EngineRequest &request = makeRequestLayer();
    SocketMsg reply = GetParam().reply;
    // Added to every reply so the test can see the whole reply kept in message(), whether or not a
    // box was shown.
    reply.set("sysTransCount", "12");
    server->script(reply);

    request.StopEngine();

    EXPECT_EQ(prompts->texts(), GetParam().boxes);
    for (const PromptRecord &box : prompts->boxes())
        EXPECT_EQ(box, errorBox(box.text));
    // The method still has the whole reply to read.
    EXPECT_EQ(request.message().value("sysTransCount"), "12");
}

// Only a status of exactly "-1" shows a box, with "unspecified error" when sysResultString is
// missing; blanks around it, 0, or no status show nothing.
INSTANTIATE_TEST_SUITE_P(Replies, RequestErrorBox,
    testing::Values(ErrorBoxCase { "MinusOneWithText",
                        { { "sysResultStatus", "-1" }, { "sysResultString", "engine busy" } },
                        { "EngineRequest::Request() - engine busy" } },
        ErrorBoxCase { "MinusOneWithoutText", { { "sysResultStatus", "-1" } },
            { "EngineRequest::Request() - unspecified error" } },
        ErrorBoxCase { "ZeroIsSuccess", { { "sysResultStatus", "0" } }, {} },
        ErrorBoxCase { "LeadingBlankIsNotMinusOne", { { "sysResultStatus", " -1" } }, {} },
        ErrorBoxCase { "TrailingBlankIsNotMinusOne", { { "sysResultStatus", "-1 " } }, {} },
        ErrorBoxCase { "NoStatusAtAll", { { "sysResultString", "engine busy" } }, {} }),
    rowName);

TEST_F(EngineRequestTest, BusyWhileWaitingAndIdleAfterwards)
{
    EngineRequest &request = makeRequestLayer();
    dialog.DisableAll();
    // The reply comes 500 ms late, so the zero-delay timer below fires during the wait and records
    // the busy display.
    server->script(ScriptedReply::message({ { "sysResultStatus", "0" } }).after(500ms));
    bool animationShown = false;
    QString statusShown;
    std::vector<bool> statesShown;
    int firstFrame = -1;
    // Runs inside the exchange's wait, while the engine has not answered yet.
    QTimer::singleShot(0, &dialog, [&] {
        animationShown = dialog.Animator1->isVisible();
        statusShown = dialog.StatusBar1->currentMessage();
        statesShown = enabledStates();
        firstFrame = dialog.Animator1->frame();
    });

    request.UnlockConsole();

    EXPECT_TRUE(animationShown);
    EXPECT_EQ(statusShown, QStringLiteral("  Loading data from Engine..."));
    EXPECT_EQ(statesShown, std::vector<bool>(15, false));
    // The frame must have moved during the wait, and the animation is still up when the call
    // returns, since the idle display comes only once the event loop runs again.
    EXPECT_NE(dialog.Animator1->frame(), firstFrame) << "the animation stood still while waiting";
    EXPECT_TRUE(dialog.Animator1->isVisible()) << "idle before the action is over";
    ASSERT_TRUE(waitForActionEnd());
    EXPECT_FALSE(dialog.Animator1->isVisible());
    EXPECT_EQ(dialog.StatusBar1->currentMessage(), QString());
    EXPECT_EQ(enabledStates(), std::vector<bool>(15, true));
}

TEST_F(EngineRequestTest, SecondRequestWhileWaitingIsRefused)
{
    EngineRequest &request = makeRequestLayer();
    server->script(ScriptedReply::message({ { "sysResultStatus", "0" } }).after(300ms));
    std::string refusal;
    // Runs inside the first exchange's wait, as a timer would.
    QTimer::singleShot(0, &dialog, [&] {
        SocketMsg second { { "sysRequest", "Lock" } };
        try {
            request.SendRequest(second);
        } catch (const std::runtime_error &error) {
            refusal = error.what();
        }
    });

    request.UnlockConsole();

    EXPECT_EQ(refusal, "EngineRequest::Request() - another request is in progress");
    EXPECT_EQ(requestNames(*server), std::vector<std::string> { "Un-Lock" });
    ASSERT_TRUE(waitForActionEnd());
    EXPECT_EQ(enabledStates(), std::vector<bool>(15, true));
}

TEST_F(EngineRequestTest, SocketFailureLeavesTheBusyDisplayOn)
{
    EngineRequest &request = makeRequestLayer();
    server->stop();

    // The socket error propagates, and the busy display stays up with every working control
    // disabled.
    EXPECT_THROW(request.GetEngineState(), SocketError);

    EXPECT_TRUE(dialog.Animator1->isVisible());
    EXPECT_EQ(dialog.StatusBar1->currentMessage(), QStringLiteral("  Loading data from Engine..."));
    EXPECT_EQ(enabledStates(), std::vector<bool>(15, false));
    EXPECT_EQ(dialog.statusPage->Label3->text(), QStringLiteral("Unknown"));
}

TEST_F(EngineRequestTest, ReplyLaterThanTheWaitReadsAsEmptyWithoutABox)
{
    EngineRequest &request = makeRequestLayer();
    // The reply comes 500 ms after the socket's data wait, so an empty reply is read: no box
    // despite the -1, and the Status page shows a halted engine with no date.
    server->script(
        ScriptedReply::message({ { "sysEngineState", "Run" }, { "sysResultStatus", "-1" } })
            .after(ShortWaits.data + 500ms));

    request.GetEngineState();

    EXPECT_TRUE(prompts->boxes().empty());
    EXPECT_EQ(dialog.statusPage->Button6->text(), QStringLiteral("Start Engine"));
    EXPECT_EQ(dialog.statusPage->Label3->text(), QStringLiteral("Halted since "));
    EXPECT_EQ(dialog.statusPage->Label4->text(), QString());
}

namespace
{

// Declared ahead so IdleCase can hold a function that takes this fixture.
class IdleAfterTheExchange;

// The idle display after an exchange that completes, whatever the console showed before.
struct IdleCase {
    const char *name;
    std::function<void(IdleAfterTheExchange &)> before;
    SocketMsg reply;
    std::vector<std::string> boxes;
};

// The using-declarations make the protected dialog and server public, so the rows' lambdas can
// reach them.
class IdleAfterTheExchange : public EngineRequestTest, public testing::WithParamInterface<IdleCase>
{
public:
    using EngineRequestTest::dialog;
    using EngineRequestTest::server;
};

} // namespace

TEST_P(IdleAfterTheExchange, EnablesEveryWorkingControlAndTakesTheBusyDisplayDown)
{
    EngineRequest &request = makeRequestLayer();
    // Whatever state the row leaves, a completed Un-Lock must end with every control enabled, no
    // animation and an empty status bar.
    GetParam().before(*this);
    server->script(GetParam().reply);
    std::vector<bool> statesAtTheBox;
    // Records the controls' state at the moment a box appears, to show that the box comes over an
    // idle console.
    prompts->onBox(
        [this, &statesAtTheBox](const PromptRecord &) { statesAtTheBox = enabledStates(); });

    request.UnlockConsole();

    EXPECT_EQ(prompts->texts(), GetParam().boxes);
    if (!GetParam().boxes.empty()) {
        EXPECT_EQ(statesAtTheBox, std::vector<bool>(15, true))
            << "the box shows over an idle console";
    }
    EXPECT_EQ(enabledStates(), std::vector<bool>(15, true));
    EXPECT_FALSE(dialog.Animator1->isVisible());
    EXPECT_EQ(dialog.StatusBar1->currentMessage(), QString());
}

INSTANTIATE_TEST_SUITE_P(Before, IdleAfterTheExchange,
    testing::Values(
        IdleCase { "Disconnected", [](IdleAfterTheExchange &t) { t.dialog.DisableAll(); },
            { { "sysResultStatus", "0" } }, {} },
        IdleCase { "RefusedByTheEngine", [](IdleAfterTheExchange &) {},
            { { "sysResultStatus", "-1" }, { "sysResultString", "locked" } },
            { "EngineRequest::Request() - locked" } },
        // The failed exchange leaves the busy display on; the engine is then found again.
        IdleCase { "SocketFailure",
            [](IdleAfterTheExchange &t) {
                // Swaps in a new server and stops the old one, so the next call fails on the
                // socket and leaves the busy display up; the port is then pointed at the new
                // server for the row's exchange.
                std::unique_ptr<ScriptedServer> gone
                    = std::exchange(t.server, startShortPortServer());
                gone->stop();
                ASSERT_NE(engineRequest(), nullptr);
                EXPECT_THROW(engineRequest()->UnlockConsole(), SocketError);
                ASSERT_TRUE(t.dialog.Animator1->isVisible());
                t.dialog.ClientSocket1.setPort(t.server->port());
            },
            { { "sysResultStatus", "0" } }, {} }),
    rowName);

// One slow run-status reply in the middle of a listing: the busy display is up while it is
// waited for, and the listing ends idle.
TEST_F(EngineRequestTest, BusyWhileOneExchangeOfAListingWaits)
{
    EngineRequest &request = makeRequestLayer();
    // The listing names two connectors, each then asked for its run status; the second run-status
    // reply is 300 ms late, so the timer fires during that wait.
    server->script(SocketMsg { { "Connector0", "A" }, { "HostName0", "h1" }, { "Connector1", "B" },
        { "HostName1", "h1" } });
    server->script(SocketMsg { { "sysRunStatus", "Running" } });
    server->script(ScriptedReply::message({ { "sysRunStatus", "Running" } }).after(300ms));
    std::vector<bool> statesShown;
    bool animationShown = false;
    // Runs inside the first exchange that has to be waited for.
    QTimer::singleShot(0, &dialog, [&] {
        statesShown = enabledStates();
        animationShown = dialog.Animator1->isVisible();
    });

    request.ListConnectors();

    EXPECT_EQ(statesShown, std::vector<bool>(15, false));
    EXPECT_TRUE(animationShown);
    ASSERT_TRUE(waitForActionEnd());
    EXPECT_EQ(enabledStates(), std::vector<bool>(15, true));
    EXPECT_FALSE(dialog.Animator1->isVisible());
    EXPECT_EQ(dialog.StatusBar1->currentMessage(), QString());
}
