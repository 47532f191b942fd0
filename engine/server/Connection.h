#pragma once

// One client connection, served start to end on the calling thread: reads one request up
// to its end mark (bounded in bytes, in strings, in the pause between reads and in its whole
// time), has the host answer it, writes the response chunk by chunk and ends the connection
// the way the response says. Journals connections that brought no complete request. The
// socket stays owned by the caller, which closes it afterwards; a Reset ending only arms the
// abortive close.

#include "engine/server/ServerOptions.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class EngineHost;
class StopSignal;
struct Response;

struct ConnectionContext {
    EngineHost &host;
    const ServerOptions &options;
    StopSignal &stop;
};

// What the server and the thread serving a connection share about it.
struct ConnectionTrack {
    std::chrono::steady_clock::time_point since; // when it was accepted
    bool control = false;
    std::atomic<bool> reading { true }; // until its whole request has arrived
    std::atomic<bool> evicted { false }; // the server cut it to make room for another
};

class Connection
{
public:
    // willBlock runs before the connection waits on its client or sleeps, so the server can
    // keep another thread accepting meanwhile.
    Connection(int socket, ConnectionContext &context, ConnectionTrack &track, int localPort,
        std::string peerAddress, std::function<void()> willBlock);
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void serve();
    // Ends a connection over the cap without reading or replying: the client reads the end
    // of the stream (an empty reply) rather than a reset.
    void refuse();

private:
    enum class ReadOutcome {
        Complete,
        Probe,
        Incomplete,
        Idle,
        Overdue,
        Oversized,
        Evicted,
        Stopped
    };

    ReadOutcome readRequest(std::vector<std::string> &strings);
    ReadOutcome endOfStream(std::size_t received) const;
    bool waitForMore(std::chrono::steady_clock::time_point deadline);
    void journal(ReadOutcome outcome);
    Response respond(std::vector<std::string> strings);
    bool writeAll(const std::string &bytes);
    void finish(const Response &response);
    void closeGracefully();
    void drain(std::chrono::milliseconds limit);

    int m_socket;
    ConnectionContext &m_context;
    ConnectionTrack &m_track;
    bool m_control = false;
    int m_localPort = 0;
    std::string m_peerAddress;
    std::function<void()> m_willBlock;
};

// Sets SO_RCVTIMEO or SO_SNDTIMEO.
void setSocketWait(int socket, int option, std::chrono::milliseconds wait);
