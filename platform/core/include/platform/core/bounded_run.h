#pragma once
// Work that may block for long (a name lookup), run on a thread of its own
// and waited for only so long on the platform clock.

#include <cstdint>
#include <functional>

namespace platform::core {

// Runs work on a new thread and waits at most limitMillis on the platform
// clock for it to end. True when it ended in time. Work that ends later
// finishes unseen: it must own (or share) everything it touches.
bool runBounded(std::function<void()> work, uint64_t limitMillis);

}  // namespace platform::core
