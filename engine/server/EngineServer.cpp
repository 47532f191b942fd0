#include "engine/server/EngineServer.h"

#include "engine/server/EngineHost.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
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

void *runDetached(void *argument)
{
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()> *>(argument));
    (*body)();
    return nullptr;
}

// The default thread starter: a detached thread on a stack of WorkerStackBytes.
void startSmallThread(std::function<void()> body)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, WorkerStackBytes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    pthread_t thread;
    int error = pthread_create(&thread, &attributes, &runDetached, owned.get());
    pthread_attr_destroy(&attributes);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "start a worker thread");
    owned.release(); // the thread owns it now
}

// Reads what a refused client has sent already, without waiting, so closing does not
// reset a connection whose request arrived whole; a client still sending is reset.
void discardPending(int socket)
{
    char buffer[4096];
    for (int reads = 0; reads < 16; ++reads)
        if (::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT) <= 0)
            break;
}

} // namespace

EngineServer::EngineServer(EngineHost &host, ServerOptions options)
    : m_host(host)
    , m_options(options)
    , m_context { host, m_options, m_stop }
    , m_spareWorkers(
          m_options.threads ? m_options.threads : std::max(4u, std::thread::hardware_concurrency()))
    , m_rescuerEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_rescuerEvent < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    if (!m_options.startThread)
        m_options.startThread = startSmallThread;
}

EngineServer::~EngineServer()
{
    stop();
    ::close(m_rescuerEvent);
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
    if (!startThread([this] { rescue(); }))
        throw std::system_error(EAGAIN, std::generic_category(), "start the engine's threads");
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
    for (const Handoff &handoff : m_handoffs)
        ::close(handoff.socket);
    m_handoffs.clear();
    m_handoffReady.notify_all();
    wakeRescuer();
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

// Called with m_mutex held. Counts the thread in m_workers; false when it could not be
// started.
bool EngineServer::startThread(std::function<void()> body)
{
    ++m_workers;
    try {
        m_options.startThread(std::move(body));
        return true;
    } catch (const std::exception &) {
        --m_workers;
        return false;
    }
}

// Called with m_mutex held. False when no thread could be started: the rescuer then takes
// over accepting wherever no thread does.
bool EngineServer::spawnWorker(std::size_t index)
{
    if (startThread([this, index] { work(index); }))
        return true;
    m_outOfThreads = true;
    wakeRescuer();
    return false;
}

// A worker belongs to one listener and accepts there; between connections it first serves
// any the rescuer handed over, whichever port they came in on.
void EngineServer::work(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        Listener &listener = *m_listeners[index];
        if (!m_handoffs.empty()) {
            Handoff handoff = std::move(m_handoffs.front());
            m_handoffs.pop_front();
            // Serving another port's newcomer, this thread stops accepting on its own: the
            // port keeps a thread in accept(), or the rescuer takes it over.
            if (!listener.rescued && listener.socket >= 0 && listener.waiting == 0)
                spawnWorker(index);
            serveAccepted(handoff.index, handoff.socket, handoff.peerAddress, handoff.since, lock);
            continue;
        }
        if (listener.socket < 0) {
            m_changed.wait(lock);
            continue;
        }
        if (listener.rescued) {
            waitForHandoff(listener, lock);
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
        serveAccepted(index, socket, addressText(peer), std::chrono::steady_clock::now(), lock);
        // Enough threads wait on this port already: this one ends, unless a newcomer waits
        // for a thread. On a port the rescuer holds it stays, to become the idle worker that
        // lets the rescuer give the port back (the rescuer counts among the waiting).
        if (m_listeners[index]->waiting >= static_cast<int>(m_spareWorkers) && m_handoffs.empty()
            && !m_listeners[index]->rescued)
            break;
    }
    --m_workers;
    m_changed.notify_all();
}

// Called with m_mutex held through lock, on a listener the rescuer accepts on: the worker
// waits for a newcomer to be handed over, or for the rescuer to give the listener back.
void EngineServer::waitForHandoff(Listener &listener, std::unique_lock<std::mutex> &lock)
{
    ++listener.idle;
    ++m_idleWorkers;
    wakeRescuer(); // with a thread to spare, the listener may be given back
    m_handoffReady.wait(
        lock, [&] { return m_stopping || !m_handoffs.empty() || !listener.rescued; });
    --listener.idle;
    --m_idleWorkers;
}

// Called with m_mutex held through lock; serves a connection accepted on listener index
// start to end, then counts it out and closes it.
void EngineServer::serveAccepted(std::size_t index, int socket, const std::string &peerAddress,
    TimePoint since, std::unique_lock<std::mutex> &lock)
{
    ConnectionTrack &track = m_open[socket];
    track.since = since;
    track.control = m_listeners[index]->control;
    Admission admission = admit(index, track, lock);
    lock.unlock();
    serveConnection(index, socket, peerAddress, track, admission);
    lock.lock();
    --(track.control ? m_openControl : m_openPublic);
    if (admission == Admission::Serve)
        freeSlot(track.control);
    // Once out of m_open, stop() no longer touches the number, so it closes unlocked.
    m_open.erase(socket);
    lock.unlock();
    ::close(socket);
    lock.lock();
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
    wakeRescuer(); // it gives the listener back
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

// The rescuer: dormant while threads can be had. Once one cannot, it accepts on every
// listener left without a thread in accept(), and hands each newcomer to the next thread
// to come free; past the slot wait it makes room by cutting the slowest sender, or refuses
// the newcomer. It gives a listener back as soon as one of its workers is idle.
void EngineServer::rescue()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!rescuing()) {
            m_rescuerWake.wait(lock);
            continue;
        }
        claimAndReleaseListeners();
        std::vector<Handoff> refused = settleOverdueHandoffs();
        std::vector<pollfd> watched { { m_rescuerEvent, POLLIN, 0 } };
        std::vector<std::size_t> indexes;
        for (std::size_t i = 0; i < m_listeners.size(); ++i) {
            if (m_listeners[i]->rescued) {
                watched.push_back({ m_listeners[i]->socket, POLLIN, 0 });
                indexes.push_back(i);
            }
        }
        int timeout = untilNextHandoffDue();
        lock.unlock();
        for (const Handoff &handoff : refused)
            refuseHandoff(handoff);
        ::poll(watched.data(), watched.size(), timeout);
        std::uint64_t wakes = 0;
        while (::read(m_rescuerEvent, &wakes, sizeof wakes) > 0) { }
        watched.erase(watched.begin());
        acceptForRescue(watched, indexes, lock);
    }
    for (auto &listener : m_listeners) {
        if (listener->rescued) {
            listener->rescued = false;
            --listener->waiting;
        }
    }
    --m_workers;
    m_changed.notify_all();
}

