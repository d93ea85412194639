// The polling thread on the simulated clock. The fake agent sees each poll
// as a walk of the status column on the thread's socket; tests wait for
// those requests (bounded) instead of sleeping.

#include <condition_variable>
#include <mutex>

#include "control_probe.h"
#include "test_support/wait_budget.h"

namespace {

using namespace snmp_test;

class PollingTest : public ControlTest {
protected:
    void SetUp() override
    {
        addMib1Job(agent, 5, 3);
        addMib1Job(agent, 7, 4);
        agent.onRequest([this](const SeenRequest& request) {
            // The first GetNext of a walk starts a poll.
            if (request.socket == 1 && request.oids[0].size() == 15) {
                std::lock_guard lock(mutex);
                pollTicks.push_back(request.tick);
                polled.notify_all();
            }
        });
    }

    // Waits (within an answer's budget of real time) until count polls
    // have started.
    bool waitForPolls(size_t count)
    {
        std::unique_lock lock(mutex);
        return polled.wait_until(lock, test_support::WaitBudget(test_support::WaitKind::Answer).deadline(),
                                 [&] { return pollTicks.size() >= count; });
    }
    std::vector<uint32_t> ticks()
    {
        std::lock_guard lock(mutex);
        return pollTicks;
    }
    void advanceTicks(uint32_t ticks)
    {
        const uint32_t target = platform::core::tickCount() + ticks;
        clock.advance(uint64_t{ticks} * 1000 / 60);  // never past the target
        while (platform::core::tickCount() != target) {
            clock.advance(1);
        }
    }

    std::mutex mutex;
    std::condition_variable polled;
    std::vector<uint32_t> pollTicks;
};

TEST_F(PollingTest, SetIntervalCountsInTicks)
{
    Probe& p = open();
    EXPECT_EQ(p.pollInterval(), 900u);
    p.SetInterval(30);
    EXPECT_EQ(p.pollInterval(), 1800u);
}

TEST_F(PollingTest, FirstListAtOnceThenEveryIntervalAndImmediately)
{
    Probe& p = open();
    p.SetInterval(30);
    const uint32_t start = platform::core::tickCount();
    ASSERT_EQ(p.RunThread(), 0);
    EXPECT_EQ(p.RunThread(), EBUSY);
    // The first fill, then the first timed poll at once.
    ASSERT_TRUE(waitForPolls(2));
    EXPECT_EQ(p.lastPollTick(), start);

    advanceTicks(10);
    EXPECT_EQ(p.Immediately(), 10u);
    EXPECT_EQ(p.lastPollTick(), start);
    advanceTicks(21);
    EXPECT_EQ(p.Immediately(), 31u);
    ASSERT_TRUE(waitForPolls(3));
    const uint32_t third = start + 31;
    EXPECT_EQ(ticks()[2], third);

    // Exactly PollInterval ticks later is not yet due; one more tick is.
    advanceTicks(1800);
    p.SetInterval(30);  // wakes the thread to look at the clock
    advanceTicks(1);
    p.SetInterval(30);
    ASSERT_TRUE(waitForPolls(4));
    EXPECT_EQ(ticks()[3], third + 1801);
    EXPECT_EQ(ticks().size(), 4u);

    // The readers' copy holds the printer's two jobs.
    p.stopAndJoin();
    SNMPList* jobs = p.GetThreadStatusJobList();
    ASSERT_EQ(jobs->getLength(), 2);
    EXPECT_EQ(static_cast<const SNMPStatusJobList*>(jobs->get(1))->JobNo, 7u);
    EXPECT_EQ(static_cast<const SNMPStatusJobList*>(jobs->get(1))->JobStatus, 4);
}

TEST_F(PollingTest, ReaderGetsThePreviousCopyWhileAPollRuns)
{
    Probe& p = open();
    ASSERT_EQ(p.RunThread(), 0);
    ASSERT_TRUE(waitForPolls(2));
    p.stopAndJoin();
    ASSERT_EQ(p.GetThreadStatusJobList()->getLength(), 2);

    // Started again, the thread publishes its first list (now with job 9);
    // the poll that Immediately asks for is held inside its walk until the
    // test lets it go.
    std::mutex gateLock;
    std::condition_variable gateChanged;
    bool holding = false;
    bool release = false;
    agent.onRequest([&](const SeenRequest& request) {
        if (request.socket != 1 || request.oids[0].size() != 15) {
            return;
        }
        {
            std::lock_guard polls(mutex);
            pollTicks.push_back(request.tick);
            if (pollTicks.size() < 4) {
                return;
            }
        }
        std::unique_lock lock(gateLock);
        holding = true;
        gateChanged.notify_all();
        gateChanged.wait_until(lock, test_support::WaitBudget(test_support::WaitKind::Answer).deadline(),
                               [&] { return release; });
    });
    addMib1Job(agent, 9, 3);
    ASSERT_EQ(p.RunThread(), 0);
    advanceTicks(31);
    p.Immediately();
    {
        std::unique_lock lock(gateLock);
        ASSERT_TRUE(gateChanged.wait_until(lock, test_support::WaitBudget(test_support::WaitKind::Answer).deadline(),
                                           [&] { return holding; }));
    }
    // The reader is not kept waiting and gets its previous copy.
    EXPECT_EQ(p.GetThreadStatusJobList()->getLength(), 2);
    {
        std::lock_guard lock(gateLock);
        release = true;
    }
    gateChanged.notify_all();
    p.stopAndJoin();
    EXPECT_EQ(p.GetThreadStatusJobList()->getLength(), 3);
}

TEST_F(PollingTest, DestroyingTheObjectStopsTheThread)
{
    Probe& p = open();
    ASSERT_EQ(p.RunThread(), 0);
    ASSERT_TRUE(waitForPolls(2));
    printer.reset();
    const size_t polls = ticks().size();
    advanceTicks(100000);
    EXPECT_EQ(ticks().size(), polls);
}

TEST_F(PollingTest, StopThreadEndsTheThreadAndItCanStartAgain)
{
    Probe& p = open();
    ASSERT_EQ(p.RunThread(), 0);
    ASSERT_TRUE(waitForPolls(2));
    p.StopThread();
    ASSERT_EQ(p.RunThread(), 0);
    ASSERT_TRUE(waitForPolls(3));
}

}  // namespace
