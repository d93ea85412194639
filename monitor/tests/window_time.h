#pragma once
// Time for the monitors' windows in road tests: a simulated clock that moves
// only when something sleeps on it or the test steps it, each step once the
// window's worker has answered what the timers then due gave it, so that
// the windows' polls come within moments and no task sees its own time
// limit jump.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/clock.h"
#include "platform/ui/serial_worker.h"

namespace window_time {

// Turns the main loop until the worker has answered all it was given
// before: a marker queued behind comes back after those answers.
::testing::AssertionResult workerCaughtUp(platform::ui::SerialWorker& worker,
                                          const std::function<std::string()>& lastSeen = {});

class WindowTime {
public:
    // Installs the clock for the object's lifetime; a peer on this machine
    // gets a moment of real time to answer each read.
    WindowTime();
    WindowTime(const WindowTime&) = delete;
    WindowTime& operator=(const WindowTime&) = delete;

    uint64_t nowMillis() { return clock_.nowMillis(); }

    // Moves the clock on by stepMillis, then turns the loop until the
    // worker has answered what the timers that came due gave it.
    ::testing::AssertionResult step(platform::ui::SerialWorker& worker, uint64_t stepMillis = 1000);

    // Turns the main loop until done holds, time passing meanwhile: the
    // clock moves on by stepMillis at a time, each step once the worker has
    // answered all it was given, so a poll due every 30 s comes after a
    // few real moments.
    ::testing::AssertionResult turnWithTime(std::string_view what, platform::ui::SerialWorker& worker,
                                            const std::function<bool()>& done,
                                            const std::function<std::string()>& lastSeen, uint64_t stepMillis = 1000);

private:
    platform::core::SimulatedClock clock_{1'000'000};
    platform::core::ScopedClock guard_{clock_};
};

}  // namespace window_time
