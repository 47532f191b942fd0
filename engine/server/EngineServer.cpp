/*
 * Creates every event loop up front, one per public thread plus a last one for the control port,
 * and holds each open with a work guard. Public listeners share every loop but the last, and the
 * control listener gets only the last. start runs each loop on a thread of its own. m_mutex and
 * m_stopped let stop run only once and keep setListening away from listeners being torn down.
 */
#include "engine/server/EngineServer.h"

#include <algorithm>

namespace
{

unsigned publicLoops(unsigned threads)
{
    // Zero threads means one public loop per hardware thread, kept between 1 and 8: 16 hardware
    // threads give 8 loops, and an unknown count (0) gives 1.
    return threads > 0 ? threads : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

} // namespace

EngineServer::EngineServer(EngineHost &host, ServerOptions options)
    : m_options(options)
    , m_budget(m_options.memoryBudget)
    , m_open(m_options)
    , m_context { host, m_options, m_budget, m_open }
{
    // The <= makes one loop more than publicLoops returns: 2 threads give 3 loops, the last of
    // them for the control port.
    for (unsigned i = 0; i <= publicLoops(m_options.threads); ++i) {
        m_loops.push_back(std::make_unique<Loop>(1)); // each is run by one thread
        m_work.push_back(boost::asio::make_work_guard(*m_loops.back()));
    }
}

EngineServer::~EngineServer()
{
    stop();
}

int EngineServer::listen(const std::string &address, int port)
{
    std::vector<Loop *> loops;
    for (std::size_t i = 0; i + 1 < m_loops.size(); ++i)
        loops.push_back(m_loops[i].get());
    m_listeners.push_back(std::make_unique<Listener>(loops, m_context, address, port, false));
    return m_listeners.back()->port();
}

int EngineServer::listenControl(const std::string &address, int port)
{
    m_listeners.push_back(std::make_unique<Listener>(
        std::vector<Loop *> { m_loops.back().get() }, m_context, address, port, true));
    return m_listeners.back()->port();
}

void EngineServer::start()
{
    for (auto &listener : m_listeners)
        listener->start();
    for (auto &loop : m_loops) {
        m_threads.emplace_back([&loop = *loop] {
            // Handlers catch what they throw; this only keeps the loop serving if one did not.
            for (;;) {
                try {
                    loop.run();
                    // run returns only once the loop is stopped; an exception that escapes it
                    // starts the loop again.
                    return;
                } catch (...) {
                }
            }
        });
    }
}

void EngineServer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_stopped = true;
    }
    // The loops are stopped before the join, since the work guards would otherwise keep run from
    // returning.
    for (auto &loop : m_loops)
        loop->stop();
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
    m_listeners.clear();
    m_work.clear();
    // Every handler that refers to a connection sits in the queue of the connection's own
    // loop, so each loop takes its connections with it.
    m_loops.clear();
}

bool EngineServer::setListening(bool enabled)
{
    std::lock_guard lock(m_mutex);
    if (m_stopped)
        return false;
    bool done = true;
    for (auto &listener : m_listeners) {
        if (listener->control())
            continue;
        if (!enabled)
            listener->close();
        else if (!listener->reopen())
            done = false;
    }
    return done;
}

std::size_t EngineServer::openConnections() const
{
    return m_open.size();
}
