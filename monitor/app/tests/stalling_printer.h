#pragma once
// The printer side of a whole status window that holds its status reads
// until released, for tests and benches of a window whose printer stalls.
// The hold is bounded, so that a main thread waiting for a read fails a
// test instead of hanging it.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ready_printer.h"

namespace statora_test {

class StallingPrinter : public ReadyPrinter {
public:
    int32_t readStatus(_ZRKStatus& record) override
    {
        std::unique_lock lock(mutex_);
        ++reads_;
        if (!released_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; })) {
            heldTooLong_ = true;
        }
        return ReadyPrinter::readStatus(record);
    }
    void release()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        released_.notify_all();
    }
    int reads() const
    {
        const std::lock_guard lock(mutex_);
        return reads_;
    }
    bool heldTooLong() const
    {
        const std::lock_guard lock(mutex_);
        return heldTooLong_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
    int reads_ = 0;
    bool heldTooLong_ = false;
};

}  // namespace statora_test
