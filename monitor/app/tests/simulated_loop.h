#pragma once
// A main loop on a simulated clock for the monitor's presenter tests.

#include <cstdint>

#include "platform/core/clock.h"
#include "platform/ui/main_loop.h"

namespace statora_test {

struct SimulatedLoop {
    // Moves the clock and runs what is due.
    void advance(uint64_t ms)
    {
        clock.advance(ms);
        loop.runPending();
    }

    platform::core::SimulatedClock clock{1000};
    platform::core::ScopedClock scoped{clock};
    platform::ui::MainLoop loop;
};

}  // namespace statora_test
