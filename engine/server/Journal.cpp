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

// What a listing holds for the entry at most: a node of the listing's map for each key (with
// the key's own block), the request's values moved into it, and all of it once more as the
// reply's wire form.
std::size_t listed(const JournalEntry &entry)
{
    constexpr std::size_t KeyBytes = 192; // a map node, its key's block and its wire form
    constexpr std::size_t FixedKeys = 6;
    std::size_t requestKeys
        = static_cast<std::size_t>(std::count(entry.request.begin(), entry.request.end(), '\0'));
    return (FixedKeys + requestKeys) * KeyBytes + 2 * entry.request.size()
        + 2 * (entry.note.size() + entry.fault.size());
}

// The request's strings are moved into the listing, not copied: a request is recorded in
// the wire form of a message, so its keys come once each, in order.
void addEntry(SocketMsg &listing, std::size_t index, const JournalEntry &entry)
{
    WireStringReader reader;
    reader.feed(entry.request);
    std::vector<std::string> strings = reader.takeStrings();
    if (strings.size() % 2 != 0)
        strings.clear();
    std::string stem = numberedKey("Entry", index);
    listing.set(stem + "Kind", entry.kind);
    listing.set(stem + "Port", std::to_string(entry.port));
    listing.set(stem + "Time", formatDate(entry.time));
    std::string name;
    for (std::size_t i = 0; i < strings.size(); i += 2)
        if (strings[i] == "sysRequest")
            name = strings[i + 1];
    listing.set(stem + "Request", std::move(name));
    listing.set(stem + "Fault", entry.fault);
    listing.set(stem + "Note", entry.note);
    for (std::size_t i = 0; i < strings.size(); i += 2) {
        NumberedRowWriter row(listing, i / 2);
        row.set(stem + "Key", std::move(strings[i])).set(stem + "Value", std::move(strings[i + 1]));
    }
}

} // namespace

void Journal::record(JournalEntry entry)
{
    Slot recorded;
    try {
        entry.request.shrink_to_fit();
        recorded.cost = cost(entry);
        recorded.listed = listed(entry);
        recorded.entry = std::make_shared<const JournalEntry>(std::move(entry));
    } catch (const std::bad_alloc &) {
        countDropped();
        return;
    }
    // The entries a full journal drops are freed once the lock is let go. (A large entry may
    // push out several small ones; all but the last of those are freed under the lock.)
    std::shared_ptr<const JournalEntry> oldest;
    std::lock_guard lock(m_mutex);
    while (m_count > 0 && (m_count == Capacity || m_bytes + recorded.cost > m_byteBudget))
        dropOldest(oldest);
    keep(std::move(recorded));
}

void Journal::countDropped()
{
    std::lock_guard lock(m_mutex);
    ++m_dropped;
}

void Journal::keep(Slot recorded)
{
    Slot *free = nullptr;
    try {
        free = &nextFree();
    } catch (const std::bad_alloc &) {
        // The ring cannot grow: it is full at the size it has, and the oldest entry makes room.
        if (m_count == 0) {
            ++m_dropped;
            return;
        }
        std::shared_ptr<const JournalEntry> oldest;
        dropOldest(oldest);
        free = &m_slots[(m_first + m_count) % m_slots.size()];
    }
    m_bytes += recorded.cost;
    m_listed += recorded.listed;
    *free = std::move(recorded);
    ++m_count;
}

void Journal::dropOldest(std::shared_ptr<const JournalEntry> &dropped)
{
    Slot &oldest = m_slots[m_first];
    m_bytes -= oldest.cost;
    m_listed -= oldest.listed;
    dropped = std::move(oldest.entry);
    m_first = (m_first + 1) % m_slots.size();
    --m_count;
    ++m_dropped;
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

const Journal::Slot &Journal::slot(std::size_t index) const
{
    return m_slots[(m_first + index) % m_slots.size()];
}

void Journal::clear()
{
    std::vector<Slot> entries;
    {
        std::lock_guard lock(m_mutex);
        entries.swap(m_slots);
        m_first = m_count = 0;
        m_bytes = m_listed = m_dropped = 0;
    }
    entries.clear();
    // The entries were many blocks; hand the freed memory back to the system.
    malloc_trim(0);
}

std::size_t Journal::size() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

std::size_t Journal::dropped() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

std::size_t Journal::listingBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_listed + Capacity * sizeof(std::shared_ptr<const JournalEntry>);
}

SocketMsg Journal::listing() const
{
    // The entries are shared under the lock and listed after it is let go; the room for them
    // is made before it is taken.
    std::vector<std::shared_ptr<const JournalEntry>> entries;
    entries.reserve(Capacity);
    std::size_t dropped = 0;
    {
        std::lock_guard lock(m_mutex);
        for (std::size_t i = 0; i < m_count; ++i)
            entries.push_back(slot(i).entry);
        dropped = m_dropped;
    }
    SocketMsg reply;
    reply.set("sysResultStatus", "0");
    reply.set("sysEntryCount", std::to_string(entries.size()));
    reply.set("sysDroppedCount", std::to_string(dropped));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        addEntry(reply, i, *entries[i]);
        entries[i].reset(); // an entry dropped meanwhile is freed as soon as it is listed
    }
    return reply;
}
