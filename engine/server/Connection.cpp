#include "engine/server/Connection.h"

#include "engine/server/EngineHost.h"
#include "engine/server/MemoryBudget.h"
#include "engine/server/ServerOptions.h"
#include "platform/Uninterrupted.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

using SteadyClock = std::chrono::steady_clock;

// Reads and writes go on while they can without waiting, but at most this many at a time,
// so that one busy client does not keep its loop from the others.
constexpr int StepsBeforeYielding = 64;

// Every read goes through the running thread's buffer: a connection waiting for its client
// holds none. Small enough that one read of 00 bytes cannot make many strings at once.
constexpr std::size_t ReadBufferSize = 16 * 1024;

char *readBuffer()
{
    static thread_local std::array<char, ReadBufferSize> buffer;
    return buffer.data();
}

// A request or reply of this many bytes leaves many freed blocks behind once it is done with
// (the buffers a request outgrew while it arrived, the map a reply was made from), scattered
// among live ones where the allocator would keep them: they go back to the system at once,
// so that the memory the process holds follows what the budget counts.
constexpr std::size_t TrimAfterBytes = 4 * 1024 * 1024;

ssize_t receive(int descriptor)
{
    return uninterrupted(
        [descriptor] { return ::recv(descriptor, readBuffer(), ReadBufferSize, 0); });
}

// The bytes a string holds on the heap: none while it is short enough to live in place.
std::size_t heapBytes(const std::string &text)
{
    static const std::size_t inPlace = std::string().capacity();
    return text.capacity() > inPlace ? text.capacity() + 1 : 0;
}

// Whether bytes hold the end mark at from or later: 04 00 where a string begins.
bool holdsEndMark(std::string_view bytes, std::size_t from)
{
    for (std::size_t at = bytes.find(EndMark, from); at != std::string_view::npos;
         at = bytes.find(EndMark, at + 1)) {
        if (at == 0 || bytes[at - 1] == '\0')
            return true;
    }
    return false;
}

// Appends to the bytes of a request still arriving. The buffer grows to the next power of
// two, whatever sizes the reads come in, so what a request holds (and is charged against the
// budget) follows from its bytes alone, not from how the network happened to cut them.
void appendUnread(std::string &unread, const char *bytes, std::size_t count)
{
    std::size_t needed = unread.size() + count;
    if (needed > unread.capacity()) {
        std::string grown;
        grown.reserve(std::bit_ceil(needed));
        grown.append(unread);
        unread.swap(grown);
    }
    unread.append(bytes, count);
}

} // namespace

Connection::Connection(ConnectionContext &context, boost::asio::io_context &loop, int descriptor,
    boost::asio::ip::tcp protocol, int localPort, bool control, std::string peerAddress)
    : m_context(context)
    , m_descriptor(descriptor)
    , m_protocol(protocol)
    , m_socket(loop)
    , m_loop(m_socket.get_executor())
    , m_timer(m_loop)
    , m_localPort(localPort)
    , m_control(control)
    , m_peerAddress(std::move(peerAddress))
    , m_since(SteadyClock::now())
{
}

Connection::~Connection()
{
    close();
    if (m_admitted)
        m_context.open.remove(m_ticket);
}

template <typename Step> void Connection::guard(Step step)
{
    try {
        step();
    } catch (const std::exception &) {
        // Most likely memory ran out for this request: the engine goes on, and the client is
        // told unless part of a reply has gone out already.
        note("failed");
        if (m_phase != Phase::Reading)
            return close();
        try {
            m_requestCut = true;
            refuse(RequestOverBudget);
        } catch (const std::exception &) {
            close();
        }
    }
}

void Connection::start()
{
    Admission admission = m_context.open.admit(shared_from_this(), m_control, m_since, m_ticket);
    m_admitted = true;
    guard([this, admission] { begin(admission); });
}

void Connection::evict()
{
    boost::asio::post(m_loop, [self = shared_from_this()] {
        self->guard([&] {
            if (self->m_phase != Phase::Reading)
                return;
            self->note("evicted");
            self->close();
        });
    });
}

void Connection::begin(Admission admission)
{
    switch (admission) {
    case Admission::Serve:
        m_lastProgress = m_since;
        readAvailable();
        break;
    case Admission::Refuse:
        // Without reading or replying: the client reads the end of the stream (an empty
        // reply) rather than a reset.
        note("over-limit");
        closeGracefully();
        break;
    case Admission::Close:
        note("over-limit");
        close();
        break;
    }
}

