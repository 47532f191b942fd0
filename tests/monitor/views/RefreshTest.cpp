// The refresh of every view: its exact requests, and where a failure stops it.

#include "tests/monitor/views/ViewsFixture.h"

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/StatusPage.h"
#include "platform/LibraryError.h"
#include "tests/support/RowName.h"

namespace
{

// Two connectors on the same host h1, so the connector tree reads "h1{A,B}" and the listing is
// followed by two run-status requests.
const SocketMsg Connectors { { "Connector0", "A" }, { "HostName0", "h1" }, { "Connector1", "B" },
    { "HostName1", "h1" } };
// A single node controller N on host n1, which is followed by one run-status request.
const SocketMsg NodeControllers { { "NodeController0", "N" }, { "HostName0", "n1" } };
// A single transformer X on host t1, which is followed by one run-status request.
const SocketMsg Transformers { { "Transformer0", "X" }, { "HostName0", "t1" } };
// Each run-status request takes this reply; its exact "Running" value is what the node images
// count as running.
const SocketMsg Running { { "sysRunStatus", "Running" } };

class RefreshTest : public ViewsFixture
{
protected:
    // Up to the node controller's run status, which can be the last answer.
    void scriptServlets(bool lastAnswer = false)
    {
        // The replies are taken in the order the refresh sends its requests: models, connectors,
        // one status each for A and B, node controllers, then N's status.
        server->script(SocketMsg { { "sysModelName0", "Payroll" } });
        server->script(Connectors);
        server->script(Running);
        server->script(Running);
        server->script(NodeControllers);
        ScriptedReply status = ScriptedReply::message(Running);
        // With lastAnswer the server stops listening after this reply, so the next request, the
        // transformer listing, fails at the socket.
        server->script(lastAnswer ? status.thenStopListening() : status);
    }

    // Lists filled before the refresh, to see which ones it changes.
    void fillViewsBefore()
    {
        // Each view gets a fill of its own that the refresh would replace, so an unchanged
        // outline, line count or alarm index later shows that the refresh never reached that view.
        dialog.transformerPage->showServlets({ { "old", { "T" } } }, true);
        dialog.failedPage->showFailedTrans({ FailedTransRow { "OLD", "", "", "", "", "", "" } });
        dialog.configurationPage->PageControl4->showBizProcs({ { "OldProcess", {} } }, true);
        dialog.showAlarm(AlarmPicture::Amber);
    }
};

} // namespace

TEST_F(RefreshTest, ListsEveryViewInOrderWithOneRunStatusPerServlet)
{
    scriptServlets();
    // One transformer gives one more status request, the eighth of the ten names below.
    server->script(Transformers);
    server->script(Running);

    engineRequest()->RefreshAll();

    EXPECT_EQ(requestNames(*server),
        (std::vector<std::string> { "List Models", "List Connectors", "Get Servlet Run Status",
            "Get Servlet Run Status", "List Node Controllers", "Get Servlet Run Status",
            "List Transformers", "Get Servlet Run Status", "List Failed Trans",
            "List Biz Procs" }));
    std::vector<SocketMsg> sent = server->messages();
    // Index 2 is the first status request, for A on h1; the last three pairs are the envelope that
    // every request carries.
    EXPECT_EQ(sent[2],
        (SocketMsg { { "sysRequest", "Get Servlet Run Status" }, { "sysServletName", "A" },
            { "sysServletHostName", "h1" }, { "sysClientId", "Kestrow" }, { "sysReply", "True" },
            { "sysDebug", "True" } }));
    // The servlet lists send nothing of their own beyond the envelope.
    EXPECT_EQ(sent[1].size(), 4u);
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(RefreshTest, RefusedListingDoesNotStopTheRefresh)
{
    // A result status of -1 refuses the model listing, and its result string becomes the prompt
    // text.
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "Model busy" } });
    server->script(Connectors);

    engineRequest()->RefreshAll();

    EXPECT_EQ(
        prompts->texts(), std::vector<std::string> { "EngineRequest::Request() - Model busy" });
    std::vector<std::string> names = requestNames(*server);
    // The eight names are models, connectors, A's and B's statuses, then node controllers,
    // transformers, failed transactions and business processes; the last four have no scripted
    // entries, so no statuses follow them.
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names.back(), "List Biz Procs");
    EXPECT_EQ(treeOutline(dialog.connectorPage->tree), "h1{A,B}");
}

