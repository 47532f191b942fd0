/*
 * Checks how GetEngineState turns a Get Engine State reply into the console's shown controls, and
 * how LockConsole reacts to the reply to a Lock request. Each test scripts one reply on the server
 * and calls the request layer from makeRequestLayer. It then compares shownState with an expected
 * snapshot and requestNames with the requests actually sent. Parameterized suites feed reply
 * variants: which texts count as running, ticked or locked, and which lock holder text appears in
 * the raised error.
 */
#include "monitor/console/EngineRequest.h"

#include "monitor/console/ConfigurationPage.h"
#include "platform/LibraryError.h"
#include "tests/monitor/console/ConsoleFixture.h"
#include "tests/support/RowName.h"

#include <QTreeWidget>

using namespace std::chrono_literals;

namespace
{

class EngineStateTest : public ConsoleFixture
{
protected:
    // Captured while the fixture is built, before any test scripts a reply, so tests can assert
    // that nothing was changed.
    const ShownState initial = shownState(dialog);
};

} // namespace

TEST_F(EngineStateTest, RunningEngineIsShownWithCountersAndOptions)
{
    server->script(SocketMsg { { "sysEngineState", "Run" }, { "sysStartDate", "S" },
        { "sysServletCount", "3" }, { "sysTransFailed", "1" }, { "sysTransCount", "10" },
        { "sysTransCompleted", "9" }, { "sysEncryption", "True" },
        { "sysTransactionMode", "False" }, { "sysAudit", "True" }, { "sysRestartConnectors", "" },
        { "sysEmailOnFailure", "True" }, { "sysEmailAddress", "a@b.c" },
        { "sysHaltOnFailure", "True" }, { "sysNumbOfFailures", "5" } });

    makeRequestLayer().GetEngineState();

    // The ticked string holds one mark per option: encryption, transaction mode, audit, restart
    // connectors, mail on failure, halt on failure. True gives x, and False or empty gives -, so
    // this reply yields x-x-xx.
    EXPECT_EQ(shownState(dialog),
        (ShownState {
            "Stop Engine", "Running since S", "3", "1", "10", "9", 3, "x-x-xx", "a@b.c", "5" }));
    EXPECT_EQ(requestNames(*server), std::vector<std::string> { "Get Engine State" });
}

namespace
{

// One scripted reply and the full snapshot GetEngineState must leave after it.
struct StateCase {
    const char *name;
    SocketMsg reply;
    ShownState expected;
};

class EngineStateShown : public EngineStateTest, public testing::WithParamInterface<StateCase>
{
};

} // namespace

TEST_P(EngineStateShown, OnlyExactValuesCount)
{
    server->script(GetParam().reply);
    makeRequestLayer().GetEngineState();
    EXPECT_EQ(shownState(dialog), GetParam().expected);
}

// Only the exact texts Run and True take effect. The variants run, RUN, TRUE and true all read as
// not set, and a missing state reads as halted.
INSTANTIATE_TEST_SUITE_P(Replies, EngineStateShown,
    testing::Values(
        StateCase { "LowerCaseRunIsHalted", { { "sysEngineState", "run" }, { "sysStopDate", "T" } },
            { "Start Engine", "Halted since T", "", "", "", "", 1, "------", "", "" } },
        StateCase { "UpperCaseRunIsHalted", { { "sysEngineState", "RUN" }, { "sysStopDate", "T" } },
            { "Start Engine", "Halted since T", "", "", "", "", 1, "------", "", "" } },
        StateCase { "MissingStateIsHalted",
            { { "sysStopDate", "T" }, { "sysServletCount", "n/a" } },
            { "Start Engine", "Halted since T", "n/a", "", "", "", 1, "------", "", "" } },
        StateCase { "RunningWithoutStartDate", { { "sysEngineState", "Run" } },
            { "Stop Engine", "Running since ", "", "", "", "", 3, "------", "", "" } },
        StateCase { "OptionsOnlyForExactTrue",
            { { "sysEncryption", "TRUE" }, { "sysAudit", "true" }, { "sysHaltOnFailure", "True" } },
            { "Start Engine", "Halted since ", "", "", "", "", 1, "-----x", "", "" } },
        StateCase { "LockOnlyForExactTrue",
            { { "sysConsoleLock", "true" }, { "sysEngineState", "Run" } },
            { "Stop Engine", "Running since ", "", "", "", "", 3, "------", "", "" } }),
    rowName);

