#pragma once

// The network front end of the stand-in engine: any number of public listening ports and
// an optional control port, all before one EngineHost. Each connection carries one
// exchange and is served start to end by one thread; a pool of threads waits in accept()
// on every port and grows by one whenever a connection is about to wait on its client while
// no other thread waits in accept(), so idle or slow clients never hold up others. No
// exception leaves a thread: a connection that fails (out of memory) ends alone.
// The public ports share one cap on open connections and the control port has its own;
// a newcomer to full public ports waits a moment for a slot, then takes the place of the
// connection that has been sending its request the longest, if that one is too slow.
// Running out of threads counts as full: a port left without a thread in accept() and
// without a way to start one is taken over by a rescuer thread, which accepts there and
// hands each newcomer to the next thread to come free. Past the same wait the newcomer
// takes the place of the slowest sender, or is refused; it is never left unaccepted.
// Bind every port before start(), never after. stop() (or the destructor)
// closes the listeners, cuts every connection short and waits for the threads.

#include "engine/server/Connection.h"
#include "engine/server/ServerOptions.h"
#include "engine/server/StopSignal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <vector>

class EngineHost;

// The stack each worker thread is started with, in place of the system's 8 MiB: a thousand
// connections, a thread each, must fit in a bounded address space. The deepest requests
// known (the pattern check of the longest value it runs on, a 20,000-line script registered
// and read back, a request at the string cap listed back from the journal, a seed reloaded)
// took at most 25 KiB of a worker's stack in a debug build, 16 KiB of it the read buffer
// (measured by the worker stack test); every request handler test also passes on a 96 KiB
// stack. A quarter of a mebibyte leaves ten times that. The sanitizers' frames are larger
// (27 KiB measured) and their reports unwind and print on the thread at fault, so a
// sanitizer build gives them a mebibyte.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t WorkerStackBytes = 1024 * 1024;
#else
inline constexpr std::size_t WorkerStackBytes = 256 * 1024;
#endif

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
    // Throws std::system_error when not even the rescuer's thread can be started.
    void start();
    void stop();

    // Closes the public listeners (connections are then refused) or opens them again on
    // the same ports. False when a port could not be bound again.
    bool setListening(bool enabled);
    std::size_t openConnections() const;

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Listener {
        std::string address;
        int port = 0;
        int socket = -1; // -1 while listening is switched off
        bool control = false;
        std::atomic<int> waiting { 0 }; // threads inside accept() on this listener, or the rescuer
        bool rescued = false; // the rescuer accepts here; its workers wait for handoffs
        int idle = 0; // its workers waiting for a handoff
    };

    enum class Admission { Serve, Refuse, Close };

    // A connection queued for a public slot; freeSlot() hands it one by setting granted.
    struct SlotWaiter {
        std::condition_variable wake;
        bool granted = false;
    };

    // A connection the rescuer accepted, waiting for a thread to come free.
    struct Handoff {
        int socket = -1;
        std::size_t index = 0; // of its listener
        std::string peerAddress;
        TimePoint since; // when it was accepted
        bool roomMade = false; // a slow sender was cut so that its thread takes this one
    };

    int bind(const std::string &address, int port, bool control);
    bool startThread(std::function<void()> body);
    bool spawnWorker(std::size_t index);
    void keepOneAccepting(std::size_t index);
    void work(std::size_t index);
    void waitForHandoff(Listener &listener, std::unique_lock<std::mutex> &lock);
    void serveAccepted(std::size_t index, int socket, const std::string &peerAddress,
        TimePoint since, std::unique_lock<std::mutex> &lock);
    Admission admit(std::size_t index, ConnectionTrack &track, std::unique_lock<std::mutex> &lock);
    void freeSlot(bool control);
    bool evictOldestReader();
    void serveConnection(std::size_t index, int socket, const std::string &peerAddress,
        ConnectionTrack &track, Admission admission);
    void closeListener(Listener &listener, std::unique_lock<std::mutex> &lock);

    void rescue();
    void wakeRescuer();
    bool rescuing() const;
    void claimAndReleaseListeners();
    std::vector<Handoff> settleOverdueHandoffs();
    int untilNextHandoffDue() const;
    void acceptForRescue(const std::vector<pollfd> &ready, const std::vector<std::size_t> &indexes,
        std::unique_lock<std::mutex> &lock);
    bool handOff(Handoff &handoff);
    void refuseHandoff(const Handoff &handoff);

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

    std::size_t m_workers = 0; // the rescuer included
    std::size_t m_spareWorkers = 0; // threads each port keeps waiting in accept()
    bool m_started = false;
    bool m_stopping = false;

    std::deque<Handoff> m_handoffs; // first come first
    std::condition_variable m_handoffReady; // idle workers wait here
    std::size_t m_idleWorkers = 0;
    bool m_outOfThreads = false; // a thread could not be started since the rescuer last looked
    std::condition_variable m_rescuerWake; // the rescuer waits here while it has nothing to do
    int m_rescuerEvent = -1; // an eventfd that cuts the rescuer's poll() short
};

// The C library's allocator gives a process of many threads up to eight memory pools per
// core, each keeping what its threads freed: under a thousand connections, a thread each,
// that is hundreds of megabytes held for nothing. The engine's process asks for a few pools.
// Call once at start-up, before any thread is started.
void limitAllocatorPools();
