#pragma once

// The limits that keep any one client, or a crowd of hostile ones, from taking the stand-in
// engine down or locking others out.

#include <chrono>
#include <cstddef>

struct ServerOptions {
    std::chrono::milliseconds idleLimit { 30000 }; // longest pause while a request is sent
    // A whole request, from the connection's arrival to its end mark: a client that keeps
    // sending a byte now and then is cut off even though no single pause is too long.
    std::chrono::milliseconds requestLimit { 60000 };
    std::size_t maxRequestBytes = 16 * 1024 * 1024; // "sysData" holds whole scripts
    // Strings of one request. An empty string is one byte on the wire but many times that in
    // memory, so bytes alone would not bound what a request costs.
    std::size_t maxRequestStrings = 64 * 1024;
    // The bytes of every request being received and every reply being sent (the control
    // port's too), together. A request that would take them past it is refused with a "-1"
    // reply. With what the executable reserves beside it (its code, a few allocator arenas,
    // small thread stacks, the journal), the default fits a 400 MB address space.
    std::size_t memoryBudget = 160 * 1024 * 1024;
    // Open at once on the public ports together. A connection waiting for its client costs a
    // descriptor and a few kilobytes, no thread.
    std::size_t maxConnections = 4096;
    // The control port's own connections, beside maxConnections: busy public ports cannot
    // take them, so the control port answers while the public ports are full.
    std::size_t maxControlConnections = 16;
    // With the public ports full, a newcomer is served at once in place of the connection that
    // has been sending its request the longest, if that one has taken at least evictionGrace
    // (a well-behaved client sends its request in a moment); else it is refused.
    std::chrono::milliseconds evictionGrace { 2000 };
    std::chrono::milliseconds drainLimit { 2000 }; // wait for the client's close after a reply
    // Longest a reply may wait for the client to take more of it.
    std::chrono::milliseconds writeLimit { 10000 };
    // Threads (each with its event loop) that serve the public ports; 0: one per core, at
    // most 8. The control port has one more of its own.
    unsigned threads = 0;
};