TEST_F(EngineStateTest, ShowingTheStateSendsNothingBack)
{
    dialog.configurationPage->CheckBox2->setChecked(true);
    dialog.configurationPage->Edit2->setText(QStringLiteral("old@mail"));
    server->script(SocketMsg { { "sysEmailOnFailure", "True" }, { "sysEmailAddress", "new@mail" },
        { "sysHaltOnFailure", "True" }, { "sysNumbOfFailures", "4" } });

    makeRequestLayer().GetEngineState();

    // The reply replaces every tick, so the audit box ticked beforehand is cleared and only the
    // last two marks, mail and halt, stay set.
    EXPECT_EQ(shownState(dialog).ticked, "----xx");
    EXPECT_EQ(requestNames(*server), std::vector<std::string> { "Get Engine State" });
}

namespace
{

struct LockCase {
    const char *name;
    SocketMsg reply;
    const char *error;
};

class ConsoleLockedByAnother : public EngineStateTest, public testing::WithParamInterface<LockCase>
{
};

} // namespace

// A True console lock makes GetEngineState throw a runtime_error naming sysConsoleLockBy, which is
// empty if absent. The snapshot must still equal the initial one afterwards.
TEST_P(ConsoleLockedByAnother, RaisesBeforeAnyControlChanges)
{
    server->script(GetParam().reply);
    EngineRequest &request = makeRequestLayer();
    try {
        request.GetEngineState();
        FAIL() << "no error raised";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), GetParam().error);
    }
    EXPECT_EQ(shownState(dialog), initial);
}

INSTANTIATE_TEST_SUITE_P(Replies, ConsoleLockedByAnother,
    testing::Values(LockCase { "HolderNamed",
                        { { "sysConsoleLock", "True" }, { "sysConsoleLockBy", "ops-2" },
                            { "sysEngineState", "Run" } },
                        "Console is Locked by ops-2" },
        LockCase { "HolderMissing", { { "sysConsoleLock", "True" } }, "Console is Locked by " }),
    rowName);

TEST_F(EngineStateTest, FailureReplyShowsTheBoxThenAHaltedEngine)
{
    dialog.configurationPage->CheckBox6->setChecked(true);
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "oops" } });

    // A -1 status shows its result string in a prompt, and the call then shows the halted
    // defaults, clearing the encryption tick set above.
    makeRequestLayer().GetEngineState();

    EXPECT_EQ(prompts->texts(), std::vector<std::string> { "EngineRequest::Request() - oops" });
    EXPECT_EQ(shownState(dialog),
        (ShownState { "Start Engine", "Halted since ", "", "", "", "", 1, "------", "", "" }));
}

TEST_F(EngineStateTest, RefusedLockIsAnError)
{
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "held" } });
    EngineRequest &request = makeRequestLayer();
    // A refused lock both prompts with the result string and throws. GetEngineState differs: its
    // failure reply shows a halted engine without throwing.
    EXPECT_THROW(request.LockConsole(), std::runtime_error);
    EXPECT_EQ(prompts->texts(), std::vector<std::string> { "EngineRequest::Request() - held" });
}

TEST_F(EngineStateTest, LockTakenReturnsQuietly)
{
    server->script(SocketMsg { { "sysResultStatus", "0" } });
    EngineRequest &request = makeRequestLayer();
    EXPECT_NO_THROW(request.LockConsole());
    EXPECT_EQ(requestNames(*server), std::vector<std::string> { "Lock" });
}
