#pragma once

// The message client: one blocking exchange of SocketMsg values over a ClientSocket.
// The socket is not owned and must outlive this object; the connection is opened and
// closed around each exchange by the caller (open, send, receive, close).
//
// Both programs use this class. The designer passes a pump that lets pending window
// messages run at fixed points of an exchange (after each entry copied for sending, after
// each write, after each string read and after each pair stored); the monitor passes none.
//
// receive() always returns in finite time:
//  - no byte within the socket's data wait: nothing is stored, no error;
//  - the peer closes before the end mark: the string being read is dropped and the strings
//    read so far are stored only if their count is even;
//  - the peer stays open but silent: each read that brings no byte within the read wait ends
//    the current string (as a pause does), and after MaxEmptyTransfers such reads in a row
//    the message ends as if the end mark had come.
// A write that takes 0 bytes MaxEmptyTransfers times in a row gives up: the connection is
// closed, so the exchange ends with an empty reply.

#include <functional>
#include <string>
#include <vector>

class ClientSocket;
class SocketMsg;

class SocketObj
{
public:
    using Pump = std::function<void()>;
    static constexpr int MaxEmptyTransfers = 10;

    explicit SocketObj(ClientSocket *socket, Pump pump = {});
    SocketObj(const SocketObj &) = delete;
    SocketObj &operator=(const SocketObj &) = delete;

    void open();
    void close();
    void send(const SocketMsg &message);
    // Stores the reply's pairs into message; entries already in it stay unless replaced.
    void receive(SocketMsg &message);

private:
    bool readString(std::string &out);
    void writeAll(const std::string &bytes);
    void pump();

    ClientSocket *m_socket; // not owned
    Pump m_pump;
    std::vector<char> m_buffer;
    std::size_t m_bufferPos = 0;
    std::size_t m_bufferEnd = 0;
};

SocketObj &operator<<(SocketObj &socket, const SocketMsg &message);
SocketObj &operator>>(SocketObj &socket, SocketMsg &message);
