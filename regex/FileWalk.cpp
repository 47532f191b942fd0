/*
 * Lists the files that a wildcard path names, all at construction, by a recursive walk over sorted
 * folder listings. Reading a file is a separate static call. The constructor splits the pattern
 * into a folder and a mask, then collect visits real subfolders before it adds the folder's own
 * matching regular files. The list is therefore complete before any caller reads from it.
 */
#include "regex/FileWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace
{

// Deeper trees than this cannot be reached through a path the system accepts anyway.
constexpr int MaximumDepth = 2048;

// Avoids a doubled slash when the folder is "/", giving "/etc" rather than "//etc".
std::string join(const std::string &folder, const std::string &name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// A folder that cannot be opened gives an empty list, so an unreadable subfolder is skipped
// without an error. Sorting makes the walk order independent of the order in which readdir returns
// names.
std::vector<std::string> sortedNames(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *directory = ::opendir(folder.c_str());
    if (!directory)
        return names;
    while (const dirent *entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// lstat does not follow links, so a link to a folder never counts as a real folder and is never
// entered; this also keeps link cycles out of the walk.
bool isRealFolder(const std::string &path)
{
    struct stat status = {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// stat follows links, so a link to a regular file whose name matches the mask is listed.
bool isRegularFile(const std::string &path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

FileWalk::FileWalk(const std::string &pattern, bool recursive)
    : m_recursive(recursive)
{
    const std::size_t slash = pattern.rfind('/');
    std::string folder = ".";
    m_mask = pattern;
    if (slash != std::string::npos) {
        folder = slash == 0 ? "/" : pattern.substr(0, slash);
        m_mask = pattern.substr(slash + 1);
    }
    collect(folder, 0);
}

void FileWalk::collect(const std::string &folder, int depth)
{
    const std::vector<std::string> names = sortedNames(folder);
    // Below the depth cap, subfolders are no longer entered, but the files of the folder at the
    // cap are still listed.
    if (m_recursive && depth < MaximumDepth) {
        for (const std::string &name : names) {
            const std::string path = join(folder, name);
            if (isRealFolder(path))
                collect(path, depth + 1);
        }
    }
    for (const std::string &name : names) {
        // Flags 0 leaves out FNM_PERIOD, so "*" also matches names that begin with a dot. A folder
        // whose name matches is dropped by the regular-file test.
        if (::fnmatch(m_mask.c_str(), name.c_str(), 0) != 0)
            continue;
        const std::string path = join(folder, name);
        if (isRegularFile(path))
            m_files.push_back(path);
    }
}

bool FileWalk::readWholeFile(const std::string &path, std::string &content)
{
    content.clear();
    // Non-blocking, so a file swapped for a pipe after the listing cannot hang the walk.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status = {};
    // fstat checks the file that was actually opened, not whatever the path names by now.
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    try {
        // The reserve is only a hint: the loop reads until read returns 0, so a file that has
        // grown keeps its new bytes.
        if (ok)
            content.reserve(std::size_t(status.st_size));
        char buffer[65536];
        while (ok) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got == 0)
                break;
            // A read interrupted by a signal is retried; any other negative result ends the read
            // as a failure.
            if (got < 0 && errno == EINTR)
                continue;
            ok = got > 0;
            if (ok)
                content.append(buffer, std::size_t(got));
        }
    } catch (const std::bad_alloc &) {
        ok = false; // too large to hold: skipped like an unreadable file
    }
    ::close(fd);
    // Assigning a fresh string on failure also releases the reserved capacity.
    if (!ok)
        content = std::string();
    return ok;
}
