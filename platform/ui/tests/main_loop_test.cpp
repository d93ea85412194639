// The main loop: posted work in order from any thread, timers on the
// simulated clock, timers stopped from anywhere, work after the loop is gone.

#include "platform/ui/main_loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/clock.h"

namespace platform::ui {
namespace {

// Drives MainLoop by hand: tests post work or start timers, move a simulated clock where time
// matters, and call runPending to take one turn. Simulated time stands still between calls to
// advance, so deadlines can be compared exactly; the fixture starts at 1000. Its members are built
// in order, which puts the clock in place before the loop exists and keeps it there until the loop
// is gone. The tests without the fixture cover handles that outlive the loop, the driver's
// wake-ups, nested turns and waiting for another thread.
class MainLoopTest : public ::testing::Test {
protected:
    core::SimulatedClock clock_{1000};
    core::ScopedClock scoped_{clock_};
    MainLoop loop_;
};

TEST_F(MainLoopTest, WorkPostedFromSeveralThreadsRunsOnTheUIThreadInEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    // Needs no lock: the threads only post, and the posted pieces that write here all run on the
    // UI thread.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                loop_.post([&, t, i] {
                    EXPECT_TRUE(loop_.isUIThread());
                    seen[t].push_back(i);
                });
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    // All threads have been joined, so the whole 4 * 200 = 800 pieces are queued and one turn runs
    // them.
    EXPECT_EQ(loop_.runPending(), size_t{kThreads * kEach});
    // How the threads interleave is left open; only the order within each thread is checked.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t{kEach});
        for (int i = 0; i < kEach; ++i) {
            EXPECT_EQ(seen[t][i], i);
        }
    }
}

