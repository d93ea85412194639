// Bounded runs of blocking work, host name lookups and this host's address.

#include "platform/core/host_address.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

#include "platform/core/bounded_run.h"
#include "platform/core/clock.h"

namespace {

using namespace platform::core;

TEST(BoundedRun, WorkThatEndsInTimeIsSeen)
{
    // The work captures the shared pointer by value, so the counter outlives this scope if the
    // work should finish late.
    auto value = std::make_shared<std::atomic<int>>(0);
    EXPECT_TRUE(runBounded([value] { value->store(7); }, 60000));
    EXPECT_EQ(value->load(), 7);
}

// The limit is counted in milliseconds on the platform clock: from 1000, a limit of 2000 ends at
// 3000 without real waiting.
TEST(BoundedRun, WorkThatHangsIsLeftAfterTheLimitOnThePlatformClock)
{
    SimulatedClock clock(1000);
    ScopedClock scoped(clock);
    // The work holds its own shared future, so it can still be released after runBounded has given
    // up on it.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    EXPECT_FALSE(runBounded([released] { released.wait(); }, 2000));
    EXPECT_EQ(clock.nowMillis(), 3000U);
    release->set_value();  // the thread ends on its own
}

TEST(HostAddress, LocalhostResolvesToTheLoopback)
{
    EXPECT_EQ(lookupIPv4("localhost", 60000), (IPv4Address{127, 0, 0, 1}));
}

TEST(HostAddress, TheHostHasAnAddress)
{
    const IPv4Address own = hostIPv4();
    EXPECT_NE(own, (IPv4Address{0, 0, 0, 0}));
}

}  // namespace
