// The servlet trees, a click's information and configuration, Run, Halt and Stop Node.

#include "tests/monitor/views/ViewsFixture.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace
{

// The reply that reports a servlet running; its exact value gives the running image, 0.
const SocketMsg Running { { "sysRunStatus", "Running" } };

class ServletViewsTest : public ViewsFixture
{
protected:
    // Connectors A and C on h1, B on h2, listed with their run-status replies.
    void listConnectors(const std::vector<SocketMsg> &statuses = { Running, Running, Running })
    {
        // A@h1, B@h2 and C@h1 are listed in this order, but the status replies are taken in tree
        // order: A, C, then B.
        server->script(
            SocketMsg { { "Connector0", "A" }, { "HostName0", "h1" }, { "Connector1", "B" },
                { "HostName1", "h2" }, { "Connector2", "C" }, { "HostName2", "h1" } });
        for (const SocketMsg &status : statuses)
            server->script(status);
        engineRequest()->ListConnectors();
    }
    // Z@h2, A@h1 and M@h2 are listed here, and only the listing reply is scripted.
    void listTransformers()
    {
        server->script(
            SocketMsg { { "Transformer0", "Z" }, { "HostName0", "h2" }, { "Transformer1", "A" },
                { "HostName1", "h1" }, { "Transformer2", "M" }, { "HostName2", "h2" } });
        engineRequest()->ListTransformers();
    }
    void listNodeControllers()
    {
        server->script(SocketMsg { { "NodeController0", "N1" }, { "HostName0", "n1" },
            { "NodeController1", "N2" }, { "HostName1", "n1" } });
        engineRequest()->ListNodeControllers();
    }
    // A click on a servlet whose configuration reply reports it running.
    void clickRunningServlet(QTreeWidget *tree, const char *name)
    {
        // The empty reply answers Get Servlet Info. Running answers Get Config Values, whose
        // sysRunStatus sets the clicked node's picture.
        server->script(SocketMsg {});
        server->script(Running);
        clickNode(tree, findNode(tree, name));
    }
    std::size_t sentCount() const { return server->messages().size(); }
    // Gives the request names sent after index from, so a count taken with sentCount before an
    // action selects just that action's requests.
    std::vector<std::string> namesSince(std::size_t from) const
    {
        std::vector<std::string> names = requestNames(*server);
        return { names.begin() + static_cast<std::ptrdiff_t>(from), names.end() };
    }
    void openPopup(QTreeWidget *tree, QMenu *menu)
    {
        // Emitting the signal runs the console's popup handler, which sets the menu items' enabled
        // states. Hiding the menu afterwards leaves only those states to check.
        Q_EMIT tree->customContextMenuRequested(QPoint(5, 5));
        menu->hide();
    }
};

} // namespace

TEST_F(ServletViewsTest, ConnectorsAreSortedAndAskedForTheirStatusInTreeOrder)
{
    // The statuses map in tree order: A "Running" gives 0, C "running" gives 4, and B with no key
    // gives -1. The four messages are the listing plus one status per connector.
    listConnectors({ Running, SocketMsg { { "sysRunStatus", "running" } }, SocketMsg {} });

    EXPECT_EQ(treeOutline(dialog.connectorPage->tree, true), "h1:-1{A:0,C:4} h2:-1{B:-1}");
    std::vector<SocketMsg> sent = server->messages();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1].value("sysServletName") + "@" + sent[1].value("sysServletHostName"), "A@h1");
    EXPECT_EQ(sent[2].value("sysServletName") + "@" + sent[2].value("sysServletHostName"), "C@h1");
    EXPECT_EQ(sent[3].value("sysServletName") + "@" + sent[3].value("sysServletHostName"), "B@h2");
    ASSERT_GT(dialog.connectorPage->tree->topLevelItemCount(), 0);
    // A fresh fill shows host rows expanded.
    EXPECT_TRUE(dialog.connectorPage->tree->topLevelItem(0)->isExpanded());
}

