// The model grid and its actions, and the business process tree.

#include "monitor/console/ConfigurationPage.h"
#include "tests/monitor/views/ViewsFixture.h"

#include <QAction>

namespace
{

// State-column tags: the active image appears only for the exact state "Active", so Audit's
// lowercase "active" gets the inactive tag in the listing test.
const std::string ActiveTag = "<IMG src=\"idx:0\" align=\"absmiddle\">";
const std::string InactiveTag = "<IMG src=\"idx:4\" align=\"absmiddle\">";
const GridRows Header { { "State", "Model Name", "Model File", "Run" } };

// Audit has no file or run count, so those cells stay empty. Ghost at index 3 follows a gap at
// index 2, so it is never listed.
const SocketMsg TwoModels { { "sysModelName0", "Payroll" }, { "sysModelFile0", "payroll.tsc" },
    { "sysModelState0", "Active" }, { "sysModelTimesRun0", "12" }, { "sysModelName1", "Audit" },
    { "sysModelState1", "active" }, { "sysModelName3", "Ghost" } };

class ModelViewsTest : public ViewsFixture
{
protected:
    void listTwoModels()
    {
        server->script(TwoModels);
        engineRequest()->ListModels();
    }
    // Grid rows count the header as row 0, so grid row 1 is Payroll and grid row 2 is Audit.
    void selectGridRow(int gridRow)
    {
        dialog.configurationPage->PageControl4->AdvStringGrid3->setSelectedRow(gridRow);
    }
};

} // namespace

TEST_F(ModelViewsTest, ListingShowsOneRowPerModelUpToTheFirstGap)
{
    listTwoModels();

    EXPECT_EQ(gridRows(dialog.configurationPage->PageControl4->AdvStringGrid3),
        (GridRows { Header[0], { ActiveTag, "Payroll", "payroll.tsc", "12" },
            { InactiveTag, "Audit", "", "" } }));
    // After a listing with models, the current row is 1, the first model row below the header.
    EXPECT_EQ(dialog.configurationPage->PageControl4->AdvStringGrid3->currentRow(), 1)
        << "a grid with models has a current row";
}

TEST_F(ModelViewsTest, EmptyListingLeavesTheHeaderAndALaterOneFillsAgain)
{
    // This first listing has no scripted reply and leaves only the header row.
    engineRequest()->ListModels();
    EXPECT_EQ(gridRows(dialog.configurationPage->PageControl4->AdvStringGrid3), Header);
    server->script(SocketMsg { { "sysModelName0", "One" } });
    engineRequest()->ListModels();
    EXPECT_EQ(gridRows(dialog.configurationPage->PageControl4->AdvStringGrid3).size(), 2u);
}

TEST_F(ModelViewsTest, SuspendSendsTheSelectedNameThenListsAndPutsTheSelectionBack)
{
    listTwoModels();
    selectGridRow(2);
    // The empty message answers Suspend Model, and TwoModels answers the relisting that follows
    // it.
    server->script(SocketMsg {});
    server->script(TwoModels);

    dialog.SuspendModel1->trigger();

    std::vector<SocketMsg> sent = server->messages();
    // Exactly three requests: the first listing, the suspend and the relisting.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].value("sysRequest"), "Suspend Model");
    EXPECT_EQ(sent[1].value("sysModelName"), "Audit");
    EXPECT_EQ(sent[2].value("sysRequest"), "List Models");
    // Grid row 2 is model index 1 (Audit), and that selection is restored after the relisting.
    EXPECT_EQ(dialog.configurationPage->PageControl4->selectedModelRow(), 1);
}

