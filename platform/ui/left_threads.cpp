// The threads left to end alone, joined at the application's end (or, in a
// program without one, as the process ends).

#include "platform/ui/left_threads.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {

class LeftThreads {
public:
    ~LeftThreads() { joinAll(); }

    void add(std::thread thread)
    {
        std::lock_guard lock(mutex_);
        threads_.push_back(std::move(thread));
    }

    void joinAll()
    {
        for (;;) {
            std::vector<std::thread> taken;
            {
                std::lock_guard lock(mutex_);
                taken.swap(threads_);
            }
            if (taken.empty()) {
                return;
            }
            for (std::thread& thread : taken) {
                thread.join();
            }
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

LeftThreads& leftThreads()
{
    static LeftThreads threads;
    return threads;
}

}  // namespace

void leaveToEnd(std::thread thread)
{
    if (thread.joinable()) {
        leftThreads().add(std::move(thread));
    }
}

void joinLeftThreads()
{
    leftThreads().joinAll();
}

}  // namespace platform::ui
