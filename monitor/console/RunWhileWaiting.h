#pragma once

// Runs a blocking piece of work on a worker thread while the GUI thread waits for it,
// handling the window's events between short slices of the wait: it paints and runs timers
// but takes no user input (that stays queued until the work is done). So a window that waits
// for the engine keeps drawing, its busy animation keeps turning, and no click can start a
// second request meanwhile.
// Work that ends within quickWork is waited for without handling any event, which would cost
// more than such work. The work runs on one kept thread (its own thread when that one is
// busy). The work must not touch widgets. An exception it raises is raised again on the GUI
// thread. beforeWaiting, when given, runs on the GUI thread once the work has taken
// quickWork, before the first slice of the wait: what it puts up (and paints) is what the
// window shows while waiting.

#include <chrono>
#include <functional>

inline constexpr std::chrono::milliseconds QuickWork { 30 };

void runWhileWaiting(const std::function<void()> &work,
    const std::function<void()> &beforeWaiting = {},
    std::chrono::milliseconds quickWork = QuickWork);
