// The integer logarithm over its whole domain.
#include "common/log_int.h"

#include <gtest/gtest.h>

namespace {

using numeric::LogInt;

TEST(LogInt, SumsTheTableValuesOfThePrimeFactorsUpTo509)
{
    struct Case {
        int32_t x, expected;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 3466}, Case{255, 27706}, Case{29, 16836}, Case{509, 31162},
                          Case{1000, 3 * 3466 + 3 * 8047}, Case{1018, 3466 + 31162}, Case{1 << 30, 30 * 3466},
                          Case{2147483647, 0},                     // a prime above 509
                          Case{2 * 1021, 3466}, Case{29 * 31, 0},  // what the walk never reaches adds nothing
                          Case{3 * 29 * 31, 5493}, Case{0, 0}, Case{-6, 0}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(LogInt(c.x), c.expected);
    }
}

TEST(LogInt, ValuesAboveTheKeptRangeFollowTheSameWalk)
{
    // 512 to 1024 are products of a factor below 512 and a small prime.
    for (int32_t x = 256; x <= 511; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(LogInt(2 * x), LogInt(x) + 3466);
    }
}

}  // namespace