TEST_F(ServletViewsTest, TransformersKeepFirstAppearanceAndReplyOrder)
{
    listTransformers();
    EXPECT_EQ(treeOutline(dialog.transformerPage->tree), "h2{Z,M} h1{A}");
}

// Collapsing one connector host makes the refill collapse every connector host. The transformer
// tree keeps its own flag and stays expanded.
TEST_F(ServletViewsTest, EachTreeFollowsItsOwnCollapseFlag)
{
    listConnectors();
    listTransformers();
    ASSERT_GT(dialog.connectorPage->tree->topLevelItemCount(), 0);
    dialog.connectorPage->tree->topLevelItem(0)->setExpanded(false);

    listConnectors();
    listTransformers();

    ASSERT_EQ(dialog.connectorPage->tree->topLevelItemCount(), 2);
    ASSERT_GT(dialog.transformerPage->tree->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.connectorPage->tree->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(dialog.connectorPage->tree->topLevelItem(1)->isExpanded());
    EXPECT_TRUE(dialog.transformerPage->tree->topLevelItem(0)->isExpanded());
}

// The refilled tree is laid out after its status pictures are set: each row, shown expanded,
// has the height its picture gives, as when the tree is laid out again, and no less than
// a picture's height where there is one.
TEST_F(ServletViewsTest, RefilledRowsFitTheirPictures)
{
    listConnectors({ Running, SocketMsg {}, Running }); // h1{A:0,C:-1} h2{B:0}
    QTreeWidget *tree = dialog.connectorPage->tree;
    // Collects the height of each row in iterator order; expanded rows are included, so every
    // servlet row counts.
    auto rowHeights = [tree] {
        std::vector<int> heights;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            heights.push_back(tree->visualItemRect(*it).height());
        return heights;
    };

    std::vector<int> refilled = rowHeights();
    // Laying the tree out again must not change any height; if the refill were laid out before its
    // pictures were set, this comparison would differ.
    tree->doItemsLayout();

    EXPECT_EQ(refilled, rowHeights());
    EXPECT_EQ(std::count(refilled.begin(), refilled.end(), 0), 0) << "a row is not shown";
    // The small icon size stands for a status picture's height; only A and B, which answered
    // Running, have a picture.
    int picture = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    for (const char *running : { "A", "B" }) {
        QTreeWidgetItem *node = findNode(tree, running);
        ASSERT_NE(node, nullptr) << running;
        EXPECT_GE(tree->visualItemRect(node).height(), picture) << running;
    }
}

TEST_F(ServletViewsTest, HostClickHidesTheGridsAndSendsNothing)
{
    listConnectors();
    dialog.connectorPage->statusGrid->show();
    std::size_t before = sentCount();

    // A host row is not a servlet, so the click hides both grids and sends no request.
    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "h1"));

    EXPECT_EQ(sentCount(), before);
    EXPECT_TRUE(dialog.connectorPage->statusGrid->isHidden());
    EXPECT_TRUE(dialog.connectorPage->configGrid->isHidden());
}

TEST_F(ServletViewsTest, ServletClickFetchesInfoThenConfigOnlyForANewNode)
{
    listConnectors();
    std::size_t before = sentCount();

    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "A"));
    // The second click on the same node is not a new selection, so only the first click's two
    // requests are sent.
    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "A"));
    EXPECT_EQ(
        namesSince(before), (std::vector<std::string> { "Get Servlet Info", "Get Config Values" }));
    SocketMsg info = server->messages()[before];
    EXPECT_EQ(
        info.value("sysQueryServletName") + "@" + info.value("sysQueryServletHostName"), "A@h1");

    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "C"));
    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "A"));
    // C and then A again are each new selections: three pairs of two requests make six.
    EXPECT_EQ(namesSince(before).size(), 6u);
}

