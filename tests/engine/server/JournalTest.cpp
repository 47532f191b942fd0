#include "engine/server/Journal.h"

#include "model/NumberedKeys.h"

#include <gtest/gtest.h>

namespace
{

// An exchange entry whose request holds size bytes of script; port numbers the entries.
JournalEntry registration(int port, std::size_t size)
{
    return JournalEntry { "message", port, {}, SocketMsg { { "sysData", std::string(size, 'x') } },
        {}, {} };
}

std::vector<std::string> ports(const Journal &journal)
{
    SocketMsg listing = journal.listing();
    std::vector<std::string> ports;
    for (std::size_t i = 0; listing.contains(numberedKey("Entry", i) + "Port"); ++i)
        ports.push_back(listing.value(numberedKey("Entry", i) + "Port"));
    return ports;
}

TEST(JournalTest, OldestEntriesGoWhenTheByteBudgetIsSpent)
{
    Journal journal(1000);
    for (int port = 1; port <= 3; ++port)
        journal.record(registration(port, 400));
    EXPECT_EQ(ports(journal), (std::vector<std::string> { "2", "3" }));
}

TEST(JournalTest, ClearGivesTheWholeBudgetBack)
{
    Journal journal(1000);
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

TEST(JournalTest, HoldsAtMostCapacityEntries)
{
    Journal journal;
    for (std::size_t port = 1; port <= Journal::Capacity + 1; ++port)
        journal.record(JournalEntry { "probe", static_cast<int>(port), {}, {}, {}, {} });
    EXPECT_EQ(journal.size(), Journal::Capacity);
    EXPECT_EQ(journal.listing().value("Entry0Port"), "2");
}

} // namespace
