#pragma once

// The class library's filer: TWriter encodes values into a stream and TReader decodes them,
// each through a buffer of its own (20480 bytes unless told otherwise). The value encoding:
//
//   list begin 01, list end 00
//   string of fewer than 256 bytes: 06, one length byte, the bytes
//   string of 256 bytes or more:    0C, four-byte length, the bytes
//   integer -128..127: 02 + 1 byte; -32768..32767: 03 + 2 bytes; otherwise 04 + 4 bytes
//   boolean true 09, false 08
//
// Multi-byte numbers are little-endian; the writer always takes the shortest integer form.
// The stream is not owned and must outlive the filer. A reader raises ReadError with the text
// "Invalid property value" for a value of another kind than asked for, and "Stream read error"
// when the stream ends early or a string claims more bytes than the stream has left.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TStream;

class TFiler
{
public:
    static constexpr std::size_t DefaultBufferSize = 20480;

    enum class ValueType : std::uint8_t {
        Null = 0x00,
        List = 0x01,
        Int8 = 0x02,
        Int16 = 0x03,
        Int32 = 0x04,
        String = 0x06,
        False = 0x08,
        True = 0x09,
        LString = 0x0C,
    };

    TFiler(const TFiler &) = delete;
    TFiler &operator=(const TFiler &) = delete;

protected:
    TFiler(TStream &stream, std::size_t bufferSize);
    ~TFiler();

    TStream &m_stream;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_bufferSize;
    std::size_t m_bufferPosition = 0; // next byte to read or write
    std::size_t m_bufferEnd = 0; // reader: bytes held in the buffer
};

class TWriter final : public TFiler
{
public:
    explicit TWriter(TStream &stream, std::size_t bufferSize = DefaultBufferSize);
    // Writes out what the buffer still holds. A failure here is lost: call flushBuffer()
    // first where a write error must be seen.
    ~TWriter();

    void writeListBegin() { putByte(ValueType::List); }
    void writeListEnd() { putByte(ValueType::Null); }
    void writeString(std::string_view text);
    void writeInteger(std::int32_t value);
    void writeBoolean(bool value) { putByte(value ? ValueType::True : ValueType::False); }

    // Passes the buffered bytes to the stream; FileError when the stream cannot take them.
    void flushBuffer();

private:
    void putByte(ValueType type) { putByte(static_cast<std::uint8_t>(type)); }
    void putByte(std::uint8_t byte)
    {
        if (m_bufferPosition == m_bufferSize)
            flushBuffer();
        m_buffer[m_bufferPosition++] = static_cast<char>(byte);
    }
    void putBytes(const char *bytes, std::size_t count);
    void putLittleEndian(std::uint32_t value, std::size_t count);
};

class TReader final : public TFiler
{
public:
    explicit TReader(TStream &stream, std::size_t bufferSize = DefaultBufferSize);
    // Puts the stream's position back to just after the last value read.
    ~TReader();

    void readListBegin() { checkValue(ValueType::List); }
    void readListEnd() { checkValue(ValueType::Null); }
    // True when the next value is the list end; the value is looked at, not consumed.
    bool endOfList();
    std::string readString();
    // The same, as a view of the reader's own storage: valid until the next value is read.
    std::string_view readStringView();
    std::int32_t readInteger();
    // 09 is true; any other byte is false.
    bool readBoolean() { return takeByte() == static_cast<std::uint8_t>(ValueType::True); }

    // Bytes not yet read, in the buffer and in the stream.
    std::int64_t remaining() const;

    // How deep the objects now being read lie inside one another (kept for the readers of
    // nested objects, which bound it).
    int nestingDepth() const { return m_nestingDepth; }
    void setNestingDepth(int depth) { m_nestingDepth = depth; }

private:
    void checkValue(ValueType expected);
    std::uint8_t takeByte()
    {
        if (m_bufferPosition == m_bufferEnd)
            fillBuffer();
        return static_cast<std::uint8_t>(m_buffer[m_bufferPosition++]);
    }
    void takeBytes(char *bytes, std::size_t count);
    std::uint32_t takeLittleEndian(std::size_t count);
    // Reads more of the stream into the buffer; "Stream read error" when nothing is left.
    void fillBuffer();

    std::uint32_t readStringLength();

    int m_nestingDepth = 0;
    std::string m_scratch;
};