TEST_F(MainLoopTest, WorkPostedWhileRunningWaitsForTheNextTurn)
{
    std::vector<std::string> ran;
    loop_.post([&] {
        ran.push_back("a");
        loop_.post([&] { ran.push_back("c"); });
    });
    loop_.post([&] { ran.push_back("b"); });
    // A turn takes the work that was queued when it began. "c" is posted while "a" runs, so it
    // waits although "b" is still to come.
    EXPECT_EQ(loop_.runPending(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(loop_.runPending(), 1u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MainLoopTest, ATimerFiresWhenTheClockReachesItAndNotBefore)
{
    int fired = 0;
    Timer timer = loop_.startTimer(500, false, [&] { ++fired; });
    EXPECT_EQ(loop_.nextDeadline(), 1500u);
    clock_.advance(499);
    loop_.runPending();
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.isActive());
    clock_.advance(1);
    loop_.runPending();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
    clock_.advance(10000);
    loop_.runPending();
    EXPECT_EQ(fired, 1);
}

TEST_F(MainLoopTest, ARepeatingTimerRunsOncePerTurnCountedFromWhenItRan)
{
    int fired = 0;
    Timer timer = loop_.startTimer(1000, true, [&] { ++fired; });
    clock_.advance(5500);  // late: runs once, not five times
    loop_.runPending();
    EXPECT_EQ(fired, 1);
    // The timer ran at 6500, so it is due next at 7500; the missed times 2000, 3000 and so on are
    // not made up.
    EXPECT_EQ(loop_.nextDeadline(), 1000u + 5500u + 1000u);
    clock_.advance(999);
    loop_.runPending();
    EXPECT_EQ(fired, 1);
    clock_.advance(1);
    loop_.runPending();
    EXPECT_EQ(fired, 2);
}

TEST_F(MainLoopTest, ARepeatingTimerOfNoIntervalRunsAtTheNextTurnAndNotInALoop)
{
    int fired = 0;
    Timer timer = loop_.startTimer(0, true, [&] { ++fired; });
    loop_.runPending();
    EXPECT_EQ(fired, 1);
    // The clock has not moved since the last run, so the timer is not due again; one millisecond
    // is enough to make it so.
    loop_.runPending();
    EXPECT_EQ(fired, 1);
    clock_.advance(1);
    loop_.runPending();
    EXPECT_EQ(fired, 2);
}

TEST_F(MainLoopTest, TimersStopWhenCancelledOrDestroyedEvenFromTheirOwnCallback)
{
    int a = 0;
    int b = 0;
    Timer ta;
    Timer tb = loop_.startTimer(10, true, [&] { ++b; });
    ta = loop_.startTimer(10, true, [&] {
        ++a;
        // The next line still reads this callback's captures, so the loop has to keep a running
        // callback alive after its timer is destroyed.
        ta = Timer();  // destroys itself while running
        tb.cancel();
    });
    clock_.advance(10);
    loop_.runPending();
    clock_.advance(100);
    loop_.runPending();
    EXPECT_EQ(a, 1);
    // Both timers are due at 1010 and the test leaves their order open: b is 1 if tb ran first and
    // 0 if it was cancelled before its turn.
    EXPECT_LE(b, 1);
    EXPECT_FALSE(ta.isActive());
    EXPECT_FALSE(tb.isActive());
    EXPECT_FALSE(loop_.nextDeadline());
}

TEST_F(MainLoopTest, DueTimersRunEarliestFirst)
{
    std::string order;
    // Started out of order, and all three fall due in the same turn, so only sorting by deadline
    // gives "abc".
    Timer late = loop_.startTimer(300, false, [&] { order += "c"; });
    Timer early = loop_.startTimer(100, false, [&] { order += "a"; });
    Timer middle = loop_.startTimer(200, false, [&] { order += "b"; });
    clock_.advance(300);
    loop_.runPending();
    EXPECT_EQ(order, "abc");
}

TEST(MainLoop, PostersOutliveTheLoopAndDropTheirWork)
{
    MainLoop::Poster poster;
    int ran = 0;
    {
        MainLoop loop;
        poster = loop.poster();
        // True means that the work was accepted, not that it will run: ran is still 0 at the end.
        EXPECT_TRUE(poster.post([&] { ++ran; }));
        // The loop goes with work still waiting: it is dropped, not run.
    }
    EXPECT_FALSE(poster.post([&] { ++ran; }));
    EXPECT_EQ(ran, 0);
}

TEST(MainLoop, TimerHandlesOutliveTheLoop)
{
    Timer timer;
    {
        MainLoop loop;
        timer = loop.startTimer(10, true, [] {});
        EXPECT_TRUE(timer.isActive());
    }
    EXPECT_FALSE(timer.isActive());
    // Cancelling after the loop is gone must do no harm, since a handle can outlive it.
    timer.cancel();
}

// A driver that counts what the loop asks of the toolkit.
class CountingDriver : public MainLoop::Driver {
public:
    void wake() override { ++wakes; }
    void wakeAt(std::optional<uint64_t> deadline) override { lastDeadline = deadline; }
    // Atomic because work may be posted from any thread, and a post can wake the driver.
    std::atomic<int> wakes{0};
    std::optional<uint64_t> lastDeadline;
};

TEST(MainLoop, TheDriverIsWokenOnceForABurstOfPostsAndToldOfTheNextTimer)
{
    core::SimulatedClock clock(0);
    core::ScopedClock scoped(clock);
    CountingDriver driver;
    MainLoop loop(&driver);
    for (int i = 0; i < 10; ++i) {
        loop.post([] {});
    }
    // Only the first post into the empty queue wakes the driver; the other nine find a wake
    // already on its way.
    EXPECT_EQ(driver.wakes, 1);
    Timer timer = loop.startTimer(250, false, [] {});
    EXPECT_EQ(driver.lastDeadline, 250u);
    // Running the burst wakes the driver once more, for a nested loop that
    // one piece might start; that turn finds nothing left.
    EXPECT_EQ(loop.runPending(), 10u);
    EXPECT_EQ(driver.wakes, 2);
    EXPECT_EQ(loop.runPending(), 0u);
    loop.post([] {});
    loop.post([] {});
    // The queue had been emptied, so the first of these two posts wakes the driver again and the
    // second does not.
    EXPECT_EQ(driver.wakes, 3);
    timer.cancel();
    loop.runPending();
    EXPECT_EQ(driver.lastDeadline, std::nullopt);
}

// A piece of work that turns the loop itself (a modal alert does) finds
// the pieces after it run in their order, and they are not run twice.
TEST(MainLoop, ANestedTurnRunsTheWorkAfterThePieceThatStartedIt)
{
    MainLoop loop;
    std::string order;
    loop.post([&] {
        order += "a";
        // Takes "b" and "c" before returning, and the outer turn then has nothing left. Were they
        // kept for the outer turn, the order would be "a/bc".
        loop.runPending();
        order += "/";
    });
    loop.post([&] { order += "b"; });
    loop.post([&] { order += "c"; });
    loop.runPending();
    EXPECT_EQ(order, "abc/");
}

TEST(MainLoop, AWaitForWorkEndsWhenAnotherThreadPosts)
{
    MainLoop loop;
    std::thread poster([p = loop.poster()] { p.post([] {}); });
    // The 10000 is only an upper bound. The result is true whether the other thread posts before
    // the wait begins or during it.
    EXPECT_TRUE(loop.waitForWork(10000));
    poster.join();
    // The wait only reports the work; it is still queued and takes a turn to run.
    EXPECT_EQ(loop.runPending(), 1u);
    EXPECT_FALSE(loop.waitForWork(0));
}

}  // namespace
}  // namespace platform::ui
