#pragma once
// A main loop on a simulated clock for the monitor's presenter tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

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
    // Runs what is due, then what workers post, until `until` holds; fails
    // when nothing came for boundMillis of real time.
    void runUntil(const std::function<bool()>& until, uint64_t boundMillis = 10000)
    {
        loop.runPending();
        while (!until()) {
            ASSERT_TRUE(loop.waitForWork(boundMillis)) << "the worker did not answer";
            loop.runPending();
        }
    }

    platform::core::SimulatedClock clock{1000};
    platform::core::ScopedClock scoped{clock};
    platform::ui::MainLoop loop;
};

}  // namespace statora_test
