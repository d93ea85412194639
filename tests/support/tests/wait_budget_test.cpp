// Tests of the wait budgets: the kinds' limits scaled by the build and the
// environment, and what a wait that runs out says.

#include "test_support/wait_budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "test_support/env_factor.h"
#include "test_support/scoped_env.h"
#include "test_support/wait_until.h"

namespace {

using std::chrono::milliseconds;
using test_support::ScopedEnv;
using test_support::WaitBudget;
using test_support::WaitKind;

// The list is kept by hand, so a new kind is covered by the loop below only once it is added here.
constexpr WaitKind kKinds[] = {WaitKind::ServerStart, WaitKind::ServerStop, WaitKind::Answer,
                               WaitKind::Child,       WaitKind::Job,        WaitKind::Window};

TEST(WaitBudget, EveryKindIsItsBaseTimesTheBuildAndTheEnvironment)
{
    // Values that are empty, negative, infinite or not a number leave the factor at 1, and so does
    // 0.5: the scale may lengthen a wait but not shorten it.
    const struct {
        const char* scale;
        double factor;
    } cases[] = {{nullptr, 1}, {"", 1}, {"4", 4}, {"2.5", 2.5}, {"0.5", 1}, {"-3", 1}, {"many", 1}, {"inf", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale == nullptr ? "unset" : c.scale);
        const ScopedEnv scale("VORNA_TEST_WAIT_SCALE",
                              c.scale == nullptr ? std::nullopt : std::optional<std::string>(c.scale));
        EXPECT_EQ(test_support::environmentWaitScale(), c.factor);
        for (const WaitKind kind : kKinds) {
            SCOPED_TRACE(test_support::kindName(kind));
            // The product is rounded up to whole milliseconds; a base of 1001 ms at 2.5 would be
            // 2502.5 and so 2503, with a build factor of 1.
            const double expected = std::ceil(static_cast<double>(test_support::baseLimit(kind).count()) *
                                              test_support::buildWaitFactor() * c.factor);
            EXPECT_EQ(test_support::waitBudget(kind).count(), static_cast<milliseconds::rep>(expected));
            EXPECT_EQ(WaitBudget(kind).total(), test_support::waitBudget(kind));
        }
    }
}

// A job outlasts one answer, and a server's start outlasts its stop.
TEST(WaitBudget, KindsAreOrderedByWhatTheyWaitFor)
{
    using test_support::baseLimit;
    EXPECT_LT(baseLimit(WaitKind::Answer), baseLimit(WaitKind::Child));
    EXPECT_LT(baseLimit(WaitKind::Child), baseLimit(WaitKind::Job));
    EXPECT_LT(baseLimit(WaitKind::ServerStop), baseLimit(WaitKind::ServerStart));
}

// The compiler's own macros pick the branch, so each build checks only the factor that applies to
// it.
TEST(WaitBudget, TheSanitizerBuildsWaitLonger)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    EXPECT_GT(test_support::buildWaitFactor(), 1.0);
#else
    EXPECT_EQ(test_support::buildWaitFactor(), 1.0);
#endif
}

TEST(WaitBudget, ARanOutWaitSaysWhatHowLongAndWhatItLastSaw)
{
    const ScopedEnv scale("VORNA_TEST_WAIT_SCALE", "2");
    // A limit of zero stays zero under any scale, so the budget has run out from the start and the
    // test need not wait.
    const WaitBudget budget("selftest", milliseconds(0));
    EXPECT_TRUE(budget.ranOut());
    EXPECT_EQ(budget.left(), milliseconds(0));
    EXPECT_EQ(budget.leftMillis(), 0);
    const std::string message = budget.ranOutMessage("job 7 to complete", "processing (5)");
    EXPECT_EQ(message.rfind("waited ", 0), 0u) << message;
    // The time waited and the build's factor differ between runs and builds, so the message is
    // matched in pieces around them.
    EXPECT_NE(message.find(" s for job 7 to complete (budget 0.0 s: selftest 0.0 s x "), std::string::npos) << message;
    EXPECT_NE(message.find(" build x 2 VORNA_TEST_WAIT_SCALE); last seen: processing (5)"), std::string::npos)
        << message;
    // Without a second argument the message leaves out the last state altogether.
    EXPECT_EQ(budget.ranOutMessage("job 7").find("last seen"), std::string::npos);
}

TEST(WaitUntil, SucceedsOnceTheConditionHolds)
{
    int looks = 0;
    EXPECT_TRUE(test_support::waitUntil(
        WaitKind::Answer, "the third look", [&] { return ++looks == 3; }, {}, milliseconds(1)));
    // Exactly three looks: the condition is not asked again once it has held, which matters for
    // conditions with side effects such as this counter.
    EXPECT_EQ(looks, 3);
}

// A spent budget still takes one look, so a condition that holds is never
// reported as a hang.
TEST(WaitUntil, LooksOnceMoreAtTheDeadline)
{
    int looks = 0;
    const WaitBudget spent("selftest", milliseconds(0));
    EXPECT_TRUE(test_support::waitUntil(spent, "one look", [&] { return ++looks == 1; }));
    // The result is kept in a variable so that its failure can be examined without failing this
    // test. The last lambda supplies the state that the message quotes.
    const ::testing::AssertionResult failed = test_support::waitUntil(
        spent, "a condition that never holds", [&] { return false; }, [] { return std::string("state 9"); });
    EXPECT_FALSE(failed);
    EXPECT_NE(std::string(failed.message()).find("for a condition that never holds"), std::string::npos);
    EXPECT_NE(std::string(failed.message()).find("last seen: state 9"), std::string::npos);
}

TEST(EnvFactor, TakesOnlyAPositiveFiniteNumber)
{
    // The whole text must be a number, so the trailing space in "2 " rules it out. Here 0.25 is
    // accepted as it stands; the floor of 1 belongs to environmentWaitScale and not to this
    // function.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"3", 3.0},           {"0.25", 0.25},        {"1e1", 10.0},        {"0", std::nullopt},
                 {"-1", std::nullopt}, {"nan", std::nullopt}, {"2 ", std::nullopt}, {"x2", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ScopedEnv value("VORNA_SELFTEST_FACTOR", c.text);
        EXPECT_EQ(test_support::factorFromEnvironment("VORNA_SELFTEST_FACTOR"), c.value);
    }
}

}  // namespace
