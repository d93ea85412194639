// A status window's version check, evaluator choice, poll interval and poll
// timer on the simulated clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/app/stm_window_poll.h"
#include "monitor/status/stm_check_status2.h"
#include "platform/core/clock.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;

TEST(WindowSetUp, BundleVersionsReadAsHundredths)
{
    const std::pair<const char*, std::optional<int16_t>> cases[] = {
        {"5.10", 510},
        {"5.1", 510},
        {"5.01", 501},
        {"5", 500},
        {"0.00", 0},
        {"327.67", 32767},
        {"327.68", std::nullopt},
        {"1e9", std::nullopt},
        {"5.001", std::nullopt},
        {"", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"-5.00", std::nullopt},
        {"5.0a", std::nullopt},
        {"nan", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(stm_bundleVersionHundredths(text), expected);
    }
    EXPECT_TRUE(stm_versionAccepted(501, "5.10"));
    EXPECT_TRUE(stm_versionAccepted(501, "5.01"));
    EXPECT_FALSE(stm_versionAccepted(501, "5.00"));
    EXPECT_FALSE(stm_versionAccepted(0, "five"));
}

TEST(WindowSetUp, TheModelsVersionChoosesTheEvaluator)
{
    test_support::TempRoot root;
    for (const int16_t model : {197, 198}) {
        SCOPED_TRACE(model);
        STM_Tabrix tabrix;
        tabrix.stm_Tabrix(model);
        ASSERT_TRUE(tabrix.stm_IsOK());
        const auto evaluator = stm_makeEvaluator(tabrix);
        const bool byList = dynamic_cast<STM_CheckStatus2*>(evaluator.get()) != nullptr;
        EXPECT_EQ(byList, tabrix.stm_VPWVersion() == 5);
        EXPECT_EQ(byList, model == 198);
    }
}

TEST(WindowPoll, IntervalsFollowTheSettingsAndTheConnection)
{
    struct Case {
        bool comErr;
        int16_t notice;
        int32_t ioType;
        int16_t expected;
    };
    const Case cases[] = {
        {true, 6, 1, 30}, {false, 0, 4, 30},  {false, 0, 3, 30},     {false, 0, 1, 10},  {false, 0, 1000, 10},
        {false, 6, 1, 6}, {false, 6, 4, 15},  {false, 15, 4, 15},    {false, 60, 4, 60}, {false, 61, 1, 60},
        {false, 3, 1, 6}, {false, -5, 4, 15}, {false, 32767, 4, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.comErr) + " " + std::to_string(c.notice) + " " + std::to_string(c.ioType));
        EXPECT_EQ(stm_statusIntervalSeconds(c.comErr, c.notice, c.ioType), c.expected);
    }
}

class PollTimer : public ::testing::Test {
protected:
    void advance(uint64_t ms)
    {
        clock_.advance(ms);
        loop_.runPending();
    }

    platform::core::SimulatedClock clock_{1000};
    platform::core::ScopedClock scoped_{clock_};
    platform::ui::MainLoop loop_;
    std::vector<uint64_t> polls_;
};

TEST_F(PollTimer, AResetPollsOnceAtOnceThenTheIntervalHolds)
{
    STM_PollTimer timer(loop_, [this] { polls_.push_back(clock_.nowMillis()); });
    timer.start(30);
    timer.reset();
    advance(0);
    EXPECT_EQ(polls_, (std::vector<uint64_t>{1000}));
    // The zero-interval timer ran once and does not run again by itself.
    EXPECT_FALSE(timer.isActive());
    advance(60000);
    EXPECT_EQ(polls_.size(), 1u);

    // The poll sets its interval; a steady interval does not move the next poll.
    timer.change(10);
    advance(6000);
    timer.change(10);
    advance(4000);
    EXPECT_EQ(polls_.back(), 71000u);
    // A new interval replaces the timer, counted from now.
    advance(3000);
    timer.change(30);
    advance(29999);
    EXPECT_EQ(polls_.back(), 71000u);
    advance(1);
    EXPECT_EQ(polls_.back(), 104000u);
    timer.stop();
    advance(60000);
    EXPECT_EQ(polls_.back(), 104000u);
}

}  // namespace
