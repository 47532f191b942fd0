#pragma once

// The disk files a wildcard path names, listed in full before any of them is read, so files
// made while the list is worked through (backups, temporary files) are never visited. The
// pattern splits at its last "/" into a folder ("." when there is none) and a mask matched with
// fnmatch, case-sensitive, "*" also matching names that begin with a dot. With recursion the
// subfolders come first, depth-first, then the folder's own files, names in byte order; folder
// links are never followed, and only regular files are listed.

#include <string>
#include <vector>

class FileWalk
{
public:
    FileWalk(const std::string &pattern, bool recursive);

    const std::vector<std::string> &files() const { return m_files; }

    // The whole content of a regular file; false when it cannot be opened or read.
    static bool readWholeFile(const std::string &path, std::string &content);

private:
    void collect(const std::string &folder, int depth);

    std::string m_mask;
    bool m_recursive = false;
    std::vector<std::string> m_files;
};
