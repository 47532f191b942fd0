/*
 * Implements the file stream over a POSIX descriptor and the memory stream over a string. The file
 * stream keeps its own position counter, advanced by each read and write and set by seeking,
 * instead of asking the descriptor. The memory stream's position indexes its byte string and is
 * clamped into it. Reads loop until the count is met or the source runs out; writes loop until
 * every byte is taken or raise.
 */
#include "TStream.h"

#include "platform/LibraryError.h"
#include "platform/Uninterrupted.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFileStream::TFileStream(const std::string &path, Mode mode)
{
    // Create empties a file that already exists; the 0666 mode is further narrowed by the process
    // umask.
    if (mode == Mode::Create) {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0)
            throw FileError("Cannot create file ", path);
    } else {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            throw FileError("Cannot open file ", path);
    }
}

TFileStream::~TFileStream()
{
    ::close(m_fd);
}

std::size_t TFileStream::read(char *buffer, std::size_t size)
{
    std::size_t total = 0;
    while (total < size) {
        // A short read is continued for the rest, and uninterrupted repeats a call cut off by a
        // signal. End of file (0) or an error stops the loop, so the caller sees a count below
        // size rather than an exception.
        ssize_t got = uninterrupted([&] { return ::read(m_fd, buffer + total, size - total); });
        if (got <= 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    // Only bytes actually read are counted: asking for 100 with 40 left advances the position by
    // 40.
    m_position += static_cast<std::int64_t>(total);
    return total;
}

void TFileStream::write(const char *buffer, std::size_t size)
{
    std::size_t total = 0;
    while (total < size) {
        ssize_t put = uninterrupted([&] { return ::write(m_fd, buffer + total, size - total); });
        // Bytes written before the failure stay in the file but are not added to the position.
        if (put <= 0)
            throw FileError("Stream write error");
        total += static_cast<std::size_t>(put);
    }
    m_position += static_cast<std::int64_t>(total);
}

std::int64_t TFileStream::size() const
{
    struct stat status {
    };
    // When fstat fails, the position is the best size known; otherwise the larger of the two is
    // taken.
    if (::fstat(m_fd, &status) != 0)
        return m_position;
    return std::max<std::int64_t>(status.st_size, m_position);
}

void TFileStream::setPosition(std::int64_t position)
{
    off_t reached = ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET);
    // A failed seek leaves the recorded position as it was.
    if (reached >= 0)
        m_position = reached;
}

std::size_t TMemoryStream::read(char *buffer, std::size_t size)
{
    // setPosition keeps m_position within the bytes, so this subtraction never goes below zero; at
    // the end count is 0 and nothing is copied.
    std::size_t count = std::min(size, m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return count;
}

void TMemoryStream::write(const char *buffer, std::size_t size)
{
    if (size == 0)
        return;
    // At the end the bytes are appended; inside, they overwrite and grow the string when they run
    // past it: 10 bytes at position 8 of 12 make it 18 bytes long.
    if (m_position == m_bytes.size()) {
        m_bytes.append(buffer, size);
    } else {
        if (m_position + size > m_bytes.size())
            m_bytes.resize(m_position + size);
        std::memcpy(m_bytes.data() + m_position, buffer, size);
    }
    m_position += size;
}

void TMemoryStream::setPosition(std::int64_t position)
{
    // Out-of-range positions are clamped: -5 becomes 0, and 50 on 12 bytes becomes 12.
    m_position = static_cast<std::size_t>(
        std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(m_bytes.size())));
}
