#pragma once
// Time limits of the exchanges with a printer, on the platform clock so that
// tests run them on a simulated one. Limits count whole seconds, as the
// system's clock gives them: a limit has passed when more than its seconds
// have gone by since the step began.

#include <cstdint>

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

// The pause between tries of an open that failed.
inline void pauseBeforeRetry()
{
    constexpr uint64_t kPauseMillis = 1500;
    platform::core::delayMillis(kPauseMillis);
}

}  // namespace cmdaccess
