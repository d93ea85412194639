// Hover panel fades on the simulated clock, stepped as a main-loop timer
// would step them.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "monitor/app/stm_tab2_fade.h"
#include "platform/core/clock.h"

namespace {

using platform::core::SimulatedClock;
using statora::STM_Fade;

// Fires the fade's timer when due until the fade ends or `until` passes;
// the alphas set, in tenths, and when each came.
struct FadeSteps {
    std::vector<int> tenths;
    std::vector<uint64_t> at;
};

FadeSteps runFade(STM_Fade& fade, SimulatedClock& clock, uint64_t until)
{
    FadeSteps run;
    while (fade.active() && fade.nextMillis() <= until) {
        const uint64_t due = fade.nextMillis();
        if (due > clock.nowMillis()) {
            clock.advance(due - clock.nowMillis());
        }
        if (fade.tick(clock.nowMillis())) {
            run.tenths.push_back(static_cast<int>(std::lround(fade.alpha() * 10)));
            run.at.push_back(clock.nowMillis());
        }
    }
    return run;
}

TEST(ConsumablesFade, FadeInWaitsThenStepsEveryFifthOfASecond)
{
    SimulatedClock clock(1000);
    STM_Fade fade;
    EXPECT_EQ(fade.alpha(), 0);
    fade.pointer(true, clock.nowMillis());
    EXPECT_FALSE(fade.tick(clock.nowMillis() + 50));
    const FadeSteps run = runFade(fade, clock, 10000);
    EXPECT_EQ(run.tenths, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Started at 1100; every step more than 200 ms after the one before.
    ASSERT_EQ(run.at.size(), 11U);
    EXPECT_EQ(run.at.front(), 1301U);
    for (size_t i = 1; i < run.at.size(); ++i) {
        EXPECT_GT(run.at[i] - run.at[i - 1], STM_Fade::kStepMillis);
    }
    EXPECT_FALSE(fade.active());
    EXPECT_EQ(fade.alpha(), 1);
}

TEST(ConsumablesFade, LeavingDuringAFadeInJumpsToShownThenFadesOut)
{
    SimulatedClock clock;
    STM_Fade fade;
    fade.pointer(true, clock.nowMillis());
    const FadeSteps in = runFade(fade, clock, 800);
    ASSERT_FALSE(in.tenths.empty());
    ASSERT_LT(in.tenths.back(), 10);

    fade.pointer(false, clock.nowMillis());
    EXPECT_EQ(fade.alpha(), 1);  // the stopped fade's own end
    const FadeSteps out = runFade(fade, clock, 100000);
    EXPECT_EQ(out.tenths, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(fade.alpha(), 0);
}

TEST(ConsumablesFade, APointerBackDuringTheWaitStartsNothingOld)
{
    SimulatedClock clock;
    STM_Fade fade;
    fade.pointer(true, clock.nowMillis());
    clock.advance(50);
    fade.pointer(false, clock.nowMillis());
    EXPECT_EQ(fade.alpha(), 0);  // the fade in had not begun
    const FadeSteps out = runFade(fade, clock, 100000);
    EXPECT_EQ(out.tenths.front(), 10);
    EXPECT_EQ(fade.alpha(), 0);
}

}  // namespace
