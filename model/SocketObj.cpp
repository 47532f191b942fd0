#include "model/SocketObj.h"

#include "model/SocketMsg.h"
#include "platform/ClientSocket.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::size_t ReadBufferSize = 64 * 1024;
}

SocketObj::SocketObj(ClientSocket *socket, Pump pump)
    : m_socket(socket)
    , m_pump(std::move(pump))
    , m_buffer(ReadBufferSize)
{
}

void SocketObj::open()
{
    m_bufferPos = m_bufferEnd = 0;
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
    std::string bytes;
    for (const auto &[key, value] : message) {
        appendWireString(bytes, key);
        appendWireString(bytes, value);
        pump();
    }
    if (!m_socket->isOpen())
        return;
    bytes.append(EndMark);
    writeAll(bytes);
}

void SocketObj::writeAll(const std::string &bytes)
{
    std::size_t written = 0;
    int emptyWrites = 0;
    while (written < bytes.size() && m_socket->isOpen()) {
        std::size_t taken = m_socket->write(bytes.data() + written, bytes.size() - written);
        written += taken;
        emptyWrites = taken == 0 ? emptyWrites + 1 : 0;
        pump();
        if (emptyWrites >= MaxEmptyTransfers)
            m_socket->close();
    }
}

// Reads one string up to its 00 byte. A read that brings no byte ends the string early, as
// a pause of the peer does; returns false when that happened.
bool SocketObj::readString(std::string &out)
{
    out.clear();
    for (;;) {
        if (m_bufferPos == m_bufferEnd) {
            m_bufferPos = 0;
            m_bufferEnd = m_socket->read(m_buffer.data(), m_buffer.size());
            if (m_bufferEnd == 0)
                return false;
        }
        const char *start = m_buffer.data() + m_bufferPos;
        std::size_t available = m_bufferEnd - m_bufferPos;
        const void *zero = std::memchr(start, '\0', available);
        std::size_t length = zero ? static_cast<const char *>(zero) - start : available;
        out.append(start, length);
        m_bufferPos += length;
        if (zero) {
            ++m_bufferPos;
            return true;
        }
    }
}

void SocketObj::receive(SocketMsg &message)
{
    if (!m_socket->waitForData(m_socket->waits().data))
        return;
    std::vector<std::string> strings;
    std::string current;
    int emptyReads = 0;
    for (;;) {
        bool complete = readString(current);
        if (!m_socket->isOpen())
            break;
        emptyReads = complete || !current.empty() ? 0 : emptyReads + 1;
        pump();
        if (current == "\x04" || emptyReads >= MaxEmptyTransfers)
            break;
        strings.push_back(std::move(current));
    }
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
