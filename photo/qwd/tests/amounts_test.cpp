// The correction amounts from statistics, levels and constants.
#include "photo/qwd/amounts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "photo/qwd/camera.h"
#include "photo/qwd/params.h"

namespace {

using namespace photo::qwd;

// A valid, moderate image: levels 10 to 245, a grey cast towards red, some
// skin, edges and saturation.
struct Records {
    B_PARAM b{};
    P_PARAM p{};
    U_PARAM u{};
    S_PARAM s{};
    M_PARAM m{};

    // With the user levels left at 0 these records yield no amounts at all. Each test raises a
    // level or changes a statistic and can ascribe the result to that change.
    Records()
    {
        b.colorSpace = 0;
        b.imageWidth = 2000;
        b.imageHeight = 1500;
        p.outLow = 0;
        p.outHigh = 255;
        p.deviationRef = 60;
        p.contrastGain = 8;
        p.targetLevel = 128;
        p.balanceGain = 4;
        p.satTarget = 128;
        p.sharpGainBase = 150;
        p.sharpLimitBase = 40;
        p.castHue[0] = 400;  // no cast window
        p.castHue[1] = -1;
        p.skinWeight = 100;
        p.skinTarget[0] = 170, p.skinTarget[1] = 130, p.skinTarget[2] = 110;
        u.strength = 5;
        u.brightnessStrength = 5;
        s.valid = 1;
        // The range of 235 gives the stretch factor 255 x 255 / 235 = 276, with 256 standing for
        // 1, on which the worked numbers in LevelRules rest. Changing either level changes those
        // results.
        s.minLevel[0] = 10;
        s.maxLevel[0] = 245;
        s.deviation = 40;
        s.baseLevel = 110;
        // Index 0 is luminance, then red, green and blue. Red lies 6 above the luminance mean and
        // blue 6 below, so the two balance shifts come out equal and opposite.
        s.grayMean[0] = 120, s.grayMean[1] = 126, s.grayMean[2] = 120, s.grayMean[3] = 114;
        s.skinMean[1] = 150, s.skinMean[2] = 120, s.skinMean[3] = 100;
        s.skinRatio = 10;
        s.satMean = 80;
        s.edgeMean = 20;
        s.edgeRatio = 10;
    }
    // Writes into the same m on each call, so a test that runs twice also checks that old amounts
    // are replaced.
    int32_t run() { return photo_create_getMpara(&b, &p, &u, &s, &m); }
};

TEST(QwdAmounts, NoLevelsGiveNoAmounts)
{
    Records r;
    ASSERT_EQ(r.run(), 0);
    const M_PARAM zero{};
    // Compares the whole record, so an amount that no named check covers would still be noticed.
    EXPECT_EQ(std::memcmp(&r.m, &zero, sizeof zero), 0);
    // sRGB raises the gamma whatever the level.
    r.b.colorSpace = 1;
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.m.gammaShift, 12);
}

TEST(QwdAmounts, MissingRecordsAreNamed)
{
    Records r;
    // One record is null at a time, and each has its own code, so a caller can tell which one is
    // missing.
    EXPECT_EQ(photo_create_getMpara(&r.b, &r.p, nullptr, &r.s, &r.m), kBadUserRecord);
    EXPECT_EQ(photo_create_getMpara(nullptr, &r.p, &r.u, &r.s, &r.m), kParamBadBitmap);
    EXPECT_EQ(photo_create_getMpara(&r.b, nullptr, &r.u, &r.s, &r.m), kParamBadProcess);
    EXPECT_EQ(photo_create_getMpara(&r.b, &r.p, &r.u, nullptr, &r.m), kParamBadStatistics);
    EXPECT_EQ(photo_create_getMpara(&r.b, &r.p, &r.u, &r.s, nullptr), kParamBadCorrection);
}

