#pragma once

// One client connection on one of the server's event loops: reads one request up to its end
// mark (bounded in bytes, in strings, in the pause between reads, in its whole time and by the
// server's memory budget), has the host answer it, writes the response chunk by chunk, each
// after its pause, and ends the connection the way the response says. A request that memory
// cannot hold is answered with a "-1" reply giving the reason, never an empty stream.
// Journals connections that brought no complete request. Every step runs on the loop that
// accepted it (one thread) and none blocks: waits are timers and readiness waits, so a slow or
// idle client holds no thread. The connection lives as long as a handler of its own is pending.
//
// Most clients send their whole request at once and take their reply at once, so reads and
// writes go straight to the socket, and the loop is asked to watch the socket and the
// deadlines only once the connection has to wait: an exchange that never waits costs the
// loop nothing.

#include "engine/server/FaultPlan.h"
#include "engine/server/OpenConnections.h"
#include "model/SocketMsg.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class EngineHost;
class MemoryBudget;
struct ServerOptions;

struct ConnectionContext {
    EngineHost &host;
    const ServerOptions &options;
    MemoryBudget &budget;
    OpenConnections &open;
};

class Connection : public std::enable_shared_from_this<Connection>
{
public:
    using Socket = boost::asio::ip::tcp::socket;

    // descriptor is an accepted non-blocking socket, which the connection now owns; loop is
    // where it runs.
    Connection(ConnectionContext &context, boost::asio::io_context &loop, int descriptor,
        boost::asio::ip::tcp protocol, int localPort, bool control, std::string peerAddress);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Counts the connection in and begins serving or refusing it; called on its loop.
    void start();
    // Cuts the connection if it is still receiving its request: another takes its place.
    // Thread-safe.
    void evict();

private:
    enum class Phase { Reading, Pausing, Writing, Draining, Closed };

    template <typename Step> void guard(Step step);
    void begin(Admission admission);
    void readAvailable();
    bool take(const char *bytes, std::size_t count);
    bool cutOversized();
    bool endMarkArrived();
    bool readStrings(std::string_view request);
    std::size_t readerFootprint();
    void endOfStream();
    void respond();
    void refuse(const char *reason);
    void uncork();
    std::optional<Response> answer(std::vector<std::string> strings);
    void nextChunk();
    void writeAvailable();
    void finish();
    void closeGracefully();
    void drain(std::chrono::milliseconds limit);
    void discardAvailable();
    void waitFor(Socket::wait_type what);
    void yieldToOthers();
    void watchDeadline();
    void goOn();
    bool watchSocket();
    std::chrono::steady_clock::time_point phaseDeadline() const;
    void armTimer(std::chrono::steady_clock::time_point deadline);
    void onTimer();
    void note(const char *kind);
    void close();
    void releaseCharge();

    ConnectionContext &m_context;
    int m_descriptor; // -1 once closed
    boost::asio::ip::tcp m_protocol;
    Socket m_socket; // holds the descriptor once the loop watches it
    Socket::executor_type m_loop;
    boost::asio::steady_timer m_timer;
    OpenConnections::Ticket m_ticket;
    bool m_admitted = false;
    int m_localPort = 0;
    bool m_control = false;
    std::string m_peerAddress;
    Phase m_phase = Phase::Reading;
    // Of the timer's wait, one more at each arming (0: never armed); a stale expiry does nothing.
    unsigned m_generation = 0;
    std::chrono::steady_clock::time_point m_since; // accepted
    // Of a read or a write. Taken when the connection next waits, right after the progress
    // itself: an exchange that never waits reads the clock once.
    std::chrono::steady_clock::time_point m_lastProgress;
    bool m_progressed = false; // since m_lastProgress was taken

    std::string m_unread; // the request's bytes until its end mark has come
    std::size_t m_endMarkSearched = 0; // of m_unread
    std::size_t m_zeros = 0; // received: each ends a string
    WireStringReader m_reader; // fed the request's bytes once they are whole
    std::size_t m_received = 0;
    std::size_t m_charged = 0; // held against the memory budget
    Response m_response;
    std::size_t m_chunk = 0; // the chunk being paused before or written
    std::size_t m_written = 0; // of that chunk
    bool m_deadlineWatched = false; // the timer watches the phase's deadline
    bool m_requestCut = false; // refused before the whole request had come
};
