// The wall time and its pin for test builds.

#include "platform/core/wall_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class PinnedWallTime : public ::testing::Test {
protected:
    // Runs after each test, even one stopped by a failed assertion, so a pin never reaches the
    // next test.
    void TearDown() override { ::unsetenv(platform::core::kPinnedWallTimeVariable); }
    static void pin(const char* value) { ::setenv(platform::core::kPinnedWallTimeVariable, value, 1); }
};

}  // namespace

#ifdef VORNA_TEST_HOOKS
// Tokyo is nine hours ahead of UTC, so a reading in local time would show 7 o'clock on the 15th
// instead of 22 on the 14th.
TEST_F(PinnedWallTime, APinnedTimeIsReadAsUtcWhateverTheZone)
{
    pin("1700000000");
    ::setenv("TZ", "Asia/Tokyo", 1);
    ::tzset();
    const platform::core::WallTime t = platform::core::wallTime();
    EXPECT_TRUE(t.pinned);
    EXPECT_EQ(t.seconds, 1700000000);
    EXPECT_EQ(t.microseconds, 0);
    const std::tm c = platform::core::calendarTime(t);
    // 2023-11-14 22:13:20 UTC.
    EXPECT_EQ(c.tm_year + 1900, 2023);
    EXPECT_EQ(c.tm_mon + 1, 11);
    EXPECT_EQ(c.tm_mday, 14);
    EXPECT_EQ(c.tm_hour, 22);
    EXPECT_EQ(c.tm_min, 13);
    EXPECT_EQ(c.tm_gmtoff, 0);
    ::unsetenv("TZ");
    ::tzset();
}
#endif

TEST_F(PinnedWallTime, AnUnusablePinIsTheSystemTime)
{
    // Empty, non-numeric, negative and partly numeric values are ignored as a whole; "12x" is not
    // read as 12.
    for (const char* value : {"", "soon", "-5", "12x"}) {
        SCOPED_TRACE(value);
        pin(value);
        const platform::core::WallTime t = platform::core::wallTime();
        EXPECT_FALSE(t.pinned);
        EXPECT_GT(t.seconds, 1700000000);
    }
}
