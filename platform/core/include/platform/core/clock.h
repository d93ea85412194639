#pragma once
// Ticks of 1/60 s and delays, routed through one replaceable clock so that
// time-outs and retry loops run instantly under a simulated clock in tests.

#include <atomic>
#include <cstdint>

namespace platform::core {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since an arbitrary start.
    virtual uint64_t nowMillis() = 0;
    // Blocks (or, simulated, advances) for the given milliseconds.
    virtual void sleepMillis(uint64_t ms) = 0;
};

// The clock in use: the real monotonic clock unless a test installed another.
Clock& clock();

// Installs a clock (nullptr restores the real one). The caller keeps ownership.
void setClock(Clock* replacement);

// Ticks (1/60 s) since the clock's start, wrapping like a 32-bit counter.
uint32_t tickCount();

// Waits the given number of ticks.
void delayTicks(uint32_t ticks);

// Waits the given number of milliseconds.
void delayMillis(uint64_t ms);

// A clock that only moves when slept on or advanced: every sleep returns at
// once after adding its time. Safe to share between threads.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(uint64_t startMillis = 0) : now_(startMillis) {}
    uint64_t nowMillis() override;
    void sleepMillis(uint64_t ms) override;
    void advance(uint64_t ms) { sleepMillis(ms); }

private:
    std::atomic<uint64_t> now_;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) { setClock(&c); }
    ~ScopedClock() { setClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace platform::core
