#pragma once

// Test guards over the table of file-system calls that the rewrite of a changed file makes:
// InstalledCalls puts a whole table in place, FailingCalls fails the nth call of one kind with a
// chosen errno. Both put the previous table back when they go; they must not outlive the test.

#include "regex/FileSystemCalls.h"

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// Installs a table of system calls for the guard's lifetime.
class InstalledCalls
{
public:
    explicit InstalledCalls(FileSystemCalls calls)
        : m_previous(installFileSystemCalls(std::move(calls)))
    {
    }
    ~InstalledCalls() { installFileSystemCalls(std::move(m_previous)); }
    InstalledCalls(const InstalledCalls &) = delete;
    InstalledCalls &operator=(const InstalledCalls &) = delete;

private:
    FileSystemCalls m_previous;
};

// Makes the nth call of one kind fail with error; counts the calls of that kind.
class FailingCalls
{
public:
    FailingCalls(const std::string &kind, int nth, int error)
    {
        FileSystemCalls calls = FileSystemCalls::posix();
        wrap(calls.open, "open", kind, nth, error);
        wrap(calls.createTemporary, "createTemporary", kind, nth, error);
        wrap(calls.read, "read", kind, nth, error);
        wrap(calls.write, "write", kind, nth, error);
        wrap(calls.seek, "seek", kind, nth, error);
        wrap(calls.fstat, "fstat", kind, nth, error);
        wrap(calls.stat, "stat", kind, nth, error);
        wrap(calls.sync, "sync", kind, nth, error);
        wrap(calls.changeMode, "changeMode", kind, nth, error);
        wrap(calls.changeOwner, "changeOwner", kind, nth, error);
        wrap(calls.rename, "rename", kind, nth, error);
        wrap(calls.unlink, "unlink", kind, nth, error);
        wrap(calls.close, "close", kind, nth, error);
        m_previous = installFileSystemCalls(std::move(calls));
    }
    ~FailingCalls() { installFileSystemCalls(std::move(m_previous)); }
    FailingCalls(const FailingCalls &) = delete;
    FailingCalls &operator=(const FailingCalls &) = delete;

    int count() const { return *m_count; }

private:
    template <typename Result, typename... Arguments>
    void wrap(std::function<Result(Arguments...)> &call, const char *name, const std::string &kind,
        int nth, int error)
    {
        if (kind != name)
            return;
        call = [original = call, count = m_count, nth, error](Arguments... arguments) -> Result {
            if (++*count == nth) {
                errno = error;
                return Result(-1);
            }
            return original(arguments...);
        };
    }

    std::shared_ptr<int> m_count = std::make_shared<int>(0);
    FileSystemCalls m_previous;
};
