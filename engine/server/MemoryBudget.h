#pragma once

// The bytes that requests being received and replies being sent hold, against one limit
// for the whole server. Thread-safe.

#include <atomic>
#include <cstddef>

// What a "-1" reply says when memory stops a request: the budget cannot hold what serving it
// takes (the journal notes it "over-limit"), or memory ran out while its reply was made.
inline constexpr const char *RequestOverBudget
    = "Not enough memory for this request now; try again later";
inline constexpr const char *ReplyOutOfMemory = "Not enough memory to make the reply";

class MemoryBudget
{
public:
    explicit MemoryBudget(std::size_t limit)
        : m_limit(limit)
    {
    }

    // Counts bytes in; false (and nothing counted) when they would pass the limit.
    bool take(std::size_t bytes)
    {
        std::size_t held = m_held.load(std::memory_order_relaxed);
        do {
            if (bytes > m_limit || held > m_limit - bytes)
                return false;
        } while (!m_held.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
        return true;
    }

    // Counts bytes in even past the limit: a reply already made. The next request then finds
    // the budget spent.
    void force(std::size_t bytes) { m_held.fetch_add(bytes, std::memory_order_relaxed); }

    void give(std::size_t bytes) { m_held.fetch_sub(bytes, std::memory_order_relaxed); }

    std::size_t held() const { return m_held.load(std::memory_order_relaxed); }

private:
    const std::size_t m_limit;
    std::atomic<std::size_t> m_held { 0 };
};
