#pragma once

// The limits that keep any one client, or a crowd of hostile ones, from taking the stand-in
// engine down or locking others out.

#include <chrono>
#include <cstddef>
#include <functional>

struct ServerOptions {
    // Starts body on a thread of its own, detached; throws std::system_error when no thread
    // can be started. Empty: a thread on a stack of WorkerStackBytes (EngineServer.h).
    // Tests put in one that fails.
    using ThreadStarter = std::function<void(std::function<void()> body)>;

    std::chrono::milliseconds idleLimit { 30000 }; // longest pause while a request is sent
    // A whole request, from the connection's arrival to its end mark: a client that keeps
    // sending a byte now and then is cut off even though no single pause is too long.
    std::chrono::milliseconds requestLimit { 60000 };
    std::size_t maxRequestBytes = 16 * 1024 * 1024; // "sysData" holds whole scripts
    // Strings of one request. An empty string is one byte on the wire but many times that in
    // memory, so bytes alone would not bound what a request costs.
    std::size_t maxRequestStrings = 64 * 1024;
    std::size_t maxConnections = 1024; // open at once on the public ports together
    // The control port's own connections, beside maxConnections: busy public ports cannot
    // take them, so the control port answers while the public ports are full.
    std::size_t maxControlConnections = 16;
    // With the public ports full, a newcomer waits this long for one of them to end; then it
    // is served in place of the connection that has been sending its request the longest,
    // once that one has taken at least evictionGrace (a well-behaved client sends its
    // request in a moment), or else refused.
    std::chrono::milliseconds slotWait { 1000 };
    std::chrono::milliseconds evictionGrace { 2000 };
    std::chrono::milliseconds drainLimit { 2000 }; // wait for the client's close after a reply
    std::chrono::milliseconds writeLimit { 10000 }; // longest single write to a client
    unsigned threads
        = 0; // threads kept waiting in accept() per public port; 0: one per core, at least 4
    ThreadStarter startThread;
};
