/*
 * Keeps one replaceable clock for the process. currentClock returns the installed clock, a
 * SystemClock until installClock swaps in another; installClock returns the clock it replaced, so
 * the caller can put it back.
 */
#include "Clock.h"

#include <thread>

std::int64_t Clock::secondsSinceEpoch() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point SystemClock::now() const
{
    return std::chrono::system_clock::now();
}

void SystemClock::sleepFor(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

namespace
{

std::unique_ptr<Clock> &installedClock()
{
    static std::unique_ptr<Clock> instance = std::make_unique<SystemClock>();
    return instance;
}

} // namespace

Clock &currentClock()
{
    return *installedClock();
}

std::unique_ptr<Clock> installClock(std::unique_ptr<Clock> replacement)
{
    // A null replacement reinstalls a system clock, so currentClock never dereferences null.
    if (!replacement)
        replacement = std::make_unique<SystemClock>();
    installedClock().swap(replacement);
    return replacement;
}
