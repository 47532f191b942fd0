#pragma once

// Wall time for everything that stamps or waits on it (object codes, dates).
// Tests install a clock they move by hand, so nothing in the suite sleeps for real.

#include <chrono>
#include <cstdint>
#include <memory>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;

    // Whole seconds since 1970-01-01 00:00:00 UTC.
    std::int64_t secondsSinceEpoch() const;
};

class SystemClock final : public Clock
{
public:
    std::chrono::system_clock::time_point now() const override;
    void sleepFor(std::chrono::milliseconds duration) override;
};

// A clock that only moves when told to; sleepFor moves it by the duration.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(std::chrono::system_clock::time_point start = {})
        : m_now(start)
    {
    }
    std::chrono::system_clock::time_point now() const override { return m_now; }
    void sleepFor(std::chrono::milliseconds duration) override { m_now += duration; }
    void advance(std::chrono::milliseconds duration) { m_now += duration; }
    void set(std::chrono::system_clock::time_point time) { m_now = time; }

private:
    std::chrono::system_clock::time_point m_now;
};

Clock &currentClock();
std::unique_ptr<Clock> installClock(std::unique_ptr<Clock> replacement);
