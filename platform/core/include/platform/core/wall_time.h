#pragma once
// Wall time (the calendar date and time the printer stream carries), with a
// pin for test builds so that two runs of one job write the same bytes.

#include <cstdint>
#include <ctime>

namespace platform::core {

// Builds with VORNA_TEST_HOOKS read this variable: whole seconds since the
// epoch, taken as UTC. Other builds never look at it.
inline constexpr const char* kPinnedWallTimeVariable = "VORNA_PINNED_WALL_TIME";

struct WallTime {
    int64_t seconds = 0;  // since the epoch
    int32_t microseconds = 0;
    bool pinned = false;
};

// Now: the system's time, or in test builds the pinned time when the
// variable holds a valid number (microseconds then 0).
WallTime wallTime();

// The calendar time of t: local time, or UTC for a pinned time, so that the
// pin does not depend on the time zone of the process.
std::tm calendarTime(const WallTime& t);

}  // namespace platform::core
