// The real clock, the replaceable process clock, ticks and delays, and the
// simulated clock for tests.

#include "platform/core/clock.h"

#include <time.h>

#include <cerrno>
#include <chrono>

namespace platform::core {

namespace {

class RealClock final : public Clock {
public:
    uint64_t nowMillis() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }

    void sleepMillis(uint64_t ms) override
    {
        timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        // A signal handler must not cut the wait short.
        while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
        }
    }
};

constinit RealClock realClock;
constinit std::atomic<Clock*> current{&realClock};

}  // namespace

Clock& clock()
{
    return *current.load(std::memory_order_acquire);
}

void setClock(Clock* replacement)
{
    current.store(replacement != nullptr ? replacement : &realClock, std::memory_order_release);
}

uint32_t tickCount()
{
    return static_cast<uint32_t>(clock().nowMillis() * 60 / 1000);
}

void delayTicks(uint32_t ticks)
{
    // Rounded up: a delay is never shorter than asked.
    clock().sleepMillis((uint64_t{ticks} * 1000 + 59) / 60);
}

void delayMillis(uint64_t ms)
{
    clock().sleepMillis(ms);
}

uint64_t SimulatedClock::nowMillis()
{
    return now_.load(std::memory_order_relaxed);
}

void SimulatedClock::sleepMillis(uint64_t ms)
{
    now_.fetch_add(ms, std::memory_order_relaxed);
}

}  // namespace platform::core
