#include "monitor/console/RunWhileWaiting.h"

#include "widgets/BusyAnimation.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace
{

constexpr std::chrono::microseconds SpinTime { 200 };
// Half a frame of the busy animation.
constexpr std::chrono::milliseconds PaintSlice { BusyAnimation::FrameInterval / 2 };

// Yields until flag is set, for SpinTime at most: on a busy machine a short exchange ends
// sooner than a sleeping thread is woken.
void spinUntilSet(const std::atomic<bool> &flag)
{
    for (auto spinEnd = std::chrono::steady_clock::now() + SpinTime;
         !flag.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < spinEnd;)
        std::this_thread::yield();
}

// One thread kept for the work, so an exchange does not pay for starting a thread. Work
// offered while it is busy (a wait begun from inside another wait) gets a thread of its own.
class WaitingWorker
{
public:
    ~WaitingWorker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // False when the worker is busy; the job then has not started.
    bool tryStart(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        if (m_job)
            return false;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { serve(); });
        m_job = std::move(job);
        m_offered.store(true, std::memory_order_release);
        m_wake.notify_all();
        return true;
    }

private:
    void serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || m_job; });
            if (!m_job)
                return;
            std::function<void()> job = m_job;
            lock.unlock();
            job();
            lock.lock();
            m_job = nullptr;
            m_offered.store(false, std::memory_order_relaxed);
            awaitNextJobAwake(lock);
        }
    }

    // A refresh makes hundreds of exchanges back to back: the next one finds the thread still
    // running, since waking a sleeping thread can take longer than a short exchange.
    void awaitNextJobAwake(std::unique_lock<std::mutex> &lock)
    {
        lock.unlock();
        spinUntilSet(m_offered);
        lock.lock();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    std::atomic<bool> m_offered { false }; // a job is waiting: a hint for the spin only
    bool m_stopping = false;
    std::thread m_thread;
};

WaitingWorker &waitingWorker()
{
    static WaitingWorker worker;
    return worker;
}

} // namespace

void runWhileWaiting(const std::function<void()> &work,
    const std::function<void()> &beforeWaiting, std::chrono::milliseconds quickWork)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> finishedSoon { false };
    auto job = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finishedSoon.store(true, std::memory_order_release);
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_one();
    };
    std::thread ownThread;
    if (!waitingWorker().tryStart(job))
        ownThread = std::thread(job);
    spinUntilSet(finishedSoon);
    std::unique_lock lock(mutex);
    // beforeWaiting's error is raised once the work has ended: the work uses this frame.
    std::exception_ptr waitingFailure;
    if (!finished.wait_for(lock, quickWork, [&done] { return done; })) {
        lock.unlock();
        try {
            if (beforeWaiting)
                beforeWaiting();
        } catch (...) {
            waitingFailure = std::current_exception();
        }
        // The window's events are handled after each slice of the wait: waking on the work's
        // end alone costs less than an event loop woken by it, and a slice is short enough
        // for the animation's frames and for painting a window uncovered meanwhile.
        // beforeWaiting paints what it puts up itself.
        lock.lock();
        while (!finished.wait_for(lock, PaintSlice, [&done] { return done; })) {
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            lock.lock();
        }
    }
    lock.unlock();
    if (ownThread.joinable())
        ownThread.join();
    if (failure)
        std::rethrow_exception(failure);
    if (waitingFailure)
        std::rethrow_exception(waitingFailure);
}
