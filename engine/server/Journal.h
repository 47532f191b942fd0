#pragma once

// What the public ports saw, in arrival order, for tests to read back through the control
// port: each exchange with its full request, each probe, and each connection closed for a
// limit or for bad input. Thread-safe. Holds at most Capacity entries and at most its byte
// budget (a registration can carry megabytes of script); the oldest go first, and the newest
// entry is always kept. Requests are kept in their wire form, and an entry counts against
// the budget with what it really occupies, so a request of many tiny keys costs what its
// bytes do. No entry goes unaccounted for: one dropped (pushed out, or not kept because
// memory ran out) is counted, and the listing says how many since the last clear.

#include "model/SocketMsg.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct JournalEntry {
    // message, probe, incomplete, malformed, oversized, idle, overdue, evicted, over-limit,
    // failed
    std::string kind;
    int port = 0; // the local port the connection came in on
    std::chrono::system_clock::time_point time; // by the engine's clock
    std::string request; // the request's wire form (encodeMessage); empty for none
    std::string fault; // the fault kind applied, if any
    std::string note;
};

class Journal
{
public:
    static constexpr std::size_t Capacity = 10000;
    static constexpr std::size_t DefaultByteBudget = 64 * 1024 * 1024;

    explicit Journal(std::size_t byteBudget = DefaultByteBudget)
        : m_byteBudget(byteBudget)
    {
    }

    // Never throws: an entry that cannot be kept is counted as dropped.
    void record(JournalEntry entry);
    // Counts an entry its recorder could not even make.
    void countDropped();
    void clear();
    std::size_t size() const;
    std::size_t dropped() const; // since the last clear
    // About the most memory listing() and the reply made of it hold at once.
    std::size_t listingBytes() const;
    // "sysEntryCount", "sysDroppedCount", plus "Entry"+i+"Kind"/"Port"/"Time"/"Request"/
    // "Fault"/"Note" and the request as "Entry"+i+"Key"+j / "Entry"+i+"Value"+j. Built
    // without holding up the recorders. Throws std::bad_alloc when memory runs out.
    SocketMsg listing() const;

private:
    // Every event loop records here, so the lock is held only to move pointers: entries are
    // made and costed before it is taken, and freed after it is let go. A listing shares the
    // entries, which never change once recorded.
    struct Slot {
        std::shared_ptr<const JournalEntry> entry;
        std::size_t cost = 0; // of the entry, against the budget
        std::size_t listed = 0; // of its part of a listing
    };
    void keep(Slot recorded); // with m_mutex held
    void dropOldest(std::shared_ptr<const JournalEntry> &dropped); // likewise
    Slot &nextFree(); // likewise; throws std::bad_alloc when the ring cannot grow
    const Slot &slot(std::size_t index) const; // likewise; 0 is the oldest

    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots; // a ring, grown while the journal fills up to Capacity
    std::size_t m_first = 0; // the oldest entry's slot
    std::size_t m_count = 0;
    std::size_t m_byteBudget;
    std::size_t m_bytes = 0; // what the entries occupy, counted against the budget
    std::size_t m_listed = 0; // what a listing of them holds
    std::size_t m_dropped = 0; // since the last clear
};
