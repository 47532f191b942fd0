#pragma once

// One listening port, served by several event loops: each loop holds a descriptor of its own
// (an acceptor) on the one listening socket, so all take newcomers from one queue, and a loop
// that is busy, or waiting for a core, holds up no newcomer while another is free. A loop
// takes the waiting newcomers one at a time, each served as far as it can be at once, up to
// a few dozen; each newcomer's Connection then runs on the loop that accepted it. Public
// ports can be closed and opened again on the same port (connections are refused meanwhile)
// from any thread.
//
// How the loops share the port:
// - Watching. A loop watches the port while its acceptor is counted in m_watching. It then
//   has exactly one handler pending that comes back to the port: its wait for newcomers (only
//   then is the port in the loop's poll set), a pause before trying again, or a retry queued
//   on the loop; or that handler is running. The handler ends by arming the next one or by
//   stepping down, whatever fails inside it.
// - While the port is open, at least one loop watches it. Only stepping down counts a loop
//   out, and only while another still watches; a closed port counts every loop out.
// - Stepping down. A newcomer wakes every loop watching; those that look before one of them
//   has taken it are handed it, and one takes it. A loop handed a newcomer that another took
//   first steps down while another still watches: it takes the port out of its poll set, so
//   newcomers no longer wake it. With newcomers coming one at a time, the loops watching
//   dwindle to one, which takes them while the others sleep.
// - Calling back. A loop that takes more than one newcomer in one go (they queue faster than
//   it takes them) calls the next resting loop back to watching, so the loops watching grow
//   with the queue, one each time, rather than all contending in accept for each newcomer.
// - Locks. Each acceptor's mutex guards its state (watching, open), its place in its loop's
//   poll set, its pause, and its descriptor during accept4 (so the switch never closes it
//   under an accept). Its loop holds it to accept and to decide what comes next; a loop
//   calling it back only tries it, passing over one held (that one is accepting, deciding,
//   or being switched, and waiting for it would leave newcomers queuing); the switch waits
//   for it. m_watching changes only with the counted acceptor's mutex held. m_switchMutex
//   lets one start, close or reopen run at a time.
// - Failures. Each step's failure leaves behind:
//   - accept4 out of descriptors or memory, or failing as no newcomer makes it: the newcomers
//     stay queued; the loop watches on, pausing a moment first rather than spin;
//   - a newcomer that cannot be made into a Connection or counted in (nor make room by
//     cutting a slow sender): that newcomer closed, journaled as failed when the journal can
//     take it, nothing counted; the loop goes on to the next;
//   - the wait cannot be armed (the port put in the poll set, the wait queued): the loop
//     watches on, pausing a moment first; a loop being called back the same;
//   - the pause cannot be armed either: a retry queued on the loop at once, in memory set
//     aside in the acceptor, so that queuing it cannot fail.
// - Closing takes the port out of every poll set and closes the descriptors; each loop counts
//   itself out when its pending handler ends. Opening again watches on every loop.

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
    struct Reserve;
    template <typename T> class ReserveAllocator;
    struct Retry;

    // The port's socket on one loop.
    struct Acceptor {
        explicit Acceptor(boost::asio::io_context &loop);

        std::mutex mutex;
        boost::asio::io_context &loop;
        int descriptor = -1; // this loop's, of the port
        // Holds the descriptor while the port is in the loop's poll set, and only then.
        boost::asio::ip::tcp::acceptor socket;
        boost::asio::steady_timer pause;
        std::shared_ptr<Reserve> reserve; // for the retry queued when not even a pause can be
        bool watching = false; // counted in m_watching
        bool open = false;
    };

    void open(); // throws std::system_error; with m_switchMutex held
    boost::system::error_code openSocket(Acceptor &acceptor); // with m_switchMutex held
    boost::system::error_code shareSocket(Acceptor &acceptor, int bound); // likewise
    void closeAll(); // with m_switchMutex held
    void watchAll();
    // With acceptor.mutex held:
    void watch(Acceptor &acceptor);
    void arm(Acceptor &acceptor);
    void armWait(Acceptor &acceptor);
    void pauseThenArm(Acceptor &acceptor);
    bool stepDown(Acceptor &acceptor);
    void countOut(Acceptor &acceptor);
    void unwatch(Acceptor &acceptor);
    // The handlers, each on the acceptor's loop, and what they call without its lock:
    void resume(Acceptor &acceptor);
    void acceptWaiting(Acceptor &acceptor);
    int acceptOne(Acceptor &acceptor, boost::asio::ip::tcp::endpoint &peer, bool &pause);
    void serve(Acceptor &acceptor, int descriptor, const boost::asio::ip::tcp::endpoint &peer);
    void noteFailed();
    void callOneBack(const Acceptor &caller);

    ConnectionContext &m_context;
    const bool m_control;
    boost::asio::ip::tcp::endpoint m_endpoint; // bound, with the port picked
    std::mutex m_switchMutex; // one start, close or reopen at a time
    std::vector<std::unique_ptr<Acceptor>> m_acceptors;
    bool m_open = false; // guarded by m_switchMutex
    std::atomic<int> m_watching { 0 }; // acceptors watching the port
};
