#pragma once

// Hostile clients for the engine's reliability figures, each on a thread of its own:
// a crowd of connections that trickle a byte now and then and never finish a request (or,
// idle, never send one), and a client that floods 00 bytes. Both come back when the engine
// cuts them off, as a persistent attacker would: a crowd's member after a second, the
// flooder at once.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A blocking connection to 127.0.0.1:port; -1 when it cannot be made.
inline int connectToLoopback(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

class TrickleCrowd
{
public:
    // Without byteEvery the crowd is idle: connected, it never sends.
    TrickleCrowd(int port, int count, std::optional<std::chrono::seconds> byteEvery)
        : m_port(port)
        , m_byteEvery(byteEvery)
        , m_sockets(static_cast<std::size_t>(count), -1)
        , m_lastByte(m_sockets.size())
        , m_cutAt(m_sockets.size())
    {
        m_thread = std::thread([this] { run(); });
    }

    ~TrickleCrowd()
    {
        m_stopping = true;
        m_thread.join();
        for (int fd : m_sockets)
            if (fd >= 0)
                ::close(fd);
    }

    TrickleCrowd(const TrickleCrowd &) = delete;
    TrickleCrowd &operator=(const TrickleCrowd &) = delete;

    int connected() const { return m_connected; }
    int cutOff() const { return m_cutOff; }

private:
    using Clock = std::chrono::steady_clock;

    void run()
    {
        std::vector<pollfd> watched(m_sockets.size());
        while (!m_stopping) {
            auto now = Clock::now();
            for (std::size_t i = 0; i < m_sockets.size(); ++i) {
                if (m_sockets[i] < 0 && now - m_cutAt[i] >= std::chrono::seconds(1))
                    open(i, now);
                if (m_sockets[i] >= 0 && m_byteEvery && now - m_lastByte[i] >= *m_byteEvery) {
                    ::send(m_sockets[i], "s", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                    m_lastByte[i] = now;
                }
                watched[i] = { m_sockets[i], POLLIN, 0 };
            }
            // The engine never answers a trickler: anything readable is the end of the stream.
            if (::poll(watched.data(), watched.size(), 100) <= 0)
                continue;
            for (std::size_t i = 0; i < watched.size(); ++i) {
                if (watched[i].fd >= 0 && watched[i].revents != 0) {
                    ::close(m_sockets[i]);
                    m_sockets[i] = -1;
                    m_cutAt[i] = Clock::now();
                    --m_connected;
                    ++m_cutOff;
                }
            }
        }
    }

    void open(std::size_t i, Clock::time_point now)
    {
        m_sockets[i] = connectToLoopback(m_port);
        if (m_sockets[i] < 0)
            return;
        if (m_byteEvery)
            ::send(m_sockets[i], "s", 1, MSG_NOSIGNAL);
        m_lastByte[i] = now;
        ++m_connected;
    }

    int m_port;
    std::optional<std::chrono::seconds> m_byteEvery;
    std::vector<int> m_sockets;
    std::vector<Clock::time_point> m_lastByte;
    std::vector<Clock::time_point> m_cutAt; // the epoch: never cut, open at once
    std::atomic<int> m_connected { 0 };
    std::atomic<int> m_cutOff { 0 };
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};

// Sends floodBytes of 00 then the end mark, over and over, on a new connection each time.
class ZeroByteFlooder
{
public:
    ZeroByteFlooder(int port, std::size_t floodBytes)
        : m_port(port)
        , m_flood(floodBytes, '\0')
    {
        m_flood.append("\x04\0", 2);
        m_thread = std::thread([this] { run(); });
    }

    ~ZeroByteFlooder()
    {
        m_stopping = true;
        m_thread.join();
    }

    ZeroByteFlooder(const ZeroByteFlooder &) = delete;
    ZeroByteFlooder &operator=(const ZeroByteFlooder &) = delete;

    int floods() const { return m_floods; }

private:
    void run()
    {
        while (!m_stopping) {
            int fd = connectToLoopback(m_port);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            for (std::size_t sent = 0; sent < m_flood.size() && !m_stopping;) {
                ssize_t count
                    = ::send(fd, m_flood.data() + sent, m_flood.size() - sent, MSG_NOSIGNAL);
                if (count <= 0)
                    break;
                sent += static_cast<std::size_t>(count);
            }
            ::close(fd);
            ++m_floods;
        }
    }

    int m_port;
    std::string m_flood;
    std::atomic<int> m_floods { 0 };
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};
