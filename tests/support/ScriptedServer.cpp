/*
 * Runs a loopback TCP server on its own thread that takes one connection at a time, records what
 * arrives and replies from a queue of ScriptedReply values. Each connection goes serve, then
 * handle, then readRequest, then nextReply, then answer. The script, the default reply and the
 * request log are shared with the test thread under m_mutex, and m_served wakes waiters after each
 * connection. stop() must end the thread before the listener is closed.
 */
#include "tests/support/ScriptedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A request read ends after five seconds without a new byte, so a client that never sends the end
// mark cannot hold the thread forever.
constexpr auto RequestIdleLimit = std::chrono::seconds(5);

// Loops because send may take only part of the bytes. MSG_NOSIGNAL keeps a closed peer from
// raising SIGPIPE in the test program.
void sendAll(int fd, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return; // the client went away; a test sees that on its side
        sent += static_cast<std::size_t>(count);
    }
}

// True when poll reports the socket readable or hung up within wait; a timeout or poll error gives
// false.
bool waitReadable(int fd, std::chrono::milliseconds wait)
{
    pollfd entry { fd, POLLIN, 0 };
    return ::poll(&entry, 1, static_cast<int>(wait.count())) > 0;
}

} // namespace

ScriptedReply ScriptedReply::message(const SocketMsg &reply)
{
    return raw(encodeMessage(reply));
}

ScriptedReply ScriptedReply::raw(std::string bytes)
{
    ScriptedReply reply;
    reply.steps.push_back({ std::move(bytes), {} });
    return reply;
}

ScriptedReply ScriptedReply::drip(const std::string &bytes, std::chrono::milliseconds pause)
{
    ScriptedReply reply;
    // For example "ab" with a 10 ms pause gives two one-byte steps, each followed by 10 ms.
    for (char byte : bytes)
        reply.steps.push_back({ std::string(1, byte), pause });
    return reply;
}

ScriptedReply ScriptedReply::closeEarly()
{
    // No steps, so answer sends nothing and only half-closes.
    return {};
}

ScriptedReply &ScriptedReply::after(std::chrono::milliseconds wait)
{
    delay = wait;
    return *this;
}

ScriptedReply &ScriptedReply::thenHold(std::chrono::milliseconds wait)
{
    holdOpen = wait;
    return *this;
}

ScriptedReply &ScriptedReply::thenStopListening()
{
    lastAnswer = true;
    return *this;
}

ScriptedServer::ScriptedServer(int port)
    : m_defaultReply(ScriptedReply::message({}))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // getsockname reads back the bound port, which is the one the system chose when port is 0.
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(m_listener, 64) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        throw std::runtime_error("ScriptedServer: cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // The thread starts only once the listener, the port and the wake pipe are all set.
    m_thread = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer()
{
    stop();
    for (int fd : { m_listener, m_wakePipe[0], m_wakePipe[1] })
        if (fd >= 0)
            ::close(fd);
}

void ScriptedServer::stop()
{
    // Only the first call acts. The pipe byte ends serve's endless poll, and the join waits out
    // any connection in progress before the listener is closed under the thread.
    if (m_stopping.exchange(true))
        return;
    char wake = 1;
    [[maybe_unused]] ssize_t ignored = ::write(m_wakePipe[1], &wake, 1);
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
}

void ScriptedServer::serve()
{
    while (!m_stopping) {
        // After a last answer only the wake pipe is watched; the thread owns m_listener then.
        pollfd entries[2] = { { m_wakePipe[0], POLLIN, 0 }, { m_listener, POLLIN, 0 } };
        // Wake-pipe activity or a poll error goes back to the loop test, which exits once
        // m_stopping is set.
        if (::poll(entries, m_listener >= 0 ? 2 : 1, -1) <= 0 || entries[0].revents)
            continue;
        int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        handle(client);
        ::close(client);
    }
}

void ScriptedServer::handle(int client)
{
    RecordedRequest request = readRequest(client);
    // Copied because request is moved into the log next.
    bool probe = request.probe;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
    }
    if (!probe) {
        ScriptedReply reply = nextReply();
        // Closing the listener before replying makes the client's next connect be refused once it
        // holds this reply.
        if (reply.lastAnswer) {
            ::close(m_listener);
            m_listener = -1;
        }
        answer(client, reply);
    }
    m_served.notify_all();
}

RecordedRequest ScriptedServer::readRequest(int client)
{
    RecordedRequest request;
    WireStringReader reader;
    char buffer[4096];
    // Stops at the end mark, at end of stream or error, or after RequestIdleLimit without data.
    while (!reader.complete() && waitReadable(client, RequestIdleLimit)) {
        ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        request.bytes.append(buffer, static_cast<std::size_t>(count));
        reader.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    request.strings = reader.strings();
    request.complete = reader.complete();
    // A probe sent no bytes at all: closed at once, or silent for the whole limit.
    request.probe = request.bytes.empty();
    // storePairs gets a copy so request.strings keeps its contents.
    storePairs(std::vector<std::string>(request.strings), request.message);
    return request;
}

void ScriptedServer::answer(int client, const ScriptedReply &reply)
{
    std::this_thread::sleep_for(reply.delay);
    for (const ReplyStep &step : reply.steps) {
        sendAll(client, step.bytes);
        std::this_thread::sleep_for(step.pauseAfter);
    }
    std::this_thread::sleep_for(reply.holdOpen);
    // Half-close and drain briefly, so the client reads everything before the connection ends.
    ::shutdown(client, SHUT_WR);
    char sink[1024];
    while (waitReadable(client, std::chrono::milliseconds(200))
        && ::recv(client, sink, sizeof sink, 0) > 0) { }
}

ScriptedReply ScriptedServer::nextReply()
{
    std::lock_guard lock(m_mutex);
    // An empty script yields a copy of the default, so it answers any number of requests.
    if (m_script.empty())
        return m_defaultReply;
    ScriptedReply reply = std::move(m_script.front());
    m_script.pop_front();
    return reply;
}

void ScriptedServer::script(ScriptedReply reply)
{
    std::lock_guard lock(m_mutex);
    m_script.push_back(std::move(reply));
}

void ScriptedServer::setDefaultReply(ScriptedReply reply)
{
    std::lock_guard lock(m_mutex);
    m_defaultReply = std::move(reply);
}

std::vector<RecordedRequest> ScriptedServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<SocketMsg> ScriptedServer::messages() const
{
    std::lock_guard lock(m_mutex);
    std::vector<SocketMsg> result;
    for (const RecordedRequest &request : m_requests)
        if (!request.probe)
            result.push_back(request.message);
    return result;
}

int ScriptedServer::probeCount() const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const RecordedRequest &request : m_requests)
        count += request.probe ? 1 : 0;
    return count;
}

bool ScriptedServer::waitForConnections(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // Counts recorded requests, probes included; false when the timeout passes first.
    return m_served.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

int portNothingListensOn()
{
    // Binds a system-chosen port, reads it and stops, leaving nothing listening there.
    ScriptedServer server;
    int port = server.port();
    server.stop();
    return port;
}
