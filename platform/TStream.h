#pragma once

// The class library's byte streams: TStream is a sequence of bytes with a position; TFileStream
// reads or writes a file, TMemoryStream keeps its bytes in memory (XML renderings, tests).
// A stream owns its file or its bytes. read() returns fewer bytes than asked at the end;
// write() writes everything or raises FileError("Stream write error").

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TStream
{
public:
    virtual ~TStream() = default;

    // Reads up to size bytes at the position; returns the count read (0 at the end).
    virtual std::size_t read(char *buffer, std::size_t size) = 0;
    virtual void write(const char *buffer, std::size_t size) = 0;
    // Bytes from the start; the position is where the next read or write happens.
    virtual std::int64_t size() const = 0;
    virtual std::int64_t position() const = 0;
    virtual void setPosition(std::int64_t position) = 0;

    void writeText(std::string_view text) { write(text.data(), text.size()); }
};

class TFileStream final : public TStream
{
public:
    enum class Mode { Create, OpenRead };

    // Create makes a new empty file (replacing one that exists): FileError("Cannot create
    // file <path>") when that fails. OpenRead: FileError("Cannot open file <path>").
    TFileStream(const std::string &path, Mode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream &) = delete;
    TFileStream &operator=(const TFileStream &) = delete;

    std::size_t read(char *buffer, std::size_t size) override;
    void write(const char *buffer, std::size_t size) override;
    std::int64_t size() const override;
    std::int64_t position() const override { return m_position; }
    void setPosition(std::int64_t position) override;

private:
    int m_fd = -1;
    std::int64_t m_position = 0;
};

class TMemoryStream final : public TStream
{
public:
    TMemoryStream() = default;
    // A stream holding bytes, positioned at their start.
    explicit TMemoryStream(std::string bytes)
        : m_bytes(std::move(bytes))
    {
    }

    std::size_t read(char *buffer, std::size_t size) override;
    void write(const char *buffer, std::size_t size) override;
    std::int64_t size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::int64_t position() const override { return static_cast<std::int64_t>(m_position); }
    void setPosition(std::int64_t position) override;

    const std::string &bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::size_t m_position = 0;
};
