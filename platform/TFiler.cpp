/*
 * Buffered value streams. TWriter prefixes each string or integer with a ValueType byte, using the
 * shortest length or width that fits and writing multi-byte numbers little-endian; TReader checks
 * those tags when reading back. Both stage bytes in a buffer of at least 16 bytes. The writer
 * sends the buffer to the stream when it is full and on destruction. The reader refills it when
 * empty, and on destruction moves the stream back over bytes it read ahead but did not use, so the
 * stream ends just after the last value taken.
 */
#include "TFiler.h"

#include "platform/LibraryError.h"
#include "platform/TStream.h"

#include <algorithm>
#include <cstring>

namespace
{

const char *const InvalidPropertyValue = "Invalid property value";
const char *const StreamReadError = "Stream read error";

} // namespace

TFiler::TFiler(TStream &stream, std::size_t bufferSize)
    : m_stream(stream)
    , m_buffer(std::make_unique<char[]>(std::max<std::size_t>(bufferSize, 16)))
    , m_bufferSize(std::max<std::size_t>(bufferSize, 16))
{
}

TFiler::~TFiler() = default;

TWriter::TWriter(TStream &stream, std::size_t bufferSize)
    : TFiler(stream, bufferSize)
{
}

TWriter::~TWriter()
{
    try {
        flushBuffer();
    } catch (const LibraryError &) {
        // Destructors must not throw; callers that care flush first.
    }
}

void TWriter::writeString(std::string_view text)
{
    // Lengths up to 255 fit the one-byte String form. For example, 300 bytes get the LString tag
    // and the length bytes 2C 01 00 00.
    if (text.size() < 256) {
        putByte(ValueType::String);
        putByte(static_cast<std::uint8_t>(text.size()));
    } else {
        putByte(ValueType::LString);
        putLittleEndian(static_cast<std::uint32_t>(text.size()), 4);
    }
    putBytes(text.data(), text.size());
}

void TWriter::writeInteger(std::int32_t value)
{
    // The narrowest form that holds the value is chosen: 100 takes Int8, 200 takes Int16 as C8 00,
    // and -300 takes Int16 as D4 FE.
    if (value >= -128 && value <= 127) {
        putByte(ValueType::Int8);
        putByte(static_cast<std::uint8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        putByte(ValueType::Int16);
        putLittleEndian(static_cast<std::uint32_t>(value), 2);
    } else {
        putByte(ValueType::Int32);
        putLittleEndian(static_cast<std::uint32_t>(value), 4);
    }
}

void TWriter::flushBuffer()
{
    if (m_bufferPosition == 0)
        return;
    std::size_t count = m_bufferPosition;
    // Emptied first, so a failed write is not repeated by the destructor.
    m_bufferPosition = 0;
    m_stream.write(m_buffer.get(), count);
}

void TWriter::putBytes(const char *bytes, std::size_t count)
{
    // Bytes that fit in the free buffer space are copied in. Otherwise the buffer is flushed
    // first, and a block at least as large as the whole buffer goes straight to the stream.
    if (count <= m_bufferSize - m_bufferPosition) {
        std::memcpy(m_buffer.get() + m_bufferPosition, bytes, count);
        m_bufferPosition += count;
        return;
    }
    flushBuffer();
    if (count >= m_bufferSize) {
        m_stream.write(bytes, count);
        return;
    }
    std::memcpy(m_buffer.get(), bytes, count);
    m_bufferPosition = count;
}

void TWriter::putLittleEndian(std::uint32_t value, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        putByte(static_cast<std::uint8_t>(value >> (8 * i)));
}

TReader::TReader(TStream &stream, std::size_t bufferSize)
    : TFiler(stream, bufferSize)
{
}

TReader::~TReader()
{
    // The bytes between position and end were read from the stream but never taken. For example,
    // with 4096 bytes buffered and 100 used, the stream steps back 3996 bytes.
    m_stream.setPosition(
        m_stream.position() - static_cast<std::int64_t>(m_bufferEnd - m_bufferPosition));
}

bool TReader::endOfList()
{
    if (m_bufferPosition == m_bufferEnd)
        fillBuffer();
    // Only peeks: the position does not move, so the next read still sees this byte. At the end of
    // the stream, fillBuffer throws.
    return m_buffer[m_bufferPosition] == static_cast<char>(ValueType::Null);
}

std::string TReader::readString()
{
    std::string text(readStringLength(), '\0');
    takeBytes(text.data(), text.size());
    return text;
}

std::string_view TReader::readStringView()
{
    m_scratch.resize(readStringLength());
    takeBytes(m_scratch.data(), m_scratch.size());
    // The view points into m_scratch, so it is valid only until the next readStringView call
    // reuses that buffer.
    return m_scratch;
}

std::uint32_t TReader::readStringLength()
{
    std::uint8_t type = takeByte();
    std::uint32_t length = 0;
    if (type == static_cast<std::uint8_t>(ValueType::String))
        length = takeByte();
    else if (type == static_cast<std::uint8_t>(ValueType::LString))
        length = takeLittleEndian(4);
    else
        throw ReadError(InvalidPropertyValue);
    // A hostile length must not make us allocate what the stream cannot hold. (Asking the
    // stream costs a system call, so only when the buffer does not hold the bytes already.)
    if (length > m_bufferEnd - m_bufferPosition && static_cast<std::int64_t>(length) > remaining())
        throw ReadError(StreamReadError);
    return length;
}

std::int32_t TReader::readInteger()
{
    switch (static_cast<ValueType>(takeByte())) {
    case ValueType::Int8:
        // Casting through int8 sign-extends the byte, so FF reads as -1. Likewise, D4 FE reads
        // back as -300 through int16.
        return static_cast<std::int8_t>(takeByte());
    case ValueType::Int16:
        return static_cast<std::int16_t>(takeLittleEndian(2));
    case ValueType::Int32:
        return static_cast<std::int32_t>(takeLittleEndian(4));
    default:
        throw ReadError(InvalidPropertyValue);
    }
}

std::int64_t TReader::remaining() const
{
    // The unread bytes still in the buffer, plus what the stream holds after its current position.
    return static_cast<std::int64_t>(m_bufferEnd - m_bufferPosition) + m_stream.size()
        - m_stream.position();
}

void TReader::checkValue(ValueType expected)
{
    if (takeByte() != static_cast<std::uint8_t>(expected))
        throw ReadError(InvalidPropertyValue);
}

void TReader::takeBytes(char *bytes, std::size_t count)
{
    while (count > 0) {
        if (m_bufferPosition == m_bufferEnd) {
            // With the buffer empty, a request at least as large as the buffer is read straight
            // into the caller's memory; a short read throws.
            if (count >= m_bufferSize) {
                if (m_stream.read(bytes, count) != count)
                    throw ReadError(StreamReadError);
                return;
            }
            fillBuffer();
        }
        // Takes whatever the buffer holds; the loop refills it for the rest.
        std::size_t step = std::min(count, m_bufferEnd - m_bufferPosition);
        std::memcpy(bytes, m_buffer.get() + m_bufferPosition, step);
        m_bufferPosition += step;
        bytes += step;
        count -= step;
    }
}

std::uint32_t TReader::takeLittleEndian(std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(takeByte()) << (8 * i);
    return value;
}

void TReader::fillBuffer()
{
    m_bufferPosition = 0;
    m_bufferEnd = m_stream.read(m_buffer.get(), m_bufferSize);
    // A read of zero bytes means the stream has ended, so any take past the end throws
    // StreamReadError.
    if (m_bufferEnd == 0)
        throw ReadError(StreamReadError);
}
