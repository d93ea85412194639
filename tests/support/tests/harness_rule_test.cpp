/*
 * Checks how the CI variable decides what a missing harness means: harnessMustStart turns its
 * value into a yes or no, and VORNA_SKIP_OR_FAIL then fails or skips the test with the streamed
 * message.
 */
#include "test_support/harness_rule.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "test_support/scoped_env.h"

namespace {

using test_support::ScopedEnv;

// A free function because EXPECT_FATAL_FAILURE cannot run a statement that uses the test's local
// variables.
void skipOrFail()
{
    VORNA_SKIP_OR_FAIL("no agent: " << 42);
}

TEST(HarnessRule, CiTrueMeansTheHarnessMustStart)
{
    const struct {
        const char* value;
        bool mustStart;
    } cases[] = {{"true", true}, {"1", true}, {"false", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        const ScopedEnv ci("CI", c.value == nullptr ? std::nullopt : std::optional<std::string>(c.value));
        EXPECT_EQ(test_support::harnessMustStart(), c.mustStart);
    }
}

TEST(HarnessRule, FailsUnderCi)
{
    const ScopedEnv ci("CI", "true");
    EXPECT_FATAL_FAILURE(skipOrFail(), "a test harness or peer is missing under CI=true: no agent: 42");
}

TEST(HarnessRule, SkipsOtherwise)
{
    const ScopedEnv ci("CI", std::nullopt);
    ::testing::TestPartResultArray results;
    {
        // Without this reporter the skip would count for this test itself. It must go out of scope
        // before the assertions below, so that their failures reach the real results.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        skipOrFail();
    }
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.GetTestPartResult(0).skipped());
    EXPECT_STREQ(results.GetTestPartResult(0).message(), "no agent: 42");
}

}  // namespace
