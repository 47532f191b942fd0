#pragma once

// One listening port, accepted on by each of the given event loops: the kernel shares the
// newcomers out among them (SO_REUSEPORT), and each newcomer's Connection runs on the loop
// that accepted it. Public ports can be closed and opened again on the same port
// (connections are refused meanwhile) from any thread.

#include "engine/server/Connection.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Listener
{
public:
    // Binds address:port (0: any free port) on a numeric IPv4 or IPv6 address. Throws
    // std::system_error when the address is invalid or the port cannot be bound.
    Listener(const std::vector<boost::asio::io_context *> &loops, ConnectionContext &context,
        const std::string &address, int port, bool control);
    ~Listener();
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    int port() const { return m_endpoint.port(); }
    bool control() const { return m_control; }

    void start();
    void close();
    // False when the port could not be bound again.
    bool reopen();

private:
    // The port's socket on one loop.
    struct Acceptor {
        explicit Acceptor(boost::asio::io_context &loop);

        boost::asio::ip::tcp::acceptor socket;
        boost::asio::ip::tcp::endpoint peer; // of the connection being accepted
        boost::asio::steady_timer retry; // after running out of descriptors
        bool accepting = false; // an accept is pending
    };

    void open(); // throws std::system_error
    void acceptNext(Acceptor &acceptor); // with m_mutex held
    void accepted(
        Acceptor &acceptor, const boost::system::error_code &error, Connection::Socket socket);

    ConnectionContext &m_context;
    const bool m_control;
    boost::asio::ip::tcp::endpoint m_endpoint; // bound, with the port picked
    std::mutex m_mutex; // the acceptors are used from their loops and from the switch's thread
    std::vector<std::unique_ptr<Acceptor>> m_acceptors;
    bool m_open = false;
};
