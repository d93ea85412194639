// Wall time from the system, or pinned by test builds.

#include "platform/core/wall_time.h"

#include <sys/time.h>

#include <cerrno>
#include <cstdlib>

namespace platform::core {

namespace {

#ifdef VORNA_TEST_HOOKS
// Produces the wall time as seconds and microseconds and breaks it into calendar fields. In builds
// with VORNA_TEST_HOOKS, a valid whole number of seconds in the environment replaces the system
// clock and marks the result pinned, which makes calendarTime use UTC instead of the local zone.
bool pinnedSeconds(int64_t* seconds)
{
    const char* text = std::getenv(kPinnedWallTimeVariable);
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    // strtoll reports overflow through errno, so a value left by an earlier call must be cleared
    // first.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0) {
        return false;
    }
    *seconds = value;
    return true;
}
#endif

}  // namespace

WallTime wallTime()
{
    WallTime t;
#ifdef VORNA_TEST_HOOKS
    if (pinnedSeconds(&t.seconds)) {
        t.pinned = true;
        return t;
    }
#endif
    timeval now{};
    ::gettimeofday(&now, nullptr);
    t.seconds = now.tv_sec;
    t.microseconds = static_cast<int32_t>(now.tv_usec);
    return t;
}

std::tm calendarTime(const WallTime& t)
{
    const auto seconds = static_cast<time_t>(t.seconds);
    std::tm out{};
    if (t.pinned) {
        ::gmtime_r(&seconds, &out);
    } else {
        ::localtime_r(&seconds, &out);
    }
    return out;
}

}  // namespace platform::core
