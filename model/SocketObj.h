#pragma once

// The message client: one blocking exchange of SocketMsg values over a ClientSocket.
// The socket is not owned and must outlive this object; the connection is opened and
// closed around each exchange by the caller (open, send, receive, close). Messages are
// framed by the wire codec of SocketMsg (encodeMessage, WireStringReader), the same code
// the stand-in engine frames them with.
//
// Both programs use this class. The designer passes a pump that lets pending window
// messages run at fixed points of an exchange (after each entry copied for sending, after
// each write, after each string read and after each pair stored); the monitor passes none.
// The pump never runs inside a wait of the socket: what runs there is the socket's own wait
// hook, if its owner set one (the designer's windows are drawn that way while it blocks).
//
// receive() always returns in finite time:
//  - no byte within the socket's data wait: nothing is stored, no error;
//  - the peer closes before the end mark (with or without sending part of the reply): the
//    exchange fails as a broken connection does (the socket's error hook, then SocketError
//    with the system's text for ECONNRESET); a hook that swallows the error leaves the
//    strings read so far, stored only if their count is even;
//  - the peer stays open but silent: each read that brings no byte within the read wait ends
//    the current string (as a pause does), and after MaxEmptyTransfers such reads in a row
//    the message ends as if the end mark had come;
//  - the peer keeps sending without an end mark: past the socket's exchange wait, or past the
//    reply limits, the exchange fails as a broken connection does (the socket's error hook,
//    then SocketError with the system's text for ETIMEDOUT or EMSGSIZE).
// A write that takes 0 bytes MaxEmptyTransfers times in a row gives up: the connection is
// closed, so the exchange ends with an empty reply. A send still unwritten after the
// exchange wait fails with ETIMEDOUT.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class ClientSocket;
class SocketMsg;
class WireStringReader;

// How large one reply may grow. Both are far above any real reply (the largest, a whole
// transaction's code, is a few megabytes in a few tens of thousands of strings); they only
// stop a peer that floods. An empty string costs far more to hold than its one byte, hence
// the bound on strings too.
struct ReplyLimits {
    std::size_t bytes = 64 * 1024 * 1024;
    std::size_t strings = 1024 * 1024;
};

class SocketObj
{
public:
    using Pump = std::function<void()>;
    static constexpr int MaxEmptyTransfers = 10;

    explicit SocketObj(ClientSocket *socket, Pump pump = {}, ReplyLimits limits = {});
    SocketObj(const SocketObj &) = delete;
    SocketObj &operator=(const SocketObj &) = delete;

    void open();
    void close();
    void send(const SocketMsg &message);
    // Stores the reply's pairs into message; entries already in it stay unless replaced.
    void receive(SocketMsg &message);

private:
    using Deadline = std::chrono::steady_clock::time_point;

    std::size_t readMore(const WireStringReader &reader, Deadline deadline);
    bool pumpStringsRead(const WireStringReader &reader, std::size_t &pumped);
    void writeAll(const std::string &bytes);
    void pump();

    ClientSocket *m_socket; // not owned
    Pump m_pump;
    ReplyLimits m_limits;
    std::vector<char> m_buffer;
};

SocketObj &operator<<(SocketObj &socket, const SocketMsg &message);
SocketObj &operator>>(SocketObj &socket, SocketMsg &message);