void Connection::readAvailable()
{
    for (int step = 0; step < StepsBeforeYielding; ++step) {
        ssize_t count = receive(m_descriptor);
        if (wouldBlock(count))
            return waitFor(Socket::wait_read);
        if (count <= 0)
            return endOfStream();
        m_progressed = true;
        if (!take(readBuffer(), static_cast<std::size_t>(count)))
            return;
        if (m_reader.complete())
            return respond();
    }
    yieldToOthers();
}

// Keeps the bytes and counts them against the request's limits and the memory budget; false
// when the connection was ended instead. The bytes are made into strings only once the end
// mark has come: a flood of 00 bytes is counted and cut off without becoming tens of
// thousands of empty strings first.
bool Connection::take(const char *bytes, std::size_t count)
{
    const ServerOptions &options = m_context.options;
    m_received += count;
    if (m_received > options.maxRequestBytes)
        return cutOversized();
    // Zero bytes end strings; past the cap even with the end mark's own 00 counted out.
    m_zeros += static_cast<std::size_t>(std::count(bytes, bytes + count, '\0'));
    if (m_zeros > options.maxRequestStrings + 1)
        return cutOversized();
    std::string_view incoming(bytes, count);
    if (m_unread.empty() && holdsEndMark(incoming, 0)) {
        // The usual request, whole in its first read: made into strings straight from it.
        if (!readStrings(incoming))
            return false;
    } else {
        appendUnread(m_unread, bytes, count);
        if (endMarkArrived() && !readStrings(m_unread))
            return false;
    }
    std::size_t footprint = m_reader.complete() ? readerFootprint() : 2 * heapBytes(m_unread);
    if (footprint > m_charged && !m_context.budget.take(footprint - m_charged)) {
        note("over-limit");
        m_requestCut = true;
        refuse(RequestOverBudget);
        return false;
    }
    m_charged = std::max(m_charged, footprint);
    return true;
}

bool Connection::cutOversized()
{
    note("oversized");
    close();
    return false;
}

// Whether the bytes so far hold the end mark.
bool Connection::endMarkArrived()
{
    if (holdsEndMark(m_unread, m_endMarkSearched))
        return true;
    // A 04 last may begin the end mark with the next bytes.
    m_endMarkSearched = m_unread.empty() ? 0 : m_unread.size() - 1;
    return false;
}

// Makes the whole request's bytes into strings; false when they are too many, and the
// connection was ended instead.
bool Connection::readStrings(std::string_view request)
{
    m_reader.feed(request);
    std::string().swap(m_unread);
    if (m_reader.strings().size() > m_context.options.maxRequestStrings)
        return cutOversized();
    return true;
}

// The memory the request's strings take: their slots, and each string's own buffer (a short
// one lives in its slot).
std::size_t Connection::readerFootprint()
{
    std::size_t bytes = m_reader.strings().capacity() * sizeof(std::string);
    for (const std::string &text : m_reader.strings())
        bytes += heapBytes(text);
    return bytes;
}

// The client closed (or reset) the connection before its request was whole.
void Connection::endOfStream()
{
    // A connection closed before any byte is the monitor's probe, not an error.
    note(m_received == 0 ? "probe" : "incomplete");
    close();
}

void Connection::respond()
{
    m_context.open.requestArrived(m_ticket);
    std::vector<std::string> strings = m_reader.takeStrings();
    m_reader = WireStringReader();
    std::optional<Response> response;
    try {
        response = answer(std::move(strings));
    } catch (const std::bad_alloc &) {
        note("failed");
        return refuse(ReplyOutOfMemory);
    }
    releaseCharge();
    if (!response) {
        note("over-limit");
        return refuse(RequestOverBudget);
    }
    // A reply already made is sent whatever it costs; the requests after it find the budget
    // spent until it is gone.
    for (const Response::Chunk &chunk : response->chunks)
        m_charged += heapBytes(chunk.bytes);
    m_context.budget.force(m_charged);
    m_response = std::move(*response);
    if (m_response.chunks.size() > 1 || m_response.ending != Response::Ending::Close)
        uncork();
    m_chunk = 0;
    nextChunk();
}