TEST_F(ServletViewsTest, ClickShowsSortedStatusAndConfigurationRows)
{
    listConnectors();
    // This info reply answers Get Servlet Info. Its "Model Name" becomes the "Used in Transaction"
    // row.
    server->script(SocketMsg { { "Port Number", "4100" }, { "Max Limit", "10" },
        { "Min Limit", "1" }, { "Used", "3" }, { "Total", "10" }, { "Available", "7" },
        { "Model Name", "Payroll" } });
    // This configuration reply holds the parameters, the "Requests Received" row for the status
    // grid, and the run status that sets C's picture.
    server->script(SocketMsg { { "sysConfigParamName0", "timeout" },
        { "sysConfigParamValue0", "30" }, { "sysConfigParamName1", "host" },
        { "Requests Received", "7" }, { "sysRunStatus", "Halted" } });

    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "C"));

    EXPECT_EQ(gridRows(dialog.connectorPage->statusGrid),
        (GridRows { { "Parameter", "Value" }, { "<b>Available</b>", "7" },
            { "<b>Max Limit</b>", "10" }, { "<b>Min Limit</b>", "1" },
            { "<b>Port Number</b>", "4100" }, { "<b>Requests Received</b>", "7" },
            { "<b>Total</b>", "10" }, { "<b>Used in Transaction</b>", "Payroll" },
            { "<b>Used</b>", "3" } }));
    EXPECT_EQ(gridRows(dialog.connectorPage->configGrid),
        (GridRows { { "Parameter", "Value" }, { "<b>host</b>", "" }, { "<b>timeout</b>", "30" } }));
    EXPECT_FALSE(dialog.connectorPage->configGrid->isHidden());
    EXPECT_FALSE(dialog.connectorPage->statusGrid->isHidden());
    QTreeWidgetItem *clicked = findNode(dialog.connectorPage->tree, "C");
    ASSERT_NE(clicked, nullptr);
    // The "Halted" status gives image 4, the same image as any value other than "Running".
    EXPECT_EQ(nodeImage(clicked), 4);
}

TEST_F(ServletViewsTest, NoParametersHideTheConfigurablesGrid)
{
    listConnectors();
    // Get Servlet Info has no fields, and Get Config Values has no parameters.
    server->script(SocketMsg {});
    server->script(SocketMsg { { "Requests Received", "2" } });

    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "A"));

    EXPECT_TRUE(dialog.connectorPage->configGrid->isHidden());
    // The eight rows are the header, the six labels that are always shown, and Requests Received;
    // there is no model, so there is no "Used in Transaction" row.
    EXPECT_EQ(gridRows(dialog.connectorPage->statusGrid).size(), 8u);
}

// MenuItem1 runs a servlet and MenuItem2 halts one; which one is enabled follows the picture of
// the node that was clicked.
TEST_F(ServletViewsTest, PopupEnablesRunOrHaltFromTheNodesPicture)
{
    listConnectors();
    clickRunningServlet(dialog.connectorPage->tree, "A");
    openPopup(dialog.connectorPage->tree, dialog.PopupMenu4);
    EXPECT_FALSE(dialog.MenuItem1->isEnabled());
    EXPECT_TRUE(dialog.MenuItem2->isEnabled());

    // No status: no picture.
    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "C"));
    openPopup(dialog.connectorPage->tree, dialog.PopupMenu4);
    EXPECT_TRUE(dialog.MenuItem1->isEnabled());
    EXPECT_FALSE(dialog.MenuItem2->isEnabled());
}

