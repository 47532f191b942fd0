#pragma once

// The limits that keep any one client from taking the stand-in engine down.

#include <chrono>
#include <cstddef>

struct ServerOptions {
    std::chrono::milliseconds idleLimit { 30000 }; // longest pause while a request is sent
    std::size_t maxRequestBytes = 16 * 1024 * 1024; // "sysData" holds whole scripts
    std::size_t maxConnections = 1024; // open at once, all ports together
    std::chrono::milliseconds drainLimit { 2000 }; // wait for the client's close after a reply
    std::chrono::milliseconds writeLimit { 10000 }; // longest single write to a client
    unsigned threads
        = 0; // threads kept waiting in accept() per public port; 0: one per core, at least 4
};
