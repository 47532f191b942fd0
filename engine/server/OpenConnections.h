#pragma once

// The connections open at once, each counted against its cap: the public ports share one,
// the control port has its own. A newcomer to full public ports takes the place of the
// connection that has been sending its request the longest, if that one is past its grace;
// otherwise it is refused, and past twice the cap it is closed without even that. Nothing
// waits for a slot. Thread-safe.

#include "engine/server/ServerOptions.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

class Connection;

enum class Admission { Serve, Refuse, Close };

class OpenConnections
{
    struct Entry;

public:
    using Ticket = std::list<Entry>::iterator;

    explicit OpenConnections(const ServerOptions &options);

    // Counts a connection accepted at since in; its ticket is what it later reports with.
    // Throws when it cannot be counted in (for want of memory); nothing is counted then.
    Admission admit(const std::shared_ptr<Connection> &connection, bool control,
        std::chrono::steady_clock::time_point since, Ticket &ticket);
    // The connection's whole request has arrived: it is no longer one to make room from.
    void requestArrived(Ticket ticket);
    void remove(Ticket ticket);
    std::size_t size() const;

private:
    struct Entry {
        std::weak_ptr<Connection> connection;
        std::chrono::steady_clock::time_point since; // when it was accepted
        bool control = false;
        bool counted = false; // within its cap (served), rather than being refused
        // Until its whole request has arrived. Cleared by the connection without the lock:
        // one evicted just after its request came finds itself past reading and stays.
        std::atomic<bool> reading { true };
    };

    bool makeRoom(std::chrono::steady_clock::time_point now, std::shared_ptr<Connection> &evicted);

    const ServerOptions &m_options;
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // in order of arrival
    std::size_t m_open[2] = { 0, 0 }; // public, control: accepted, served or not
    std::size_t m_served[2] = { 0, 0 }; // admitted within the cap
};
