#include "core/progress.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace work {

void Progress::wake()
{
    if (m_wake) m_wake();
}

void runOffThread(Progress* progress, const std::function<void()>& job)
{
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false, woken = false;
    std::exception_ptr failure;
    if (progress) progress->m_wake = [&] {
        std::lock_guard<std::mutex> g(lock);
        woken = true;
        ended.notify_all();
    };
    std::thread worker([&] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> g(lock);
        finished = true;
        ended.notify_all();
    });
    for (;;) {
        {
            // Woken at once when the job ends or has something to show, else every few
            // milliseconds to repaint.
            std::unique_lock<std::mutex> g(lock);
            ended.wait_for(g, std::chrono::milliseconds(10), [&] { return finished || woken; });
            if (finished) break;
            woken = false;
        }
        if (progress && progress->whileWaiting) progress->whileWaiting(*progress);
    }
    worker.join();
    if (progress) progress->m_wake = nullptr;
    // The last state is shown too: a short job may end before the first look.
    if (progress && progress->whileWaiting) progress->whileWaiting(*progress);
    if (failure) std::rethrow_exception(failure);
}

} // namespace work
