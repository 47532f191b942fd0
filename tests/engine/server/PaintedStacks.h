#pragma once

// A thread starter for the engine's workers that measures how much of its stack each one
// used: every thread runs on a stack of a fixed size that is filled with a pattern first; when
// the thread's body returns, the lowest byte no longer holding the pattern shows the deepest
// call. A page without access below each stack turns an overflow into a crash instead of
// silent damage. Threads are joined and stacks unmapped in the destructor, so the engine they
// serve must have stopped before deepest() is asked.

#include "engine/server/ServerOptions.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>
#include <vector>

class PaintedStacks
{
public:
    explicit PaintedStacks(std::size_t stackBytes)
        : m_stackBytes(stackBytes)
    {
    }

    ~PaintedStacks()
    {
        deepest();
        for (const std::unique_ptr<Thread> &thread : m_threads)
            munmap(thread->mapping, thread->mappingBytes);
    }

    PaintedStacks(const PaintedStacks &) = delete;
    PaintedStacks &operator=(const PaintedStacks &) = delete;

    ServerOptions::ThreadStarter starter()
    {
        return [this](std::function<void()> body) { start(std::move(body)); };
    }

    // Waits for every thread started to end, then returns the most any of them used of its
    // stack, in bytes.
    std::size_t deepest()
    {
        std::lock_guard lock(m_mutex);
        for (const std::unique_ptr<Thread> &thread : m_threads) {
            if (!thread->joined)
                pthread_join(thread->id, nullptr);
            thread->joined = true;
        }
        return m_deepest;
    }

private:
    static constexpr unsigned char Paint = 0xa5;

    struct Thread {
        PaintedStacks *owner = nullptr;
        std::function<void()> body;
        void *mapping = nullptr;
        std::size_t mappingBytes = 0;
        unsigned char *stack = nullptr; // the lowest byte the thread may use
        pthread_t id {};
        bool joined = false;
    };

    void start(std::function<void()> body)
    {
        auto thread = std::make_unique<Thread>();
        thread->owner = this;
        thread->body = std::move(body);
        std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        thread->mappingBytes = m_stackBytes + page;
        thread->mapping = mmap(nullptr, thread->mappingBytes, PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (thread->mapping == MAP_FAILED)
            throw std::system_error(errno, std::generic_category(), "stack");
        mprotect(thread->mapping, page, PROT_NONE);
        thread->stack = static_cast<unsigned char *>(thread->mapping) + page;
        std::fill_n(thread->stack, m_stackBytes, Paint);
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstack(&attributes, thread->stack, m_stackBytes);
        int error = pthread_create(&thread->id, &attributes, &PaintedStacks::run, thread.get());
        pthread_attr_destroy(&attributes);
        if (error != 0) {
            munmap(thread->mapping, thread->mappingBytes);
            throw std::system_error(error, std::generic_category(), "thread");
        }
        std::lock_guard lock(m_mutex);
        m_threads.push_back(std::move(thread));
    }

    static void *run(void *argument)
    {
        auto *thread = static_cast<Thread *>(argument);
        thread->body();
        thread->body = nullptr;
        std::size_t used = thread->owner->m_stackBytes - untouched(thread->stack);
        std::size_t deepest = thread->owner->m_deepest;
        while (used > deepest && !thread->owner->m_deepest.compare_exchange_weak(deepest, used)) { }
        return nullptr;
    }

    // The sanitizer may have left parts of the stack marked as out of bounds; this only reads
    // the pattern.
    __attribute__((no_sanitize_address)) static std::size_t untouched(const unsigned char *stack)
    {
        std::size_t count = 0;
        while (stack[count] == Paint)
            ++count;
        return count;
    }

    std::size_t m_stackBytes;
    std::atomic<std::size_t> m_deepest { 0 };
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Thread>> m_threads;
};
