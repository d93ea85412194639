// The curve functions against the plain formulas they stand for.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cm_adjust_math.h"

namespace colour {
namespace {

// Trial division, ascending, so that the k-th prime lines up with LogTable[k].
std::vector<int> primesUpTo(int limit)
{
    std::vector<int> primes;
    for (int n = 2; n <= limit; ++n) {
        bool prime = true;
        for (int d = 2; d * d <= n; ++d) {
            prime = prime && n % d != 0;
        }
        if (prime) {
            primes.push_back(n);
        }
    }
    return primes;
}

// Halves go up, towards positive infinity: 2.5 gives 3 and −2.5 gives −2.
int roundHalfUp(double x)
{
    return static_cast<int>(std::floor(x + 0.5));
}

TEST(AdjustMath, ConstantTablesFollowTheirFormulas)
{
    // 509 is the largest prime below 512, so these 97 primes cover the factors of every number
    // LogInt is tested with. The size is asserted first because the loop indexes LogTable by it.
    const std::vector<int> primes = primesUpTo(509);
    ASSERT_EQ(primes.size(), LogTable.size());
    for (std::size_t k = 0; k < primes.size(); ++k) {
        SCOPED_TRACE(primes[k]);
        // The table holds natural logarithms times 5000, rounded: 2 gives 3465.7, stored as 3466.
        EXPECT_EQ(LogTable[k], roundHalfUp(5000.0 * std::log(primes[k])));
    }
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g15to18[i], roundHalfUp(255.0 * std::pow(i / 255.0, 150.0 / 180.0)));
        EXPECT_EQ(g22to18[i], roundHalfUp(255.0 * std::pow(i / 255.0, 220.0 / 180.0)));
    }
}

TEST(AdjustMath, WorkedExamples)
{
    struct Case {
        const char* what;
        int actual;
        int expected;
    };
    // LogInt(255) can be checked by hand: 255 = 3·5·17, and 5493 + 8047 + 14166 = 27706. The pct
    // cases show a division by 100 held to 0..255 at both ends.
    const Case cases[] = {
        {"gamma 150, level 1", calcGamma(1, 150), 3},
        {"gamma 150, level 2", calcGamma(2, 150), 4},
        {"gamma 220, level 2", calcGamma(2, 220), 1},
        {"gamma 180 is the identity", calcGamma(77, 180), 77},
        {"IPower(128, 100)", IPower(128, 100), 128},
        {"IPower(0, 45)", IPower(0, 45), 0},
        {"IPower(255, 45)", IPower(255, 45), 255},
        {"LogInt(255)", LogInt(255), 27706},
        {"LogInt(29)", LogInt(29), 16836},
        {"LogInt(1)", LogInt(1), 0},
        {"pct above 25599", pct(25600), 255},
        {"pct of -99", pct(-99), 0},
        {"pct below -99", pct(-100), 0},
        {"pct(15000)", pct(15000), 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(AdjustMath, LogIntIsTheSumOfItsPrimeFactorsTableValues)
{
    const std::vector<int> primes = primesUpTo(509);
    for (int n = 1; n <= 511; ++n) {
        int rest = n;
        int expected = 0;
        for (std::size_t k = 0; k < primes.size(); ++k) {
            // A repeated factor counts each time it divides: 12 = 2·2·3 gives 3466 + 3466 + 5493 =
            // 12425.
            while (rest % primes[k] == 0) {
                rest /= primes[k];
                expected += LogTable[k];
            }
        }
        SCOPED_TRACE(n);
        // A rest other than 1 would mean a factor missing from the prime list, and the expected
        // sum would then be too small.
        ASSERT_EQ(rest, 1);
        EXPECT_EQ(LogInt(n), expected);
    }
}

// Every level for every gamma the setter accepts, against 255·(l/255)^(e/100).
TEST(AdjustMath, IPowerStaysWithinItsPinnedDeviationOfThePowerCurve)
{
    double worst = 0;
    for (int gamma = 1; gamma <= 900; ++gamma) {
        // The exponent is gamma/180 in hundredths, rounded to the nearest: gamma 220 gives
        // 22090/180 = 122, and the ends 1 and 900 give 1 and 500.
        const int exponent = (gamma * 100 + 90) / 180;
        for (int level = 0; level <= 255; ++level) {
            const int value = IPower(level, exponent);
            ASSERT_GE(value, 0);
            ASSERT_LE(value, 255);
            const double exact = 255.0 * std::pow(level / 255.0, exponent / 100.0);
            worst = std::max(worst, std::fabs(value - exact));
        }
    }
    // The bound works both ways: a smaller worst deviation fails too, so any change to the integer
    // arithmetic that moves the maximum by more than 0.001 shows up here.
    EXPECT_NEAR(worst, 1.2848, 0.001);
}

TEST(AdjustMath, BrightnessAndContrastKeepTheEndsAndTheUnadjustedCurve)
{
    // Covers every amount the setters accept. Levels 0 and 255 must not move, or black and white
    // would shift with the setting.
    for (int amount = -50; amount <= 50; ++amount) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(IBrightness(0, amount), 0);
        EXPECT_EQ(IBrightness(255, amount), 255);
        EXPECT_EQ(IContrast(0, amount), 0);
        EXPECT_EQ(IContrast(255, amount), 255);
    }
    for (int level = 0; level <= 255; ++level) {
        EXPECT_EQ(IBrightness(level, 0), level);
        EXPECT_EQ(IContrast(level, 0), level);
    }
}

// More brightness lifts every level, less lowers it; contrast pulls levels
// away from the middle or towards it.
TEST(AdjustMath, BrightnessAndContrastMoveLevelsTheWayTheirSignSays)
{
    for (int level = 1; level < 255; ++level) {
        SCOPED_TRACE(level);
        EXPECT_GE(IBrightness(level, 30), level);
        EXPECT_LE(IBrightness(level, -30), level);
        // Levels from 100 to 156 are left out: near the middle the direction of the contrast curve
        // is not pinned by this test.
        if (level < 100) {
            EXPECT_LE(IContrast(level, 30), level);
        }
        if (level > 156) {
            EXPECT_GE(IContrast(level, 30), level);
        }
    }
}

}  // namespace
}  // namespace colour
