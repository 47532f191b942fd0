#include "engine/server/Listener.h"

#include "engine/server/AcceptFaults.h"
#include "engine/server/EngineHost.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace
{

// The sockets accepted inherit the cork: a reply is held until the connection is closed and
// leaves with the end of the stream, so the client reads both at once and closes second. The
// TIME_WAIT a closed connection leaves then stays with the engine rather than holding one of
// the client's ports, where a client making many short connections (as the programs do)
// would soon search long for a free one. Connection uncorks a response written in parts.
using Cork = boost::asio::detail::socket_option::boolean<IPPROTO_TCP, TCP_CORK>;

// Newcomers accepted in one go before the loop turns to its other connections.
constexpr int AcceptsBeforeYielding = 32;

// Before trying again after running out of descriptors or memory.
constexpr std::chrono::milliseconds Pause { 50 };

// An IPv4 address is written out here rather than by the C library, whose formatting was a
// noticeable part of accepting a connection.
std::string addressText(const boost::asio::ip::address &address)
{
    if (!address.is_v4())
        return address.to_string();
    char text[16];
    char *end = text;
    for (unsigned char byte : address.to_v4().to_bytes()) {
        if (end != text)
            *end++ = '.';
        end = std::to_chars(end, text + sizeof text, byte).ptr;
    }
    return std::string(text, end);
}

// Errors accept4 passes on from one newcomer (it gave up while waiting, or the network
// failed it, or a firewall refused it): the next may be taken.
bool newcomerFailed(int error)
{
    switch (error) {
    case ECONNABORTED:
    case EINTR:
    case EPROTO:
    case EPERM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return true;
    default:
        return false;
    }
}

} // namespace

// Room for the one retry an acceptor may have queued. Shared with the retry, which the
// engine may destroy still queued after the acceptor is gone.
struct Listener::Reserve {
    alignas(std::max_align_t) unsigned char bytes[256];
    std::atomic<bool> taken { false };
};

// Hands out the reserve, and falls back to the heap should it be taken.
template <typename T> class Listener::ReserveAllocator
{
public:
    using value_type = T;

    explicit ReserveAllocator(std::shared_ptr<Reserve> reserve)
        : m_reserve(std::move(reserve))
    {
    }
    template <typename U>
    ReserveAllocator(const ReserveAllocator<U> &other)
        : m_reserve(other.m_reserve)
    {
    }

    T *allocate(std::size_t count)
    {
        static_assert(sizeof(T) <= sizeof(Reserve::bytes), "the retry outgrew its reserve");
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (count == 1 && !m_reserve->taken.exchange(true, std::memory_order_acquire))
            return reinterpret_cast<T *>(m_reserve->bytes);
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T *pointer, std::size_t count)
    {
        if (reinterpret_cast<unsigned char *>(pointer) == m_reserve->bytes)
            m_reserve->taken.store(false, std::memory_order_release);
        else
            std::allocator<T>().deallocate(pointer, count);
    }
    template <typename U> bool operator==(const ReserveAllocator<U> &other) const
    {
        return m_reserve == other.m_reserve;
    }
    template <typename U> bool operator!=(const ReserveAllocator<U> &other) const
    {
        return m_reserve != other.m_reserve;
    }

private:
    template <typename U> friend class ReserveAllocator;
    std::shared_ptr<Reserve> m_reserve;
};

// The handler an acceptor queues on its loop when it can arm neither its wait nor its pause.
struct Listener::Retry {
    using allocator_type = ReserveAllocator<void>;
    allocator_type get_allocator() const { return allocator_type(acceptor->reserve); }
    void operator()() const { listener->resume(*acceptor); }

    Listener *listener;
    Acceptor *acceptor;
};

Listener::Acceptor::Acceptor(boost::asio::io_context &loop)
    : loop(loop)
    , socket(loop)
    , pause(loop)
    , reserve(std::make_shared<Reserve>())
{
}

Listener::Listener(const std::vector<boost::asio::io_context *> &loops, ConnectionContext &context,
    const std::string &address, int port, bool control)
    : m_context(context)
    , m_control(control)
{
    boost::system::error_code error;
    auto ip = boost::asio::ip::make_address(address, error);
    if (error)
        throw std::system_error(
            EINVAL, std::generic_category(), "Invalid address '" + address + "'");
    m_endpoint = { ip, static_cast<unsigned short>(port) };
    for (boost::asio::io_context *loop : loops)
        m_acceptors.push_back(std::make_unique<Acceptor>(*loop));
    open();
}

Listener::~Listener()
{
    close();
}

