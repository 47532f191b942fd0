/*
 * Checks the numbered-key helpers on SocketMsg, where a list is a stem followed by a decimal index
 * and is read from index 0 upward until the first missing index. A table of messages drives one
 * parameterised test that compares readNumbered with numberedCount. Separate tests cover building
 * keys, reading rows of several stems led by one stem, and writing rows into a message that
 * already holds other keys.
 */
#include "model/NumberedKeys.h"

#include "model/SocketMsg.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

// One row of the list table: the message to read and the values expected under the stem "Item", in
// index order, with name labelling the instance.
struct ListCase {
    const char *name;
    SocketMsg message;
    std::vector<std::string> values; // of "Item0", "Item1", ...
};

class NumberedListReading : public testing::TestWithParam<ListCase>
{
};

TEST_P(NumberedListReading, RunsFromZeroToTheFirstGap)
{
    const ListCase &c = GetParam();
    EXPECT_EQ(readNumbered(c.message, "Item"), c.values);
    // The count must agree with the list read, so a gap or a missing Item0 stops the count too.
    EXPECT_EQ(numberedCount(c.message, "Item"), c.values.size());
}

const ListCase listCases[] = {
    { "EmptyMessageHoldsNoItems", {}, {} },
    { "ListWithoutIndexZeroIsEmpty", { { "Item1", "b" }, { "Item2", "c" } }, {} },
    { "EntriesPastAGapAreNotPartOfTheList",
        { { "Item0", "a" }, { "Item1", "b" }, { "Item3", "d" } }, { "a", "b" } },
    { "EmptyValueStillCountsAsPresent", { { "Item0", "" }, { "Item1", "b" } }, { "", "b" } },
    { "OtherStemsAndTheBareStemAreIgnored",
        { { "Item", "bare" }, { "Item0", "a" }, { "Items0", "x" }, { "ItemName0", "y" } },
        { "a" } },
    { "IndexTenFollowsNineThoughItSortsBeforeTwo",
        [] {
            SocketMsg message;
            // Built in code because it needs eleven keys: i from 0 to 10 gives Item0 to Item10
            // with values 'a' to 'k'. The list must reach Item10 even though "Item10" sorts before
            // "Item2" as text.
            for (int i = 0; i <= 10; ++i)
                message.set("Item" + std::to_string(i), std::string(1, static_cast<char>('a' + i)));
            return message;
        }(),
        { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k" } },
};

// rowName is passed as gtest's parameter-name generator.
INSTANTIATE_TEST_SUITE_P(Messages, NumberedListReading, testing::ValuesIn(listCases), rowName);

TEST(NumberedKeys, KeyIsTheStemFollowedByTheDecimalIndex)
{
    EXPECT_EQ(numberedKey("sysModelName", 0), "sysModelName0");
    EXPECT_EQ(numberedKey("sysModelName", 12), "sysModelName12");
    // Keys nest: numberedKey("BizProcName", 1) gives "BizProcName1", and appending "ModelName"
    // makes the stem for index 3.
    EXPECT_EQ(
        numberedKey(numberedKey("BizProcName", 1) + "ModelName", 3), "BizProcName1ModelName3");
}

struct Listing {
    std::string name;
    std::string state;
    bool operator==(const Listing &) const = default;
};

// Rows are led by one stem: a row whose other stems are missing reads them as empty, and the
// list ends where the leader has a gap even when other stems go on.
TEST(NumberedKeys, RowsAreReadWhileTheLeaderIsPresent)
{
    // Index 1 has a name but no state, and index 2 has a state but no name, so the leader
    // sysModelName ends the rows after index 1. sysResultStatus has no index and is ignored.
    SocketMsg reply { { "sysModelName0", "Orders" }, { "sysModelState0", "Active" },
        { "sysModelName1", "Ledger" }, { "sysModelState2", "Suspended" },
        { "sysResultStatus", "0" } };
    auto rows = readNumberedRows(reply, "sysModelName", [](const NumberedRow &row) {
        return Listing { row.value("sysModelName"), row.value("sysModelState") };
    });
    EXPECT_EQ(rows, (std::vector<Listing> { { "Orders", "Active" }, { "Ledger", "" } }));
    // contains reports the key as absent, while row.value gave an empty string for the same
    // missing key.
    EXPECT_FALSE(NumberedRow(reply, 1).contains("sysModelState"));
    EXPECT_EQ(reply.size(), 5u) << "reading a missing key inserted it";
}

TEST(NumberedKeys, WrittenRowsReadBackAndLeaveOtherKeys)
{
    // Each item becomes one index in vector order, Orders at 0 and Ledger at 1, each with both
    // stems, and the existing sysResultStatus is kept.
    const std::vector<Listing> listed = { { "Orders", "Active" }, { "Ledger", "Suspended" } };
    SocketMsg message { { "sysResultStatus", "0" } };
    writeNumberedRows(message, listed, [](NumberedRowWriter &row, const Listing &item) {
        row.set("sysModelName", item.name).set("sysModelState", item.state);
    });
    EXPECT_EQ(message,
        (SocketMsg { { "sysResultStatus", "0" }, { "sysModelName0", "Orders" },
            { "sysModelState0", "Active" }, { "sysModelName1", "Ledger" },
            { "sysModelState1", "Suspended" } }));

    // writeNumbered with one value rewrites index 0 only. sysModelName1 is left in place, so
    // reading back still gives two entries.
    writeNumbered(message, "sysModelName", { "Only" });
    EXPECT_EQ(
        readNumbered(message, "sysModelName"), (std::vector<std::string> { "Only", "Ledger" }));
}

} // namespace
