// The job's parameter set-up and the enhancement set-up of one image.
#include "photo/qwd/driver_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "photo/qwd/params.h"
#include "photo/qwd/sampling.h"
#include "photo/qwd/tone_tables.h"

namespace {

using namespace photo::qwd;

TEST(QwdDriverSetup, AJobStartsWithSrgbDefaultsAndNoAdjustments)
{
    B_PARAM b{};
    // The odd values set here and below are leftovers that the set-up has to clear or replace;
    // starting from zeroed records alone would not show that it does.
    b.rowBytes = 99;
    P_PARAM p{};
    p.monoFlag = 7;
    RES_PARAM res{};
    res.resEnable = 1;
    res.outLow = {1, 9};
    U_PARAM u{};
    ASSERT_EQ(photo_driver_initBparaPpara(nullptr, &b, &p, &u, &res), 0);
    EXPECT_EQ(b.rowBytes, 0);
    EXPECT_EQ(b.colorSpace, 1);
    EXPECT_EQ(b.bitsPerChannel, 8);
    EXPECT_EQ(res.resEnable, 0);
    P_PARAM defaults{};
    photo_create_preSetDefForSRGB(&defaults);
    // The comparison covers the whole record byte by byte, so the job's process defaults must be
    // exactly what the sRGB preset writes, including a replaced monoFlag.
    EXPECT_EQ(std::memcmp(&p, &defaults, sizeof p), 0);
    EXPECT_EQ(photo_driver_initBparaPpara(nullptr, nullptr, &p, &u, &res), kParamBadBitmap);
    EXPECT_EQ(photo_driver_initBparaPpara(nullptr, &b, nullptr, &u, &res), kParamBadProcess);
}

// A complete set of records for a 600 by 400 image that is ready for the enhancement set-up. The
// tests change single fields to reach other paths.
struct Image {
    B_PARAM b{};
    U_PARAM u{};
    S_PARAM s{};
    P_PARAM p{};
    M_PARAM m{};
    E_PARAM e{};
    RES_PARAM res{};
    Image()
    {
        U_PARAM none{};
        photo_driver_initBparaPpara(nullptr, &b, &p, &none, &res);
        b.pixelFormat = 3;
        b.imageWidth = b.areaWidth = 600;
        b.imageHeight = b.areaHeight = 400;
        photo_create_initUpara(&u);
        // The scene has to be chosen between these two calls: the first initialises the record,
        // and the second gets nothing but the record to read the scene from. Noise reduction
        // follows the preset so that the preset cannot replace it.
        u.scene = 1;
        photo_create_preSet_Scene(&u);
        u.noiseReduction = 1;
        s.valid = 1;
        s.minLevel[0] = 12;
        s.maxLevel[0] = 240;
        s.deviation = 30;
        s.baseLevel = 100;
        s.edgeMean = 10;
        s.edgeRatio = 5;
    }
    // The tables are released here so that a test that stops at a failed ASSERT still frees them.
    ~Image() { photo_create_deleteEnhance(&e); }
};

TEST(QwdDriverSetup, AnImageGetsTablesForRgbLines)
{
    Image x;
    ASSERT_EQ(photo_driver_initEnhance(&x.b, &x.u, &x.s, &x.p, &x.m, &x.e, &x.res), 0);
    EXPECT_EQ(x.b.pixelFormat, 3);
    EXPECT_EQ(x.u.noiseReduction, 1);
    EXPECT_EQ(x.b.imageWidth, 600);
    // Built for RGB lines, with 20 pixels of slack in the windows.
    EXPECT_EQ(x.e.pixelBytes, 3);
    EXPECT_EQ(x.e.rOffset, 0);
    ASSERT_NE(x.e.noiseLineHandle, nullptr);
    // Neighbouring noise lines lie one padded line apart: 600 pixels plus 20 of slack plus the
    // window, at 3 bytes each.
    EXPECT_EQ(x.e.noiseLines[1] - x.e.noiseLines[0], (620 + x.e.noiseWindow) * 3);
    EXPECT_NE(x.m.blackShift[0], 0);
    // Level 12 is the fixture's minLevel[0], and the table must bring it down to 0.
    EXPECT_EQ(x.e.baseLut.lut[1][12], 0);
}

TEST(QwdDriverSetup, MissingRecordsAndBadSpacesAreReported)
{
    Image x;
    // One record is missing in each call, so each code can be tied to its argument.
    EXPECT_EQ(photo_driver_initEnhance(nullptr, &x.u, &x.s, &x.p, &x.m, &x.e, &x.res), kParamBadBitmap);
    EXPECT_EQ(photo_driver_initEnhance(&x.b, nullptr, &x.s, &x.p, &x.m, &x.e, &x.res), kBadUserRecord);
    EXPECT_EQ(photo_driver_initEnhance(&x.b, &x.u, nullptr, &x.p, &x.m, &x.e, &x.res), 1104);
    EXPECT_EQ(photo_driver_initEnhance(&x.b, &x.u, &x.s, nullptr, &x.m, &x.e, &x.res), kParamBadProcess);
    EXPECT_EQ(photo_driver_initEnhance(&x.b, &x.u, &x.s, &x.p, nullptr, &x.e, &x.res), kParamBadCorrection);
    // An unsupported colour space gives the same code as a missing bitmap record. The call must
    // then leave the pixel format as it was and no base table allocated.
    x.b.colorSpace = 2;
    EXPECT_EQ(photo_driver_initEnhance(&x.b, &x.u, &x.s, &x.p, &x.m, &x.e, &x.res), kParamBadBitmap);
    EXPECT_EQ(x.b.pixelFormat, 3);
    EXPECT_EQ(x.e.baseLut.handle[0], nullptr);
}

TEST(QwdDriverSetup, SixteenBitImagesGetWideTablesForRgbLines)
{
    Image x;
    x.b.bitsPerChannel = 16;
    x.b.pixelFormat = 9;  // the chain works on RGB lines whatever the bitmap's format
    ASSERT_EQ(photo_driver_initEnhance(&x.b, &x.u, &x.s, &x.p, &x.m, &x.e, &x.res), 0);
    EXPECT_EQ(x.b.pixelFormat, 9);
    // Three channels of two bytes each.
    EXPECT_EQ(x.e.pixelBytes, 6);
}

TEST(QwdDriverSetup, SamplingRecordsStartClearedWithTheirRates)
{
    Image x;
    auto h = std::make_unique<H_PARAM>();
    // A stale count that the set-up must clear before sampling adds to it.
    h->allCount = 5;
    ASSERT_EQ(photo_driver_initHpara(&x.b, &x.p, h.get()), 0);
    EXPECT_EQ(h->allCount, 0u);
    EXPECT_GE(h->stepX, 1);
    EXPECT_EQ(h->portrait, 0);
    EXPECT_EQ(photo_driver_initHpara(nullptr, &x.p, h.get()), kParamBadBitmap);
    EXPECT_EQ(photo_driver_initHpara(&x.b, nullptr, h.get()), kParamBadProcess);
}

}  // namespace
