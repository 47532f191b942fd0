#pragma once

// The system calls that the rewrite of a changed file makes, gathered in one replaceable table.
// The installed table defaults to the plain POSIX calls; tests install one that fails a chosen
// call, since most failures (a rename, an owner change) cannot be provoked for real as root.
// Each call keeps the POSIX contract: -1 (and errno) on failure.

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

struct FileSystemCalls {
    std::function<int(const char *path, int flags)> open;
    // mkstemp: replaces the trailing XXXXXX of nameTemplate and creates that file exclusively.
    std::function<int(char *nameTemplate)> createTemporary;
    std::function<ssize_t(int fd, void *buffer, size_t size)> read;
    std::function<ssize_t(int fd, const void *buffer, size_t size)> write;
    std::function<off_t(int fd, off_t offset, int whence)> seek;
    std::function<int(int fd, struct stat *status)> fstat;
    std::function<int(const char *path, struct stat *status)> stat;
    std::function<int(int fd)> sync;
    std::function<int(int fd, mode_t mode)> changeMode;
    std::function<int(int fd, uid_t owner, gid_t group)> changeOwner;
    std::function<int(const char *from, const char *to)> rename;
    std::function<int(const char *path)> unlink;
    std::function<int(int fd)> close;

    static FileSystemCalls posix();
};

// The table in use.
const FileSystemCalls &fileSystemCalls();
// Puts replacement in place and gives back the table it replaces.
FileSystemCalls installFileSystemCalls(FileSystemCalls replacement);
