#pragma once

// A folder tree made for one test and removed with everything in it when the test ends, and a
// guard that moves into a folder and back. Paths given to the helpers are relative to the tree.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TemporaryTree
{
public:
    TemporaryTree()
    {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "regex-tree-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_root = pattern;
    }
    ~TemporaryTree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TemporaryTree(const TemporaryTree &) = delete;
    TemporaryTree &operator=(const TemporaryTree &) = delete;

    const std::string &root() const { return m_root; }
    std::string path(const std::string &relative) const { return m_root + "/" + relative; }

    void write(const std::string &relative, const std::string &content, mode_t mode = 0644) const
    {
        const std::filesystem::path file = path(relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        ::chmod(file.c_str(), mode);
    }
    void makeFolder(const std::string &relative) const
    {
        std::filesystem::create_directories(path(relative));
    }
    std::string read(const std::string &relative) const
    {
        std::ifstream in(path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string &relative) const
    {
        struct stat status = {};
        return ::lstat(path(relative).c_str(), &status) == 0;
    }
    mode_t mode(const std::string &relative) const
    {
        struct stat status = {};
        ::stat(path(relative).c_str(), &status);
        return status.st_mode & 07777;
    }
    // Every name in one folder of the tree, sorted.
    std::vector<std::string> names(const std::string &relative = ".") const
    {
        std::vector<std::string> result;
        for (const auto &entry : std::filesystem::directory_iterator(path(relative)))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::string m_root;
};

// Works inside a folder for the guard's lifetime.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string &folder)
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    std::filesystem::path m_previous;
};
