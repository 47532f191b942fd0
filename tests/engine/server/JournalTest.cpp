#include "engine/server/Journal.h"

#include "model/NumberedKeys.h"
#include "tests/engine/server/HeapInUse.h"

#include <gtest/gtest.h>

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

TEST(JournalTest, HoldsAtMostCapacityEntries)
{
    Journal journal;
    for (std::size_t port = 1; port <= Journal::Capacity + 1; ++port)
        journal.record(JournalEntry { "probe", static_cast<int>(port), {}, {}, {}, {} });
    EXPECT_EQ(journal.size(), Journal::Capacity);
    EXPECT_EQ(journal.listing().value("Entry0Port"), "2");
}

} // namespace