TEST(QwdAmounts, LevelRules)
{
    // The lambdas capture nothing, which lets them convert to plain function pointers. Anything a
    // case needs must therefore be in Records.
    struct Case {
        const char* name;
        void (*set)(Records&);
        void (*check)(const M_PARAM&);
    };
    const Case cases[] = {
        {"no contrast gain still stretches", [](Records& r) { r.u.contrast = 1, r.p.contrastGain = 0; },
         [](const M_PARAM& m) {
             EXPECT_EQ(m.contrastAmount, 0);
             // The stretch still covers the full output range: 10 - 0 at the black end and 255 -
             // 245 at the white end.
             EXPECT_EQ(m.blackShift[0], 10);
             EXPECT_EQ(m.whiteShift[0], 10);
         }},
        {"low deviation adds contrast", [](Records& r) { r.u.contrast = 3; },
         // fa = 255 x 255 / 235 = 276, dv = 43, isqrt(17) x 8 / 4 = 8
         [](const M_PARAM& m) { EXPECT_EQ(m.contrastAmount, 8); }},
        {"portrait fixes the black shift", [](Records& r) { r.u.contrast = 3, r.u.scene = 2; },
         [](const M_PARAM& m) { EXPECT_EQ(m.blackShift[0], -5); }},
        {"backlight lowers the black shift", [](Records& r) { r.u.contrast = 3, r.s.backlightGamma = -50; },
         // 0.5 x (v / 255)^-0.5 falls below 2.5 at v = 11
         [](const M_PARAM& m) { EXPECT_EQ(m.blackShift[0], 10 - 11); }},
        {"balance 1 fixes red and blue", [](Records& r) { r.u.colorBalance = 1; },
         [](const M_PARAM& m) {
             // Constants, not results of the grey means: the measured cast would give -2 and 2
             // instead, as the case with balance 3 shows.
             EXPECT_EQ(m.balanceShift[1], 4);
             EXPECT_EQ(m.balanceShift[2], 0);
             EXPECT_EQ(m.balanceShift[3], -2);
         }},
        {"balance pulls greys together", [](Records& r) { r.u.colorBalance = 3; },
         // (120 - 126) x 276 / 510 = -3, x 4 / 5 = -2
         [](const M_PARAM& m) {
             EXPECT_EQ(m.balanceShift[1], -2);
             // Blue is the mirror image: (120 - 114) x 276 / 510 = 3, x 4 / 5 = 2. Both divisions
             // cut towards zero, so the signs stay symmetric.
             EXPECT_EQ(m.balanceShift[3], 2);
         }},
        {"balance 5 sets green", [](Records& r) { r.u.colorBalance = 5; },
         [](const M_PARAM& m) { EXPECT_EQ(m.balanceShift[2], 10); }},
        {"equal grey means leave the balance",
         [](Records& r) { r.u.colorBalance = 5, r.s.grayMean[1] = r.s.grayMean[3] = 120; },
         [](const M_PARAM& m) { EXPECT_EQ(m.balanceShift[2], 0); }},
        {"saturation below 64 is left", [](Records& r) { r.u.saturation = 3, r.s.satMean = 63; },
         [](const M_PARAM& m) { EXPECT_EQ(m.saturationGain[1], 0); }},
        {"saturation towards the target", [](Records& r) { r.u.saturation = 3; },
         // m = 80 x 276 >> 8 = 86, (128 - 86) / 2 = 21
         [](const M_PARAM& m) {
             EXPECT_EQ(m.saturationGain[0], 21);
             EXPECT_EQ(m.saturationGain[3], 21);
         }},
        {"sharpness limit at least 2", [](Records& r) { r.u.sharpness = 3, r.s.edgeRatio = 0; },
         [](const M_PARAM& m) {
             // An edge ratio of 0 shows the floor of the limit, while the amount still follows
             // from the edge mean.
             EXPECT_EQ(m.sharpLimit, 2);
             // 150 / (20 x 276 >> 8) = 7, x 1500 / 2500 = 4
             EXPECT_EQ(m.sharpAmount, 4);
         }},
        {"noise class by size", [](Records& r) { r.u.noiseReduction = 1, r.b.imageWidth = 800, r.b.imageHeight = 400; },
         [](const M_PARAM& m) { EXPECT_EQ(m.noiseClass, 2); }},
        {"night scene noise", [](Records& r) { r.u.noiseReduction = 1, r.u.scene = 12; },
         [](const M_PARAM& m) { EXPECT_EQ(m.noiseClass, 4); }},
        {"negative backlight gamma", [](Records& r) { r.u.gamma = 3, r.u.brightness = 3, r.s.backlightGamma = -20; },
         [](const M_PARAM& m) {
             // The backlight gamma passes through unchanged, and no brightness shift may be added
             // on top of it.
             EXPECT_EQ(m.gammaShift, -20);
             EXPECT_EQ(m.brightnessShift, 0);
         }},
        {"monochrome drops the balance", [](Records& r) { r.u.colorBalance = 3, r.u.toneMode = 1; },
         [](const M_PARAM& m) {
             // Without the tone mode these would be -2 and 2, as in the balance case above.
             EXPECT_EQ(m.balanceShift[1], 0);
             EXPECT_EQ(m.balanceShift[3], 0);
         }},
        {"warm tone through the balance", [](Records& r) { r.u.toneMode = 2; },
         [](const M_PARAM& m) {
             // The two warm modes use the same 25 and -25 but store them in different fields. Each
             // case also checks that the other field stays 0, so the tone is not applied twice.
             EXPECT_EQ(m.balanceShift[1], 25);
             EXPECT_EQ(m.balanceShift[3], -25);
             EXPECT_EQ(m.toneOffset[1], 0);
         }},
        {"warm tone through the offset", [](Records& r) { r.u.toneMode = 3; },
         [](const M_PARAM& m) {
             EXPECT_EQ(m.toneOffset[1], 25);
             EXPECT_EQ(m.toneOffset[3], -25);
             EXPECT_EQ(m.balanceShift[1], 0);
         }},
        {"red memory colour", [](Records& r) { r.u.memRed = 1; },
         [](const M_PARAM& m) {
             EXPECT_EQ(m.redShift[1], 16);
             EXPECT_EQ(m.redShift[2], -8);
         }},
        {"invalid statistics", [](Records& r) { r.u.contrast = 3, r.s.valid = 0; },
         [](const M_PARAM& m) { EXPECT_EQ(m.blackShift[0], 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New records for each case, so no setting carries over into the next.
        Records r;
        c.set(r);
        ASSERT_EQ(r.run(), 0);
        c.check(r.m);
    }
}

TEST(QwdAmounts, NoStretchRangeStopsTheAmounts)
{
    Records r;
    r.u.contrast = 3;
    // The black level lies above the white level, which leaves no positive range to stretch. The
    // call has to stop before any amount is derived from it.
    r.s.minLevel[0] = 200;
    r.s.maxLevel[0] = 50;
    EXPECT_EQ(r.run(), kParamBadStatistics);
    EXPECT_EQ(r.m.contrastAmount, 0);
}

TEST(QwdAmounts, SkinMeansBendTowardsTheTarget)
{
    Records r;
    r.u.memSkin = 1;
    ASSERT_EQ(r.run(), 0);
    // Identity predicted tables: the spline through (150, 170) lifts red at
    // 192; green (120 to 130) a little, blue (100 to 110) a little.
    EXPECT_GT(r.m.skinShift[1], 10);
    // The targets lie 20 above the red mean but only 10 above the green one, so green must rise,
    // and by less than red.
    EXPECT_GT(r.m.skinShift[2], 0);
    EXPECT_LT(r.m.skinShift[2], r.m.skinShift[1]);
    EXPECT_GT(r.m.skinShift[3], 0);
    // No skin: nothing.
    r.s.skinRatio = 0;
    // Runs on the same records, so the red shift from the first run must be reset, not merely left
    // unset.
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.m.skinShift[1], 0);
}

TEST(QwdAmounts, PredictedTablesFollowTheAmounts)
{
    P_PARAM p{};
    M_PARAM m{};
    std::array<std::array<int32_t, 256>, 4> t{};
    // With all amounts at 0 the prediction has to be the identity, the starting point the skin
    // test above relies on.
    ASSERT_EQ(MakeTempBaseLUT(&p, &m, t[0].data(), t[1].data(), t[2].data(), t[3].data()), 0);
    for (int32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(t[2][size_t(i)], i);
    }
    m.toneOffset[3] = 20;
    m.gammaShift = -30;
    ASSERT_EQ(MakeTempBaseLUT(&p, &m, t[0].data(), t[1].data(), t[2].data(), t[3].data()), 0);
    EXPECT_GT(t[1][128], 150);
    // A gamma curve keeps 0 and 255 in place, so level 0 shows the offset alone, and level 255
    // shows that the sum is held at 255.
    EXPECT_EQ(t[3][0], 20);
    EXPECT_EQ(t[3][255], 255);
}

TEST(QwdAmounts, FlashedHighlightsTurnLusterOn)
{
    Records r;
    // The bitmap record keeps only a pointer to this object, so it must live through all the runs
    // below. Changes to it take effect on the next run.
    ExifInfo exif;
    exif.valid = 1;
    exif.flash = {1, 1};
    r.b.exifInfo = &exif;
    r.s.whiteRatio = 5;
    r.u.brightness = 3;
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.m.lusterLevel, 13);
    // With luster on, brightness 3 may lower the image but not raise it further.
    EXPECT_LE(r.m.brightnessShift, 0);
    exif.customRendered = {1, 1};
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.m.lusterLevel, 0);
    // Cleared again so that the next run differs from the first only in the white ratio.
    exif.customRendered = {};
    // Too many white samples turn luster off again. The limit lies somewhere from 5 to below 51;
    // the test does not fix it more closely.
    r.s.whiteRatio = 51;
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.m.lusterLevel, 0);
}

