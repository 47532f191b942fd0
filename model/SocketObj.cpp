#include "model/SocketObj.h"

#include "model/SocketMsg.h"
#include "platform/ClientSocket.h"

#include <cerrno>
#include <string_view>

namespace
{
constexpr std::size_t ReadBufferSize = 64 * 1024;
}

SocketObj::SocketObj(ClientSocket *socket, Pump pump, ReplyLimits limits)
    : m_socket(socket)
    , m_pump(std::move(pump))
    , m_limits(limits)
    , m_buffer(ReadBufferSize)
{
}

void SocketObj::open()
{
    m_socket->open();
}

void SocketObj::close()
{
    m_socket->close();
}

void SocketObj::pump()
{
    if (m_pump)
        m_pump();
}

void SocketObj::send(const SocketMsg &message)
{
    // The wire form is made whole before any pump runs, so a window message handled in
    // between cannot change the message under the walk.
    std::string bytes = encodeMessage(message);
    for (std::size_t entry = 0; entry < message.size(); ++entry)
        pump();
    if (!m_socket->isOpen())
        return;
    writeAll(bytes);
}

void SocketObj::writeAll(const std::string &bytes)
{
    auto deadline = std::chrono::steady_clock::now() + m_socket->waits().exchange;
    std::size_t written = 0;
    int emptyWrites = 0;
    while (written < bytes.size() && m_socket->isOpen()) {
        if (std::chrono::steady_clock::now() > deadline)
            return m_socket->abort("Write error", ETIMEDOUT);
        std::size_t taken = m_socket->write(bytes.data() + written, bytes.size() - written);
        written += taken;
        emptyWrites = taken == 0 ? emptyWrites + 1 : 0;
        pump();
        if (emptyWrites >= MaxEmptyTransfers)
            m_socket->close();
    }
}

// One read into the buffer, after the bounds of the whole reply are checked; 0 when the read
// brought no byte (the wait ran out or the peer closed).
std::size_t SocketObj::readMore(const WireStringReader &reader, Deadline deadline)
{
    if (reader.bytesConsumed() > m_limits.bytes || reader.strings().size() > m_limits.strings)
        m_socket->abort("Read error", EMSGSIZE);
    else if (std::chrono::steady_clock::now() > deadline)
        m_socket->abort("Read error", ETIMEDOUT);
    return m_socket->read(m_buffer.data(), m_buffer.size());
}

// Runs the pump once for each string read since the last call (the end mark included).
// A pump that closes the socket ends the reply: the strings after that point are dropped,
// as they would be had they been read one by one. False once the reply has ended.
bool SocketObj::pumpStringsRead(const WireStringReader &reader, std::size_t &pumped)
{
    while (pumped < reader.strings().size()) {
        ++pumped;
        pump();
        if (!m_socket->isOpen())
            return false;
    }
    if (reader.complete())
        pump();
    return !reader.complete();
}

void SocketObj::receive(SocketMsg &message)
{
    auto deadline = std::chrono::steady_clock::now() + m_socket->waits().exchange;
    if (!m_socket->waitForData(m_socket->waits().data))
        return;
    WireStringReader reader;
    std::size_t pumped = 0;
    int emptyReads = 0;
    for (;;) {
        std::size_t count = readMore(reader, deadline);
        if (!m_socket->isOpen()) {
            // The peer closed before the end mark: the reply is cut short, however much of it
            // came, and reading it as a whole (or empty) reply would report a failure as
            // success. An error hook that swallows this keeps the strings read so far. A
            // failure the socket or the bounds reported already is not reported again.
            if (m_socket->closedByPeer())
                m_socket->abort("Read error", ECONNRESET);
            break; // the string being read is dropped
        }
        if (count == 0) {
            // A read that brings no byte ends the string, as a pause of the peer does; a run
            // of them with nothing in between ends the message.
            emptyReads = reader.pending().empty() ? emptyReads + 1 : 0;
            if (emptyReads >= MaxEmptyTransfers) {
                pump();
                break;
            }
            reader.breakString();
        } else {
            // Bytes after the end mark are not part of the reply and are left unread.
            reader.feed(std::string_view(m_buffer.data(), count));
            emptyReads = 0;
        }
        if (!pumpStringsRead(reader, pumped))
            break;
    }
    std::vector<std::string> strings = reader.takeStrings();
    strings.resize(pumped);
    storePairs(std::move(strings), message, [this] { pump(); });
}

SocketObj &operator<<(SocketObj &socket, const SocketMsg &message)
{
    socket.send(message);
    return socket;
}

SocketObj &operator>>(SocketObj &socket, SocketMsg &message)
{
    socket.receive(message);
    return socket;
}
