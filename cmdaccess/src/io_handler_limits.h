#pragma once
// Time limits of the exchanges with a printer, on the platform clock so that
// tests run them on a simulated one. Limits count whole seconds, as the
// system's clock gives them: a limit has passed when more than its seconds
// have gone by since the step began.

#include <cstdint>

#include "common/io_handler.h"
#include "platform/core/clock.h"

namespace cmdaccess {

class StepLimit {
public:
    explicit StepLimit(uint64_t seconds) : start_(nowSeconds()), seconds_(seconds) {}

    bool passed() const { return nowSeconds() > start_ + seconds_; }

private:
    static uint64_t nowSeconds() { return platform::core::clock().nowMillis() / 1000; }

    uint64_t start_;
    uint64_t seconds_;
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
