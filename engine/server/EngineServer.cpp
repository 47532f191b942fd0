#include "engine/server/EngineServer.h"

#include "engine/server/EngineHost.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace
{

// A bound, listening socket; port 0 picks a free port, which is written back.
// Accepted sockets take over the listener's waits, which bound each read and write.
int openListeningSocket(const std::string &address, int &port, const ServerOptions &options)
{
    sockaddr_storage storage {};
    socklen_t length = 0;
    auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v6;
    } else {
        throw std::system_error(
            EINVAL, std::generic_category(), "Invalid address '" + address + "'");
    }
    int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    if (fd >= 0)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&storage), length) != 0
        || ::listen(fd, SOMAXCONN) != 0) {
        int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw std::system_error(
            error, std::generic_category(), "bind " + address + ":" + std::to_string(port));
    }
    setSocketWait(fd, SO_RCVTIMEO, options.idleLimit);
    setSocketWait(fd, SO_SNDTIMEO, options.writeLimit);
    getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &length);
    port = ntohs(storage.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
    return fd;
}

std::string addressText(const sockaddr_storage &peer)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET)
        inet_ntop(
            AF_INET, &reinterpret_cast<const sockaddr_in &>(peer).sin_addr, text, sizeof text);
    else if (peer.ss_family == AF_INET6)
        inet_ntop(
            AF_INET6, &reinterpret_cast<const sockaddr_in6 &>(peer).sin6_addr, text, sizeof text);
    return text;
}

} // namespace

EngineServer::EngineServer(EngineHost &host, ServerOptions options)
    : m_host(host)
    , m_options(options)
    , m_context { host, m_options, m_stop }
    , m_spareWorkers(
          m_options.threads ? m_options.threads : std::max(4u, std::thread::hardware_concurrency()))
{
}

EngineServer::~EngineServer()
{
    stop();
}

int EngineServer::listen(const std::string &address, int port)
{
    return bind(address, port, false);
}

int EngineServer::listenControl(const std::string &address, int port)
{
    return bind(address, port, true);
}

int EngineServer::bind(const std::string &address, int port, bool control)
{
    int socket = openListeningSocket(address, port, m_options);
    std::lock_guard lock(m_mutex);
    auto listener = std::make_unique<Listener>();
    listener->address = address;
    listener->port = port;
    listener->socket = socket;
    listener->control = control;
    m_listeners.push_back(std::move(listener));
    return port;
}

void EngineServer::start()
{
    std::lock_guard lock(m_mutex);
    m_started = true;
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        for (std::size_t n = 0; n < (m_listeners[i]->control ? 1 : m_spareWorkers); ++n)
            if (!spawnWorker(i))
                break;
}

void EngineServer::stop()
{
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        return;
    m_stopping = true;
    m_stop.trigger();
    // Wakes every thread blocked in accept() or in a connection's read or write.
    for (auto &listener : m_listeners)
        if (listener->socket >= 0)
            ::shutdown(listener->socket, SHUT_RDWR);
    for (const auto &[socket, track] : m_open)
        ::shutdown(socket, SHUT_RDWR);
    m_changed.notify_all();
    for (SlotWaiter *waiter : m_slotWaiters)
        waiter->wake.notify_one();
    m_changed.wait(lock, [this] { return m_workers == 0; });
    for (auto &listener : m_listeners)
        if (listener->socket >= 0)
            ::close(listener->socket);
    m_listeners.clear();
}

std::size_t EngineServer::openConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_open.size();
}

// Called with m_mutex held. False when no thread could be started: the port then goes on
// with the threads it has, and a connection waits in the backlog until one is free.
bool EngineServer::spawnWorker(std::size_t index)
{
    ++m_workers;
    try {
        auto body = [this, index] { work(index); };
        if (m_options.startThread)
            m_options.startThread(body);
        else
            std::thread(body).detach();
        return true;
    } catch (const std::system_error &) {
        --m_workers;
        return false;
    }
}

void EngineServer::work(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        Listener &listener = *m_listeners[index];
        if (listener.socket < 0) {
            m_changed.wait(lock);
            continue;
        }
        int listening = listener.socket;
        ++listener.waiting;
        lock.unlock();
        sockaddr_storage peer {};
        socklen_t length = sizeof peer;
        int socket
            = ::accept4(listening, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
        int acceptError = errno;
        lock.lock();
        --listener.waiting;
        m_changed.notify_all();
        if (socket < 0) {
            // Out of descriptors: wait a little rather than spin.
            if (acceptError == EMFILE || acceptError == ENFILE)
                m_changed.wait_for(lock, std::chrono::milliseconds(50));
            continue;
        }
        if (m_stopping) {
            ::close(socket);
            break;
        }
        ConnectionTrack &track = m_open[socket];
        track.since = std::chrono::steady_clock::now();
        track.control = listener.control;
        Admission admission = admit(index, track, lock);
        lock.unlock();
        serveConnection(index, socket, addressText(peer), track, admission);
        lock.lock();
        --(track.control ? m_openControl : m_openPublic);
        if (admission == Admission::Serve)
            freeSlot(track.control);
        // Once out of m_open, stop() no longer touches the number, so it closes unlocked.
        m_open.erase(socket);
        lock.unlock();
        ::close(socket);
        lock.lock();
        // Enough threads wait on this port already: this one ends.
        if (m_listeners[index]->waiting >= static_cast<int>(m_spareWorkers))
            break;
    }
    --m_workers;
    m_changed.notify_all();
}