// Called with m_mutex held.
void EngineServer::wakeRescuer()
{
    m_rescuerWake.notify_one();
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(m_rescuerEvent, &one, sizeof one);
}

// Called with m_mutex held.
bool EngineServer::rescuing() const
{
    if (m_outOfThreads || !m_handoffs.empty())
        return true;
    return std::any_of(m_listeners.begin(), m_listeners.end(),
        [](const auto &listener) { return listener->rescued; });
}

// Called with m_mutex held. After a thread failed to start, the rescuer takes over every
// listener where no thread waits in accept() (counting itself in, so none starts to);
// a listener is given back once closed, or once one of its workers is idle and no newcomer
// waits. While the rescuer holds it, the listener does not block, so neither does the
// rescuer on a connection gone before it was accepted.
void EngineServer::claimAndReleaseListeners()
{
    bool claim = m_outOfThreads;
    m_outOfThreads = false;
    for (auto &entry : m_listeners) {
        Listener &listener = *entry;
        if (listener.rescued
            && (listener.socket < 0 || (listener.idle > 0 && m_handoffs.empty()))) {
            if (listener.socket >= 0)
                ::fcntl(listener.socket, F_SETFL, ::fcntl(listener.socket, F_GETFL) & ~O_NONBLOCK);
            listener.rescued = false;
            --listener.waiting;
            m_handoffReady.notify_all();
            m_changed.notify_all();
        } else if (claim && !listener.rescued && listener.socket >= 0 && listener.waiting == 0) {
            ::fcntl(listener.socket, F_SETFL, ::fcntl(listener.socket, F_GETFL) | O_NONBLOCK);
            listener.rescued = true;
            ++listener.waiting;
        }
    }
}