TEST_F(ServletViewsTest, HaltSendsTheRunStateThenAsksTheStatus)
{
    listConnectors();
    clickRunningServlet(dialog.connectorPage->tree, "A");
    openPopup(dialog.connectorPage->tree, dialog.PopupMenu4);
    std::size_t before = sentCount();
    // The empty reply answers Set Run State, and the second reply answers the status request that
    // follows it.
    server->script(SocketMsg {});
    server->script(SocketMsg { { "sysRunStatus", "Halted" } });

    dialog.MenuItem2->trigger();

    ASSERT_EQ(namesSince(before),
        (std::vector<std::string> { "Set Run State", "Get Servlet Run Status" }));
    SocketMsg sent = server->messages()[before];
    EXPECT_EQ(sent.value("sysState") + " " + sent.value("sysServletName") + "@"
            + sent.value("sysServletHostName"),
        "Halt A@h1");
    QTreeWidgetItem *halted = findNode(dialog.connectorPage->tree, "A");
    ASSERT_NE(halted, nullptr);
    // The status reply, not the request sent, decides the new picture: "Halted" gives 4.
    EXPECT_EQ(nodeImage(halted), 4);
}

TEST_F(ServletViewsTest, RunActsOnTheTreeTheMenuWasOpenedOn)
{
    listTransformers();
    listConnectors();
    // The last click is on the connector tree, but the popup is opened on the transformer tree, so
    // Run must act on M.
    clickNode(dialog.transformerPage->tree, findNode(dialog.transformerPage->tree, "M"));
    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "B"));
    openPopup(dialog.transformerPage->tree, dialog.PopupMenu4);
    std::size_t before = sentCount();

    dialog.MenuItem1->trigger();

    // The two requests are Set Run State and the status request that follows it.
    ASSERT_EQ(namesSince(before).size(), 2u);
    EXPECT_EQ(server->messages()[before].value("sysServletName"), "M");
}

TEST_F(ServletViewsTest, RefillForgetsTheRememberedNodes)
{
    listConnectors();
    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "A"));
    // The refill deletes the old items, so both the page's and the dialog's remembered nodes are
    // cleared.
    listConnectors();
    EXPECT_EQ(dialog.connectorPage->rememberedNode, nullptr);
    EXPECT_EQ(dialog.currentServletNode, nullptr);
    openPopup(dialog.connectorPage->tree, dialog.PopupMenu4);
    std::size_t before = sentCount();

    // With no remembered node, Run has nothing to act on and sends nothing.
    dialog.MenuItem1->trigger();
    EXPECT_EQ(sentCount(), before);

    clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "A"));
    EXPECT_EQ(namesSince(before).size(), 2u) << "a node of the refilled tree is a new selection";
}

TEST_F(ServletViewsTest, StopNodeShowsTheNodeBeforeAsCaptionAndSendsNothing)
{
    // Before any listing there is no node to stop, so Node1 is disabled.
    openPopup(dialog.nodePage->tree, dialog.PopupMenu5);
    EXPECT_FALSE(dialog.Node1->isEnabled());
    listNodeControllers();
    std::size_t before = sentCount();

    clickNode(dialog.nodePage->tree, findNode(dialog.nodePage->tree, "N2"));
    server->script(SocketMsg {});
    openPopup(dialog.nodePage->tree, dialog.PopupMenu5);
    EXPECT_TRUE(dialog.Node1->isEnabled());
    std::size_t afterClick = sentCount();
    dialog.Node1->trigger();
    clickNode(dialog.nodePage->tree, findNode(dialog.nodePage->tree, "N1"));
    std::size_t afterSecondClick = sentCount();
    dialog.Node1->trigger();

    // Only the click on N2 sent requests (info and configuration); Stop Node itself sends none.
    EXPECT_EQ(afterClick - before, 2u);
    EXPECT_EQ(sentCount(), afterSecondClick);
    ASSERT_EQ(prompts->boxes().size(), 2u);
    // With N2 clicked, the box caption is N1, the node before N2. With N1 clicked, the caption is
    // its host row n1.
    EXPECT_EQ(prompts->boxes()[0],
        (PromptRecord {
            "N1", "Disabled on this system", PromptButtons::Ok, PromptIcon::Information }));
    EXPECT_EQ(prompts->boxes()[1].caption, "n1");
}

