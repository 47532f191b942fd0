// Deleting failed transactions from the failed list's popup.

#include "monitor/console/EngineRequest.h"
#include "tests/monitor/recovery/RecoveryFixture.h"
#include "tests/support/EngineTestMessages.h"

#include <QAction>

namespace
{

// The confirmation text, asked once before any deletion.
const char *const Question = "Are you sure you wish to reset the selected failed transaction?\n"
                             "Once reset all recovery information will be lost";

class DeleteFailedTransTest : public RecoveryFixture
{
protected:
    void showThreeSelected()
    {
        showFailedLines(
            { failedLine("T1", "A"), failedLine("T2", "B"), failedLine("T3", "C") }, 0, 2);
    }

    // A listing that still holds the three lines.
    static SocketMsg threeLines()
    {
        // The reply to the "List Failed Trans" refresh that follows each deletion.
        return { { "FailedTrans0", "T1" }, { "FailedTrans1", "T2" }, { "FailedTrans2", "T3" } };
    }
};

} // namespace

TEST_F(DeleteFailedTransTest, OneConfirmationThenEachIdInListOrder)
{
    showThreeSelected();
    // Each id consumes two replies: the deletion status, then the listing.
    for (int i = 0; i < 3; ++i) {
        server->script(SocketMsg { { "sysResultStatus", "0" } });
        server->script(threeLines());
    }

    dialog.Resetfailure1->trigger();

    // One OK/Cancel warning comes first. Then a plain box names each id before its deletion, in
    // list order.
    EXPECT_EQ(prompts->boxes(),
        (std::vector<PromptRecord> { { "!WARNING!", Question, PromptButtons::OkCancel,
                                         PromptIcon::Warning, PromptAnswer::Cancel },
            { "!WARNING!", "T1", PromptButtons::Ok, PromptIcon::None },
            { "!WARNING!", "T2", PromptButtons::Ok, PromptIcon::None },
            { "!WARNING!", "T3", PromptButtons::Ok, PromptIcon::None } }));
    std::vector<SocketMsg> expected;
    for (const char *id : { "T1", "T2", "T3" }) {
        expected.push_back(monitorRequest("Delete Failed Trans", { { "sysTransId", id } }));
        expected.push_back(monitorRequest("List Failed Trans"));
    }
    EXPECT_EQ(server->messages(), expected);
    // After the deletions and refreshes no line is left selected.
    EXPECT_TRUE(dialog.failedPage->selectedLines().empty());
}

TEST_F(DeleteFailedTransTest, CancelSendsNothingAndKeepsTheSelection)
{
    showThreeSelected();
    // Cancel on the confirmation stops the whole run.
    prompts->answer(PromptAnswer::Cancel);

    dialog.Resetfailure1->trigger();

    EXPECT_EQ(prompts->boxes().size(), 1u);
    EXPECT_TRUE(server->messages().empty());
    EXPECT_EQ(dialog.failedPage->selectedLines(), (std::vector<int> { 0, 1, 2 }));
}

TEST_F(DeleteFailedTransTest, FirstSelectedLineWithoutIdAsksNothing)
{
    showFailedLines({ failedLine("", "A"), failedLine("T2", "B") }, 0, 1);

    dialog.Resetfailure1->trigger();

    EXPECT_TRUE(prompts->boxes().empty());
    EXPECT_TRUE(server->messages().empty());
}

TEST_F(DeleteFailedTransTest, UnreachableEngineReportsEachIdAndKeepsTheLines)
{
    showThreeSelected();
    server->stop();

    dialog.Resetfailure1->trigger();

    // With the server stopped there is the confirmation, then for each id its notice and an error
    // box: 1 + 3×2 = 7, with the errors at positions 2, 4 and 6.
    ASSERT_EQ(prompts->boxes().size(), 7u);
    for (std::size_t i : { 2u, 4u, 6u })
        EXPECT_EQ(prompts->boxes()[i].icon, PromptIcon::Error) << prompts->boxes()[i].text;
    // Failed deletions leave all three lines in the list.
    EXPECT_EQ(dialog.failedPage->lineCount(), 3);
}

TEST_F(DeleteFailedTransTest, RefusedIdIsListedAgainAndTheNextOneFollows)
{
    showThreeSelected();
    server->script(SocketMsg { { "sysResultStatus", "0" } });
    server->script(threeLines());
    // The second deletion (T2) is refused with "In use". Its text comes after the T2 notice, a
    // refresh still follows, and T3 is handled next.
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "In use" } });
    server->script(threeLines());

    dialog.Resetfailure1->trigger();

    EXPECT_EQ(prompts->texts(),
        (std::vector<std::string> {
            Question, "T1", "T2", "EngineRequest::Request() - In use", "T3" }));
    EXPECT_EQ(requestNames(*server),
        (std::vector<std::string> { "Delete Failed Trans", "List Failed Trans",
            "Delete Failed Trans", "List Failed Trans", "Delete Failed Trans",
            "List Failed Trans" }));
}
