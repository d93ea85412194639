// Number text of KLX/Page commands against the examples and against a
// reference built on snprintf, the offsets, and the bounded line builder.

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter/pagelang/bounded_line.h"
#include "filter/pagelang/klxpage_number.h"

namespace {

// Fixed tables pin the edge cases of the conversions, and seeded random values are compared with
// text made by snprintf. text() takes the terminated result of doubleToStr(), while copyDouble()
// and copyLong() write at a given place and return the end, from which the tests build their
// strings. That end pointer is also how a number gets into a BoundedLine: it is written at end()
// and then announced with commit(). The coordinate tests feed small matrices whose results can be
// worked out by hand.
std::string text(double value)
{
    char out[klxpage::kDoubleTextSize];
    klxpage::doubleToStr(value, out);
    return out;
}

TEST(KLXPageNumber, RealsHaveThreeTruncatedDecimalsAndNoTrailingZeros)
{
    struct Case {
        double value;
        const char* expected;
    };
    // -0.0 is not below zero and gets no sign, whereas -0.0004 is and keeps it after its decimals
    // are cut. 2.675 is stored as slightly less than that, so bare truncation would give 2.674;
    // the expected text needs the small addend.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {12.3456, "12.345"},
        {0.9999, "0.999"},
        {0.1, "0.1"},
        {2.675, "2.675"},
        {1234567.891, "1234567.891"},
        {0.0004, "0"},
        {-0.0004, "-0"},
        {100.0, "100"},
        {10.0, "10"},
        {2147483647.0, "2147483647"},
        // Beyond ten digits the value saturates instead of garbling digits.
        {1e12, "2147483647"},
        {-1e12, "-2147483647"},
        {std::numeric_limits<double>::infinity(), "2147483647"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text(c.value), c.expected);
        // Starting behind an x shows that copyDouble() writes from the pointer it is given and
        // leaves the byte before it alone.
        char appended[32] = "x";
        char* end = klxpage::copyDouble(appended + 1, c.value);
        EXPECT_EQ(std::string(appended, end), std::string("x") + c.expected);
    }
}

// The same rule from the full decimal expansion: sign, integer part, the
// first three decimals cut, trailing zeros and point removed.
std::string reference(double value)
{
    char expansion[64];
    // Twelve decimals hide the binary error: 2.675 expands to 2.675000000000, so the cut after
    // three digits gives 2.675.
    std::snprintf(expansion, sizeof expansion, "%.12f", std::fabs(value));
    std::string digits(expansion);
    const size_t point = digits.find('.');
    std::string result = (value < 0 ? "-" : "") + digits.substr(0, point + 4);
    // The point is still in the string, so the loop stops there at the latest and cannot eat zeros
    // of the integer part: 100.000 becomes 100. and then 100.
    while (result.back() == '0') {
        result.pop_back();
    }
    if (result.back() == '.') {
        result.pop_back();
    }
    return result;
}

TEST(KLXPageNumber, RealsAgreeWithAReferenceOnRandomValues)
{
    std::mt19937_64 random(0x4b4c58);
    // Divided by 1000 this spans -2000000 to 2000000. The added 0.0002 moves a value off the digit
    // edge: 1234 gives 1.2342 and the text 1.234, -1234 gives -1.2338 and -1.233.
    std::uniform_int_distribution<int64_t> thousandths(-2000000000, 2000000000);
    std::uniform_real_distribution<double> any(-100000.0, 100000.0);
    for (int round = 0; round < 20000; ++round) {
        // Values of whole thousandths and plain random ones, where the
        // reference's expansion cannot sit within the small addend of a digit.
        const double value = round % 2 == 0 ? static_cast<double>(thousandths(random)) / 1000.0 + 0.0002 : any(random);
        SCOPED_TRACE(value);
        // A fatal check, so a broken conversion stops at its first mismatch instead of reporting
        // thousands.
        ASSERT_EQ(text(value), reference(value));
    }
}

TEST(KLXPageNumber, IntegersAgreeWithPrintfAtEveryLength)
{
    std::vector<int32_t> values = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // The counter is 64 bits wide because the last step takes it to 10000000000, past the range of
    // int32_t. Each power and its neighbours, such as 999, 1000 and 1001, sit where the number of
    // digits changes.
    for (int64_t power = 1; power <= 1000000000; power *= 10) {
        for (const int64_t v : {power - 1, power, power + 1}) {
            values.push_back(static_cast<int32_t>(v));
            values.push_back(static_cast<int32_t>(-v));
        }
    }
    for (const int32_t value : values) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%" PRId32, value);
        char out[16];
        char* end = klxpage::copyLong(out, value);
        EXPECT_EQ(std::string(out, end), expected);
    }
}

