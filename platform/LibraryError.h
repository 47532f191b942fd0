#pragma once

// The class library's exceptions. LibraryError is deliberately not a std::runtime_error:
// the monitor's handlers tell the library's failures (shown by the exception display)
// apart from the request layer's own runtime errors (shown in a labelled box).

#include <exception>
#include <string>

class LibraryError : public std::exception
{
public:
    explicit LibraryError(std::string message)
        : m_message(std::move(message))
    {
    }
    const char *what() const noexcept override { return m_message.c_str(); }
    const std::string &message() const { return m_message; }

private:
    std::string m_message;
};

// A failed socket operation. errorCode is the system's error number (errno) of the failure.
class SocketError : public LibraryError
{
public:
    SocketError(std::string message, int errorCode)
        : LibraryError(std::move(message))
        , m_errorCode(errorCode)
    {
    }
    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode = 0;
};

// A file that could not be created, opened or written. A message that names the file keeps
// the name apart (before + fileName + after): the name is the file system's bytes, which a
// display decodes differently from the text around it.
class FileError : public LibraryError
{
public:
    using LibraryError::LibraryError;
    FileError(std::string before, std::string fileName, std::string after = {})
        : LibraryError(before + fileName + after)
        , m_before(std::move(before))
        , m_fileName(std::move(fileName))
        , m_after(std::move(after))
    {
    }

    // Empty when the message names no file.
    const std::string &fileName() const { return m_fileName; }
    // The message with the file name shown as shownName.
    std::string messageNaming(const std::string &shownName) const
    {
        return m_before + shownName + m_after;
    }

private:
    std::string m_before;
    std::string m_fileName;
    std::string m_after;
};

// The filer met something it cannot read: "Invalid property value" or "Stream read error".
class ReadError : public LibraryError
{
public:
    using LibraryError::LibraryError;
};
