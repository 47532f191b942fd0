/*
 * Resolves the target, then tries each resolved address in turn with a non-blocking connect that
 * waits through poll. Reads and writes also wait through poll, each bounded by its own entry in
 * SocketWaits. Every failure goes through fail: it closes the descriptor, lets the error hook see
 * or clear the code, and then throws SocketError unless the code was cleared. With a wait hook,
 * pollFor splits each wait into WaitSlice pieces and calls the hook between them; a hook that
 * closes the socket ends the wait like a timeout.
 */
#include "ClientSocket.h"

#include "platform/LibraryError.h"
#include "platform/Uninterrupted.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// getaddrinfo reports its own codes; the error hook wants a system error number.
int errnoFromResolver(int resolverError)
{
    // EAI_SYSTEM means errno holds the cause; any other resolver failure is reported as host
    // unreachable.
    return resolverError == EAI_SYSTEM ? errno : EHOSTUNREACH;
}

} // namespace

ClientSocket::ClientSocket(SocketWaits waits)
    : m_waits(waits)
{
}

ClientSocket::~ClientSocket()
{
    close();
}

void ClientSocket::setHost(std::string host)
{
    m_host = std::move(host);
    // Records which of host or address came last, which decides target() when both are set.
    m_hostSetLast = true;
}

void ClientSocket::setAddress(std::string address)
{
    m_address = std::move(address);
    m_hostSetLast = false;
}

void ClientSocket::setPort(int port)
{
    m_port = port;
}

const std::string &ClientSocket::target() const
{
    // When only one of the two is set, it is the target whatever the order of the calls.
    if (m_host.empty())
        return m_address;
    if (m_address.empty())
        return m_host;
    return m_hostSetLast ? m_host : m_address;
}

void ClientSocket::open()
{
    // Any earlier connection is dropped first, so a failed open leaves the socket closed.
    close();
    const std::string &name = target();
    // An empty target, or 0.0.0.0 (which Linux would quietly route to this machine), can
    // never name a server: fail it the way a refused connection fails.
    if (name.empty() || name == "0.0.0.0" || m_port <= 0 || m_port > 65535)
        return fail("Unable to connect to '" + name + "'", ECONNREFUSED);

    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(m_port);
    if (int resolverError = ::getaddrinfo(name.c_str(), service.c_str(), &hints, &found))
        return fail("Host not found: '" + name + "'", errnoFromResolver(resolverError));

    // Each failed candidate overwrites this, so the last candidate's error is the one reported.
    int errorCode = ECONNREFUSED;
    for (addrinfo *candidate = found; candidate; candidate = candidate->ai_next) {
        if (connectTo(*candidate, errorCode))
            break;
    }
    ::freeaddrinfo(found);
    // connectTo leaves m_fd set only when a connection succeeded, so isOpen tells whether any
    // candidate worked.
    if (!isOpen())
        fail("Unable to connect to '" + name + "' on port " + service, errorCode);
}

bool ClientSocket::connectTo(const addrinfo &candidate, int &errorCode)
{
    int fd = ::socket(candidate.ai_family, candidate.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
        candidate.ai_protocol);
    if (fd < 0) {
        errorCode = errno;
        return false;
    }
    // Stored before connecting because pollFor and close both work on m_fd.
    m_fd = fd;
    if (::connect(fd, candidate.ai_addr, candidate.ai_addrlen) == 0)
        return true;
    // Taken at once: a wait hook runs code that may leave errno set to anything.
    const int connectError = errno;
    // A non-blocking connect reports EINPROGRESS. Writability within the wait means the attempt
    // has finished, and SO_ERROR then tells whether it succeeded.
    if (connectError == EINPROGRESS && pollFor(POLLOUT, m_waits.connect)) {
        int soError = 0;
        socklen_t length = sizeof soError;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
        if (soError == 0)
            return true;
        errorCode = soError;
    } else {
        // A connect wait that ran out becomes ETIMEDOUT; any immediate failure keeps its own
        // errno.
        errorCode = connectError == EINPROGRESS ? ETIMEDOUT : connectError;
    }
    close();
    return false;
}

void ClientSocket::close()
{
    // close() always clears the flag; read sets it again only after its own close.
    m_closedByPeer = false;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void ClientSocket::fail(const std::string &what, int errorCode)
{
    close();
    if (m_errorHook)
        m_errorHook(errorCode);
    // A hook that set the code to 0 makes the failure quiet: the socket is closed and nothing is
    // thrown.
    if (errorCode != 0)
        throw SocketError(what + " (" + std::strerror(errorCode) + ")", errorCode);
}

// The whole wait at once without a wait hook; with one, in slices with the hook between
// them, ending at the same time.
bool ClientSocket::pollFor(short events, std::chrono::milliseconds wait)
{
    if (!m_waitHook)
        return pollOnce(events, wait);
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + wait;
    for (;;) {
        // Rounded up, so a fraction of a millisecond left still polls rather than ending early.
        // For a 50 ms wait: poll 20, hook, poll 20, hook, then poll the last 10 and return false.
        const auto left = ceil<milliseconds>(deadline - steady_clock::now());
        if (pollOnce(events, std::clamp(left, milliseconds::zero(), WaitSlice)))
            return true;
        // When no more than one slice was left, the poll just made covered the rest of the wait.
        if (left <= WaitSlice)
            return false;
        m_waitHook();
        if (!isOpen())
            return false;
    }
}

bool ClientSocket::pollOnce(short events, std::chrono::milliseconds wait)
{
    pollfd entry { m_fd, events, 0 };
    return uninterrupted([&] { return ::poll(&entry, 1, static_cast<int>(wait.count())); }) > 0;
}

bool ClientSocket::waitForData(std::chrono::milliseconds wait)
{
    return isOpen() && pollFor(POLLIN, wait);
}

std::size_t ClientSocket::read(char *buffer, std::size_t size)
{
    if (!isOpen() || !pollFor(POLLIN, m_waits.read))
        return 0;
    ssize_t count = uninterrupted([&] { return ::recv(m_fd, buffer, size, 0); });
    if (count > 0)
        return static_cast<std::size_t>(count);
    // recv returns 0 when the peer has closed its side. closedByPeer is set after close() because
    // close() clears it.
    if (count == 0) { // the peer closed its side
        close();
        m_closedByPeer = true;
        return 0;
    }
    if (wouldBlock(count))
        return 0;
    fail("Read error", errno);
    return 0;
}

std::size_t ClientSocket::write(const char *buffer, std::size_t size)
{
    if (!isOpen() || !pollFor(POLLOUT, m_waits.write))
        return 0;
    ssize_t count = uninterrupted([&] { return ::send(m_fd, buffer, size, MSG_NOSIGNAL); });
    // The count may be smaller than size; the caller has to write the rest.
    if (count >= 0)
        return static_cast<std::size_t>(count);
    if (wouldBlock(count))
        return 0;
    fail("Write error", errno);
    return 0;
}