// The first loop's descriptor is the socket bound (and picks the port when asked for any);
// each other loop's is a duplicate of it.
void Listener::open()
{
    std::string what
        = "bind " + m_endpoint.address().to_string() + ":" + std::to_string(m_endpoint.port());
    for (auto &acceptor : m_acceptors) {
        boost::system::error_code error = acceptor == m_acceptors.front()
            ? openSocket(*acceptor)
            : shareSocket(*acceptor, m_acceptors.front()->descriptor);
        if (error) {
            closeAll();
            throw std::system_error(error.value(), std::generic_category(), what);
        }
    }
    m_open = true;
}

boost::system::error_code Listener::openSocket(Acceptor &acceptor)
{
    std::lock_guard lock(acceptor.mutex);
    boost::asio::ip::tcp::acceptor &socket = acceptor.socket;
    boost::system::error_code error;
    socket.open(m_endpoint.protocol(), error);
    if (!error)
        socket.set_option(boost::asio::socket_base::reuse_address(true), error);
    if (!error)
        socket.set_option(Cork(true), error);
    if (!error)
        socket.bind(m_endpoint, error);
    if (!error)
        socket.listen(boost::asio::socket_base::max_listen_connections, error);
    if (!error)
        socket.non_blocking(true, error);
    if (!error && m_endpoint.port() == 0)
        m_endpoint = socket.local_endpoint(error);
    // The loop puts the descriptor in its poll set only while it watches.
    if (!error)
        acceptor.descriptor = socket.release(error);
    if (error) {
        boost::system::error_code ignored;
        socket.close(ignored);
    }
    acceptor.open = !error;
    return error;
}

boost::system::error_code Listener::shareSocket(Acceptor &acceptor, int bound)
{
    std::lock_guard lock(acceptor.mutex);
    acceptor.descriptor = ::fcntl(bound, F_DUPFD_CLOEXEC, 0);
    if (acceptor.descriptor < 0)
        return { errno, boost::system::system_category() };
    acceptor.open = true;
    return {};
}

// A loop's pending wait ends at once; a pause or a retry ends as it would. Each then finds
// the port closed and counts its loop out.
void Listener::closeAll()
{
    m_open = false;
    for (auto &acceptor : m_acceptors) {
        std::lock_guard lock(acceptor->mutex);
        acceptor->open = false;
        unwatch(*acceptor);
        if (acceptor->descriptor >= 0)
            ::close(acceptor->descriptor);
        acceptor->descriptor = -1;
    }
}

void Listener::start()
{
    std::lock_guard lock(m_switchMutex);
    watchAll();
}

void Listener::close()
{
    std::lock_guard lock(m_switchMutex);
    closeAll();
}

bool Listener::reopen()
{
    std::lock_guard lock(m_switchMutex);
    if (m_open)
        return true;
    try {
        open();
    } catch (const std::system_error &) {
        return false;
    }
    watchAll();
    return true;
}

// A loop whose handler is still pending from before a close keeps it: it finds the port
// open again when it runs.
void Listener::watchAll()
{
    for (auto &acceptor : m_acceptors) {
        std::lock_guard lock(acceptor->mutex);
        watch(*acceptor);
    }
}

// A resting loop starts watching; with acceptor.mutex held.
void Listener::watch(Acceptor &acceptor)
{
    if (acceptor.watching || !acceptor.open)
        return;
    acceptor.watching = true;
    m_watching.fetch_add(1, std::memory_order_relaxed);
    arm(acceptor);
}

// A watching loop whose handler has ended, or that has none yet, arms its next one: its wait,
// or a pause when the wait cannot be armed. Never throws. With acceptor.mutex held.
void Listener::arm(Acceptor &acceptor)
{
    if (!acceptor.open)
        return countOut(acceptor);
    try {
        armWait(acceptor);
    } catch (...) {
        pauseThenArm(acceptor);
    }
}

// Puts the port in the loop's poll set, if it is not there yet, and waits for a newcomer.
// Either can fail for want of memory (a Boost.Asio registration, the queued wait).
void Listener::armWait(Acceptor &acceptor)
{
    if (!acceptor.socket.is_open()) {
        failIfAsked(AcceptStep::Register);
        boost::system::error_code error;
        acceptor.socket.assign(m_endpoint.protocol(), acceptor.descriptor, error);
        if (error)
            throw std::system_error(error.value(), std::generic_category(), "watch the port");
    }
    failIfAsked(AcceptStep::Wait);
    acceptor.socket.async_wait(boost::asio::ip::tcp::acceptor::wait_read,
        [this, &acceptor](const boost::system::error_code &) { acceptWaiting(acceptor); });
}

// Arms the wait again in a moment rather than spin. When not even the pause can be armed,
// the retry is queued at once, in the acceptor's reserve: while memory is that short the
// loop tries again each time round. Never throws. With acceptor.mutex held.
void Listener::pauseThenArm(Acceptor &acceptor)
{
    try {
        failIfAsked(AcceptStep::Pause);
        acceptor.pause.expires_after(Pause);
        acceptor.pause.async_wait(
            [this, &acceptor](const boost::system::error_code &) { resume(acceptor); });
    } catch (...) {
        boost::asio::post(acceptor.loop, Retry { this, &acceptor });
    }
}

