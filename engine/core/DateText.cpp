#include "engine/core/DateText.h"

#include <cstdio>
#include <ctime>

std::string formatDate(std::chrono::system_clock::time_point time)
{
    // Every request served is journaled with its time, and thousands fall in the same second:
    // each thread keeps the text of the last second it formatted.
    thread_local std::time_t lastSeconds = -1;
    thread_local std::string lastText;
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    if (seconds == lastSeconds)
        return lastText;
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    // snprintf rather than strftime, which rereads the time zone file on every call.
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900,
        parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    lastSeconds = seconds;
    lastText = text;
    return lastText;
}

std::optional<std::chrono::system_clock::time_point> parseDate(const std::string &text)
{
    if (text.size() != 19)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        char expected = i == 10 ? ' ' : (i == 13 || i == 16) ? ':' : '-';
        if (separator ? text[i] != expected : (text[i] < '0' || text[i] > '9'))
            return std::nullopt;
    }
    std::tm parts {};
    parts.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    parts.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    parts.tm_mday = std::stoi(text.substr(8, 2));
    parts.tm_hour = std::stoi(text.substr(11, 2));
    parts.tm_min = std::stoi(text.substr(14, 2));
    parts.tm_sec = std::stoi(text.substr(17, 2));
    std::tm normalised = parts;
    std::time_t seconds = timegm(&normalised);
    // timegm folds 2024-02-30 into March; such a text is not a date.
    if (normalised.tm_mday != parts.tm_mday || normalised.tm_mon != parts.tm_mon
        || normalised.tm_hour != parts.tm_hour || normalised.tm_min != parts.tm_min
        || normalised.tm_sec != parts.tm_sec)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds);
}
