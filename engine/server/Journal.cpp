#include "engine/server/Journal.h"

#include "engine/core/DateText.h"
#include "model/NumberedKeys.h"

#include <malloc.h>

namespace
{

// What the allocator adds to each block it hands out.
constexpr std::size_t BlockOverhead = 16;

std::size_t heapBytes(const std::string &text)
{
    static const std::size_t inPlace = std::string().capacity();
    return text.capacity() > inPlace ? text.capacity() + 1 + BlockOverhead : 0;
}

// The entry in the journal's deque plus the blocks its strings hold.
std::size_t cost(const JournalEntry &entry)
{
    return sizeof(JournalEntry) + heapBytes(entry.kind) + heapBytes(entry.request)
        + heapBytes(entry.fault) + heapBytes(entry.note);
}

SocketMsg decode(const std::string &wire)
{
    WireStringReader reader;
    reader.feed(wire);
    SocketMsg message;
    storePairs(reader.takeStrings(), message);
    return message;
}

} // namespace

void Journal::record(JournalEntry entry)
{
    entry.request.shrink_to_fit();
    std::size_t size = cost(entry);
    // The entry a full journal drops is freed once the lock is let go, so that the loops do
    // not wait for one another's frees. (A large entry may push out several small ones; all
    // but the last of those are freed under the lock.)
    JournalEntry oldest;
    std::lock_guard lock(m_mutex);
    while (!m_entries.empty() && (m_entries.size() == Capacity || m_bytes + size > m_byteBudget))
        dropOldest(oldest);
    m_bytes += size;
    m_entries.push_back(std::move(entry));
}

// Called with m_mutex held; the entry dropped is moved into dropped.
void Journal::dropOldest(JournalEntry &dropped)
{
    m_bytes -= cost(m_entries.front());
    dropped = std::move(m_entries.front());
    m_entries.pop_front();
}

void Journal::clear()
{
    {
        std::lock_guard lock(m_mutex);
        std::deque<JournalEntry>().swap(m_entries);
        m_bytes = 0;
    }
    // The entries were many blocks; hand the freed memory back to the system.
    malloc_trim(0);
}

std::size_t Journal::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

SocketMsg Journal::listing() const
{
    std::lock_guard lock(m_mutex);
    SocketMsg reply;
    reply.set("sysResultStatus", "0");
    reply.set("sysEntryCount", std::to_string(m_entries.size()));
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const JournalEntry &entry = m_entries[i];
        SocketMsg request = decode(entry.request);
        std::string stem = numberedKey("Entry", i);
        reply.set(stem + "Kind", entry.kind);
        reply.set(stem + "Port", std::to_string(entry.port));
        reply.set(stem + "Time", formatDate(entry.time));
        reply.set(stem + "Request", request.value("sysRequest"));
        reply.set(stem + "Fault", entry.fault);
        reply.set(stem + "Note", entry.note);
        writeNumberedRows(reply, request, [&](NumberedRowWriter &row, const auto &pair) {
            row.set(stem + "Key", pair.first).set(stem + "Value", pair.second);
        });
    }
    return reply;
}
