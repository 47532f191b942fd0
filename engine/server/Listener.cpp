#include "engine/server/Listener.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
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

} // namespace

Listener::Acceptor::Acceptor(boost::asio::io_context &loop)
    : loop(loop)
    , socket(loop)
    , retry(loop)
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
    // The loop watches the descriptor only while it waits for newcomers.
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

void Listener::closeAll()
{
    m_open = false;
    for (auto &acceptor : m_acceptors) {
        std::lock_guard lock(acceptor->mutex);
        acceptor->open = false;
        unwatch(*acceptor); // a pending wait ends
        if (acceptor->descriptor >= 0)
            ::close(acceptor->descriptor);
        acceptor->descriptor = -1;
    }
}

void Listener::start()
{
    std::lock_guard lock(m_switchMutex);
    waitAll();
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
    waitAll();
    return true;
}

void Listener::acceptNext(Acceptor &acceptor)
{
    if (acceptor.accepting || !acceptor.open)
        return;
    acceptor.accepting = true;
    m_watching.fetch_add(1, std::memory_order_relaxed);
    if (!acceptor.socket.is_open()) {
        boost::system::error_code error;
        acceptor.socket.assign(m_endpoint.protocol(), acceptor.descriptor, error);
        if (error) // the system is short of memory: the loop tries again in a moment
            return retryLater(acceptor);
    }
    acceptor.socket.async_wait(boost::asio::ip::tcp::acceptor::wait_read,
        [this, &acceptor](const boost::system::error_code &) { acceptWaiting(acceptor); });
}

// Runs on the acceptor's loop, where the newcomers are then served.
void Listener::acceptWaiting(Acceptor &acceptor)
{
    int taken = 0;
    for (; taken < AcceptsBeforeYielding; ++taken) {
        boost::asio::ip::tcp::endpoint peer;
        int descriptor = acceptOne(acceptor, peer);
        if (descriptor < 0)
            break;
        serve(acceptor, descriptor, peer);
    }
    // A second newcomer was waiting by the time the first was served: newcomers come faster
    // than this loop takes them, so one more loop waits for them. Every loop that finds them
    // queuing does the same, so the loops waiting grow with the queue, rather than all of
    // them contending in accept for each newcomer.
    if (taken > 1)
        callOneBack(acceptor);
    std::lock_guard lock(acceptor.mutex);
    if (acceptor.starved)
        return retryLater(acceptor);
    // Woken for a newcomer another loop took first: while others wait, this one rests.
    if (taken == 0 && stepDown()) {
        acceptor.accepting = false;
        unwatch(acceptor);
        return;
    }
    waitAgain(acceptor);
}

// The loop stops watching the port (a pending wait ends); the descriptor stays open.
void Listener::unwatch(Acceptor &acceptor)
{
    boost::system::error_code error;
    if (acceptor.socket.is_open())
        acceptor.socket.release(error);
}

// With acceptor.mutex held, its wait just ended.
void Listener::waitAgain(Acceptor &acceptor)
{
    acceptor.accepting = false;
    m_watching.fetch_sub(1, std::memory_order_relaxed);
    acceptNext(acceptor);
}

// Every acceptor waits for newcomers, if it does not already.
void Listener::waitAll()
{
    for (auto &acceptor : m_acceptors) {
        std::lock_guard lock(acceptor->mutex);
        acceptNext(*acceptor);
    }
}

// The first acceptor after caller that is not waiting for newcomers waits for them. One whose
// lock is held is passed over: its loop is accepting, or deciding whether to wait again, or
// it is being called back or switched already, and waiting for that lock would put this loop
// to sleep while newcomers queue.
void Listener::callOneBack(const Acceptor &caller)
{
    auto at = std::find_if(m_acceptors.begin(), m_acceptors.end(),
        [&caller](const auto &acceptor) { return acceptor.get() == &caller; });
    for (std::size_t step = 1; step < m_acceptors.size(); ++step) {
        std::size_t index = (at - m_acceptors.begin() + step) % m_acceptors.size();
        Acceptor &acceptor = *m_acceptors[index];
        std::unique_lock lock(acceptor.mutex, std::try_to_lock);
        if (lock.owns_lock() && !acceptor.accepting && acceptor.open) {
            acceptNext(acceptor);
            return;
        }
    }
}

// Counts an acceptor out of those waiting; false (and nothing counted) when it is the last.
bool Listener::stepDown()
{
    int watching = m_watching.load(std::memory_order_relaxed);
    while (watching > 1) {
        if (m_watching.compare_exchange_weak(watching, watching - 1, std::memory_order_relaxed))
            return true;
    }
    return false;
}

// A newcomer's descriptor, non-blocking; -1 when none is waiting, the port is closed or the
// process is out of descriptors (then the acceptor is starved).
int Listener::acceptOne(Acceptor &acceptor, boost::asio::ip::tcp::endpoint &peer)
{
    std::lock_guard lock(acceptor.mutex);
    while (acceptor.open) {
        auto length = static_cast<socklen_t>(peer.capacity());
        int descriptor
            = ::accept4(acceptor.descriptor, peer.data(), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            peer.resize(length);
            return descriptor;
        }
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            acceptor.starved = true;
            return -1;
        }
        // A newcomer that gave up while waiting: on to the next.
        if (errno != ECONNABORTED && errno != EINTR && errno != EPROTO)
            return -1;
    }
    return -1;
}

// Out of descriptors or memory: tries again in a moment rather than spin.
void Listener::retryLater(Acceptor &acceptor)
{
    acceptor.starved = false;
    acceptor.retry.expires_after(std::chrono::milliseconds(50));
    acceptor.retry.async_wait([this, &acceptor](const boost::system::error_code &) {
        std::lock_guard lock(acceptor.mutex);
        waitAgain(acceptor);
    });
}

void Listener::serve(Acceptor &acceptor, int descriptor, const boost::asio::ip::tcp::endpoint &peer)
{
    std::shared_ptr<Connection> connection;
    try {
        connection = std::make_shared<Connection>(m_context, acceptor.loop, descriptor,
            m_endpoint.protocol(), port(), m_control, addressText(peer.address()));
    } catch (const std::exception &) {
        ::close(descriptor); // no memory for the connection: it closes unserved
        return;
    }
    try {
        connection->start();
    } catch (const std::exception &) {
        // Not even counted in: the connection closes as it goes; the port accepts on.
    }
}
