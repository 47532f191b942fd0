#include "TDateTime.h"

#include "platform/Clock.h"

#include <cmath>
#include <ctime>

namespace
{

// Days from 1899-12-30 to 1970-01-01.
constexpr double UnixEpochDays = 25569.0;
constexpr double SecondsPerDay = 86400.0;

} // namespace

TDateTime TDateTime::now()
{
    // Reading a file stamps every object; the local-time conversion is done once per second.
    thread_local std::time_t lastSeconds = -1;
    thread_local long lastOffset = 0;
    std::time_t seconds = static_cast<std::time_t>(currentClock().secondsSinceEpoch());
    if (seconds != lastSeconds) {
        std::tm local {};
        localtime_r(&seconds, &local);
        lastSeconds = seconds;
        lastOffset = local.tm_gmtoff;
    }
    double localSeconds = static_cast<double>(seconds) + static_cast<double>(lastOffset);
    return { UnixEpochDays + localSeconds / SecondsPerDay };
}

std::string TDateTime::shortDateString() const
{
    // Converted as a UTC day: the value already is local time.
    auto seconds = static_cast<std::time_t>(std::floor((value - UnixEpochDays) * SecondsPerDay));
    std::tm day {};
    gmtime_r(&seconds, &day);
    return std::to_string(day.tm_mon + 1) + "/" + std::to_string(day.tm_mday) + "/"
        + std::to_string(day.tm_year + 1900);
}
