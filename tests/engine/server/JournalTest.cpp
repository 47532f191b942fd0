#include "engine/server/Journal.h"

#include "model/NumberedKeys.h"
#include "tests/engine/server/HeapInUse.h"
#include "tests/engine/server/LargeAllocationsFail.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace
{

// An exchange entry whose request holds size bytes of script; port numbers the entries.
JournalEntry registration(int port, std::size_t size)
{
    return JournalEntry { "message", port, {},
        encodeMessage(SocketMsg { { "sysData", std::string(size, 'x') } }), {}, {} };
}

std::vector<std::string> ports(const Journal &journal)
{
    SocketMsg listing = journal.listing();
    std::vector<std::string> ports;
    for (std::size_t i = 0; listing.contains(numberedKey("Entry", i) + "Port"); ++i)
        ports.push_back(listing.value(numberedKey("Entry", i) + "Port"));
    return ports;
}

// Two entries of registration(_, 400) fit in this budget, three do not.
constexpr std::size_t TwoEntryBudget = 1300;

TEST(JournalTest, OldestEntriesGoWhenTheByteBudgetIsSpent)
{
    Journal journal(TwoEntryBudget);
    for (int port = 1; port <= 3; ++port)
        journal.record(registration(port, 400));
    EXPECT_EQ(ports(journal), (std::vector<std::string> { "2", "3" }));
}

TEST(JournalTest, ClearGivesTheWholeBudgetBack)
{
    Journal journal(TwoEntryBudget);
    journal.record(registration(1, 400));
    journal.record(registration(2, 400));
    journal.clear();
    journal.record(registration(3, 400));
    journal.record(registration(4, 400));
    EXPECT_EQ(ports(journal), (std::vector<std::string> { "3", "4" }));
}

TEST(JournalTest, EntryOverTheWholeBudgetIsKeptAlone)
{
    Journal journal(100);
    journal.record(registration(1, 10));
    journal.record(registration(2, 400));
    EXPECT_EQ(ports(journal), (std::vector<std::string> { "2" }));
}

// A request of many tiny keys is small on the wire but was once many times its size in
// memory, beyond what the budget saw.
TEST(JournalTest, RequestsOfTinyKeysStayWithinTheBudget)
{
    constexpr std::size_t Budget = 1024 * 1024;
    SocketMsg tinyKeys;
    for (int i = 0; i < 10000; ++i)
        tinyKeys.set(std::to_string(i), "");
    std::size_t before = heapInUse();
    Journal journal(Budget);
    for (int port = 1; port <= 30; ++port)
        journal.record(JournalEntry { "message", port, {}, encodeMessage(tinyKeys), {}, {} });
    std::size_t held = heapInUse() - before;
    EXPECT_LT(held, Budget + Budget / 8);
    EXPECT_GT(journal.size(), 4u);
    EXPECT_EQ(journal.listing().value("Entry0Key9999"), "9999");
}

// Large entries push the oldest out, so the journal's first entry moves on; the small ones
// after them then fill it to more entries than ever before. Whatever shape the entries are
// kept in, they read back as the newest ones, oldest first, none missing.
TEST(JournalTest, EntriesReadBackInOrderAfterDropsAndGrowth)
{
    Journal journal(20 * 600);
    int port = 0;
    for (; port < 30; ++port)
        journal.record(registration(port, 400));
    for (; port < 100; ++port)
        journal.record(registration(port, 0));
    std::vector<std::string> kept = ports(journal);
    ASSERT_GT(kept.size(), 30u);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], std::to_string(100 - kept.size() + i));
}

JournalEntry probe(int port)
{
    return JournalEntry { "probe", port, {}, {}, {}, {} };
}

TEST(JournalTest, HoldsAtMostCapacityEntries)
{
    Journal journal;
    for (std::size_t port = 1; port <= Journal::Capacity + 1; ++port)
        journal.record(probe(static_cast<int>(port)));
    EXPECT_EQ(journal.size(), Journal::Capacity);
    EXPECT_EQ(journal.listing().value("Entry0Port"), "2");
}