TEST(KLXPageNumber, IntegersAgreeWithPrintf)
{
    std::mt19937 random(1200);
    std::uniform_int_distribution<int32_t> any(std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    for (int round = 0; round < 20000; ++round) {
        // The first three rounds pin the smallest value, zero and the largest, which random draws
        // would hardly hit. The smallest has no positive counterpart in 32 bits.
        const int32_t value = round == 0   ? std::numeric_limits<int32_t>::min()
                              : round == 1 ? 0
                              : round == 2 ? std::numeric_limits<int32_t>::max()
                                           : any(random);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%" PRId32, value);
        char out[16];
        char* end = klxpage::copyLong(out, value);
        ASSERT_EQ(std::string(out, end), expected);
    }
}

TEST(KLXPageNumber, OffsetsInMillimetresBecomeDotsOfTheResolution)
{
    struct Case {
        int16_t length;
        int16_t resolutionClass;
        int16_t dots;
    };
    // Dots are length times dpi over 25.4, cut toward zero: 10 mm at 600 dpi is 236.2 and gives
    // 236. Class 0 gives the same as class 3. The last row is 1548047 dots, whose low 16 bits read
    // as -24817.
    const Case cases[] = {{10, 2, 236},
                          {10, 3, 472},
                          {-10, 3, -472},
                          {10, 1, 118},
                          {10, 0, 472},
                          {0, 2, 0},
                          // 32767 mm at 1200 dpi overflows 16 bits and is cut.
                          {32767, 3, static_cast<int16_t>(32767 * 12000 / 254)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " mm, class " + std::to_string(c.resolutionClass));
        EXPECT_EQ(klxpage::getOffsetValue1200(c.length, c.resolutionClass), c.dots);
        EXPECT_EQ(klxpage::getOffsetMinusValue1200(c.length, c.resolutionClass), static_cast<int16_t>(-c.dots));
    }
}

TEST(KLXPageCoordinates, UserPointsBecomeDevicePoints)
{
    struct Case {
        double x;
        int rounded;  // X + 0.9 truncated toward zero
        int clip;     // X + 0.5 truncated toward zero
    };
    const Case cases[] = {{10.1, 11, 10}, {10.05, 10, 10}, {-0.5, 0, 0},
                          {-1.6, 0, -1},  {10.6, 11, 11},  {3e12, 2147483647, 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // x doubled, y mirrored and moved: both axes use the whole matrix.
        const double ctm[6] = {2, 0, 0, -1, 0, 0.5};
        int32_t dx = 0, dy = 0;
        // The x axis gives 2 * (x / 2) and the y axis -(0.5 - x) + 0.5, so both come back to x
        // before the addend. For -1.6 the addend 0.9 leaves -0.7, cut to 0, and 0.5 leaves -1.1,
        // cut to -1.
        klxpage::userToDevice(ctm, c.x / 2, 0.5 - c.x, 0.9, &dx, &dy);
        EXPECT_EQ(dx, c.rounded);
        EXPECT_EQ(dy, c.rounded);
        klxpage::userToDevice(ctm, c.x / 2, 0.5 - c.x, 0.5, &dx, &dy);
        EXPECT_EQ(dx, c.clip);
        EXPECT_EQ(dy, c.clip);
    }

    struct Scale {
        double m[6];
        double xScale, yScale;
        int32_t x, y;
    };
    // The expected x and y are where the point (0, 1) lands, m[4] + m[2] and m[5] + m[3]: 20 - 3 =
    // 17 in the first row and 10 - 3 = 7 in the second.
    const Scale scales[] = {
        {{2, 0, 0, -3, 10, 20}, 2, 3, 10, 17},
        // Rotated a quarter turn: |b| > |a|.
        {{0, 2, -3, 0, 10, 20}, -2, 3, 7, 20},
        {{0, 0, 0, 0, 5, 5}, 0, 0, 5, 5},
    };
    for (const Scale& s : scales) {
        SCOPED_TRACE(s.m[0] + s.m[1]);
        double xScale = 0, yScale = 0;
        int32_t x = 0, y = 0;
        klxpage::scaleOf(s.m, &xScale, &yScale, &x, &y);
        EXPECT_EQ(xScale, s.xScale);
        EXPECT_EQ(yScale, s.yScale);
        EXPECT_EQ(x, s.x);
        EXPECT_EQ(y, s.y);
    }
}

TEST(BoundedLine, RefusesWhatDoesNotFitAndKeepsWhatItHas)
{
    // Eight bytes hold seven characters and the terminating NUL.
    char buffer[8];
    BoundedLine line(buffer, sizeof buffer);
    EXPECT_TRUE(line.append("@ZRK"));
    EXPECT_TRUE(line.append(' '));
    EXPECT_FALSE(line.append("JOB"));  // 8 bytes with the NUL: one too many
    EXPECT_TRUE(line.refused());
    // A refused append adds nothing, not even the part that would fit, so JO can still follow and
    // fill the line.
    EXPECT_EQ(line.view(), "@ZRK ");
    EXPECT_TRUE(line.append("JO"));
    EXPECT_EQ(line.room(), 0u);
    EXPECT_FALSE(line.commit(1));
    EXPECT_STREQ(line.data(), "@ZRK JO");

    line.clear();
    EXPECT_EQ(line.size(), 0u);
    char* end = klxpage::copyLong(line.end(), -12);
    // Bytes written at end() do not belong to the line until commit() is told how many there are,
    // here three.
    EXPECT_TRUE(line.commit(static_cast<size_t>(end - line.end())));
    EXPECT_STREQ(line.data(), "-12");

    BoundedLine empty(nullptr, 0);
    // With no buffer there is no byte for the NUL, so even an empty text is refused.
    EXPECT_FALSE(empty.append(""));
    EXPECT_EQ(empty.room(), 0u);
}

}  // namespace