// Called with m_mutex held. A newcomer that has waited the slot wait for a thread takes the
// place of the slowest sender, exactly as at the connection cap; with none to replace it is
// taken out of the queue and returned, to be refused.
std::vector<EngineServer::Handoff> EngineServer::settleOverdueHandoffs()
{
    std::vector<Handoff> refused;
    auto now = std::chrono::steady_clock::now();
    for (auto handoff = m_handoffs.begin(); handoff != m_handoffs.end();) {
        if (handoff->roomMade || now - handoff->since < m_options.slotWait) {
            ++handoff;
        } else if (evictOldestReader()) {
            handoff->roomMade = true;
            ++handoff;
        } else {
            refused.push_back(std::move(*handoff));
            handoff = m_handoffs.erase(handoff);
        }
    }
    return refused;
}

// Called with m_mutex held: milliseconds until a queued newcomer's slot wait ends, at
// most a second; -1 (no limit) when none waits.
int EngineServer::untilNextHandoffDue() const
{
    for (const Handoff &handoff : m_handoffs) {
        if (handoff.roomMade)
            continue;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(
            handoff.since + m_options.slotWait - std::chrono::steady_clock::now());
        return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1000));
    }
    return -1;
}

// Called with lock released; returns with it held. Accepts one connection on each listener
// poll() found ready and hands it over. The listeners stay open meanwhile: the rescuer
// counts among their waiting threads.
void EngineServer::acceptForRescue(const std::vector<pollfd> &ready,
    const std::vector<std::size_t> &indexes, std::unique_lock<std::mutex> &lock)
{
    std::vector<Handoff> accepted;
    bool outOfDescriptors = false;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if ((ready[i].revents & POLLIN) == 0)
            continue;
        sockaddr_storage peer {};
        socklen_t length = sizeof peer;
        int socket
            = ::accept4(ready[i].fd, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
        if (socket >= 0)
            accepted.push_back(
                { socket, indexes[i], addressText(peer), std::chrono::steady_clock::now() });
        else if (errno == EMFILE || errno == ENFILE)
            outOfDescriptors = true;
    }
    lock.lock();
    // The listener stays ready: wait a little rather than spin.
    if (outOfDescriptors)
        m_rescuerWake.wait_for(lock, std::chrono::milliseconds(50));
    std::vector<Handoff> refused;
    for (Handoff &handoff : accepted) {
        if (m_stopping)
            ::close(handoff.socket);
        else if (!handOff(handoff))
            refused.push_back(std::move(handoff));
    }
    if (refused.empty())
        return;
    lock.unlock();
    for (const Handoff &handoff : refused)
        refuseHandoff(handoff);
    lock.lock();
}

// Called with m_mutex held. An idle worker takes the newcomer, or a thread started for it;
// failing both it waits for the next thread to come free. False when as many wait as the
// cap allows connections: the newcomer is then to be refused at once.
bool EngineServer::handOff(Handoff &handoff)
{
    if (m_handoffs.size() >= m_options.maxConnections)
        return false;
    m_handoffs.push_back(std::move(handoff));
    if (m_idleWorkers >= m_handoffs.size())
        m_handoffReady.notify_one();
    else
        spawnWorker(m_handoffs.back().index);
    return true;
}

// Called without m_mutex held.
void EngineServer::refuseHandoff(const Handoff &handoff)
{
    const Listener &listener = *m_listeners[handoff.index];
    discardPending(handoff.socket);
    ::shutdown(handoff.socket, SHUT_RDWR);
    ::close(handoff.socket);
    if (listener.control)
        return;
    try {
        m_host.noteConnection("over-limit", listener.port);
    } catch (const std::exception &) {
    }
}

void limitAllocatorPools()
{
    mallopt(M_ARENA_MAX, 4);
}
