#include "engine/server/Journal.h"

#include "engine/core/DateText.h"
#include "model/NumberedKeys.h"

#include <algorithm>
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

// The entry's own block plus the blocks its strings hold.
std::size_t cost(const JournalEntry &entry)
{
    return sizeof(JournalEntry) + BlockOverhead + heapBytes(entry.kind) + heapBytes(entry.request)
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
    auto recorded = std::make_unique<JournalEntry>(std::move(entry));
    // The entry a full journal drops is freed once the lock is let go. (A large entry may push
    // out several small ones; all but the last of those are freed under the lock.)
    std::unique_ptr<JournalEntry> oldest;
    std::lock_guard lock(m_mutex);
    while (m_count > 0 && (m_count == Capacity || m_bytes + size > m_byteBudget))
        dropOldest(oldest);
    m_bytes += size;
    Slot &slot = nextFree();
    slot.entry = std::move(recorded);
    slot.cost = size;
    ++m_count;
}

void Journal::dropOldest(std::unique_ptr<JournalEntry> &dropped)
{
    Slot &oldest = m_slots[m_first];
    m_bytes -= oldest.cost;
    dropped = std::move(oldest.entry);
    m_first = (m_first + 1) % m_slots.size();
    --m_count;
}

// The slot after the newest entry; a ring whose every slot is taken grows first, its
// entries moved in order from the oldest.
Journal::Slot &Journal::nextFree()
{
    if (m_count == m_slots.size()) {
        std::vector<Slot> grown;
        grown.reserve(std::min(Capacity, std::max<std::size_t>(16, 2 * m_slots.size())));
        for (std::size_t i = 0; i < m_count; ++i)
            grown.push_back(std::move(m_slots[(m_first + i) % m_slots.size()]));
        grown.resize(grown.capacity());
        m_slots.swap(grown);
        m_first = 0;
    }
    return m_slots[(m_first + m_count) % m_slots.size()];
}

const JournalEntry &Journal::entry(std::size_t index) const
{
    return *m_slots[(m_first + index) % m_slots.size()].entry;
}

void Journal::clear()
{
    {
        std::lock_guard lock(m_mutex);
        std::vector<Slot>().swap(m_slots);
        m_first = m_count = 0;
        m_bytes = 0;
    }
    // The entries were many blocks; hand the freed memory back to the system.
    malloc_trim(0);
}

std::size_t Journal::size() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

SocketMsg Journal::listing() const
{
    std::lock_guard lock(m_mutex);
    SocketMsg reply;
    reply.set("sysResultStatus", "0");
    reply.set("sysEntryCount", std::to_string(m_count));
    for (std::size_t i = 0; i < m_count; ++i) {
        const JournalEntry &entry = this->entry(i);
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