namespace
{

// A connector C1 on hA shown with its parameters host (empty) and timeout (30).
class ParameterEditTest : public ServletViewsTest
{
protected:
    // One connector C1 is listed and clicked, so the configuration grid shows timeout and host.
    // The request count is taken afterwards, so each test sees only its own requests.
    ParameterEditTest()
    {
        server->script(SocketMsg { { "Connector0", "C1" }, { "HostName0", "hA" } });
        server->script(Running);
        engineRequest()->ListConnectors();
        server->script(SocketMsg {});
        server->script(SocketMsg { { "sysConfigParamName0", "timeout" },
            { "sysConfigParamValue0", "30" }, { "sysConfigParamName1", "host" },
            { "Requests Received", "7" }, { "sysRunStatus", "Running" } });
        clickNode(dialog.connectorPage->tree, findNode(dialog.connectorPage->tree, "C1"));
        before = sentCount();
    }

    // Edits the value in grid row 2 (timeout) as the operator does; true when it was taken.
    bool editTimeout(const char *text)
    {
        HtmlGrid *grid = dialog.connectorPage->configGrid;
        QModelIndex value = grid->model()->index(1, 1);
        grid->setCurrentIndex(value);
        // setData returns false when the edit is refused locally, by the engine or by a socket
        // failure.
        return grid->model()->setData(value, QString::fromLatin1(text));
    }

    std::size_t before = 0;
};

} // namespace

TEST_F(ParameterEditTest, EditSendsOneSetParamForTheServletTheGridShows)
{
    EXPECT_TRUE(editTimeout("60"));

    ASSERT_EQ(namesSince(before), std::vector<std::string> { "Set Param" });
    SocketMsg sent = server->messages()[before];
    EXPECT_EQ(sent,
        (SocketMsg { { "sysRequest", "Set Param" }, { "sysServletName", "C1" },
            { "sysServletHostName", "hA" }, { "sysParamName", "timeout" },
            { "sysParamValue", "60" }, { "sysClientId", "Kestrow" }, { "sysReply", "True" },
            { "sysDebug", "True" } }));
    // cell takes the column first, so this is the value column of grid row 2, the timeout row.
    EXPECT_EQ(dialog.connectorPage->configGrid->cell(1, 2), "60");
}

TEST_F(ParameterEditTest, RefusedValueIsNotKept)
{
    // A result status of -1 refuses the Set Param request.
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "bad value" } });

    EXPECT_FALSE(editTimeout("x"));

    EXPECT_EQ(
        prompts->texts(), std::vector<std::string> { "EngineRequest::Request() - bad value" });
    EXPECT_EQ(dialog.connectorPage->configGrid->cell(1, 2), "30");
}

TEST_F(ParameterEditTest, SocketFailureIsShownAndTheCellGoesBack)
{
    // With nothing listening, Set Param fails at the socket.
    server->stop();

    EXPECT_FALSE(editTimeout("60"));

    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].caption, "Zarnith Kestrow");
    EXPECT_EQ(dialog.connectorPage->configGrid->cell(1, 2), "30");
}

TEST_F(ParameterEditTest, EditAfterTheSelectionMovedGoesToTheGridsServlet)
{
    QTreeWidgetItem *host = findNode(dialog.connectorPage->tree, "hA");
    ASSERT_NE(host, nullptr);
    // C2 exists only in the tree, so the click must not fetch anything for it.
    auto *other = new QTreeWidgetItem(host, { QStringLiteral("C2") });
    // A click that fetches nothing (here: no request layer) moves the selection only.
    setEngineRequest(nullptr);
    clickNode(dialog.connectorPage->tree, other);
    // The request layer is back, but the grid still shows C1's parameters, and the edit must go to
    // C1 rather than to the selection.
    makeRequestLayer();

    EXPECT_TRUE(editTimeout("60"));

    ASSERT_EQ(namesSince(before), std::vector<std::string> { "Set Param" });
    EXPECT_EQ(server->messages()[before].value("sysServletName"), "C1");
}

