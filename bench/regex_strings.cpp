// Grep and Merge of the regular-expression component against Boost.Regex called
// directly (regex_grep, regex_replace) on the same 20 MB text, in the same run.
// Prints both times and their ratio per expression; the component's overhead
// goal is a ratio of at most 1.1.

#include "regex/Regularexpressioncustom.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

namespace
{

// Joins words picked by a fixed-seed generator, so every run and every expression sees the same
// text; about one separator in nine is a newline, the rest spaces.
std::string makeText(std::size_t size)
{
    static const char *const words[] = { "alpha", "running", "beta", "mail", "x@y.com", "42",
        "gamma", "walking", "7", "delta", "bob@example.com", "1999" };
    std::mt19937 random(12345);
    std::string text;
    // The last word and separator can pass size by up to 16 characters (the longest word has 15),
    // so the extra 32 keep the text to one allocation.
    text.reserve(size + 32);
    while (text.size() < size) {
        text += words[random() % std::size(words)];
        text += random() % 9 == 0 ? '\n' : ' ';
    }
    return text;
}

// Runs work five times and keeps the fastest, so a moment of load elsewhere on the machine raises
// the figure less.
template <typename Work> double bestSeconds(Work work)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void report(const char *what, const char *expression, double component, double engine)
{
    // A ratio above 1 means the component took longer than Boost.Regex.
    std::printf("%-6s %-26s component %8.1f ms  boost %8.1f ms  ratio %.3f\n", what, expression,
        component * 1000, engine * 1000, component / engine);
}

} // namespace

int main()
{
    const std::string text = makeText(20 * 1024 * 1024);
    for (const char *expression : { "[0-9]+", "\\b[a-z]+ing\\b", "[a-z]+@[a-z]+\\.com" }) {
        RegexComponent::RegularExpressionCustom regex;
        regex.SetExpression(expression);
        regex.SetStringToMatch(text);
        // Each whole match is wrapped in angle brackets, the same format handed to regex_replace
        // below so the two results can be compared.
        regex.SetFormatString("<$&>");
        regex.setMergeCopy(true);
        const boost::regex engine(expression);
        unsigned componentCount = 0;
        unsigned engineCount = 0;
        const double grep = bestSeconds([&] { componentCount = regex.Grep(); });
        const double engineGrep = bestSeconds([&] {
            // Returning true lets regex_grep go on through the whole text; its result is the
            // number of matches, set beside the component's count.
            engineCount = boost::regex_grep([](const boost::cmatch &) { return true; },
                text.c_str(), text.c_str() + text.size(), engine);
        });
        if (componentCount != engineCount)
            std::printf("count differs: %u against %u\n", componentCount, engineCount);
        report("Grep", expression, grep, engineGrep);
        std::string merged;
        std::string replaced;
        const double merge = bestSeconds([&] { regex.Merge(merged); });
        const double engineMerge = bestSeconds(
            [&] { replaced = boost::regex_replace(text, engine, std::string("<$&>")); });
        if (merged != replaced)
            std::printf("merge result differs\n");
        report("Merge", expression, merge, engineMerge);
    }
}
