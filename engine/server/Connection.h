#pragma once

// One client connection, served start to end on the calling thread: reads one request up
// to its end mark (bounded in size and in the pause between reads), has the host answer
// it, writes the response chunk by chunk and ends the connection the way the response
// says. Journals connections that brought no complete request. The socket stays owned by
// the caller, which closes it afterwards; a Reset ending only arms the abortive close.

#include "engine/server/ServerOptions.h"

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

class Connection
{
public:
    // willBlock runs before the connection waits on its client or sleeps, so the server can
    // keep another thread accepting meanwhile.
    Connection(int socket, ConnectionContext &context, bool control, int localPort,
        std::string peerAddress, std::function<void()> willBlock);
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void serve();
    // Ends a connection over the cap without reading or replying: the client reads the end
    // of the stream (an empty reply) rather than a reset.
    void refuse();

private:
    enum class ReadOutcome { Complete, Probe, Incomplete, Idle, Oversized, Stopped };

    ReadOutcome readRequest(std::vector<std::string> &strings);
    void journal(ReadOutcome outcome);
    Response respond(std::vector<std::string> strings);
    bool writeAll(const std::string &bytes);
    void finish(const Response &response);
    void closeGracefully();
    void drain(std::chrono::milliseconds limit);

    int m_socket;
    ConnectionContext &m_context;
    bool m_control = false;
    int m_localPort = 0;
    std::string m_peerAddress;
    std::function<void()> m_willBlock;
};

// Sets SO_RCVTIMEO or SO_SNDTIMEO.
void setSocketWait(int socket, int option, std::chrono::milliseconds wait);
