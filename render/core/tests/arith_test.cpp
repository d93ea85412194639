// The integer hypotenuse against the worked values and against hypot on
// many seeded pairs, and the small integer helpers.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "render/core/arith.h"

namespace {

using render::CORDIC_HYPOT;

TEST(CordicHypot, GivesTheWorkedValues)
{
    struct Case {
        int32_t a, b, expected;
    };
    const Case cases[] = {
        {0, -7, 7}, {-9, 0, 9},      {100, 100, 141}, {196608, 262144, 327680},
        {3, 4, 4},  {300, 400, 499}, {5, 12, 12},     {1000, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << "," << c.b);
        EXPECT_EQ(CORDIC_HYPOT(c.a, c.b), c.expected);
        // Order and signs do not matter.
        EXPECT_EQ(CORDIC_HYPOT(c.b, c.a), c.expected);
        EXPECT_EQ(CORDIC_HYPOT(-c.a, c.b), c.expected);
        EXPECT_EQ(CORDIC_HYPOT(c.a, -c.b), c.expected);
    }
}

TEST(CordicHypot, StaysCloseToHypotOnSeededPairs)
{
    std::mt19937_64 rng(43);
    std::uniform_int_distribution<int> bits(1, 31);
    for (int i = 0; i < 1000000; ++i) {
        // Magnitudes spread over every size class, both signs.
        const int64_t ma = (int64_t{1} << bits(rng)) - 1;
        const int64_t mb = (int64_t{1} << bits(rng)) - 1;
        const auto a = static_cast<int32_t>(static_cast<int64_t>(rng() % static_cast<uint64_t>(ma + 1)) *
                                            ((rng() & 1) != 0 ? 1 : -1));
        const auto b = static_cast<int32_t>(static_cast<int64_t>(rng() % static_cast<uint64_t>(mb + 1)) *
                                            ((rng() & 1) != 0 ? 1 : -1));
        const double exact = std::hypot(static_cast<double>(a), static_cast<double>(b));
        const double got = CORDIC_HYPOT(a, b);
        const bool near = std::fabs(got - exact) <= exact * 0.0013;
        // Small values lose up to one whole unit to truncation.
        const bool smallAndClose = exact < 1000.0 && got <= std::ceil(exact) && got >= std::floor(exact) - 1.0;
        const bool saturated = exact >= 2147483647.0 && got == 2147483647.0;
        if (!near && !smallAndClose && !saturated) {
            FAIL() << a << "," << b << ": " << got << " vs " << exact;
        }
    }
}

TEST(CordicHypot, GivesTheSameValuesAsTheSteppedRotations)
{
    // Digest of a million seeded pairs as the rotations with a branch on
    // b's sign and a shift loop for the normalisation gave them.
    std::mt19937_64 rng(4344);
    uint64_t h = 14695981039346656037ULL;
    for (int i = 0; i < 1000000; ++i) {
        const int64_t ma = (int64_t{1} << (rng() % 32)) - 1;
        const int64_t mb = (int64_t{1} << (rng() % 32)) - 1;
        const auto a = static_cast<int32_t>(static_cast<int64_t>(rng() % static_cast<uint64_t>(ma + 1)) *
                                            ((rng() & 1) != 0 ? 1 : -1));
        const auto b = static_cast<int32_t>(static_cast<int64_t>(rng() % static_cast<uint64_t>(mb + 1)) *
                                            ((rng() & 1) != 0 ? 1 : -1));
        h = (h ^ static_cast<uint32_t>(CORDIC_HYPOT(a, b))) * 1099511628211ULL;
    }
    EXPECT_EQ(h, 0x8be547c4cd355ea7ULL);
}

TEST(CordicHypot, TakesTheExtremesWithoutOverflow)
{
    const int32_t max = std::numeric_limits<int32_t>::max();
    const int32_t min = std::numeric_limits<int32_t>::min();
    // |INT32_MIN| is 2^31; the answer is held to the 32-bit range.
    EXPECT_EQ(CORDIC_HYPOT(min, 0), max);
    EXPECT_EQ(CORDIC_HYPOT(0, min), max);
    EXPECT_EQ(CORDIC_HYPOT(max, max), max);
    EXPECT_EQ(CORDIC_HYPOT(min, min), max);
    EXPECT_EQ(CORDIC_HYPOT(max, max - 1), max);
    EXPECT_EQ(CORDIC_HYPOT(max, 1), max);
    // Just below the saturation the answer still tracks hypot.
    const int32_t big = 1500000000;
    EXPECT_NEAR(CORDIC_HYPOT(big, big / 3), std::hypot(double{big}, big / 3.0), big * 0.0013);
}

TEST(ArithHelpers, AnswerMagnitudeMinimumAndMaximum)
{
    EXPECT_EQ(render::absCaloc(-5), 5);
    EXPECT_EQ(render::absCaloc(7), 7);
    EXPECT_EQ(render::absCaloc(std::numeric_limits<int16_t>::min()), std::numeric_limits<int16_t>::max());
    EXPECT_EQ(render::minCaloc(-3, 2), -3);
    EXPECT_EQ(render::maxCaloc(-3, 2), 2);
    EXPECT_EQ(render::minCaloc(int64_t{1} << 40, 1), 1);
    EXPECT_EQ(render::maxCaloc(int64_t{1} << 40, 1), int64_t{1} << 40);
    EXPECT_FLOAT_EQ(render::hypotCaloc(3.0f, -4.0f), 5.0f);
}

}  // namespace
