// GrepFiles of the regular-expression component over a generated tree of 2,000
// files (about 50 MB) against GNU grep doing the same work on the same tree, in
// the same run: every match with its file and line number (grep -rnoE), its
// output read through a pipe. The component reports each match with its line
// to a handler. Prints both times, both match counts and the ratio; the goal is
// at most 3 times grep's time.

#include "regex/FileWalk.h"
#include "regex/Regularexpressioncustom.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>

namespace
{

std::string numbered(const char *prefix, int number, const char *suffix = "")
{
    std::string name(prefix);
    name += std::to_string(number);
    name += suffix;
    return name;
}

void makeTree(const std::filesystem::path &root)
{
    static const char *const words[] = { "alpha", "running", "beta", "mail", "x@y.com", "42",
        "gamma", "walking", "7", "delta", "bob@example.com", "1999" };
    std::mt19937 random(777);
    for (int file = 0; file < 2000; ++file) {
        const std::filesystem::path folder
            = root / numbered("d", file % 20) / numbered("e", file % 7);
        std::filesystem::create_directories(folder);
        std::string text;
        while (text.size() < 25 * 1024) {
            text += words[random() % std::size(words)];
            text += random() % 9 == 0 ? '\n' : ' ';
        }
        std::ofstream(folder / numbered("f", file, ".txt"), std::ios::binary) << text;
    }
}

// Runs the command and reads all it prints; returns the number of lines read.
unsigned linesPrintedBy(const std::string &command)
{
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    unsigned lines = 0;
    char buffer[65536];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
        lines += unsigned(std::count(buffer, buffer + count, '\n'));
    ::pclose(pipe);
    return lines;
}

std::string grepCommand(const char *expression, const std::filesystem::path &root)
{
    std::string command = "LC_ALL=C grep -rnoE --include='*.txt' '";
    command += expression;
    command += "' '";
    command += root.string();
    command += "'";
    return command;
}

template <typename Work> double bestSeconds(Work work)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main()
{
    std::string pattern
        = (std::filesystem::temp_directory_path() / "regex-files-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    const std::filesystem::path root = pattern;
    makeTree(root);
    for (const char *expression : { "[0-9]+", "[a-z]+ing", "[a-z]+@[a-z]+\\.com" }) {
        RegexComponent::RegularExpressionCustom regex;
        regex.SetExpression(expression);
        regex.SetFilesToMatch((root / "*.txt").string());
        regex.setDirectoryRecursion(true);
        // A handler takes every match with its line, as grep -n prints each one.
        unsigned matches = 0;
        regex.OnGreppingFiles
            = [&](RegexComponent::RegularExpressionCustom *, const std::string &,
                  const RegexComponent::REMatchInfo &, unsigned, bool &) { ++matches; };
        const double component = bestSeconds([&] {
            matches = 0;
            regex.GrepFiles();
        });
        unsigned grepMatches = 0;
        const std::string command = grepCommand(expression, root);
        const double grep = bestSeconds([&] { grepMatches = linesPrintedBy(command); });
        const boost::regex engine(expression);
        const double direct = bestSeconds([&] {
            std::string content;
            const FileWalk walk((root / "*.txt").string(), true);
            for (const std::string &file : walk.files())
                if (FileWalk::readWholeFile(file, content))
                    boost::regex_grep([](const boost::cmatch &) { return true; },
                        std::as_const(content).data(),
                        std::as_const(content).data() + content.size(), engine);
        });
        std::printf("GrepFiles %-22s component %8.1f ms (%u matches)  grep -rnoE %8.1f ms "
                    "(%u matches)  ratio %.2f  (Boost.Regex alone %8.1f ms)\n",
            expression, component * 1000, matches, grep * 1000, grepMatches, component / grep,
            direct * 1000);
    }
    std::filesystem::remove_all(root);
}
