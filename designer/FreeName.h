#pragma once

// The default name rule of new transactions and nodes: prefix followed by the smallest whole
// number n >= 1 such that no name in taken equals it.

#include <string>
#include <vector>

std::string smallestFreeName(const std::string &prefix, const std::vector<std::string> &taken);
