#include "core/progress.h"

#include <chrono>
#include <exception>
#include <thread>

namespace work {

void runOffThread(Progress* progress, const std::function<void()>& job)
{
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    });
    while (!finished) {
        if (progress && progress->whileWaiting) progress->whileWaiting(*progress);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    worker.join();
    // The last state is shown too: a short job may end before the first look.
    if (progress && progress->whileWaiting) progress->whileWaiting(*progress);
    if (failure) std::rethrow_exception(failure);
}

} // namespace work