TEST_F(RefreshTest, SocketFailureStopsAtItsListingAndIsReportedOnce)
{
    // The old fills show which views the refresh reached before it stopped.
    fillViewsBefore();
    // The transformer listing finds nothing listening.
    scriptServlets(true);

    engineRequest()->RefreshAll();

    // There is one box, because the failure ends the refresh instead of being reported again by
    // each later listing.
    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].caption, "Zarnith Kestrow"); // the exception display
    EXPECT_EQ(gridRows(dialog.configurationPage->PageControl4->AdvStringGrid3)[1][1], "Payroll");
    EXPECT_EQ(treeOutline(dialog.connectorPage->tree), "h1{A,B}");
    // The host row n1 has no picture (-1), while N, answered "Running", has image 0.
    EXPECT_EQ(treeOutline(dialog.nodePage->tree, true), "n1:-1{N:0}");
    // The transformer listing failed, so this tree and every view after it keep their old
    // contents.
    EXPECT_EQ(treeOutline(dialog.transformerPage->tree), "old{T}");
    EXPECT_EQ(dialog.failedPage->lineCount(), 1);
    EXPECT_EQ(dialog.statusPage->Image2->property("alarmIndex").toInt(), 2);
    EXPECT_EQ(treeOutline(dialog.configurationPage->PageControl4->TreeList1), "OldProcess{}");
}

TEST_F(RefreshTest, NothingListeningChangesNoList)
{
    fillViewsBefore();
    // The very first request fails, so no view is reached.
    server->stop();

    engineRequest()->RefreshAll();

    EXPECT_EQ(prompts->boxes().size(), 1u);
    // A row count of 1 means the model grid holds only its header row.
    EXPECT_EQ(dialog.configurationPage->PageControl4->AdvStringGrid3->rowCount(), 1);
    EXPECT_EQ(treeOutline(dialog.transformerPage->tree), "old{T}");
    EXPECT_EQ(treeOutline(dialog.configurationPage->PageControl4->TreeList1), "OldProcess{}");
}

namespace
{

// Each case names a test row through rowName and gives a connector reply that ends before its end
// mark.
struct CutShortCase {
    const char *name;
    ScriptedReply connectors; // the connector listing's reply, ended before its end mark
};

class CutShortListing : public RefreshTest, public testing::WithParamInterface<CutShortCase>
{
};

} // namespace

// The engine going away while it answers is a broken connection, never an empty listing:
// the connector tree keeps its rows, the error is shown at once and the refresh stops there.
TEST_P(CutShortListing, KeepsTheTreeAndReportsTheBrokenConnection)
{
    // A full first listing puts rows in the tree, so that keeping them afterwards can be seen.
    server->script(Connectors);
    server->script(Running);
    server->script(Running);
    engineRequest()->ListConnectors();
    ASSERT_EQ(treeOutline(dialog.connectorPage->tree), "h1{A,B}");
    // The button runs the refresh, whose first two requests take the model reply and then the
    // cut-short connector reply.
    server->script(SocketMsg { { "sysModelName0", "Payroll" } });
    server->script(GetParam().connectors);

    QTest::mouseClick(dialog.Button1, Qt::LeftButton);

    EXPECT_EQ(treeOutline(dialog.connectorPage->tree), "h1{A,B}");
    EXPECT_EQ(prompts->texts(), std::vector<std::string> { "Read error (Connection reset by peer)" });
    // List Connectors is the last request sent, so the refresh stopped at the broken listing.
    EXPECT_EQ(requestNames(*server).back(), "List Connectors");
}

// In one case the server closes before any byte; in the other it sends 26 bytes of NUL-separated
// key/value pairs with no end mark. Both cases must give the same read error.
INSTANTIATE_TEST_SUITE_P(Refresh, CutShortListing,
    testing::Values(CutShortCase { "ClosedBeforeAnyByte", ScriptedReply::closeEarly() },
        CutShortCase { "ClosedAfterSomePairs",
            ScriptedReply::raw(std::string("Connector0\0Z\0HostName0\0h9\0", 26)) }),
    rowName);
