#pragma once

// The network front end of the stand-in engine: any number of public listening ports and an
// optional control port, all before one EngineHost, served by Boost.Asio event loops on a
// small fixed set of threads: one loop per thread, the public ports' connections shared out
// among the public loops, the control port on a loop of its own so that it never waits behind
// public connections. No step of a connection blocks a thread, so idle, slow or hostile
// clients cost a connection's memory, never a thread, and the threads stay the same however
// many connections are open. The public ports share one cap on open connections, the
// control port has its own (OpenConnections); requests and replies held at once share one
// memory budget. Bind every port before start(), never after. stop() (or the destructor)
// ends the loops and every connection with them.

#include "engine/server/Connection.h"
#include "engine/server/Listener.h"
#include "engine/server/MemoryBudget.h"
#include "engine/server/OpenConnections.h"
#include "engine/server/ServerOptions.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
    // Throws std::system_error when the loops' threads cannot be started.
    void start();
    void stop();

    // Closes the public listeners (connections are then refused) or opens them again on
    // the same ports. False when a port could not be bound again.
    bool setListening(bool enabled);
    std::size_t openConnections() const;
    // Bytes the requests being received and the replies being sent hold against the budget.
    std::size_t budgetHeld() const { return m_budget.held(); }

private:
    using Loop = boost::asio::io_context;
    using Work = boost::asio::executor_work_guard<Loop::executor_type>;

    ServerOptions m_options;
    MemoryBudget m_budget;
    OpenConnections m_open;
    ConnectionContext m_context;
    std::mutex m_mutex; // guards the listeners' switch against stop()
    bool m_stopped = false;
    // The public loops, then the control port's. Destroyed in stop(), before everything
    // above: the handlers still queued hold the last references to their connections.
    std::vector<std::unique_ptr<Loop>> m_loops;
    std::vector<Work> m_work; // keeps each loop running while its ports are switched off
    std::vector<std::unique_ptr<Listener>> m_listeners;
    std::vector<std::thread> m_threads;
};
