#pragma once
// Time limits of the exchanges with a printer, on the platform clock so that
// tests run them on a simulated one. Limits count whole seconds, as the
// system's clock gives them: a limit has passed when more than its seconds
// have gone by since the step began.

#include <atomic>
#include <cstdint>

#include "common/io_handler.h"
#include "platform/core/clock.h"

namespace cmdaccess {

// The asker's cancel flag (set from a signal handler), looked at between
// tries; none for askers that cannot be cancelled.
class CancelCheck {
public:
    CancelCheck() = default;
    explicit CancelCheck(const std::atomic<int32_t>* flag) : flag_(flag) {}

    bool raised() const { return flag_ != nullptr && flag_->load(std::memory_order_relaxed) != 0; }

private:
    const std::atomic<int32_t>* flag_ = nullptr;
};

// A step's limit. A cancelled request counts as one whose limit passed, so
// every loop that watches its limit ends at its next check.
class StepLimit {
public:
    explicit StepLimit(uint64_t seconds, CancelCheck cancel = {})
        : start_(nowSeconds()), seconds_(seconds), cancel_(cancel)
    {}

    bool passed() const { return cancel_.raised() || nowSeconds() > start_ + seconds_; }

private:
    static uint64_t nowSeconds() { return platform::core::clock().nowMillis() / 1000; }

    uint64_t start_;
    uint64_t seconds_;
    CancelCheck cancel_;
};

// Paces the tries of a poll: a device call that came back at once with
// nothing is not made again before kPollPauseMillis have passed since the
// try began, so that a device that never waits costs no busy loop.
class PollPacer {
public:
    static constexpr uint64_t kPollPauseMillis = 25;

    PollPacer() : tryStart_(nowMillis()) {}

    void beforeNextTry()
    {
        const uint64_t spent = nowMillis() - tryStart_;
        if (spent < kPollPauseMillis) {
            platform::core::delayMillis(kPollPauseMillis - spent);
        }
        tryStart_ = nowMillis();
    }

    // A try that delivered something is followed at once.
    void restart() { tryStart_ = nowMillis(); }

private:
    static uint64_t nowMillis() { return platform::core::clock().nowMillis(); }

    uint64_t tryStart_;
};

// A result that no repeating will change: the printer closed the
// connection (a read of no bytes at its end), or the device is not open.
inline bool connectionGone(int32_t result)
{
    return result == kXIOIoErr || result == kXIOErr;
}

// The pause between tries of an open that failed.
inline void pauseBeforeRetry()
{
    constexpr uint64_t kPauseMillis = 1500;
    platform::core::delayMillis(kPauseMillis);
}

}  // namespace cmdaccess
