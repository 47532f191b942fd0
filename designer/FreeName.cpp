/*
 * Counts up from 1 and returns the first prefix-plus-number absent from taken: with Node1 and
 * Node3 taken, Node gives Node2.
 */
#include "designer/FreeName.h"

#include <algorithm>

std::string smallestFreeName(const std::string &prefix, const std::vector<std::string> &taken)
{
    for (std::size_t n = 1;; ++n) {
        std::string candidate = prefix + std::to_string(n);
        if (std::find(taken.begin(), taken.end(), candidate) == taken.end())
            return candidate;
    }
}
