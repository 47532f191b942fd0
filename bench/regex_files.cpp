// GrepFiles of the regular-expression component over a generated tree of 2,000
// files (about 50 MB) against GNU grep -rcE with the same expression on the
// same tree, in the same run. Prints both times and their ratio; the goal is at
// most 3 times grep's time.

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
        unsigned matches = 0;
        const double component = bestSeconds([&] { matches = regex.GrepFiles(); });
        std::string command = "LC_ALL=C grep -rcE --include='*.txt' '";
        command += expression;
        command += "' '";
        command += root.string();
        command += "' > /dev/null";
        const double grep = bestSeconds([&] { (void)std::system(command.c_str()); });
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
        std::printf("GrepFiles %-22s %u matches  component %8.1f ms  grep %8.1f ms "
                    " ratio %.2f"
                    "  (Boost.Regex alone %8.1f ms)\n",
            expression, matches, component * 1000, grep * 1000, component / grep, direct * 1000);
    }
    std::filesystem::remove_all(root);
}
