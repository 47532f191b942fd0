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

// A file that could not be created, opened or written.
class FileError : public LibraryError
{
public:
    using LibraryError::LibraryError;
};

// The filer met something it cannot read: "Invalid property value" or "Stream read error".
class ReadError : public LibraryError
{
public:
    using LibraryError::LibraryError;
};
