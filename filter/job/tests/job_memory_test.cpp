// The job's memory budget: holds add up, are refused past the budget with
// one debug line, and give their bytes back when they end or move on.

#include "filter/job/job_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

using filter::job::JobMemory;

TEST(JobMemory, HoldsAddUpAndPastTheBudgetAreRefusedWithOneDebugLine)
{
    JobMemory memory(1000);
    JobMemory::Hold a = memory.hold(600, "a");
    ASSERT_TRUE(a);
    testing::internal::CaptureStderr();
    const JobMemory::Hold refused = memory.hold(401, "an image");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(refused);
    EXPECT_EQ(err, "DEBUG: an image of 401 bytes left out: the job's memory budget of 1000 bytes would pass\n");
    EXPECT_EQ(memory.held(), 600u);
    // Exactly what is left fits; nothing more, not even by wrapping around.
    JobMemory::Hold b = memory.hold(400, "b");
    EXPECT_TRUE(b);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(memory.hold(UINT64_MAX, "huge"));
    EXPECT_FALSE(memory.hold(1, "one"));
    const std::string later = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(later.begin(), later.end(), '\n'), 2);
    EXPECT_EQ(memory.held(), 1000u);
}

TEST(JobMemory, BytesComeBackWhenAHoldEndsOrIsReplaced)
{
    JobMemory memory(1000);
    {
        JobMemory::Hold a = memory.hold(700, "a");
        JobMemory::Hold moved = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_TRUE(moved);
        EXPECT_EQ(memory.held(), 700u);
        moved = memory.hold(200, "b");
        EXPECT_EQ(memory.held(), 200u);
    }
    EXPECT_EQ(memory.held(), 0u);
    EXPECT_TRUE(memory.hold(1000, "all"));
}

// The rendering libraries' heap takes quietly and counts its rounding even
// past the budget; nothing given back takes the count below zero; the
// first stream cut is kept until it is taken.
TEST(JobMemory, HeapCountsAndStreamCutsKeepTheBudgetTrue)
{
    JobMemory memory(1000);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(memory.takeQuietly(900));
    EXPECT_FALSE(memory.takeQuietly(101));
    memory.takeAnyway(200);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(memory.held(), 1100u);
    memory.giveBack(2000);
    EXPECT_EQ(memory.held(), 0u);
    EXPECT_TRUE(memory.takeQuietly(1000));

    EXPECT_EQ(memory.takeStreamCut(), nullptr);
    memory.streamCut("first");
    memory.streamCut("second");
    EXPECT_STREQ(memory.takeStreamCut(), "first");
    EXPECT_EQ(memory.takeStreamCut(), nullptr);
}

TEST(JobMemory, TheBudgetIsNeverAboveTheMachinesMemory)
{
    const uint64_t machine = filter::job::machineMemory();
    ASSERT_GT(machine, 0u);
    EXPECT_EQ(JobMemory(UINT64_MAX).budget(), machine);
    EXPECT_EQ(JobMemory().budget(), std::min(JobMemory::kDefaultBudget, machine));
    JobMemory memory(10);
    memory.setBudget(UINT64_MAX);
    EXPECT_EQ(memory.budget(), machine);
}

}  // namespace
