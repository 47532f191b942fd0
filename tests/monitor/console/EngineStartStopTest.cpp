/*
 * Drives the start/stop button on the status page against a scripted test server. It checks both
 * the request the console sends and what the console shows afterwards. Each test scripts the
 * server's next reply before clicking, so the answer a click receives is fixed in advance. The
 * fixture first connects to a halted engine. Assertions read the controls through shownState, the
 * sent messages through server->messages() and error prompts through prompts.
 */
#include "monitor/console/EngineRequest.h"

#include "monitor/console/StatusPage.h"
#include "monitor/views/FailedTransactionsPage.h"
#include "tests/monitor/console/ConsoleFixture.h"

#include <QTreeWidget>

namespace
{

// A console connected to the test server, showing a halted engine.
class EngineStartStopTest : public ConsoleFixture
{
protected:
    EngineStartStopTest()
    {
        // The connect step consumes this halted-state reply, which leaves the button offering a
        // start, so the first click in every test asks for Run.
        server->script(SocketMsg { { "sysEngineState", "Halt" }, { "sysStopDate", "Z" } });
        connectTo(*server);
        EXPECT_TRUE(consoleLocked());
    }

    void clickButton6() { QTest::mouseClick(dialog.statusPage->Button6, Qt::LeftButton); }

    // A successful start reply with status 0 and every counter. The first test expects these
    // values in label3, label4, label15, label16 and label14, in that order.
    const SocketMsg started { { "sysResultStatus", "0" }, { "sysStartDate", "2024-05-01 09:00" },
        { "sysServletCount", "7" }, { "sysTransFailed", "2" }, { "sysTransCount", "40" },
        { "sysTransCompleted", "38" } };
};

} // namespace

TEST_F(EngineStartStopTest, StartShowsTheRunningEngineWithGreenLight)
{
    server->script(started);
    clickButton6();

    EXPECT_EQ(server->messages().back().value("sysEngineState"), "Run");
    EXPECT_EQ(shownState(dialog).button6, "Stop Engine");
    ShownState shown = shownState(dialog);
    EXPECT_EQ((std::vector<std::string> {
                  shown.label3, shown.label4, shown.label15, shown.label16, shown.label14 }),
        (std::vector<std::string> { "Running since 2024-05-01 09:00", "7", "2", "40", "38" }));
    // With no listed failed transactions the light index is 3. The next test adds one row and
    // expects 2, and a stop expects 1 whatever the list holds.
    EXPECT_EQ(shown.alarm, 3);
}

TEST_F(EngineStartStopTest, StartWithListedFailuresShowsAmber)
{
    dialog.failedPage->showFailedTrans({ FailedTransRow { "T1", "", "", "", "", "", "" } });
    server->script(started);
    clickButton6();
    EXPECT_EQ(shownState(dialog).alarm, 2);
}

TEST_F(EngineStartStopTest, StopShowsRedWhateverTheListHolds)
{
    dialog.failedPage->showFailedTrans({ FailedTransRow { "T1", "", "", "", "", "", "" } });
    server->script(started);
    clickButton6();
    // Counters missing from the stop reply clear their labels, while sysTransCount keeps its given
    // text. That is why every expected counter is blank except n/a.
    server->script(SocketMsg {
        { "sysResultStatus", "0" }, { "sysStopDate", "D" }, { "sysTransCount", "n/a" } });
    clickButton6();

    EXPECT_EQ(server->messages().back().value("sysEngineState"), "Halt");
    ShownState shown = shownState(dialog);
    EXPECT_EQ((std::vector<std::string> { shown.button6, shown.label3, shown.label4, shown.label15,
                  shown.label16, shown.label14 }),
        (std::vector<std::string> { "Start Engine", "Halted since D", "", "", "n/a", "" }));
    EXPECT_EQ(shown.alarm, 1);
}

TEST_F(EngineStartStopTest, RefusedStartChangesNothingAndIsTriedAgain)
{
    const ShownState before = shownState(dialog);
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "not allowed" } });
    clickButton6();

    EXPECT_EQ(
        prompts->texts(), std::vector<std::string> { "EngineRequest::Request() - not allowed" });
    EXPECT_EQ(shownState(dialog), before);
    // The refused start left the button on Start, so a retry still sends Run.
    clickButton6();
    EXPECT_EQ(server->messages().back().value("sysEngineState"), "Run");
}

TEST_F(EngineStartStopTest, AnswerWithoutSuccessStatusChangesNothing)
{
    const ShownState before = shownState(dialog);
    SocketMsg noStatus = started;
    // Any status other than 0, here 1, counts as no success even when the counters are all
    // present.
    noStatus.set("sysResultStatus", "1");
    server->script(noStatus);
    clickButton6();
    EXPECT_EQ(shownState(dialog), before);
}

TEST_F(EngineStartStopTest, UnreachableEngineGoesToTheExceptionDisplay)
{
    const ShownState before = shownState(dialog);
    server->stop();
    clickButton6();

    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].caption, "Zarnith Kestrow");
    EXPECT_EQ(prompts->boxes()[0].icon, PromptIcon::Error);
    EXPECT_EQ(shownState(dialog), before);
}