TEST_F(ParameterEditTest, EditWithNoSelectedNodeIsRefused)
{
    // With no selected node the edit is refused before any request is sent.
    dialog.connectorPage->tree->clearSelection();

    EXPECT_FALSE(editTimeout("60"));

    EXPECT_EQ(sentCount(), before);
    EXPECT_EQ(dialog.connectorPage->configGrid->cell(1, 2), "30");
}

TEST_F(ParameterEditTest, LabelsAndReadOnlyGridsOpenNoEditor)
{
    // After the label column is selected, the label cell is not editable; after the value column
    // is selected, the value cell is. The four other grids stay read-only even once they have
    // rows.
    dialog.AdvStringGrid2SelectCell(0, 1);
    EXPECT_FALSE(dialog.connectorPage->configGrid->model()->flags(
                     dialog.connectorPage->configGrid->model()->index(0, 0))
        & Qt::ItemIsEditable);
    dialog.AdvStringGrid2SelectCell(1, 1);
    EXPECT_TRUE(dialog.connectorPage->configGrid->model()->flags(
                    dialog.connectorPage->configGrid->model()->index(0, 1))
        & Qt::ItemIsEditable);
    for (HtmlGrid *grid : { dialog.nodePage->configGrid, dialog.nodePage->statusGrid,
             dialog.connectorPage->statusGrid, dialog.transformerPage->statusGrid }) {
        grid->setRowCount(2);
        EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable)
            << toStdString(grid->objectName());
    }
}

TEST_F(ServletViewsTest, RefusedListingEmptiesTheTreeAndAsksNoStatus)
{
    listConnectors();
    std::size_t before = sentCount();
    // The refused listing empties the tree, so there is no servlet to ask a status for.
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "busy" } });

    engineRequest()->ListConnectors();

    EXPECT_EQ(prompts->texts(), std::vector<std::string> { "EngineRequest::Request() - busy" });
    EXPECT_EQ(dialog.connectorPage->tree->topLevelItemCount(), 0);
    EXPECT_EQ(namesSince(before), std::vector<std::string> { "List Connectors" });
}

TEST_F(ServletViewsTest, NamesWithMarkupCharactersGoOutUnchanged)
{
    // The names carry markup characters and a byte above ASCII; both the tree and the status
    // request must keep them byte for byte.
    server->script(SocketMsg { { "Connector0", "a<b>&c" }, { "HostName0", "h\xe9" } });
    engineRequest()->ListConnectors();

    EXPECT_EQ(treeOutline(dialog.connectorPage->tree), "h\xe9{a<b>&c}");
    SocketMsg status = server->messages().back();
    EXPECT_EQ(
        status.value("sysServletName") + "@" + status.value("sysServletHostName"), "a<b>&c@h\xe9");
}

TEST_F(ParameterEditTest, EditorLosingTheFocusDuringTheBoxSendsNoSecondRequest)
{
    HtmlGrid *grid = dialog.connectorPage->configGrid;
    QModelIndex value = grid->model()->index(1, 1);
    grid->setFocus();
    grid->setCurrentIndex(value);
    grid->edit(value);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->setText(QStringLiteral("60"));
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "bad value" } });
    // While the engine's box is up the editor commits again, as it does when a real box
    // takes its focus.
    int commits = 0;
    // The callback runs when the refusal box is shown and commits the editor a second time, as
    // losing focus to a box does.
    prompts->onBox([&](const PromptRecord &) {
        Q_EMIT grid->itemDelegate()->commitData(editor);
        ++commits;
    });

    Q_EMIT grid->itemDelegate()->commitData(editor); // what Enter in the editor does

    // Only one Set Param goes out, so the commit made while the box is up is ignored. commits
    // shows that the box appeared exactly once, and the cell returns to 30.
    EXPECT_EQ(namesSince(before), std::vector<std::string> { "Set Param" });
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(grid->cell(1, 2), "30");
}
