/*
 * Drives the console's connect path through the host and port fields against a scripted server,
 * checking what the server receives and what the dialog shows afterwards. Each test types a target
 * and presses Enter in the host field through the fixture's connectTo. A good connect sends one
 * probe, then the requests in ConnectRequests in that order. A blank port, a stopped server, a
 * lock held by another client or a refused lock must each show the connect error and leave the
 * lock flag clear. Reconnects release the old engine's lock first, and a failed release is
 * reported while the connect goes on.
 */
#include "monitor/console/EngineRequest.h"

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/StatusPage.h"
#include "tests/monitor/console/ConsoleFixture.h"

#include <QTreeWidget>

using namespace std::chrono_literals;

namespace
{

// A connect: the state, the lock, then the refresh of every list (no servlets listed, so no
// run-status requests).
const std::vector<std::string> ConnectRequests { "Get Engine State", "Lock", "List Models",
    "List Connectors", "List Node Controllers", "List Transformers", "List Failed Trans",
    "List Biz Procs" };

// Appends one name to a copy of the list, so an expected sequence can be written as
// ConnectRequests plus its last request; the by-value parameter leaves ConnectRequests unchanged.
std::vector<std::string> operator+(std::vector<std::string> names, const std::string &last)
{
    names.push_back(last);
    return names;
}

class ConnectTest : public ConsoleFixture
{
protected:
    // Reads isEnabled of each control from workingControls, in that order; the tests compare the
    // result with 15 equal flags, so a change in that list's length breaks them.
    std::vector<bool> enabledStates() const
    {
        std::vector<bool> states;
        for (QWidget *control : dialog.workingControls())
            states.push_back(control->isEnabled());
        return states;
    }

    // Scripted as the first reply: a running engine whose start date the Status page shows after a
    // connect.
    const SocketMsg runningEngine { { "sysEngineState", "Run" },
        { "sysStartDate", "2024-05-01 09:00" }, { "sysServletCount", "7" },
        { "sysAudit", "True" } };
};

} // namespace

