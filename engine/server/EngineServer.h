#pragma once

// The network front end of the stand-in engine: any number of public listening ports and
// an optional control port, all before one EngineHost. Each connection carries one
// exchange and is served start to end by one thread; a pool of threads waits in accept()
// on every port and grows by one whenever a connection is about to wait on its client while
// no other thread waits in accept(), so idle or slow clients never hold up others. When no
// further thread can be started the connection waits for one that is busy; no exception
// leaves a thread: a connection that fails (out of memory) ends alone.
// The public ports share one cap on open connections and the control port has its own;
// a newcomer to full public ports waits a moment for a slot, then takes the place of the
// connection that has been sending its request the longest, if that one is too slow.
// Bind every port before start(), never after. stop() (or the destructor)
// closes the listeners, cuts every connection short and waits for the threads.

#include "engine/server/Connection.h"
#include "engine/server/ServerOptions.h"
#include "engine/server/StopSignal.h"

#include <condition_variable>
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <map>
#include <string>
#include <vector>

class EngineHost;

class EngineServer
{
public:
    explicit EngineServer(EngineHost &host, ServerOptions options = {});
    ~EngineServer();
    EngineServer(const EngineServer &) = delete;
    EngineServer &operator=(const EngineServer &) = delete;

    // Binds a public port (0: any free one) on a numeric IPv4 or IPv6 address and returns
    // the port bound. Throws std::system_error when the port cannot be bound.
    int listen(const std::string &address, int port);
    int listenControl(const std::string &address, int port);
    void start();
    void stop();

    // Closes the public listeners (connections are then refused) or opens them again on
    // the same ports. False when a port could not be bound again.
    bool setListening(bool enabled);
    std::size_t openConnections() const;

private:
    struct Listener {
        std::string address;
        int port = 0;
        int socket = -1; // -1 while listening is switched off
        bool control = false;
        std::atomic<int> waiting { 0 }; // threads inside accept() on this listener
    };

    enum class Admission { Serve, Refuse, Close };

    // A connection queued for a public slot; freeSlot() hands it one by setting granted.
    struct SlotWaiter {
        std::condition_variable wake;
        bool granted = false;
    };

    int bind(const std::string &address, int port, bool control);
    bool spawnWorker(std::size_t index);
    void keepOneAccepting(std::size_t index);
    void work(std::size_t index);
    Admission admit(std::size_t index, ConnectionTrack &track, std::unique_lock<std::mutex> &lock);
    void freeSlot(bool control);
    bool evictOldestReader();
    void serveConnection(std::size_t index, int socket, const std::string &peerAddress,
        ConnectionTrack &track, Admission admission);
    void closeListener(Listener &listener, std::unique_lock<std::mutex> &lock);

    EngineHost &m_host;
    ServerOptions m_options;
    StopSignal m_stop;
    ConnectionContext m_context;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Listener>> m_listeners;
    std::map<int, ConnectionTrack> m_open; // the connections being served, by socket
    std::size_t m_openPublic = 0; // accepted, served or not
    std::size_t m_openControl = 0;
    std::size_t m_servingPublic = 0; // admitted within the caps
    std::size_t m_servingControl = 0;
    std::deque<SlotWaiter *> m_slotWaiters; // queued for a public slot, first come first

    std::size_t m_workers = 0;
    std::size_t m_spareWorkers = 0; // threads each port keeps waiting in accept()
    bool m_started = false;
    bool m_stopping = false;
};

// The C library's allocator gives a process of many threads up to eight memory pools per
// core, each keeping what its threads freed: under a thousand connections, a thread each,
// that is hundreds of megabytes held for nothing. The engine's process asks for a few pools.
// Call once at start-up, before any thread is started.
void limitAllocatorPools();