// Called with m_mutex held through lock, for a connection just added to m_open; counts it
// in. With the public ports full, the newcomer queues for a slot (their connections end in
// moments); past the slot wait it takes the place of a connection that is too slow sending
// its request, and only when there is none is it refused. The control port refuses at once.
EngineServer::Admission EngineServer::admit(
    std::size_t index, ConnectionTrack &track, std::unique_lock<std::mutex> &lock)
{
    bool control = track.control;
    std::size_t &open = control ? m_openControl : m_openPublic;
    std::size_t &serving = control ? m_servingControl : m_servingPublic;
    std::size_t cap = control ? m_options.maxControlConnections : m_options.maxConnections;
    // Past twice the cap even the polite refusal costs too much: the socket just closes.
    if (++open > 2 * cap)
        return Admission::Close;
    if (serving < cap && (control || m_slotWaiters.empty())) {
        ++serving;
        return Admission::Serve;
    }
    if (control)
        return Admission::Refuse;
    if (m_listeners[index]->waiting == 0)
        spawnWorker(index);
    SlotWaiter waiter;
    m_slotWaiters.push_back(&waiter);
    waiter.wake.wait_for(lock, m_options.slotWait, [&] { return m_stopping || waiter.granted; });
    if (waiter.granted)
        return Admission::Serve;
    m_slotWaiters.erase(std::find(m_slotWaiters.begin(), m_slotWaiters.end(), &waiter));
    if (m_stopping)
        return Admission::Close;
    if (!evictOldestReader())
        return Admission::Refuse;
    ++serving;
    return Admission::Serve;
}

// Called with m_mutex held. A public slot goes straight to the first connection queued for
// one, so newcomers cannot overtake it.
void EngineServer::freeSlot(bool control)
{
    if (control || m_slotWaiters.empty()) {
        --(control ? m_servingControl : m_servingPublic);
        return;
    }
    SlotWaiter *first = m_slotWaiters.front();
    m_slotWaiters.pop_front();
    first->granted = true;
    first->wake.notify_one();
}

// Called with m_mutex held. Cuts the public connection that has been sending its request
// the longest, if it has taken longer than a well-behaved client would; its thread then
// reads the end of the stream and journals it.
bool EngineServer::evictOldestReader()
{
    auto now = std::chrono::steady_clock::now();
    std::pair<const int, ConnectionTrack> *oldest = nullptr;
    for (auto &entry : m_open) {
        const ConnectionTrack &track = entry.second;
        if (track.control || !track.reading || track.evicted)
            continue;
        if (now - track.since >= m_options.evictionGrace
            && (!oldest || track.since < oldest->second.since))
            oldest = &entry;
    }
    if (!oldest)
        return false;
    oldest->second.evicted = true;
    ::shutdown(oldest->first, SHUT_RDWR);
    return true;
}

void EngineServer::serveConnection(std::size_t index, int socket, const std::string &peerAddress,
    ConnectionTrack &track, Admission admission)
{
    int port = m_listeners[index]->port;
    try {
        Connection connection(socket, m_context, track, port, peerAddress,
            [this, index] { keepOneAccepting(index); });
        if (admission == Admission::Serve)
            return connection.serve();
        if (!track.control)
            m_host.noteConnection("over-limit", port);
        if (admission == Admission::Refuse)
            connection.refuse();
    } catch (const std::exception &) {
        // Most likely memory ran out for this request: the connection ends, the engine goes
        // on. Noting it may fail the same way, and then it goes unnoted.
        try {
            m_host.noteConnection("failed", port);
        } catch (const std::exception &) {
        }
    }
}

void EngineServer::keepOneAccepting(std::size_t index)
{
    if (m_listeners[index]->waiting > 0)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_stopping && m_listeners[index]->waiting == 0)
        spawnWorker(index);
}

// Called with m_mutex held through lock; waits until no thread is inside accept() on the
// old socket, so its number cannot be reused under one.
void EngineServer::closeListener(Listener &listener, std::unique_lock<std::mutex> &lock)
{
    int socket = listener.socket;
    listener.socket = -1;
    ::shutdown(socket, SHUT_RDWR);
    m_changed.wait(lock, [&] { return listener.waiting == 0; });
    ::close(socket);
}

bool EngineServer::setListening(bool enabled)
{
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        return false;
    for (auto &entry : m_listeners) {
        Listener &listener = *entry;
        if (listener.control || enabled == (listener.socket >= 0))
            continue;
        if (!enabled) {
            closeListener(listener, lock);
            continue;
        }
        try {
            int port = listener.port;
            listener.socket = openListeningSocket(listener.address, port, m_options);
        } catch (const std::system_error &) {
            return false;
        }
    }
    m_changed.notify_all();
    return true;
}

void limitAllocatorPools()
{
    mallopt(M_ARENA_MAX, 4);
}
