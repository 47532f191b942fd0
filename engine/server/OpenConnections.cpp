#include "engine/server/OpenConnections.h"

#include "engine/server/AcceptFaults.h"
#include "engine/server/Connection.h"

OpenConnections::OpenConnections(const ServerOptions &options)
    : m_options(options)
{
}

Admission OpenConnections::admit(const std::shared_ptr<Connection> &connection, bool control,
    std::chrono::steady_clock::time_point since, Ticket &ticket)
{
    std::size_t cap = control ? m_options.maxControlConnections : m_options.maxConnections;
    failIfAsked(AcceptStep::CountIn);
    // The entry is made before the lock is taken, so that the loops do not wait for one
    // another's allocations.
    std::list<Entry> arriving;
    ticket = arriving.emplace(arriving.end(), connection, since, control);
    // The connection evicted to make room is let go of once the lock is: by then it may have
    // ended on its own loop and this be the last hold on it, and a connection that ends counts
    // itself out under the same lock.
    std::shared_ptr<Connection> evicted;
    std::lock_guard lock(m_mutex);
    // Room is made before the newcomer is counted in: making it may fail, and then nothing
    // has been counted.
    bool served = m_served[control] < cap || (!control && makeRoom(since, evicted));
    m_entries.splice(m_entries.end(), arriving, ticket);
    ++m_open[control];
    if (served) {
        ticket->counted = true;
        ++m_served[control];
        return Admission::Serve;
    }
    // Past twice the cap even the polite refusal costs too much: the socket just closes.
    return m_open[control] > 2 * cap ? Admission::Close : Admission::Refuse;
}

// Called with m_mutex held. Cuts the public connection that has been sending its request the
// longest, if it has taken longer than a well-behaved client would. Its slot passes to the
// newcomer at once; the evicted connection, still counted until it ends, journals its end.
bool OpenConnections::makeRoom(
    std::chrono::steady_clock::time_point now, std::shared_ptr<Connection> &evicted)
{
    for (Entry &entry : m_entries) {
        if (now - entry.since < m_options.evictionGrace)
            return false; // every later one arrived later still
        if (entry.control || !entry.reading.load(std::memory_order_relaxed) || !entry.counted)
            continue;
        evicted = entry.connection.lock();
        if (!evicted)
            continue; // ending already
        // Queuing the cut may fail for want of memory; then nothing has changed.
        failIfAsked(AcceptStep::Evict);
        evicted->evict();
        entry.reading.store(false, std::memory_order_relaxed);
        entry.counted = false;
        --m_served[false];
        return true;
    }
    return false;
}

void OpenConnections::requestArrived(Ticket ticket)
{
    ticket->reading.store(false, std::memory_order_relaxed);
}

void OpenConnections::remove(Ticket ticket)
{
    std::list<Entry> leaving; // freed once the lock is let go
    std::lock_guard lock(m_mutex);
    --m_open[ticket->control];
    if (ticket->counted)
        --m_served[ticket->control];
    leaving.splice(leaving.end(), m_entries, ticket);
}

std::size_t OpenConnections::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}
