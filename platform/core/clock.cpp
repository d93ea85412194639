// The real clock, the replaceable process clock, ticks and delays, and the
// simulated and stretched clocks for tests.

#include "platform/core/clock.h"

#include <dlfcn.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>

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

// One poll, retried after a signal with the time left.
bool pollFor(int fd, short events, uint64_t ms)
{
    const uint64_t end = realClock.nowMillis() + ms;
    pollfd entry{fd, events, 0};
    for (;;) {
        const uint64_t now = realClock.nowMillis();
        const uint64_t left = end > now ? end - now : 0;
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<uint64_t>(left, INT_MAX)));
        if (ready >= 0 || errno != EINTR) {
            return ready > 0;
        }
    }
}

// This module's own slot, used unless the program exports one.
constinit std::atomic<Clock*> ownSlot{nullptr};

std::atomic<Clock*>& slot()
{
    // Looked up once: the program's slot when it exports one, else our own.
    static std::atomic<Clock*>* const found = [] {
        void* symbol = ::dlsym(RTLD_DEFAULT, kProcessClockSymbol);
        return symbol != nullptr ? static_cast<std::atomic<Clock*>*>(symbol) : &ownSlot;
    }();
    return *found;
}

#ifdef VORNA_TEST_HOOKS
// A number above 1 in the variable, else 1.
double scaleFrom(const char* variable)
{
    const char* text = std::getenv(variable);
    char* end = nullptr;
    const double scale = text != nullptr ? std::strtod(text, &end) : 1.0;
    if (text == nullptr || end == text || *end != '\0' || !(scale > 1.0) || !std::isfinite(scale)) {
        return 1.0;
    }
    return scale;
}

// A test run on a busy machine sets the scale of its waits; the programs it
// runs stretch their own time limits by the same scale, read once. A test
// that lets a program's limits run out hastens its clock.
Clock& defaultClock()
{
    static Clock& chosen = []() -> Clock& {
        const double factor = scaleFrom("VORNA_TEST_WAIT_SCALE") / scaleFrom("VORNA_TEST_CLOCK_RATE");
        if (factor > 1.0) {
            static StretchedClock stretched(factor);
            return stretched;
        }
        if (factor < 1.0) {
            static HastenedClock hastened(1.0 / factor);
            return hastened;
        }
        return realClock;
    }();
    return chosen;
}
#else
Clock& defaultClock()
{
    return realClock;
}
#endif

}  // namespace

bool Clock::waitDescriptor(int fd, short events, uint64_t ms)
{
    return pollFor(fd, events, ms);
}

Clock& clock()
{
    Clock* const current = slot().load(std::memory_order_acquire);
    return current != nullptr ? *current : defaultClock();
}

void setClock(Clock* replacement)
{
    // Null stands for the real clock.
    slot().store(replacement != &realClock ? replacement : nullptr, std::memory_order_release);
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

bool SimulatedClock::waitDescriptor(int fd, short events, uint64_t ms)
{
    if (pollFor(fd, events, std::min(ms, graceMillis_.load(std::memory_order_relaxed)))) {
        return true;
    }
    sleepMillis(ms);
    return false;
}

StretchedClock::StretchedClock(double factor) : factor_(std::isfinite(factor) && factor > 1.0 ? factor : 1.0)
{}

uint64_t StretchedClock::nowMillis()
{
    // From the real clock's own start, so that the programs of one test run,
    // stretched alike, read the same time (records one writes, another reads).
    return static_cast<uint64_t>(static_cast<double>(realClock.nowMillis()) / factor_);
}

uint64_t StretchedClock::stretched(uint64_t ms) const
{
    const double longer = std::ceil(static_cast<double>(ms) * factor_);
    // Saturated: an endless wait stays endless rather than wrapping.
    return longer >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(longer);
}

void StretchedClock::sleepMillis(uint64_t ms)
{
    realClock.sleepMillis(stretched(ms));
}

bool StretchedClock::waitDescriptor(int fd, short events, uint64_t ms)
{
    return pollFor(fd, events, stretched(ms));
}

HastenedClock::HastenedClock(double rate) : rate_(std::isfinite(rate) && rate > 1.0 ? rate : 1.0)
{}

uint64_t HastenedClock::nowMillis()
{
    // From the real clock's own start, as the stretched clock counts.
    return static_cast<uint64_t>(static_cast<double>(realClock.nowMillis()) * rate_);
}

void HastenedClock::sleepMillis(uint64_t ms)
{
    realClock.sleepMillis(static_cast<uint64_t>(std::ceil(static_cast<double>(ms) / rate_)));
}

}  // namespace platform::core