// Answers with a "-1" reply giving the reason, in place of the reply or of the rest of the
// request; what the request held is let go first. The reply is small enough to leave uncharged.
void Connection::refuse(const char *reason)
{
    m_reader = WireStringReader();
    std::string().swap(m_unread);
    m_response = Response();
    releaseCharge();
    m_response = refusalResponse(reason);
    m_chunk = 0;
    nextChunk();
}

// A connection comes corked from its listener: what is written leaves when the connection
// closes. A response written in parts, or not ended by closing, has each part leave as it is
// written.
void Connection::uncork()
{
    int off = 0;
    ::setsockopt(m_descriptor, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
}

// Nothing when the memory budget cannot hold what serving the request takes (a control
// request's reply counts as well): it is refused as one past the budget while it arrived
// would be.
std::optional<Response> Connection::answer(std::vector<std::string> strings)
{
    SocketMsg request;
    bool empty = strings.empty();
    if (!storePairs(std::move(strings), request) && !empty) {
        if (!m_control)
            m_context.host.noteMalformed(request, m_localPort);
        return refusalResponse("Malformed request");
    }
    std::size_t working = m_control ? m_context.host.controlWorkingBytes(request)
                                    : m_context.host.workingBytes(request);
    if (working > 0 && !m_context.budget.take(working))
        return std::nullopt;
    m_charged += working; // until the reply is made
    if (m_control)
        return replyResponse(m_context.host.control(request));
    return m_context.host.serve(request, m_peerAddress, m_localPort);
}

// The next chunk, after its pause, or the end of the response.
void Connection::nextChunk()
{
    if (m_chunk == m_response.chunks.size())
        return finish();
    std::chrono::milliseconds pause = m_response.chunks[m_chunk].pause;
    if (pause.count() > 0 && m_phase != Phase::Pausing) {
        m_phase = Phase::Pausing;
        return armTimer(SteadyClock::now() + pause);
    }
    m_phase = Phase::Writing;
    m_written = 0;
    m_deadlineWatched = false;
    m_progressed = true; // the write deadline counts from the chunk's beginning
    writeAvailable();
}

void Connection::writeAvailable()
{
    const std::string &bytes = m_response.chunks[m_chunk].bytes;
    for (int step = 0; step < StepsBeforeYielding && m_written < bytes.size(); ++step) {
        ssize_t count = uninterrupted([&] {
            return ::send(
                m_descriptor, bytes.data() + m_written, bytes.size() - m_written, MSG_NOSIGNAL);
        });
        if (wouldBlock(count))
            return waitFor(Socket::wait_write);
        if (count < 0)
            return close(); // the client has gone
        m_written += static_cast<std::size_t>(count);
        m_progressed = true;
    }
    if (m_written < bytes.size())
        return yieldToOthers();
    ++m_chunk;
    nextChunk();
}

void Connection::finish()
{
    Response::Ending ending = m_response.ending;
    m_response = Response();
    releaseCharge();
    switch (ending) {
    case Response::Ending::Close:
        closeGracefully();
        break;
    case Response::Ending::AwaitClientClose:
        drain(m_context.options.idleLimit);
        break;
    case Response::Ending::Drop:
        close();
        break;
    case Response::Ending::Reset: {
        linger abortive { 1, 0 };
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        close();
        break;
    }
    }
}

// Closing with unread bytes would reset the connection under a client still reading, so
// then the connection is half-closed and those bytes are drained (briefly) before it closes.
// Without them the close alone ends the stream, unless the request was cut off while it
// arrived: more of it may still come.
void Connection::closeGracefully()
{
    int unread = 0;
    if (!m_requestCut && (::ioctl(m_descriptor, FIONREAD, &unread) != 0 || unread == 0))
        return close();
    if (::shutdown(m_descriptor, SHUT_WR) != 0)
        return close();
    drain(m_context.options.drainLimit);
}

// Reads and forgets what the client sends until it closes, or until limit.
void Connection::drain(std::chrono::milliseconds limit)
{
    m_phase = Phase::Draining;
    m_deadlineWatched = true;
    armTimer(SteadyClock::now() + limit);
    discardAvailable();
}

void Connection::discardAvailable()
{
    for (int step = 0; step < StepsBeforeYielding; ++step) {
        ssize_t count = receive(m_descriptor);
        if (wouldBlock(count))
            return waitFor(Socket::wait_read);
        if (count <= 0)
            return close();
    }
    yieldToOthers();
}

// Waits until the socket can be read or written without blocking, the phase's deadline
// watched meanwhile; a close ends the wait.
void Connection::waitFor(Socket::wait_type what)
{
    if (!watchSocket())
        return close();
    watchDeadline();
    m_socket.async_wait(what, [self = shared_from_this()](const boost::system::error_code &) {
        self->guard([&] { self->goOn(); });
    });
}

// Lets the loop's other connections have their turn, then goes on with this one, whose
// socket was still ready. Waiting for the socket instead would not do: the loop watches it
// edge-triggered, and a wait begun with bytes still unread ends only when more arrive, so a
// client that had sent a long request whole would wait until its deadline.
void Connection::yieldToOthers()
{
    watchDeadline();
    boost::asio::post(m_loop, [self = shared_from_this()] { self->guard([&] { self->goOn(); }); });
}

// Stamps the progress made since the last wait, and starts the phase's deadline the first
// time.
void Connection::watchDeadline()
{
    if (m_progressed) {
        m_lastProgress = SteadyClock::now();
        m_progressed = false;
    }
    if (!m_deadlineWatched) {
        m_deadlineWatched = true;
        armTimer(phaseDeadline());
    }
}

// Goes on with the phase the connection is in, once its socket is ready or its loop has
// served the others.
void Connection::goOn()
{
    switch (m_phase) {
    case Phase::Reading:
        return readAvailable();
    case Phase::Writing:
        return writeAvailable();
    case Phase::Draining:
        return discardAvailable();
    case Phase::Pausing:
    case Phase::Closed:
        return;
    }
}

// Hands the socket to the loop to watch, the first time the connection waits for it.
bool Connection::watchSocket()
{
    if (m_socket.is_open())
        return true;
    boost::system::error_code error;
    m_socket.assign(m_protocol, m_descriptor, error);
    return !error;
}

// When the reading or writing phase ends unless the client makes progress.
std::chrono::steady_clock::time_point Connection::phaseDeadline() const
{
    const ServerOptions &options = m_context.options;
    if (m_phase == Phase::Reading)
        return std::min(m_since + options.requestLimit, m_lastProgress + options.idleLimit);
    return m_lastProgress + options.writeLimit;
}

// The connection's one timer; arming it again makes the wait before stale.
void Connection::armTimer(std::chrono::steady_clock::time_point deadline)
{
    unsigned generation = ++m_generation;
    m_timer.expires_at(deadline);
    m_timer.async_wait(
        [self = shared_from_this(), generation](const boost::system::error_code &error) {
            if (!error && generation == self->m_generation)
                self->guard([&] { self->onTimer(); });
        });
}

void Connection::onTimer()
{
    const ServerOptions &options = m_context.options;
    auto now = SteadyClock::now();
    switch (m_phase) {
    case Phase::Reading:
        if (now >= m_since + options.requestLimit) {
            note("overdue");
            return close();
        }
        if (now >= m_lastProgress + options.idleLimit) {
            note("idle");
            return close();
        }
        return armTimer(phaseDeadline());
    case Phase::Pausing:
        return nextChunk();
    case Phase::Writing:
        if (now >= m_lastProgress + options.writeLimit)
            return close();
        return armTimer(phaseDeadline());
    case Phase::Draining:
        return close();
    case Phase::Closed:
        return;
    }
}

// Records a connection that carried no complete request; the control port's go unrecorded.
void Connection::note(const char *kind)
{
    if (m_control)
        return;
    try {
        m_context.host.noteConnection(kind, m_localPort);
    } catch (const std::exception &) {
    }
}

void Connection::close()
{
    if (m_phase == Phase::Closed)
        return;
    m_phase = Phase::Closed;
    if (m_generation > 0) // the timer was armed at least once: a wait may still be pending
        m_timer.cancel();
    ++m_generation;
    if (m_socket.is_open()) {
        boost::system::error_code error;
        m_socket.close(error);
    } else {
        ::close(m_descriptor);
    }
    m_descriptor = -1;
    m_reader = WireStringReader();
    std::string().swap(m_unread);
    m_response = Response();
    releaseCharge();
}

void Connection::releaseCharge()
{
    m_context.budget.give(m_charged);
    if (m_charged >= TrimAfterBytes)
        malloc_trim(0);
    m_charged = 0;
}
