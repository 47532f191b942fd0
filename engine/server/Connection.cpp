#include "engine/server/Connection.h"

#include "engine/server/EngineHost.h"
#include "engine/server/FaultPlan.h"
#include "engine/server/StopSignal.h"
#include "model/SocketMsg.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <vector>

namespace
{

constexpr std::size_t ReadBufferSize = 16 * 1024;

} // namespace

void setSocketWait(int socket, int option, std::chrono::milliseconds wait)
{
    timeval value {};
    value.tv_sec = static_cast<time_t>(wait.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((wait.count() % 1000) * 1000);
    setsockopt(socket, SOL_SOCKET, option, &value, sizeof value);
}

Connection::Connection(int socket, ConnectionContext &context, ConnectionTrack &track,
    int localPort, std::string peerAddress, std::function<void()> willBlock)
    : m_socket(socket)
    , m_context(context)
    , m_track(track)
    , m_control(track.control)
    , m_localPort(localPort)
    , m_peerAddress(std::move(peerAddress))
    , m_willBlock(std::move(willBlock))
{
}

void Connection::serve()
{
    std::vector<std::string> strings;
    ReadOutcome outcome = readRequest(strings);
    if (outcome != ReadOutcome::Complete) {
        journal(outcome);
        return;
    }
    finish(respond(std::move(strings)));
}

void Connection::refuse()
{
    closeGracefully();
}

Connection::ReadOutcome Connection::readRequest(std::vector<std::string> &strings)
{
    const ServerOptions &options = m_context.options;
    auto deadline = m_track.since + options.requestLimit;
    WireStringReader reader;
    std::size_t received = 0;
    char buffer[ReadBufferSize];
    while (!reader.complete()) {
        // Most requests are there at once. Only a read that would wait lets the server know,
        // then waits at most the idle limit or what is left of the request's time.
        ssize_t count = recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitForMore(deadline))
                return ReadOutcome::Overdue;
            count = recv(m_socket, buffer, sizeof buffer, 0);
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (m_context.stop.stopping())
            return ReadOutcome::Stopped;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return std::chrono::steady_clock::now() >= deadline ? ReadOutcome::Overdue
                                                                : ReadOutcome::Idle;
        if (count <= 0)
            return endOfStream(received);
        received += static_cast<std::size_t>(count);
        if (received > options.maxRequestBytes)
            return ReadOutcome::Oversized;
        reader.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
        if (reader.strings().size() > options.maxRequestStrings)
            return ReadOutcome::Oversized;
    }
    m_track.reading = false;
    strings = reader.takeStrings();
    return ReadOutcome::Complete;
}

// Lets the server know the connection will wait, and bounds the wait by the request's
// deadline; false when that has passed already.
bool Connection::waitForMore(std::chrono::steady_clock::time_point deadline)
{
    // Rounded up, so a wait cut short by the deadline never ends before it (and is then
    // reported as overdue, not idle).
    auto left
        = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return false;
    m_willBlock();
    // The socket took the idle limit over from its listener; it only ever needs lowering.
    if (left < m_context.options.idleLimit)
        setSocketWait(m_socket, SO_RCVTIMEO, left);
    return true;
}

Connection::ReadOutcome Connection::endOfStream(std::size_t received) const
{
    if (m_track.evicted)
        return ReadOutcome::Evicted;
    // A connection closed before any byte is the monitor's probe, not an error.
    return received == 0 ? ReadOutcome::Probe : ReadOutcome::Incomplete;
}

void Connection::journal(ReadOutcome outcome)
{
    if (m_control || outcome == ReadOutcome::Stopped)
        return;
    const char *kind = outcome == ReadOutcome::Probe ? "probe"
        : outcome == ReadOutcome::Incomplete         ? "incomplete"
        : outcome == ReadOutcome::Idle               ? "idle"
        : outcome == ReadOutcome::Overdue            ? "overdue"
        : outcome == ReadOutcome::Evicted            ? "evicted"
                                                     : "oversized";
    m_context.host.noteConnection(kind, m_localPort);
}

Response Connection::respond(std::vector<std::string> strings)
{
    SocketMsg request;
    bool empty = strings.empty();
    if (!storePairs(std::move(strings), request) && !empty) {
        if (!m_control)
            m_context.host.noteMalformed(request, m_localPort);
        return replyResponse(
            SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "Malformed request" } });
    }
    if (m_control)
        return replyResponse(m_context.host.control(request));
    return m_context.host.serve(request, m_peerAddress, m_localPort);
}

// MSG_NOSIGNAL: a write to a client that has gone away fails quietly instead of raising
// SIGPIPE, and the connection just ends.
bool Connection::writeAll(const std::string &bytes)
{
    // Each write waits at most the write limit the socket took over from its listener.
    std::size_t written = 0;
    int flags = MSG_NOSIGNAL | MSG_DONTWAIT;
    while (written < bytes.size()) {
        ssize_t count = send(m_socket, bytes.data() + written, bytes.size() - written, flags);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && (flags & MSG_DONTWAIT) != 0) {
            m_willBlock();
            flags = MSG_NOSIGNAL;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

void Connection::finish(const Response &response)
{
    for (const Response::Chunk &chunk : response.chunks) {
        if (chunk.pause.count() > 0) {
            m_willBlock();
            if (!m_context.stop.sleepFor(chunk.pause))
                return;
        }
        if (!writeAll(chunk.bytes))
            return;
    }
    switch (response.ending) {
    case Response::Ending::Close:
        closeGracefully();
        break;
    case Response::Ending::AwaitClientClose:
        drain(m_context.options.idleLimit);
        break;
    case Response::Ending::Drop:
        break;
    case Response::Ending::Reset: {
        linger abortive { 1, 0 };
        setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        break;
    }
    }
}

// Closing with unread bytes would reset the connection under a client still reading, so
// then the connection is half-closed and those bytes are drained (briefly) before the
// caller closes. Without them the close alone ends the stream.
void Connection::closeGracefully()
{
    shutdown(m_socket, SHUT_WR);
    int unread = 0;
    if (ioctl(m_socket, FIONREAD, &unread) == 0 && unread == 0)
        return;
    drain(m_context.options.drainLimit);
}

void Connection::drain(std::chrono::milliseconds limit)
{
    m_willBlock();
    auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[ReadBufferSize];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_context.stop.stopping())
            return;
        setSocketWait(m_socket, SO_RCVTIMEO, std::max(left, std::chrono::milliseconds(1)));
        ssize_t count = recv(m_socket, buffer, sizeof buffer, 0);
        if (count == 0 || (count < 0 && errno != EINTR))
            return;
    }
}
