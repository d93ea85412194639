#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::core::clock;
using platform::core::delayMillis;
using platform::core::delayTicks;
using platform::core::ScopedClock;
using platform::core::SimulatedClock;
using platform::core::tickCount;

// Tries every 1.5 s until more than 5 s have passed; returns the number of tries.
int retryForFiveSeconds()
{
    const uint32_t start = tickCount();
    int tries = 0;
    for (;;) {
        ++tries;
        if (static_cast<uint32_t>(tickCount() - start) > 5 * 60) {
            return tries;
        }
        delayMillis(1500);
    }
}

TEST(Clock, RetryLoopRunsOnSimulatedTime)
{
    // The second start puts the tick counter just below its 32-bit wrap.
    for (const uint64_t startMillis : {uint64_t{0}, (uint64_t{0xFFFFFFFF} - 100) * 1000 / 60}) {
        SimulatedClock sim(startMillis);
        ScopedClock use(sim);
        const uint32_t startTicks = tickCount();
        EXPECT_EQ(retryForFiveSeconds(), 5);
        EXPECT_EQ(sim.nowMillis() - startMillis, 6000u);
        EXPECT_EQ(static_cast<uint32_t>(tickCount() - startTicks), 360u);
    }
}

TEST(Clock, TicksAreSixtiethsWrappingAt32Bits)
{
    struct Case {
        uint64_t millis;
        uint32_t ticks;
    };
    for (const Case& c :
         {Case{0, 0}, Case{16, 0}, Case{17, 1}, Case{1000, 60}, Case{71582788266, 0xFFFFFFFF}, Case{71582788267, 0}}) {
        SimulatedClock sim(c.millis);
        ScopedClock use(sim);
        EXPECT_EQ(tickCount(), c.ticks) << c.millis;
    }
}

TEST(Clock, TickDelaysRoundUpToWholeMillis)
{
    struct Case {
        uint32_t ticks;
        uint64_t millis;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 17}, Case{3, 50}, Case{60, 1000}, Case{61, 1017}}) {
        SimulatedClock sim;
        ScopedClock use(sim);
        delayTicks(c.ticks);
        EXPECT_EQ(sim.nowMillis(), c.millis) << c.ticks;
    }
}

TEST(Clock, ScopedClockRestoresTheRealOne)
{
    SimulatedClock sim;
    {
        ScopedClock use(sim);
        EXPECT_EQ(&clock(), &sim);
    }
    EXPECT_NE(&clock(), &sim);
    const uint64_t before = clock().nowMillis();
    EXPECT_GE(clock().nowMillis(), before);
}

TEST(Clock, SimulatedTimeAddsUpAcrossThreads)
{
    SimulatedClock sim;
    ScopedClock use(sim);
    auto sleeper = [] {
        for (int i = 0; i < 1000; ++i) {
            delayMillis(1);
        }
    };
    std::thread a(sleeper);
    std::thread b(sleeper);
    a.join();
    b.join();
    EXPECT_EQ(sim.nowMillis(), 2000u);
}

}  // namespace
