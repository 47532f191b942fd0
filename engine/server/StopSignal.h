#pragma once

// Tells the server's threads that it is stopping, and lets a connection pause (a slow or
// dripping fault) in a way that stop() cuts short.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class StopSignal
{
public:
    void trigger()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
    }

    bool stopping() const { return m_stopping; }

    // Waits for duration; false when the server began stopping meanwhile.
    bool sleepFor(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(m_mutex);
        return !m_changed.wait_for(lock, duration, [this] { return m_stopping.load(); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_stopping { false };
};