struct Drops {
    const char *name;
    std::size_t byteBudget;
    // Records entries numbered by their ports from 1; returns how many it meant to record.
    std::function<int(Journal &journal)> record;
    std::optional<std::size_t> dropped; // nothing where only some must be
};

void PrintTo(const Drops &row, std::ostream *out)
{
    *out << row.name;
}

class JournalDropTest : public testing::TestWithParam<Drops>
{
};

// Whatever makes the journal drop entries, none goes missing without a word: the listing
// holds the newest entries and counts the others, until the journal is cleared.
TEST_P(JournalDropTest, ListingCountsWhatItDroppedSinceTheLastClear)
{
    const Drops &row = GetParam();
    Journal journal(row.byteBudget);
    int recorded = row.record(journal);
    SocketMsg listing = journal.listing();
    std::size_t kept = std::stoul(listing.value("sysEntryCount"));
    std::size_t dropped = std::stoul(listing.value("sysDroppedCount"));
    EXPECT_EQ(kept + dropped, static_cast<std::size_t>(recorded));
    if (row.dropped)
        EXPECT_EQ(dropped, *row.dropped);
    else
        EXPECT_GT(dropped, 0u);
    std::vector<std::string> newest;
    for (std::size_t port = dropped + 1; port <= static_cast<std::size_t>(recorded); ++port)
        newest.push_back(std::to_string(port));
    EXPECT_EQ(ports(journal), newest);

    journal.clear();
    journal.record(probe(1));
    EXPECT_EQ(journal.listing().value("sysDroppedCount"), "0");
}

const Drops drops[] = {
    { "PushedOutByTheByteBudget", TwoEntryBudget,
        [](Journal &journal) {
            for (int port = 1; port <= 5; ++port)
                journal.record(registration(port, 400));
            return 5;
        },
        3 },
    { "PushedOutByTheCountOfEntries", Journal::DefaultByteBudget,
        [](Journal &journal) {
            int recorded = static_cast<int>(Journal::Capacity) + 7;
            for (int port = 1; port <= recorded; ++port)
                journal.record(probe(port));
            return recorded;
        },
        7 },
    // Memory ran out while the journal grew: it made room as a full one does.
    { "NoMemoryToGrow", Journal::DefaultByteBudget,
        [](Journal &journal) {
            LargeAllocationsFail largeOnes(64 * 1024);
            for (int port = 1; port <= 4000; ++port)
                journal.record(probe(port));
            return 4000;
        },
        std::nullopt },
};

INSTANTIATE_TEST_SUITE_P(Causes, JournalDropTest, testing::ValuesIn(drops), rowName);

TEST(JournalTest, EntryItsRecorderCouldNotMakeIsCounted)
{
    Journal journal;
    journal.record(probe(1));
    journal.countDropped();
    journal.record(probe(2));
    SocketMsg listing = journal.listing();
    EXPECT_EQ(listing.value("sysEntryCount"), "2");
    EXPECT_EQ(listing.value("sysDroppedCount"), "1");
}

// A listing of a full journal takes a while to build; the loops recording meanwhile must not
// wait for it. With the journal's lock held while it is built, the recorder's first entry
// would wait until the listing is done.
TEST(JournalTest, EntriesAreRecordedWhileAListingIsBuilt)
{
    Journal journal;
    SocketMsg request;
    for (int key = 0; key < 20; ++key)
        request.set("sysKey" + std::to_string(key), std::string(40, 'v'));
    for (std::size_t port = 1; port <= Journal::Capacity; ++port)
        journal.record(
            JournalEntry { "message", static_cast<int>(port), {}, encodeMessage(request), {}, {} });
    std::atomic<bool> listing { false };
    std::atomic<bool> listed { false };
    SocketMsg built;
    std::thread lister([&] {
        listing = true;
        built = journal.listing();
        listed = true;
    });
    while (!listing)
        std::this_thread::yield();
    int recordedMeanwhile = 0;
    for (; !listed; ++recordedMeanwhile)
        journal.record(probe(0));
    lister.join();
    EXPECT_EQ(built.value("sysEntryCount"), std::to_string(Journal::Capacity));
    EXPECT_GT(recordedMeanwhile, 10000);
}

} // namespace
