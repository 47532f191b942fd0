#pragma once

// The class library's date and time value: days since 1899-12-30 00:00 local time, the
// fraction being the time of day. Read from the injectable clock, so tests fix "now".

#include <string>

struct TDateTime {
    double value = 0;

    // The clock's present moment in local time.
    static TDateTime now();
    // The date in the short date form "M/d/yyyy" (12/5/2026).
    std::string shortDateString() const;

    bool operator==(const TDateTime &) const = default;
};
