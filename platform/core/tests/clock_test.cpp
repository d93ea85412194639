// Tests of ticks, delays and the simulated and stretched clocks.

#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "test_support/run_command.h"
#include "test_support/wait_budget.h"

namespace {

using platform::core::clock;
using platform::core::delayMillis;
using platform::core::delayTicks;
using platform::core::HastenedClock;
using platform::core::ScopedClock;
using platform::core::SimulatedClock;
using platform::core::StretchedClock;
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
        {
            SimulatedClock inner;
            ScopedClock nested(inner);
            EXPECT_EQ(&clock(), &inner);
        }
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

// Time read from a stretched clock runs factor times slower, and its waits
// last factor times longer in real time; a ready descriptor ends a wait at
// once. Factors not above 1 leave real time as it is.
TEST(Clock, AStretchedClockRunsSlowerAndWaitsLonger)
{
    for (const double factor : {0.5, 1.0, -2.0, std::nan("")}) {
        EXPECT_EQ(StretchedClock(factor).factor(), 1.0) << factor;
    }
    // A clock of factor 1 reads real time.
    StretchedClock real(1);
    StretchedClock slow(5);
    const uint64_t realBefore = real.nowMillis();
    const uint64_t slowBefore = slow.nowMillis();
    // Counted from the real clock's start, so that programs stretched alike
    // read alike.
    const uint64_t slowNow = slow.nowMillis();
    const uint64_t realNow = real.nowMillis();
    EXPECT_LE(slowNow, realNow / 5);
    EXPECT_GE(slowNow + 10, realNow / 5);
    slow.sleepMillis(10);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_FALSE(slow.waitDescriptor(fds[0], POLLIN, 4));
    const uint64_t slowPassed = slow.nowMillis() - slowBefore;
    const uint64_t realPassed = real.nowMillis() - realBefore;
    EXPECT_GE(realPassed, 70u);
    EXPECT_GE(slowPassed, 13u);
    EXPECT_LE(slowPassed * 2, realPassed);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    EXPECT_TRUE(slow.waitDescriptor(fds[0], POLLIN, 60 * 60 * 1000));
    ::close(fds[0]);
    ::close(fds[1]);
}

// A hastened clock's time runs rate times faster and its sleeps are that
// much shorter; a descriptor wait, on a peer that answers in real time,
// keeps its real length.
TEST(Clock, AHastenedClockRunsFasterButWaitsForDescriptorsInRealTime)
{
    for (const double rate : {0.5, 1.0, -2.0, std::nan("")}) {
        EXPECT_EQ(HastenedClock(rate).rate(), 1.0) << rate;
    }
    StretchedClock real(1);
    HastenedClock fast(50);
    const uint64_t realBefore = real.nowMillis();
    const uint64_t fastBefore = fast.nowMillis();
    fast.sleepMillis(1000);
    EXPECT_GE(fast.nowMillis() - fastBefore, 1000u);
    EXPECT_LT(real.nowMillis() - realBefore, 1000u);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const uint64_t waitBefore = real.nowMillis();
    EXPECT_FALSE(fast.waitDescriptor(fds[0], POLLIN, 20));
    EXPECT_GE(real.nowMillis() - waitBefore, 20u);
    ::close(fds[0]);
    ::close(fds[1]);
}

#ifdef VORNA_TEST_HOOKS
// A program of a test run reads its time from a clock stretched by the wait
// scale the run set, and hastened by the clock rate a test set; with
// neither above 1, from the real clock. Each case runs this test again in a
// child, which checks its own clock: a factor below 1 is a hastened clock.
TEST(Clock, AProgramOfATestRunStretchesItsClockByTheWaitScale)
{
    if (const char* expected = std::getenv("VORNA_CLOCK_TEST_EXPECTS")) {
        double factor = 1.0;
        if (const auto* stretched = dynamic_cast<StretchedClock*>(&clock())) {
            factor = stretched->factor();
        } else if (const auto* hastened = dynamic_cast<HastenedClock*>(&clock())) {
            factor = 1.0 / hastened->rate();
        }
        EXPECT_EQ(factor, std::strtod(expected, nullptr));
        return;
    }
    const struct {
        const char* scale;
        const char* rate;
        const char* factor;
    } cases[] = {{"4", "", "4"},     {"2.5", "", "2.5"}, {"1", "", "1"},    {"0.5", "", "1"},
                 {"many", "", "1"},  {"", "", "1"},      {"", "4", "0.25"}, {"8", "2", "4"},
                 {"2", "8", "0.25"}, {"3", "3", "1"},    {"", "0.5", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scale) + " / " + c.rate);
        test_support::RunOptions options;
        options.environment = {std::string("VORNA_TEST_WAIT_SCALE=") + c.scale,
                               std::string("VORNA_TEST_CLOCK_RATE=") + c.rate,
                               std::string("VORNA_CLOCK_TEST_EXPECTS=") + c.factor};
        options.boundMillis = static_cast<int>(test_support::waitBudget(test_support::WaitKind::Child).count());
        const test_support::CommandResult child = test_support::runCommand(
            {"/proc/self/exe", "--gtest_filter=Clock.AProgramOfATestRunStretchesItsClockByTheWaitScale"}, {}, options);
        EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
    }
}
#endif

}  // namespace
