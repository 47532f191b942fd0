/*
 * Finds the first name of the form prefix plus 1, 2, 3 and so on that is absent from a set built
 * once from taken, with letter case folded on both sides when asked.
 */
#include "designer/editor/FreeName.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace
{

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string smallestFreeName(
    const std::string &prefix, const std::vector<std::string> &taken, NameCase rule)
{
    auto key = [rule](const std::string &name) {
        return rule == NameCase::IgnoreCase ? lowerCase(name) : name;
    };
    std::unordered_set<std::string> names;
    for (const std::string &name : taken)
        names.insert(key(name));
    // With taken {"node1", "Node3"} under IgnoreCase, prefix "Node" yields "Node2".
    for (std::size_t n = 1;; ++n) {
        std::string candidate = prefix + std::to_string(n);
        if (!names.contains(key(candidate)))
            return candidate;
    }
}
