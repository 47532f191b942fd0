/*
 * Serves one fixed reply over loopback TCP. The constructor binds a listener, records its port and
 * starts the worker threads, which each loop in accept(). Each connection is read until a
 * WireStringReader reports a complete request or the peer stops sending; then the whole reply is
 * sent and the socket closed. The destructor sets the stop flag, shuts the listener down to end
 * pending accepts, and joins the workers.
 */
#pragma once

// The benchmarks' reference server: worker threads blocked in accept() on one loopback
// listener; each connection is read to its end mark, answered with the same fixed bytes
// and closed. It does nothing else, so it shows what the bare transfer costs.

#include "model/SocketMsg.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class FixedReplyServer
{
public:
    FixedReplyServer(std::string reply, unsigned threads)
        : m_reply(std::move(reply))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The port stays 0, so bind() takes a free one, which getsockname() reads back.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length);
        ::listen(m_listener, 1024);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { serve(); });
    }

    ~FixedReplyServer()
    {
        // Set before the shutdown, so a worker whose accept() then fails sees it and leaves.
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        for (std::thread &thread : m_threads)
            thread.join();
        ::close(m_listener);
    }

    FixedReplyServer(const FixedReplyServer &) = delete;
    FixedReplyServer &operator=(const FixedReplyServer &) = delete;

    int port() const { return m_port; }

private:
    void serve()
    {
        while (!m_stopping) {
            int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            WireStringReader request;
            char buffer[4096];
            ssize_t count;
            // Ends at the end mark or when recv() returns 0 or an error; the request is not
            // otherwise used.
            while (!request.complete() && (count = ::recv(client, buffer, sizeof buffer, 0)) > 0)
                request.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
            for (std::size_t sent = 0; sent < m_reply.size();
                 sent += static_cast<std::size_t>(count)) {
                // MSG_NOSIGNAL keeps a vanished client from raising SIGPIPE; a partial send
                // advances sent.
                count = ::send(client, m_reply.data() + sent, m_reply.size() - sent, MSG_NOSIGNAL);
                if (count <= 0)
                    break;
            }
            ::close(client);
        }
    }

    std::string m_reply;
    int m_listener = -1;
    int m_port = 0;
    // Atomic because the destructor's thread writes it while the workers read it.
    std::atomic<bool> m_stopping { false };
    std::vector<std::thread> m_threads;
};
