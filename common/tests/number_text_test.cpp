/*
 * Pins how numbers become C strings and Pascal strings and how text is read back, including the
 * rounding rules. Most cases sit in tables that run one value through related functions, so the
 * differences between them can be seen side by side.
 */
#include "common/number_text.h"

#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// A Pascal string keeps its length in the first byte and needs no NUL at the end.
std::string pascalText(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The copy functions return the position after the last character, ready for appending. Reading
// skips leading blanks, takes a sign and stops at the first character that is no digit; text
// without a number gives 0.
TEST(NumberText, IntegersToTextAndBack)
{
    char buffer[32];
    EXPECT_EQ(NumToStr(-1234, buffer), 5);
    EXPECT_STREQ(buffer, "-1234");
    EXPECT_STREQ(longToStr(2147483647, buffer), "2147483647");
    EXPECT_EQ(copyLong(buffer, 42), buffer + 2);
    EXPECT_EQ(copyLong(nullptr, 42), nullptr);

    unsigned char p[256];
    NumToPStr(-7, p);
    EXPECT_EQ(pascalText(p), "-7");
    int32_t value = 0;
    PStrToNum(p, &value);
    EXPECT_EQ(value, -7);

    EXPECT_EQ(strToLong("  -42xyz"), -42);
    EXPECT_EQ(strToLong("none"), 0);
    EXPECT_EQ(StrToNum("+17", &value), 17);
    EXPECT_EQ(value, 17);
}

// strToDouble stops at the first foreign character, a leading minus included, hence 0. In
// strToDouble2 a later minus starts another number that is added under the leading sign: "12-3"
// gives 12 + 3, and "-1-1" gives -(1 + 1).
TEST(NumberText, DecimalTextToDouble)
{
    EXPECT_DOUBLE_EQ(strToDouble("12.5"), 12.5);
    EXPECT_DOUBLE_EQ(strToDouble("-12.5"), 0.0);
    EXPECT_DOUBLE_EQ(strToDouble("7x.5"), 7.0);
    EXPECT_DOUBLE_EQ(strToDouble2("-12.5"), -12.5);
    EXPECT_DOUBLE_EQ(strToDouble2("12-3"), 15.0);
    EXPECT_DOUBLE_EQ(strToDouble2("12-3.25"), 15.25);
    EXPECT_DOUBLE_EQ(strToDouble2("-1-1"), -2.0);
}

TEST(NumberText, DoubleToTextWithUpToThreeDecimals)
{
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{0.125, "0.125"}, Case{10, "10"}, Case{-0.0001, "-0"}, Case{2.5, "2.5"}, Case{3.0, "3"},
                          Case{0.3, "0.3"}, Case{1234567.891, "1234567.891"}, Case{-1e12, "-9999999999.999"}}) {
        // Exactly enough for the longest case: "-9999999999.999" has 15 characters plus the NUL.
        // Larger amounts are held to that limit.
        char buffer[16];
        doubleToStr(buffer, c.value);
        EXPECT_STREQ(buffer, c.text) << c.value;
    }
    char buffer[40];
    EXPECT_EQ(copyDouble(buffer, 2.5), buffer + 3);
    EXPECT_STREQ(buffer, "2.5");
}

// The first kind moves away from zero when anything remains past the second decimal: -2.344 gives
// -2.35, while an exact 0.5 stays 0.50. The second rounds to the nearest hundredth.
TEST(NumberText, TwoDecimalsRoundUpOrHalfUp)
{
    struct Case {
        double value;
        const char* up;
        const char* halfUp;
    };
    for (const Case& c : {Case{1.0625, "1.07", "1.06"}, Case{0.125, "0.13", "0.13"}, Case{0.5, "0.50", "0.50"},
                          Case{-2.344, "-2.35", "-2.34"}}) {
        unsigned char p[256];
        doubleToPStr(p, c.value);
        EXPECT_EQ(pascalText(p), c.up) << c.value;
        doubleToPStr2(p, c.value);
        EXPECT_EQ(pascalText(p), c.halfUp) << c.value;
        char text[32];
        EXPECT_EQ(doubleToCStr(text, c.value), static_cast<int32_t>(std::strlen(c.up)));
        EXPECT_STREQ(text, c.up);
        EXPECT_EQ(doubleToCStr2(text, c.value), static_cast<int32_t>(std::strlen(c.halfUp)));
        EXPECT_STREQ(text, c.halfUp);
    }
}

// Tenths drop to a multiple of five towards zero, so 29 gives 25 and -7 gives -5. The text shows
// whole units, and -3 becomes "0" without a sign.
TEST(NumberText, TenthsRoundToHalves)
{
    struct Case {
        int32_t tenths;
        int32_t rounded;
        const char* offset;
    };
    for (const Case& c : {Case{20, 20, "2"}, Case{24, 20, "2"}, Case{25, 25, "2.5"}, Case{29, 25, "2.5"},
                          Case{27, 25, "2.5"}, Case{23, 20, "2"}, Case{-5, -5, "-0.5"}, Case{-7, -5, "-0.5"},
                          Case{-3, 0, "0"}, Case{-15, -15, "-1.5"}, Case{-27, -25, "-2.5"}}) {
        EXPECT_EQ(roundValue(c.tenths), c.rounded) << c.tenths;
        unsigned char p[256];
        OffsetValue(c.tenths, p);
        EXPECT_EQ(pascalText(p), c.offset) << c.tenths;
    }
}

TEST(NumberText, ColourBalanceFlipsSigns)
{
    int16_t a = 10;
    int16_t b = -3;
    int16_t c = 0;
    rgb2cmy(&a, &b, &c);
    EXPECT_EQ(a, -10);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 0);
    cmy2rgb(&a, &b, &c);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, -3);
}

}  // namespace
