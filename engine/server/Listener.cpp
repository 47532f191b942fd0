#include "engine/server/Listener.h"

#include <boost/asio/detail/socket_option.hpp>

#include <system_error>

namespace
{

using ReusePort = boost::asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;

} // namespace

Listener::Acceptor::Acceptor(boost::asio::io_context &loop)
    : socket(loop)
    , retry(loop)
{
}

Listener::Listener(const std::vector<boost::asio::io_context *> &loops, ConnectionContext &context,
    const std::string &address, int port, bool control)
    : m_context(context)
    , m_control(control)
{
    boost::system::error_code error;
    auto ip = boost::asio::ip::make_address(address, error);
    if (error)
        throw std::system_error(
            EINVAL, std::generic_category(), "Invalid address '" + address + "'");
    m_endpoint = { ip, static_cast<unsigned short>(port) };
    for (boost::asio::io_context *loop : loops)
        m_acceptors.push_back(std::make_unique<Acceptor>(*loop));
    open();
}

Listener::~Listener()
{
    close();
}

// The first socket picks the port when asked for any; the others share it.
void Listener::open()
{
    std::string what
        = "bind " + m_endpoint.address().to_string() + ":" + std::to_string(m_endpoint.port());
    for (auto &acceptor : m_acceptors) {
        boost::asio::ip::tcp::acceptor &socket = acceptor->socket;
        boost::system::error_code error;
        socket.open(m_endpoint.protocol(), error);
        if (!error)
            socket.set_option(boost::asio::socket_base::reuse_address(true), error);
        if (!error)
            socket.set_option(ReusePort(true), error);
        if (!error)
            socket.bind(m_endpoint, error);
        if (!error)
            socket.listen(boost::asio::socket_base::max_listen_connections, error);
        if (error) {
            for (auto &opened : m_acceptors)
                opened->socket.close();
            throw std::system_error(error.value(), std::generic_category(), what);
        }
        if (m_endpoint.port() == 0)
            m_endpoint = socket.local_endpoint();
    }
    m_open = true;
}

void Listener::start()
{
    std::lock_guard lock(m_mutex);
    for (auto &acceptor : m_acceptors)
        acceptNext(*acceptor);
}

void Listener::close()
{
    std::lock_guard lock(m_mutex);
    m_open = false;
    for (auto &acceptor : m_acceptors) {
        boost::system::error_code error;
        acceptor->socket.close(error);
    }
}

bool Listener::reopen()
{
    std::lock_guard lock(m_mutex);
    if (m_open)
        return true;
    try {
        open();
    } catch (const std::system_error &) {
        return false;
    }
    for (auto &acceptor : m_acceptors)
        acceptNext(*acceptor);
    return true;
}

void Listener::acceptNext(Acceptor &acceptor)
{
    if (acceptor.accepting || !m_open)
        return;
    acceptor.accepting = true;
    acceptor.socket.async_accept(acceptor.peer,
        [this, &acceptor](const boost::system::error_code &error, Connection::Socket socket) {
            accepted(acceptor, error, std::move(socket));
        });
}

// Runs on the acceptor's loop, where the connection is then served.
void Listener::accepted(
    Acceptor &acceptor, const boost::system::error_code &error, Connection::Socket socket)
{
    if (!error) {
        try {
            std::make_shared<Connection>(m_context, std::move(socket), port(), m_control,
                acceptor.peer.address().to_string())
                ->start();
        } catch (const std::exception &) {
            // No memory for the connection: it closes unserved, the port accepts on.
        }
    }
    std::lock_guard lock(m_mutex);
    acceptor.accepting = false;
    if (error == boost::asio::error::no_descriptors
        || error == boost::asio::error::no_buffer_space) {
        // Out of descriptors: try again in a moment rather than spin.
        acceptor.accepting = true;
        acceptor.retry.expires_after(std::chrono::milliseconds(50));
        acceptor.retry.async_wait([this, &acceptor](const boost::system::error_code &) {
            std::lock_guard lock(m_mutex);
            acceptor.accepting = false;
            acceptNext(acceptor);
        });
        return;
    }
    acceptNext(acceptor);
}
