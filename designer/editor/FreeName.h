#pragma once

// The default name rule of new transactions and nodes: prefix followed by the smallest whole
// number n >= 1 such that no name in taken equals it. Transaction names compare byte by byte;
// node names compare ignoring the letter case of ASCII letters.

#include <string>
#include <vector>

enum class NameCase { Exact, IgnoreCase };

std::string smallestFreeName(
    const std::string &prefix, const std::vector<std::string> &taken, NameCase rule);
