/*
 * Checks the functions that turn an engine reply, a SocketMsg of key/value pairs, into rows for
 * the views, without any server or widget. Indexed entries are read from index 0 up to the first
 * missing index, and a missing companion field reads as empty. Servlets are grouped by host,
 * either in reply order or sorted at both levels by code units. A run status maps to a node image,
 * and status and configuration parameters become sorted rows with bold labels. Each test builds
 * its reply by hand and compares whole results.
 */
#include "monitor/views/ReplyRows.h"

#include "model/SocketMsg.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

namespace
{

TEST(ReplyRows, ModelsStopAtTheFirstGapAndReadMissingFieldsAsEmpty)
{
    // Index 2 is missing, so Ghost at index 3 is never read; Audit has no file or run count, so
    // those two columns are empty.
    SocketMsg reply { { "sysModelName0", "Payroll" }, { "sysModelFile0", "payroll.tsc" },
        { "sysModelState0", "Active" }, { "sysModelTimesRun0", "12" }, { "sysModelName1", "Audit" },
        { "sysModelState1", "active" }, { "sysModelName3", "Ghost" } };

    std::vector<ModelRow> rows = readModels(reply);

    EXPECT_EQ(rows,
        (std::vector<ModelRow> {
            { "Payroll", "payroll.tsc", "Active", "12" }, { "Audit", "", "active", "" } }));
    EXPECT_TRUE(rows[0].active());
    EXPECT_FALSE(rows[1].active()) << "only \"Active\" exactly is active";
}

TEST(ReplyRows, BizProcModelsEndAtTheirOwnGapAndTheNextProcessIsStillRead)
{
    // The models of process 0 stop at the missing ModelName1, so Lost is dropped, yet process 1 is
    // still read. Its duplicate name Orders is kept as a separate row.
    SocketMsg reply { { "BizProcName0", "Orders" }, { "BizProcName0ModelName0", "Validate" },
        { "BizProcName0ModelName2", "Lost" }, { "BizProcName1", "Orders" },
        { "BizProcName1ModelName0", "Ship" }, { "BizProcName3", "Ghost" } };

    EXPECT_EQ(readBizProcs(reply),
        (std::vector<BizProcRow> { { "Orders", { "Validate" } }, { "Orders", { "Ship" } } }));
}

TEST(ReplyRows, FailedTransactionWithOnlyItsIdHasEmptyColumns)
{
    // T18 has only its id, so its six other columns are empty; index 2 is missing, so T20 is not
    // read.
    SocketMsg reply { { "FailedTrans0", "T17" }, { "TransTimeStamp0", "2026-01-02 10:00" },
        { "TransModel0", "Payroll" }, { "ClientId0", "Kestrow" }, { "ResultString0", "timeout" },
        { "ConnectorName0", "OrdersDB" }, { "TransPhase0", "3" }, { "FailedTrans1", "T18" },
        { "FailedTrans3", "T20" } };

    EXPECT_EQ(readFailedTrans(reply),
        (std::vector<FailedTransRow> {
            { "T17", "2026-01-02 10:00", "Payroll", "Kestrow", "timeout", "OrdersDB", "3" },
            { "T18", "", "", "", "", "", "" } }));
}

// One row of the grouping table: servlet entries in reply order, whether to sort, and the expected
// host groups.
struct GroupingCase {
    const char *name;
    std::vector<ServletEntry> entries;
    bool sorted;
    std::vector<HostGroup> groups;
};

class ServletGrouping : public testing::TestWithParam<GroupingCase>
{
};

TEST_P(ServletGrouping, GroupsServletsUnderTheirHosts)
{
    EXPECT_EQ(groupByHost(GetParam().entries, GetParam().sorted), GetParam().groups);
}

// Unsorted grouping keeps hosts in first-appearance order and servlets in reply order. Sorting
// orders both levels. Hosts compare exactly, so h1 and H1 stay apart, and a servlet whose name
// equals a host's name is never merged into that host.
INSTANTIATE_TEST_SUITE_P(Rows, ServletGrouping,
    testing::Values(
        GroupingCase { "SortedAtBothLevels", { { "A", "h1" }, { "B", "h2" }, { "C", "h1" } }, true,
            { { "h1", { "A", "C" } }, { "h2", { "B" } } } },
        GroupingCase { "FirstAppearanceAndReplyOrder",
            { { "Z", "h2" }, { "A", "h1" }, { "M", "h2" } }, false,
            { { "h2", { "Z", "M" } }, { "h1", { "A" } } } },
        GroupingCase { "SortedReordersHostsAndServlets",
            { { "Z", "h2" }, { "A", "h1" }, { "M", "h2" } }, true,
            { { "h1", { "A" } }, { "h2", { "M", "Z" } } } },
        GroupingCase { "HostsMatchByteForByte", { { "A", "h1" }, { "B", "H1" } }, false,
            { { "h1", { "A" } }, { "H1", { "B" } } } },
        GroupingCase { "SortIsByCodeUnitsSoCapitalsComeFirst",
            { { "b", "h" }, { "B", "h" }, { "\xe9", "h" } }, true,
            { { "h", { "B", "b", "\xe9" } } } },
        GroupingCase { "ServletNamedLikeAHostIsNotThatHost", { { "h1", "h2" }, { "A", "h1" } },
            false, { { "h2", { "h1" } }, { "h1", { "A" } } } }),
    rowName);

TEST(ReplyRows, ServletEntriesEndAtAGapAndAMissingHostIsEmpty)
{
    // Transformer1 is missing, so Y is not read even though HostName2 exists. Connector1 has
    // another prefix and is ignored, and X has no HostName0, so its host is empty.
    SocketMsg reply { { "Transformer0", "X" }, { "Transformer2", "Y" }, { "HostName2", "h" },
        { "Connector1", "C" } };
    EXPECT_EQ(readServlets(reply, "Transformer"), (std::vector<ServletEntry> { { "X", "" } }));
}

struct RunStatusCase {
    const char *name;
    SocketMsg reply;
    RunStatusImage image;
};

class RunStatus : public testing::TestWithParam<RunStatusCase>
{
};

TEST_P(RunStatus, ChoosesTheNodeImage)
{
    EXPECT_EQ(readRunStatus(GetParam().reply), GetParam().image);
}

// Only the exact value "Running" is running. An empty or differently cased value is stopped, and a
// reply without the key gives no image at all.
INSTANTIATE_TEST_SUITE_P(Replies, RunStatus,
    testing::Values(RunStatusCase { "RunningExactly", { { "sysRunStatus", "Running" } },
                        RunStatusImage::Running },
        RunStatusCase {
            "OtherCaseIsStopped", { { "sysRunStatus", "running" } }, RunStatusImage::Stopped },
        RunStatusCase {
            "EmptyValueIsStopped", { { "sysRunStatus", "" } }, RunStatusImage::Stopped },
        RunStatusCase { "MissingKeyIsNoImage", {}, RunStatusImage::None }),
    rowName);

TEST(ReplyRows, StatusRowsSortByCodeUnitsWithRequestsReceivedInItsPlace)
{
    // "Model Name" becomes the "Used in Transaction" row, and "Requests Received" comes from the
    // configuration reply, merged in at its sorted place. Within the labels, a space sorts before
    // '<', so "<b>Used in Transaction</b>" comes before "<b>Used</b>".
    SocketMsg info { { "Port Number", "4100" }, { "Max Limit", "10" }, { "Min Limit", "1" },
        { "Used", "3" }, { "Total", "10" }, { "Available", "7" }, { "Model Name", "Payroll" } };
    SocketMsg config { { "Requests Received", "7" } };

    std::vector<DetailRow> rows = withRow(readServletInfoRows(info), requestsReceivedRow(config));

    EXPECT_EQ(rows,
        (std::vector<DetailRow> { { "<b>Available</b>", "7" }, { "<b>Max Limit</b>", "10" },
            { "<b>Min Limit</b>", "1" }, { "<b>Port Number</b>", "4100" },
            { "<b>Requests Received</b>", "7" }, { "<b>Total</b>", "10" },
            { "<b>Used in Transaction</b>", "Payroll" }, { "<b>Used</b>", "3" } }));
}

TEST(ReplyRows, StatusRowsLeaveOutUsedInTransactionWithoutAModel)
{
    // An empty model name drops only that row; the six other labels still appear, even though the
    // reply has none of their keys.
    std::vector<DetailRow> rows = readServletInfoRows(SocketMsg { { "Model Name", "" } });
    EXPECT_EQ(rows.size(), 6u);
    for (const DetailRow &row : rows)
        EXPECT_NE(row.first, "<b>Used in Transaction</b>");
}

TEST(ReplyRows, ConfigRowsAreBoldLabelsSortedWithMissingValuesEmpty)
{
    // Index 2 is missing, so "lost" is not read; host has no value and shows empty, and sorting
    // puts host before timeout.
    SocketMsg reply { { "sysConfigParamName0", "timeout" }, { "sysConfigParamValue0", "30" },
        { "sysConfigParamName1", "host" }, { "sysConfigParamName3", "lost" } };
    EXPECT_EQ(readConfigRows(reply),
        (std::vector<DetailRow> { { "<b>host</b>", "" }, { "<b>timeout</b>", "30" } }));
}

TEST(ReplyRows, LabelNameRoundTripsAndShortLabelsGiveNoName)
{
    // boldLabel wraps the name and nameOfLabel gives it back unchanged, even with markup
    // characters in it. A bare "<b>" is too short to hold a name and gives an empty one.
    EXPECT_EQ(nameOfLabel(boldLabel("a<b>&c")), "a<b>&c");
    EXPECT_EQ(nameOfLabel(boldLabel("")), "");
    EXPECT_EQ(nameOfLabel("<b>"), "");
}

} // namespace
