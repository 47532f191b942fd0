#pragma once

// One listening port, accepted on by each of the given event loops through a descriptor of
// its own, all taking newcomers from the one queue: a loop that is busy, or waiting for a
// core, holds up no newcomer while another is free. A newcomer wakes every loop watching the
// port; a loop woken for one that another took first stops watching while others still do,
// and leaves the next newcomers to them rather than contend for each in accept: with
// newcomers coming one at a time a single loop watches and takes them, and the loops that
// stepped down sleep on. A loop that finds newcomers queuing calls one more loop back to
// watching. A loop takes the waiting newcomers one at a time, each served as far as it can be
// at once, up to a few dozen; each newcomer's Connection then runs on the loop that accepted
// it. Public ports can be closed and opened again on the same port (connections are refused
// meanwhile) from any thread. Each loop's descriptor has a lock of its own, so that the loops
// never wait for one another's accepts.

#include "engine/server/Connection.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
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

        // The socket is used from its loop, from the loops that call it back to waiting and
        // from the switch's thread.
        std::mutex mutex;
        boost::asio::io_context &loop;
        int descriptor = -1; // this loop's, of the port
        // Holds the descriptor while the loop watches it, and only then: a loop that stepped
        // down is not woken by newcomers at all.
        boost::asio::ip::tcp::acceptor socket;
        boost::asio::steady_timer retry; // after running out of descriptors or memory
        bool accepting = false; // a wait for newcomers is pending, or being handled
        bool starved = false; // out of descriptors at the last accept
        bool open = false;
    };

    void open(); // throws std::system_error; with m_switchMutex held
    boost::system::error_code openSocket(Acceptor &acceptor); // with m_switchMutex held
    boost::system::error_code shareSocket(Acceptor &acceptor, int bound); // likewise
    void unwatch(Acceptor &acceptor); // with acceptor.mutex held
    void closeAll(); // with m_switchMutex held
    void acceptNext(Acceptor &acceptor); // with acceptor.mutex held
    void acceptWaiting(Acceptor &acceptor);
    void waitAll();
    void callOneBack(const Acceptor &caller);
    bool stepDown();
    void waitAgain(Acceptor &acceptor); // with acceptor.mutex held
    int acceptOne(Acceptor &acceptor, boost::asio::ip::tcp::endpoint &peer);
    void retryLater(Acceptor &acceptor); // with acceptor.mutex held
    void serve(Acceptor &acceptor, int descriptor, const boost::asio::ip::tcp::endpoint &peer);

    ConnectionContext &m_context;
    const bool m_control;
    boost::asio::ip::tcp::endpoint m_endpoint; // bound, with the port picked
    std::mutex m_switchMutex; // one start, close or reopen at a time
    std::vector<std::unique_ptr<Acceptor>> m_acceptors;
    bool m_open = false; // guarded by m_switchMutex
    std::atomic<int> m_watching { 0 }; // acceptors with a wait for newcomers pending
};