TEST(QwdAmounts, CameraMakerAdjustmentsAreAddedOrTakenAlone)
{
    ZkmInfo zkm;
    for (int k = 0; k < ZkmInfo::kAdjustments; ++k) {
        // Each adjustment has a different value, so one that lands in the wrong word is noticed.
        zkm.adjustment[k] = 100 + k;
    }
    zkm.adjustment[0] = int64_t{1} << 32;  // wraps to 0 as a word
    zkm.noisePresent = 1;
    zkm.noiseStrength = 4;

    Records plain;
    plain.u.scene = 1;
    // Fills the user levels once. The second record copies them, so the two runs differ only in
    // the camera maker record.
    ASSERT_EQ(photo_create_initUpara(&plain.u), 0);
    ASSERT_EQ(plain.run(), 0);
    Records adjusted;
    adjusted.u = plain.u;
    adjusted.b.zkmInfo = &zkm;
    ASSERT_EQ(adjusted.run(), 0);

    std::array<int32_t, sizeof(M_PARAM) / 4> before{}, after{};
    std::memcpy(before.data(), &plain.m, sizeof plain.m);
    std::memcpy(after.data(), &adjusted.m, sizeof adjusted.m);
    // Position k holds the index of the 32-bit word in M_PARAM that adjustment k is added to. The
    // order is not ascending: adjustments 4, 5 and 6 go to words 11, 15 and 12. A new or moved
    // field in M_PARAM shifts these numbers.
    const size_t wordOf[] = {0,  4,  8,  9,  11, 15, 12, 16, 13, 17, 19, 20,
                             21, 22, 23, 25, 26, 27, 29, 30, 31, 33, 34, 35};
    for (size_t k = 0; k < std::size(wordOf); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(after[wordOf[k]], before[wordOf[k]] + (k == 0 ? 0 : 100 + static_cast<int32_t>(k)));
        // Once checked, the word is copied over, so that the comparison of the whole arrays below
        // fails only for words that should not have moved.
        before[wordOf[k]] = after[wordOf[k]];
    }
    EXPECT_EQ(adjusted.m.noiseClass, 4) << "noise level 0 takes the strength";
    before[offsetof(M_PARAM, noiseClass) / 4] = 4;
    EXPECT_EQ(after, before) << "no other word moves";

    // Without valid statistics the adjustments stand alone.
    Records invalid;
    invalid.u = plain.u;
    // Without valid statistics the base amounts are 0, so the fields show the bare adjustments:
    // number 1 gives 101 in word 4 and number 2 gives 102 in word 8.
    invalid.s.valid = 0;
    invalid.b.zkmInfo = &zkm;
    zkm.noiseLevel = 2;
    ASSERT_EQ(invalid.run(), 0);
    EXPECT_EQ(invalid.m.whiteShift[0], 101);
    EXPECT_EQ(invalid.m.contrastAmount, 102);
    EXPECT_EQ(invalid.m.noiseClass, 0) << "a noise level other than 0 leaves the class";
}

}  // namespace