// The pause or the retry has ended.
void Listener::resume(Acceptor &acceptor)
{
    std::lock_guard lock(acceptor.mutex);
    arm(acceptor);
}

// Runs on the acceptor's loop when newcomers may be waiting; the newcomers are served there.
void Listener::acceptWaiting(Acceptor &acceptor)
{
    int taken = 0;
    bool pause = false;
    for (; taken < AcceptsBeforeYielding; ++taken) {
        boost::asio::ip::tcp::endpoint peer;
        int descriptor = acceptOne(acceptor, peer, pause);
        if (descriptor < 0)
            break;
        serve(acceptor, descriptor, peer);
    }
    // Newcomers queue faster than this loop takes them.
    if (taken > 1)
        callOneBack(acceptor);
    std::lock_guard lock(acceptor.mutex);
    if (pause)
        return pauseThenArm(acceptor);
    // Handed a newcomer another loop took first: while another watches, this one rests.
    if (taken == 0 && stepDown(acceptor))
        return;
    arm(acceptor);
}

// A newcomer's descriptor, non-blocking; -1 when none is waiting or the port is closed, and
// when accepting fails for want of descriptors or memory or as no newcomer makes it fail:
// then pause is set.
int Listener::acceptOne(Acceptor &acceptor, boost::asio::ip::tcp::endpoint &peer, bool &pause)
{
    std::lock_guard lock(acceptor.mutex);
    while (acceptor.open) {
        auto length = static_cast<socklen_t>(peer.capacity());
        int error = acceptFailure(AcceptStep::Accept);
        int descriptor = error != 0
            ? -1
            : ::accept4(acceptor.descriptor, peer.data(), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            peer.resize(length);
            return descriptor;
        }
        if (error == 0)
            error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return -1;
        if (!newcomerFailed(error)) {
            pause = true;
            return -1;
        }
    }
    return -1;
}

void Listener::serve(Acceptor &acceptor, int descriptor, const boost::asio::ip::tcp::endpoint &peer)
{
    std::shared_ptr<Connection> connection;
    try {
        failIfAsked(AcceptStep::Connect);
        connection = std::make_shared<Connection>(m_context, acceptor.loop, descriptor,
            m_endpoint.protocol(), port(), m_control, addressText(peer.address()));
    } catch (...) {
        ::close(descriptor);
        return noteFailed();
    }
    try {
        connection->start();
    } catch (...) {
        // It could not be counted in, and nothing was: it closes as it is let go.
        noteFailed();
    }
}

// Noting it may fail the same way, and then it goes unnoted.
void Listener::noteFailed()
{
    if (m_control)
        return;
    try {
        m_context.host.noteConnection("failed", port());
    } catch (...) {
    }
}

// The first loop after caller that rests starts watching. One whose lock is held is passed
// over: its loop is accepting, or deciding what comes next, or it is being called back or
// switched already, and waiting for that lock would put this loop to sleep while newcomers
// queue.
void Listener::callOneBack(const Acceptor &caller)
{
    auto at = std::find_if(m_acceptors.begin(), m_acceptors.end(),
        [&caller](const auto &acceptor) { return acceptor.get() == &caller; });
    for (std::size_t step = 1; step < m_acceptors.size(); ++step) {
        std::size_t index = (at - m_acceptors.begin() + step) % m_acceptors.size();
        Acceptor &acceptor = *m_acceptors[index];
        std::unique_lock lock(acceptor.mutex, std::try_to_lock);
        if (lock.owns_lock() && !acceptor.watching && acceptor.open) {
            watch(acceptor);
            return;
        }
    }
}

// Counts the loop out and takes the port out of its poll set, unless it is the last one
// watching; false (and nothing changed) then. With acceptor.mutex held.
bool Listener::stepDown(Acceptor &acceptor)
{
    int watching = m_watching.load(std::memory_order_relaxed);
    while (watching > 1) {
        if (m_watching.compare_exchange_weak(watching, watching - 1, std::memory_order_relaxed)) {
            acceptor.watching = false;
            unwatch(acceptor);
            acceptFailure(AcceptStep::StepDown);
            return true;
        }
    }
    return false;
}

// With acceptor.mutex held, its handler ended.
void Listener::countOut(Acceptor &acceptor)
{
    acceptor.watching = false;
    m_watching.fetch_sub(1, std::memory_order_relaxed);
    unwatch(acceptor);
}

// The port leaves the loop's poll set (a pending wait ends); the descriptor stays open.
void Listener::unwatch(Acceptor &acceptor)
{
    boost::system::error_code error;
    if (acceptor.socket.is_open())
        acceptor.socket.release(error);
}
