/*
 * Builds the table of plain POSIX calls and keeps the single installed table in a function-local
 * static that starts as that table. installFileSystemCalls swaps the table's contents and hands
 * back the old table, so a test can put it back afterwards.
 */
#include "regex/FileSystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

FileSystemCalls FileSystemCalls::posix()
{
    FileSystemCalls calls;
    calls.open = [](const char *path, int flags) { return ::open(path, flags); };
    // O_CLOEXEC keeps the temporary file's descriptor from being inherited by a program started
    // with exec.
    calls.createTemporary = [](char *nameTemplate) { return ::mkostemp(nameTemplate, O_CLOEXEC); };
    calls.read = [](int fd, void *buffer, size_t size) { return ::read(fd, buffer, size); };
    calls.write = [](int fd, const void *buffer, size_t size) { return ::write(fd, buffer, size); };
    calls.seek = [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); };
    calls.fstat = [](int fd, struct stat *status) { return ::fstat(fd, status); };
    calls.stat = [](const char *path, struct stat *status) { return ::stat(path, status); };
    calls.sync = [](int fd) { return ::fsync(fd); };
    calls.changeMode = [](int fd, mode_t mode) { return ::fchmod(fd, mode); };
    calls.changeOwner = [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); };
    calls.rename = [](const char *from, const char *to) { return ::rename(from, to); };
    calls.unlink = [](const char *path) { return ::unlink(path); };
    calls.close = [](int fd) { return ::close(fd); };
    return calls;
}

namespace
{

FileSystemCalls &installed()
{
    // Created on first use, so the table exists before any caller needs it, whatever the order of
    // static initialisation.
    static FileSystemCalls calls = FileSystemCalls::posix();
    return calls;
}

} // namespace

const FileSystemCalls &fileSystemCalls()
{
    return installed();
}

FileSystemCalls installFileSystemCalls(FileSystemCalls replacement)
{
    // The exchange assigns into the same static object, so a reference taken earlier from
    // fileSystemCalls() sees the replacement at once.
    return std::exchange(installed(), std::move(replacement));
}