TEST_F(ModelViewsTest, DeleteSendsAtOnceWithoutABox)
{
    listTwoModels();
    selectGridRow(1);

    // No reply is scripted for the delete or for the relisting; both are still sent, and no
    // confirmation box appears first.
    dialog.DeleteModel1->trigger();

    EXPECT_EQ(requestNames(*server),
        (std::vector<std::string> { "List Models", "Delete Model", "List Models" }));
    EXPECT_EQ(server->messages()[1].value("sysModelName"), "Payroll");
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(ModelViewsTest, RefusedActionShowsOneBoxAndStillRelists)
{
    listTwoModels();
    selectGridRow(1);
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "Model busy" } });

    // The refusal produces one box, and the relisting still follows. That relisting has no
    // scripted reply and leaves only the header.
    dialog.ActivateModel1->trigger();

    EXPECT_EQ(
        prompts->texts(), std::vector<std::string> { "EngineRequest::Request() - Model busy" });
    EXPECT_EQ(requestNames(*server).back(), "List Models");
    EXPECT_EQ(gridRows(dialog.configurationPage->PageControl4->AdvStringGrid3), Header);
}

TEST_F(ModelViewsTest, SocketFailureGoesToTheExceptionDisplayAndTheGridKeepsItsRows)
{
    listTwoModels();
    selectGridRow(2);
    // With the server stopped, the suspend fails at the socket instead of being refused by the
    // engine.
    server->stop();

    dialog.SuspendModel1->trigger();

    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].caption, "Zarnith Kestrow");
    // The failed request clears nothing: the header and both model rows stay.
    EXPECT_EQ(gridRows(dialog.configurationPage->PageControl4->AdvStringGrid3).size(), 3u);
}

TEST_F(ModelViewsTest, ActionWithoutAModelRowSendsNothing)
{
    // An unscripted listing leaves no model row, so neither action has a model to send.
    engineRequest()->ListModels();
    std::size_t before = server->messages().size();

    dialog.SuspendModel1->trigger();
    dialog.DeleteModel1->trigger();

    EXPECT_EQ(server->messages().size(), before);
}

TEST_F(ModelViewsTest, SelectionPutBackAfterAShorterListingIsClamped)
{
    listTwoModels();
    selectGridRow(2);
    server->script(SocketMsg {});
    // The relisting returns a single model, so the kept index 1 (Audit) is clamped to 0.
    server->script(SocketMsg { { "sysModelName0", "Payroll" } });

    dialog.SuspendModel1->trigger();

    EXPECT_EQ(dialog.configurationPage->PageControl4->selectedModelRow(), 0);
}

TEST_F(ModelViewsTest, ProcessTreeFollowsTheUsersLastExpandOrCollapse)
{
    // BizProcNameN names a process, and BizProcNameNModelNameM names its models; Billing has none.
    const SocketMsg processes { { "BizProcName0", "Orders" },
        { "BizProcName0ModelName0", "Validate" }, { "BizProcName0ModelName1", "Ship" },
        { "BizProcName1", "Billing" } };
    server->script(processes);
    engineRequest()->ListBizProcs();
    EXPECT_EQ(treeOutline(dialog.configurationPage->PageControl4->TreeList1),
        "Orders{Validate,Ship} Billing{}");
    QTreeWidgetItem *orders = dialog.configurationPage->PageControl4->TreeList1->topLevelItem(0);
    ASSERT_NE(orders, nullptr);
    // The first listing shows the process expanded.
    EXPECT_TRUE(orders->isExpanded());

    // A collapse by the user must survive the next listing of the same processes, and a later
    // expand must survive as well.
    orders->setExpanded(false);
    server->script(processes);
    engineRequest()->ListBizProcs();
    ASSERT_GT(dialog.configurationPage->PageControl4->TreeList1->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.configurationPage->PageControl4->TreeList1->topLevelItem(0)->isExpanded());

    dialog.configurationPage->PageControl4->TreeList1->topLevelItem(0)->setExpanded(true);
    server->script(processes);
    engineRequest()->ListBizProcs();
    ASSERT_GT(dialog.configurationPage->PageControl4->TreeList1->topLevelItemCount(), 0);
    EXPECT_TRUE(dialog.configurationPage->PageControl4->TreeList1->topLevelItem(0)->isExpanded());
}