TEST_F(ConnectTest, EnterInTheHostFieldConnectsAndTakesTheLock)
{
    // Disabled first, so the check of 15 enabled controls shows the connect itself enabling them;
    // the second scripted reply, status 0, answers the Lock.
    dialog.DisableAll();
    server->script(runningEngine);
    server->script(SocketMsg { { "sysResultStatus", "0" } });

    connectTo(*server);

    EXPECT_EQ(server->probeCount(), 1);
    EXPECT_TRUE(server->requests()[0].probe) << "the probe comes first";
    EXPECT_EQ(requestNames(*server), ConnectRequests);
    EXPECT_EQ(enabledStates(), std::vector<bool>(15, true));
    EXPECT_TRUE(consoleLocked());
    EXPECT_NE(engineRequest(), nullptr);
    EXPECT_EQ(dialog.statusPage->Label3->text(), QStringLiteral("Running since 2024-05-01 09:00"));
    // The host text starts with a digit, so it is taken as an address and stored as the socket's
    // address.
    EXPECT_EQ(dialog.ClientSocket1.address(), "127.0.0.1");
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(ConnectTest, HostNameTakesTheHostRoad)
{
    // The host text starts with a letter, so it becomes the socket's host and the address stays
    // empty.
    connectTo(QStringLiteral("localhost"), QString::number(server->port()));
    EXPECT_EQ(dialog.ClientSocket1.host(), "localhost");
    EXPECT_EQ(dialog.ClientSocket1.address(), "");
    EXPECT_EQ(requestNames(*server), ConnectRequests);
    EXPECT_TRUE(consoleLocked());
}

TEST_F(ConnectTest, ReconnectReleasesTheOldEngineFirst)
{
    std::unique_ptr<ScriptedServer> other = startShortPortServer();
    connectTo(*server);
    ASSERT_TRUE(consoleLocked());

    // Connecting elsewhere while locked sends Un-Lock to the first server after its connect
    // requests, then runs a full connect on the other.
    connectTo(*other);

    EXPECT_EQ(requestNames(*server), ConnectRequests + "Un-Lock");
    EXPECT_EQ(requestNames(*other), ConnectRequests);
    EXPECT_EQ(other->probeCount(), 1);
    EXPECT_TRUE(consoleLocked());
}

TEST_F(ConnectTest, BlankPortFailsAndLeavesTheConsoleDisconnected)
{
    dialog.EnableAll();
    // A port of only blanks parses to 0, so the connect fails before any byte reaches the server.
    connectTo(QStringLiteral("127.0.0.1"), QStringLiteral("    "));

    EXPECT_EQ(prompts->boxes(),
        (std::vector<PromptRecord> {
            { "", "Cannot connect to address 127.0.0.1", PromptButtons::Ok, PromptIcon::Error } }));
    // Working controls go disabled, while the host and port fields stay enabled so that another
    // target can be typed.
    EXPECT_EQ(enabledStates(), std::vector<bool>(15, false));
    EXPECT_TRUE(dialog.configurationPage->MaskEdit2->isEnabled());
    EXPECT_TRUE(dialog.configurationPage->MaskEdit3->isEnabled());
    EXPECT_EQ(engineRequest(), nullptr);
    EXPECT_FALSE(consoleLocked());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(ConnectTest, FailureNamesTheHostNameThatWasTyped)
{
    // A stale address is left in the socket; the message must name the text typed in the host
    // field, not that address.
    dialog.ClientSocket1.setAddress("10.1.2.3"); // an earlier connect's address
    int port = server->port();
    // The port is read before stopping, so the connect goes to a port with nothing listening.
    server->stop();
    connectTo(QStringLiteral("localhost"), QString::number(port));
    EXPECT_EQ(prompts->texts(), std::vector<std::string> { "Cannot connect to address localhost" });
}

TEST_F(ConnectTest, ConsoleLockedByAnotherIsAFailedConnect)
{
    const ShownState before = shownState(dialog);
    server->script(SocketMsg { { "sysConsoleLock", "True" }, { "sysConsoleLockBy", "ops-2" },
        { "sysEngineState", "Run" } });

    // The reply says the console is locked by another client, so the connect stops after the
    // engine-state request and no Lock is sent.
    connectTo(*server);

    EXPECT_EQ(prompts->texts(), std::vector<std::string> { "Cannot connect to address 127.0.0.1" });
    EXPECT_EQ(requestNames(*server), std::vector<std::string> { "Get Engine State" });
    EXPECT_EQ(shownState(dialog), before);
    EXPECT_EQ(enabledStates(), std::vector<bool>(15, false));
    // The request layer made for the probe stays in place even though the connect failed.
    EXPECT_NE(engineRequest(), nullptr);
    EXPECT_FALSE(consoleLocked());
}

TEST_F(ConnectTest, RefusedLockIsAFailedConnectAndIsNeverReleased)
{
    std::unique_ptr<ScriptedServer> other = startShortPortServer();
    server->script(SocketMsg { { "sysEngineState", "Run" } });
    // The Lock is answered with status -1, so the engine's text appears before the connect error.
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "held" } });

    connectTo(*server);
    EXPECT_EQ(prompts->texts(),
        (std::vector<std::string> {
            "EngineRequest::Request() - held", "Cannot connect to address 127.0.0.1" }));
    EXPECT_FALSE(consoleLocked());
    EXPECT_EQ(enabledStates(), std::vector<bool>(15, false));

    // This server never granted the lock, so the next connect sends it no Un-Lock.
    connectTo(*other);
    EXPECT_EQ(requestNames(*server), (std::vector<std::string> { "Get Engine State", "Lock" }));
}

TEST_F(ConnectTest, FailedReleaseBeforeReconnectIsReportedAndTheConnectGoesOn)
{
    std::unique_ptr<ScriptedServer> other = startShortPortServer();
    connectTo(*server);
    // The server is stopped after a good connect, so the Un-Lock sent before the next connect
    // fails on the socket.
    server->stop();

    connectTo(*other);

    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].caption, "Zarnith Kestrow"); // the exception display
    EXPECT_EQ(requestNames(*other), ConnectRequests);
    EXPECT_TRUE(consoleLocked());
}

TEST_F(ConnectTest, OtherKeysInTheHostFieldSendNothing)
{
    dialog.configurationPage->MaskEdit2->clear();
    dialog.configurationPage->MaskEdit3->setText(QString::number(server->port()));
    QTest::keyClicks(dialog.configurationPage->MaskEdit2, QStringLiteral("127.0.0.1"));
    QTest::keyClick(dialog.configurationPage->MaskEdit2, Qt::Key_Tab);
    // Enter in the port field instead of the host field does not connect.
    QTest::keyClick(dialog.configurationPage->MaskEdit3, Qt::Key_Return);

    EXPECT_FALSE(server->waitForConnections(1, 300ms));
    EXPECT_EQ(engineRequest(), nullptr);
}

TEST_F(ConnectTest, RefreshDoesNothingWithoutARequestLayer)
{
    dialog.EnableAll();
    // Controls are enabled but no request layer exists, so these clicks open no connection and
    // show no box.
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    QTest::mouseClick(dialog.statusPage->Button6, Qt::LeftButton);
    EXPECT_FALSE(server->waitForConnections(1, 300ms));
    EXPECT_TRUE(prompts->boxes().empty());
}
