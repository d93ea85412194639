// The enhancement record: tables, curves, line windows and adjustments.
#include "photo/qwd/tone_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "enhance_fixture.h"
#include "photo/qwd/params.h"

namespace {

using namespace photo::qwd;
using qwd_test::Enhancement;

std::array<LUT_GROUP*, 5> groupsOf(E_PARAM& e)
{
    return {&e.baseLut, &e.greenLut, &e.skyLut, &e.skinLut, &e.redLut};
}

TEST(QwdToneTables, ZeroAmountsGiveIdentityTables)
{
    for (int32_t bits : {8, 16}) {
        SCOPED_TRACE(bits);
        Enhancement x(16, 0, bits);
        ASSERT_EQ(x.build(), 0);
        for (int32_t c = 0; c < 4; ++c) {
            for (int32_t i = 0; i < 256; ++i) {
                // The luminance table stays a 10-bit curve in both depths.
                const int32_t expected = bits == 8 || c == 0 ? 4 * i : i;
                ASSERT_EQ(x.e.baseLut.lut[c][i], expected) << c << " " << i;
            }
        }
        if (bits == 16) {
            EXPECT_EQ(x.e.baseLut.lut[1][65535], 65535);
            EXPECT_EQ(x.e.baseLut.lut[3][40000], 40000);
        }
        EXPECT_EQ(x.e.memoryColors, 0);
        EXPECT_EQ(x.e.lusterTable[255], 255);
        EXPECT_EQ(x.e.sharpWindow, 5);
        EXPECT_EQ(x.e.sharpLineHandle, nullptr);
        EXPECT_EQ(x.e.noiseLineHandle, nullptr);
        for (LUT_GROUP* group : groupsOf(x.e)) {
            for (int32_t c = 0; c < 4; ++c) {
                // The groups have their tables even when no shift uses them.
                EXPECT_NE(group->lut[c], nullptr);
            }
        }
    }
}

TEST(QwdToneTables, BadRecordsAreRefusedBeforeAllocating)
{
    Enhancement x;
    x.b.colorSpace = 2;
    EXPECT_EQ(x.build(), kEnhanceBadBitmap);
    // The colour space is checked before the tables are made, so there is nothing to release.
    EXPECT_EQ(x.e.baseLut.handle[0], nullptr);
    EXPECT_EQ(photo_create_initEnhance(nullptr, &x.p, &x.m, &x.e), kEnhanceBadBitmap);
    EXPECT_EQ(photo_create_initEnhance(&x.b, &x.p, nullptr, &x.e), kEnhanceBadCorrection);
    EXPECT_EQ(photo_create_initEnhance(&x.b, &x.p, &x.m, nullptr), kEnhanceBadRecord);
}

TEST(QwdToneTables, AnUnknownPixelFormatKeepsTheTablesForRelease)
{
    Enhancement x;
    x.b.pixelFormat = 5;
    EXPECT_EQ(x.build(), kEnhanceBadBitmap);
    // The pixel format is refused only after the tables exist, so a failed build can still leave
    // memory that photo_create_deleteEnhance must release.
    EXPECT_NE(x.e.redLut.handle[3], nullptr);
    photo_create_deleteEnhance(&x.e);
    EXPECT_EQ(x.e.redLut.handle[3], nullptr);
    // Deleting clears the handles, so a second call finds nothing to release and still succeeds.
    EXPECT_EQ(photo_create_deleteEnhance(&x.e), 0);
}

TEST(QwdToneTables, TheNoiseClassChoosesTheWindow)
{
    struct Case {
        int32_t noiseClass, window;
    };
    for (const Case& c : {Case{0, -1}, Case{1, 5}, Case{2, 7}, Case{3, 21}, Case{5, 21}}) {
        SCOPED_TRACE(c.noiseClass);
        Enhancement x(30);
        // The -1 shows that noise class 0 leaves the window field untouched.
        x.e.noiseWindow = -1;
        x.m.noiseClass = c.noiseClass;
        ASSERT_EQ(x.build(), 0);
        EXPECT_EQ(x.e.noiseClass, c.noiseClass);
        EXPECT_EQ(x.e.noiseWindow, c.window);
        EXPECT_EQ(x.e.noiseLineHandle != nullptr, c.noiseClass != 0);
        for (int32_t i = 1; i < std::max(c.window, 0); ++i) {
            // A line holds the width plus the window, three elements a pixel: class 1 gives (30 +
            // 5) * 3 = 105.
            EXPECT_EQ(x.e.noiseLines[i] - x.e.noiseLines[i - 1], (30 + c.window) * 3);
        }
        // The whole block is writable.
        if (c.window > 0) {
            x.e.noiseLines[c.window - 1][(30 + c.window) * 3 - 1] = 1;
        }
    }
}

TEST(QwdToneTables, ASharpAmountAddressesFiveRows)
{
    Enhancement x(30);
    x.m.sharpAmount = -2;
    x.m.sharpLimit = 9;
    ASSERT_EQ(x.build(), 0);
    EXPECT_EQ(x.e.sharpAmount, -2);
    EXPECT_EQ(x.e.sharpLimit, 9);
    for (int32_t i = 1; i < 5; ++i) {
        // The sharpness lines are four pixels wider than the image: (30 + 4) * 3 = 102 elements.
        EXPECT_EQ(x.e.sharpLines[i] - x.e.sharpLines[i - 1], 34 * 3);
    }
    x.e.sharpLines[4][34 * 3 - 1] = 1;
}

TEST(QwdToneTables, MemoryColourGroupsBuildOnlyWhenShifted)
{
    Enhancement x;
    x.m.skyShift[0] = 40;  // the common entry alone builds nothing
    x.m.skinShift[1] = 5;
    x.m.contrastAmount = 12;
    ASSERT_EQ(x.build(), 0);
    EXPECT_EQ(x.e.memoryColors, kMemoryColorSkin);
    for (int32_t i = 0; i < 256; ++i) {
        // Unshifted channels follow the base table at 8-bit resolution.
        EXPECT_EQ(x.e.skinLut.lut[2][i], 4 * ((x.e.baseLut.lut[2][i] + 2) >> 2));
        EXPECT_EQ(x.e.skinLut.lut[3][i], 4 * ((x.e.baseLut.lut[3][i] + 2) >> 2));
        EXPECT_GE(x.e.skinLut.lut[1][i], 4 * ((x.e.baseLut.lut[1][i] + 2) >> 2));
    }
    // The knot: base level 192 bends to 4 x (192 + 5).
    int32_t knots = 0;
    for (int32_t i = 0; i < 256; ++i) {
        if ((x.e.baseLut.lut[1][i] + 2) >> 2 == 192) {
            EXPECT_EQ(x.e.skinLut.lut[1][i], 4 * 197);
            ++knots;
        }
    }
    EXPECT_GT(knots, 0);
}

TEST(QwdToneTables, EachGroupSetsItsBit)
{
    struct Case {
        int32_t (M_PARAM::*shift)[4];
        int32_t bit;
        LUT_GROUP E_PARAM::*group;
        int32_t knot;
    };
    // The member pointers let one loop set the shift and read the table of the same group. The
    // groups bend at different knots: 64, 128 or 192.
    const Case cases[] = {
        {&M_PARAM::greenShift, kMemoryColorGreen, &E_PARAM::greenLut, 64},
        {&M_PARAM::skyShift, kMemoryColorSky, &E_PARAM::skyLut, 192},
        {&M_PARAM::skinShift, kMemoryColorSkin, &E_PARAM::skinLut, 192},
        {&M_PARAM::redShift, kMemoryColorRed, &E_PARAM::redLut, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        Enhancement x;
        (x.m.*c.shift)[3] = -10;
        ASSERT_EQ(x.build(), 0);
        // The record is new for each case, so no bit from an earlier group can remain.
        EXPECT_EQ(x.e.memoryColors, c.bit);
        // Without other amounts the base table is the identity, so the knot is also the index:
        // green gives 4 * (64 - 10) = 216.
        EXPECT_EQ((x.e.*c.group).lut[3][c.knot], 4 * (c.knot - 10));
    }
}

TEST(QwdToneTables, TheLevelStretchMapsTheShiftsToTheEnds)
{
    Enhancement x;
    x.m.blackShift[0] = 10;
    // Element 0 applies to the three components and elements 1 to 3 add to it, so red starts at 20
    // and green at 10.
    x.m.blackShift[1] = 10;  // red: 20
    x.m.whiteShift[0] = 15;
    ASSERT_EQ(x.build(), 0);
    EXPECT_EQ(x.e.baseLut.lut[1][20], 0);
    EXPECT_EQ(x.e.baseLut.lut[1][10], 0);
    EXPECT_EQ(x.e.baseLut.lut[2][10], 0);
    EXPECT_GT(x.e.baseLut.lut[2][11], 0);
    // A white shift of 15 puts the upper end at 255 - 15 = 240. Level 245 lies beyond it and is
    // full white, while 238 is still below.
    EXPECT_EQ(x.e.baseLut.lut[1][245], 1020);
    EXPECT_LT(x.e.baseLut.lut[1][238], 1020);
}

TEST(QwdToneTables, KnotAmountsBendTheCurve)
{
    struct Case {
        const char* name;
        void (*set)(M_PARAM&);
        int32_t at, low, high;  // baseLut[2][at] within [low, high]
    };
    // The bounds are on the 10-bit scale around the knot. Brightness 20 at 64 aims at 4 * 84 =
    // 336, within 320 to 352, and contrast 20 at 192 aims at 4 * 212 = 848, within 824 to 864.
    const Case cases[] = {
        {"contrast darkens shadows", [](M_PARAM& m) { m.contrastAmount = 20; }, 64, 4 * 40, 4 * 50},
        {"contrast lifts highlights", [](M_PARAM& m) { m.contrastAmount = 20; }, 192, 4 * 206, 4 * 216},
        {"brightness lifts shadows", [](M_PARAM& m) { m.brightnessShift = 20; }, 64, 4 * 80, 4 * 88},
        {"darkening lowers highlights", [](M_PARAM& m) { m.brightnessShift = -20; }, 192, 4 * 168, 4 * 176},
        {"balance moves the 192 knot", [](M_PARAM& m) { m.balanceShift[2] = 12; }, 192, 4 * 203, 4 * 205},
        {"negative gamma brightens", [](M_PARAM& m) { m.gammaShift = -30; }, 128, 4 * 150, 4 * 200},
        {"positive gamma darkens", [](M_PARAM& m) { m.gammaShift = 30; }, 128, 4 * 70, 4 * 110},
        {"tone offset raises", [](M_PARAM& m) { m.toneOffset[2] = 10; }, 0, 40, 40},
        {"tone offset clamps", [](M_PARAM& m) { m.toneOffset[2] = 10; }, 255, 1020, 1020},
        {"balance element 0 unread", [](M_PARAM& m) { m.balanceShift[0] = 50; }, 192, 768, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enhancement x;
        c.set(x.m);
        ASSERT_EQ(x.build(), 0);
        EXPECT_GE(x.e.baseLut.lut[2][c.at], c.low);
        EXPECT_LE(x.e.baseLut.lut[2][c.at], c.high);
        // The other channels follow every amount but the per-channel ones.
        EXPECT_EQ(x.e.baseLut.lut[0][c.at],
                  std::min(1020, (38 * x.e.baseLut.lut[1][c.at] + 76 * x.e.baseLut.lut[2][c.at] +
                                  14 * x.e.baseLut.lut[3][c.at]) >>
                                     7));
    }
}

TEST(QwdToneTables, AnImpossibleStretchStaysDefined)
{
    // The amounts never get here; the tables still come out in range.
    for (int32_t lo : {255, 300, -2000}) {
        SCOPED_TRACE(lo);
        Enhancement x;
        x.m.blackShift[0] = lo;
        x.m.whiteShift[0] = 10;
        ASSERT_EQ(x.build(), 0);
        for (int32_t i = 0; i < 256; ++i) {
            EXPECT_GE(x.e.baseLut.lut[1][i], 0);
            EXPECT_LE(x.e.baseLut.lut[1][i], 1020);
        }
    }
}

TEST(QwdToneTables, TheLusterCurveDropsTheTop)
{
    Enhancement x;
    x.m.lusterLevel = 13;
    ASSERT_EQ(x.build(), 0);
    // The top drops by the luster level, 255 - 13 = 242, while levels up to 180 stay at or close
    // to their own value.
    EXPECT_EQ(x.e.lusterTable[255], 242);
    EXPECT_EQ(x.e.lusterTable[180], 180);
    EXPECT_NEAR(x.e.lusterTable[100], 100, 1);
}

TEST(QwdToneTables, FlatEndsPlaceTheOuterKnots)
{
    struct Case {
        const char* name;
        std::array<int32_t, 256> curve;
        std::vector<std::pair<int32_t, int32_t>> expected;  // (i, table[i])
    };
    std::array<int32_t, 256> lateStart{};
    std::array<int32_t, 256> constant{};
    std::array<int32_t, 256> early{};
    for (int32_t i = 0; i < 256; ++i) {
        // The curve is flat at 0 up to index 20 and then rises one for one, so 255 ends at 235 and
        // not at full white.
        lateStart[size_t(i)] = i <= 20 ? 0 : i - 20;
        constant[size_t(i)] = 77;
        // 3 * 85 is 255, so the flat white end starts well before the 128 knot.
        early[size_t(i)] = std::min(255, 3 * i);  // flat from 85
    }
    const Case cases[] = {
        {"zero to 20", lateStart, {{0, 0}, {19, 0}, {20, 0}, {64, 4 * 44}, {128, 4 * 108}, {255, 4 * 235}}},
        {"constant", constant, {{0, 308}, {128, 308}, {255, 308}}},
        {"early white", early, {{0, 0}, {64, 4 * 192}, {128, 1020}, {255, 1020}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int32_t, 256> table{};
        // The input is an 8-bit curve and the output is on the 10-bit scale, four times as large:
        // the constant 77 becomes 308.
        ASSERT_EQ(Trans10bitLUT(c.curve.data(), table.data()), 0);
        for (auto [i, v] : c.expected) {
            EXPECT_EQ(table[size_t(i)], v) << i;
        }
    }
}

TEST(QwdToneTables, WideningInPlaceEqualsWideningApart)
{
    Enhancement x;
    x.m.contrastAmount = 15;
    x.m.blackShift[0] = 12;
    ASSERT_EQ(x.build(), 0);
    std::vector<int32_t> apart(65536), inPlace(65536);
    // Just the first 256 entries are input. In place, the widened output covers them, so a level
    // must not be overwritten before it has been used.
    std::copy(x.e.baseLut.lut[1], x.e.baseLut.lut[1] + 256, inPlace.begin());
    ASSERT_EQ(Trans16bitLUT(x.e.baseLut.lut[1], apart.data()), 0);
    ASSERT_EQ(Trans16bitLUT(inPlace.data(), inPlace.data()), 0);
    EXPECT_EQ(apart, inPlace);
    EXPECT_EQ(apart[0], 0);
    // 64 * 1020 is 65280, so the last entry has to be brought up to 65535 separately.
    EXPECT_EQ(apart[65535], 65535);
    // The 8-bit level i sits at index 256 * i, and 64 takes the 10-bit value to 16 bits.
    EXPECT_EQ(apart[32768], 64 * x.e.baseLut.lut[1][128]);
}

TEST(QwdToneTables, SixteenBitRecordsWidenTheShiftedGroups)
{
    Enhancement x(16, 2, 16);
    x.m.redShift[2] = 9;
    ASSERT_EQ(x.build(), 0);
    EXPECT_EQ(x.e.pixelBytes, 8);
    // The shift of 9 moves the knot at 128 to 137. On the 16-bit scale that is 256 * 137 = 35072.
    EXPECT_EQ(x.e.redLut.lut[2][128 * 256], 64 * 4 * 137);
    // Unshifted groups keep their initial identity.
    EXPECT_EQ(x.e.skyLut.lut[2][40000], 40000);
    EXPECT_EQ(x.e.baseLut.lut[2][192 * 256], 192 * 256);
}

TEST(QwdToneTables, AdjustmentsApplyOnlyWhenEnabled)
{
    RES_PARAM res{};
    // The leading number switches the entry on. sharpLimitBase has 0 there, so its 99 must not
    // replace the 4 set below.
    res.outHigh = {1, 240};
    res.skyTarget = {1, {7, 8, 9, 10}};
    res.sharpLimitBase = {0, 99};
    res.resAdjust[0] = 3;
    res.resAdjust[40] = -5;
    P_PARAM p{};
    p.sharpLimitBase = 4;
    M_PARAM m{};
    m.gammaShift = 1;
    m.noiseClass = 2;
    ASSERT_EQ(photo_create_renewPpara(&p, &res), 0);
    ASSERT_EQ(photo_create_renewMpara(&m, &res), 0);
    // resEnable is still 0, so the entries that are switched on have no effect either, and both
    // calls still succeed.
    EXPECT_EQ(p.outHigh, 0);
    EXPECT_EQ(m.blackShift[0], 0);

    res.resEnable = 1;
    ASSERT_EQ(photo_create_renewPpara(&p, &res), 0);
    ASSERT_EQ(photo_create_renewMpara(&m, &res), 0);
    EXPECT_EQ(p.outHigh, 240);
    EXPECT_EQ(p.word75, 7);
    // The four values do not go to one array: the first lands in word75 and the last in
    // skyTarget[2].
    EXPECT_EQ(p.skyTarget[2], 10);
    EXPECT_EQ(p.sharpLimitBase, 4);
    EXPECT_EQ(m.blackShift[0], 3);
    // Corrections are added to the present value, 1 + (-5) = -4, while the process parameters
    // above are replaced.
    EXPECT_EQ(m.gammaShift, -4);
    EXPECT_EQ(m.noiseClass, 2);  // word 42 is not adjusted

    EXPECT_EQ(photo_create_renewPpara(nullptr, &res), kParamBadProcess);
    EXPECT_EQ(photo_create_renewMpara(nullptr, &res), kParamBadCorrection);
    // A missing adjustment record is accepted, unlike a missing target.
    EXPECT_EQ(photo_create_renewPpara(&p, nullptr), 0);
}

TEST(QwdToneTables, ThePresetsClearTheEnhancementWords)
{
    P_PARAM p{};
    // Filled with 9 so that a word left out by the preset would show.
    std::fill(std::begin(p.enhancePreset), std::end(p.enhancePreset), 9);
    p.monoFlag = 1;
    EXPECT_EQ(photo_create_preSetEnhanForSRGB(&p), 0);
    for (int32_t w : p.enhancePreset) {
        EXPECT_EQ(w, 0);
    }
    // monoFlag lies outside the preset words and must keep its value.
    EXPECT_EQ(p.monoFlag, 1);
}

TEST(QwdToneTables, GreyWeightsTakeTheReservedWords)
{
    Enhancement x;
    x.m.reserved[1] = 2;
    x.m.reserved[3] = -4;
    ASSERT_EQ(x.build(), 0);
    // Elements 1 to 3 of reserved are added to the weights 38, 76 and 14, giving 38 + 2, 76 + 0
    // and 14 - 4. The sum is then 126, as the weights are not scaled back to 128.
    EXPECT_EQ(x.e.greyWeight[0], 40);
    EXPECT_EQ(x.e.greyWeight[1], 76);
    EXPECT_EQ(x.e.greyWeight[2], 10);
}

}  // namespace
