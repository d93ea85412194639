#pragma once
// A simulated clock for reads from a printer that may fall silent: real time
// is granted to a loopback peer's answer while it answers; once silent,
// every reading moves the clock on a second, so the I/O handler's tries
// reach their limits after a few real polls.

#include <cstdint>

#include "platform/core/clock.h"

namespace test_support {

class SilentPrinterClock final : public platform::core::Clock {
public:
    uint64_t nowMillis() override
    {
        if (step_ != 0) {
            inner_.advance(step_);
        }
        return inner_.nowMillis();
    }
    void sleepMillis(uint64_t ms) override { inner_.sleepMillis(ms); }
    bool waitDescriptor(int fd, short events, uint64_t ms) override { return inner_.waitDescriptor(fd, events, ms); }

    void answering() { inner_.setRealGraceMillis(500), step_ = 0; }
    // graceMillis: real time still granted to each wait, for a road that
    // opens a new connection to the silent printer (its connect completes
    // within it).
    void silent(uint64_t graceMillis = 0) { inner_.setRealGraceMillis(graceMillis), step_ = 1000; }

private:
    platform::core::SimulatedClock inner_{1'000'000};
    uint64_t step_ = 0;
};

}  // namespace test_support
