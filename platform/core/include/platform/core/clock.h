#pragma once
// Ticks of 1/60 s and delays, routed through one replaceable clock so that
// time-outs and retry loops run instantly under a simulated clock in tests,
// or stretch under a slowed one.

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
    // Waits up to ms for one of the events (poll's) on the descriptor; true
    // when one came. The real clock polls; a signal does not end the wait.
    virtual bool waitDescriptor(int fd, short events, uint64_t ms);
};

// The clock in use: the real monotonic clock unless a test installed another.
// Builds with VORNA_TEST_HOOKS stretch it by $VORNA_TEST_WAIT_SCALE when that
// is a number above 1 (read once): a test run on a busy machine sets it, and
// the programs it runs wait as much longer as its own waits do. They hasten
// it by $VORNA_TEST_CLOCK_RATE when that is a number above 1, so that a test
// sees the time limits of programs it cannot give a simulated clock (a
// backend under a scheduler) run out in a fraction of their time; the two
// scales divide.
Clock& clock();

// Installs a clock (nullptr restores the real one). The caller keeps ownership.
// A program that exports kProcessClockSymbol (test programs do) shares its
// clock with every library and plug-in it loads; otherwise each of them keeps
// its own, the real one.
void setClock(Clock* replacement);

inline constexpr const char* kProcessClockSymbol = "vornaProcessClock";

// Ticks (1/60 s) since the clock's start, wrapping like a 32-bit counter.
uint32_t tickCount();

// Waits the given number of ticks.
void delayTicks(uint32_t ticks);

// Waits the given number of milliseconds.
void delayMillis(uint64_t ms);

// A clock that only moves when slept on or advanced: every sleep returns at
// once after adding its time. A descriptor wait looks without blocking (or,
// for a peer on this machine that needs a moment to answer, blocks for at most
// the real grace given) and, when nothing came, adds its whole time. Safe to
// share between threads.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(uint64_t startMillis = 0) : now_(startMillis) {}
    uint64_t nowMillis() override;
    void sleepMillis(uint64_t ms) override;
    bool waitDescriptor(int fd, short events, uint64_t ms) override;
    void advance(uint64_t ms) { sleepMillis(ms); }
    void setRealGraceMillis(uint64_t ms) { graceMillis_.store(ms, std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> now_;
    std::atomic<uint64_t> graceMillis_{0};
};

// The real clock slowed down: its time runs factor times slower than real
// time and its sleeps and descriptor waits last factor times longer, so the
// time limits of code that reads it stretch as a slow machine needs (test
// runs on a busy machine). A factor below 1 counts as 1.
class StretchedClock final : public Clock {
public:
    explicit StretchedClock(double factor);
    uint64_t nowMillis() override;
    void sleepMillis(uint64_t ms) override;
    bool waitDescriptor(int fd, short events, uint64_t ms) override;
    double factor() const { return factor_; }

private:
    uint64_t stretched(uint64_t ms) const;

    double factor_;
};

// The real clock hastened: its time runs rate times faster than real time
// and its sleeps are rate times shorter, while descriptor waits, on a peer
// that answers in real time, keep their real length. A rate below 1 counts
// as 1.
class HastenedClock final : public Clock {
public:
    explicit HastenedClock(double rate);
    uint64_t nowMillis() override;
    void sleepMillis(uint64_t ms) override;
    double rate() const { return rate_; }

private:
    double rate_;
};

// Installs a clock for the lifetime of the guard, then puts back the one it
// found (guards nest: a test's simulated clock inside a fixture's own).
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) : previous_(&clock()) { setClock(&c); }
    ~ScopedClock() { setClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace platform::core
