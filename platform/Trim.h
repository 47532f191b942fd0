#pragma once

// The class library's Trim: text without the blanks and control characters (every byte up
// to and including the blank) at both ends.

#include <string>

std::string Trim(const std::string &text);
