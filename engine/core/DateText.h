#pragma once

// The engine's date text, "YYYY-MM-DD HH:MM:SS" in UTC, to and from clock time.

#include <chrono>
#include <optional>
#include <string>

std::string formatDate(std::chrono::system_clock::time_point time);
// Nothing when text is not exactly of the form "YYYY-MM-DD HH:MM:SS" with valid fields.
std::optional<std::chrono::system_clock::time_point> parseDate(const std::string &text);
