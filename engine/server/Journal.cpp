#include "engine/server/Journal.h"

#include "model/NumberedKeys.h"

namespace
{

std::size_t textSize(const JournalEntry &entry)
{
    std::size_t size
        = entry.kind.size() + entry.time.size() + entry.fault.size() + entry.note.size();
    for (const auto &[key, value] : entry.request)
        size += key.size() + value.size();
    return size;
}

} // namespace

void Journal::record(JournalEntry entry)
{
    std::lock_guard lock(m_mutex);
    std::size_t size = textSize(entry);
    while (!m_entries.empty() && (m_entries.size() == Capacity || m_bytes + size > m_byteBudget))
        dropOldest();
    m_bytes += size;
    m_entries.push_back(std::move(entry));
}

// Called with m_mutex held.
void Journal::dropOldest()
{
    m_bytes -= textSize(m_entries.front());
    m_entries.pop_front();
}

void Journal::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_bytes = 0;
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
        std::string stem = numberedKey("Entry", i);
        reply.set(stem + "Kind", entry.kind);
        reply.set(stem + "Port", std::to_string(entry.port));
        reply.set(stem + "Time", entry.time);
        reply.set(stem + "Request", entry.request.value("sysRequest"));
        reply.set(stem + "Fault", entry.fault);
        reply.set(stem + "Note", entry.note);
        std::size_t j = 0;
        for (const auto &[key, value] : entry.request) {
            NumberedRowWriter(reply, j++).set(stem + "Key", key).set(stem + "Value", value);
        }
    }
    return reply;
}
