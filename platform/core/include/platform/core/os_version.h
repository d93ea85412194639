#pragma once
// Comparing the emulated OS version with the releases at which the system
// changes its ways.

#include <cstdint>

namespace platform::core {

// A release by its major and minor numbers.
struct OsVersion {
    int32_t major;
    int32_t minor;
};

// From this release on, a queue's I/O type is asked of the scheduler.
inline constexpr OsVersion kOsQueueTypeFromScheduler{10, 5};
// From this release on, printer status comes through command jobs to the
// command filter, queues may be printers shared by other computers and carry
// display names, and no status files are kept for the monitors.
inline constexpr OsVersion kOsCommandFilters{10, 6};
// From this release on, temporary files live in the caches folder instead of
// /tmp.
inline constexpr OsVersion kOsCachesFolder{10, 7};

// Whether the version of osVersionString() is major.minor or later, the fix
// number aside. Numbers compare as numbers (10.10 is after 10.7). A version
// that cannot be read (no file, no "ProductVersion", no dot) counts as the
// newest, the one the system serves. Read on every call.
bool osAtLeast(int32_t major, int32_t minor);

inline bool osAtLeast(OsVersion release)
{
    return osAtLeast(release.major, release.minor);
}

}  // namespace platform::core
