// The correction constants chosen by scenes and levels.
#include "photo/qwd/params.h"

#include <gtest/gtest.h>

#include "photo/qwd/camera.h"
#include "photo/qwd/sampling.h"

namespace {

using namespace photo::qwd;

U_PARAM sceneLevels(int32_t scene)
{
    U_PARAM u{};
    u.scene = scene;
    EXPECT_EQ(photo_create_initUpara(&u), 0);
    return u;
}

TEST(QwdParams, ScenesChooseTheConstants)
{
    struct Case {
        int32_t scene, colorSpace;
        int32_t contrastGain, targetLevel, satTarget, backlightTarget, backlightGain, balanceGain, sharpGainBase;
    };
    const Case cases[] = {
        {0, 0, 0, 128, 0, 128, 0, 0, 0},       // no correction; brightness 0 is 128 in eRGB
        {0, 1, 0, 202, 0, 128, 0, 0, 0},       // and 202 in sRGB, as level 5
        {1, 1, 4, 145, 128, 128, 77, 4, 150},  // standard
        {2, 0, 2, 153, 112, 140, 89, 4, 100},  // portrait
        {99, 1, 4, 105, 128, 86, 44, 4, 150},  // any other code: brightness 1
        {5, 1, 4, 105, 128, 86, 44, 0, 150},   // night scene
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene << " space " << c.colorSpace);
        U_PARAM u = sceneLevels(c.scene);
        B_PARAM b{};
        b.colorSpace = c.colorSpace;
        P_PARAM p{};
        ASSERT_EQ(photo_create_getPpara(&b, &u, &p), 0);
        EXPECT_EQ(p.contrastGain, c.contrastGain);
        EXPECT_EQ(p.outLow, 0);
        EXPECT_EQ(p.outHigh, 255);
        EXPECT_EQ(p.targetLevel, c.targetLevel);
        EXPECT_EQ(p.satTarget, c.satTarget);
        EXPECT_EQ(p.backlightTarget, c.backlightTarget);
        EXPECT_EQ(p.backlightGain, c.backlightGain);
        EXPECT_EQ(p.balanceGain, c.balanceGain);
        EXPECT_EQ(p.sharpGainBase, c.sharpGainBase);
        EXPECT_EQ(p.monoFlag, 0);
    }
}

TEST(QwdParams, LevelsOutsideTheTableKeepTheLoadedWords)
{
    U_PARAM u = sceneLevels(255);  // custom: the given levels stay
    u.contrast = 1;
    u.brightness = 7;
    u.saturation = -1;
    u.gamma = 6;  // the marker that switches backlight correction off later
    u.colorBalance = 9;
    u.sharpness = 6;
    u.toneMode = 2;
    B_PARAM b{};
    b.colorSpace = 1;
    P_PARAM p{};
    p.monoFlag = 4;
    ASSERT_EQ(photo_create_getPpara(&b, &u, &p), 0);
    EXPECT_EQ(p.contrastGain, 0);   // contrast 1
    EXPECT_EQ(p.targetLevel, 120);  // the sRGB calculation constant
    EXPECT_EQ(p.satTarget, 120);
    EXPECT_EQ(p.backlightTarget, 128);
    EXPECT_EQ(p.backlightGain, 100);
    EXPECT_EQ(p.balanceGain, 4);
    EXPECT_EQ(p.sharpGainBase, 200);
    EXPECT_EQ(p.monoFlag, 1);  // words 99 to 107 are reloaded first, then bit 0
    u.toneMode = 0;
    ASSERT_EQ(photo_create_getPpara(&b, &u, &p), 0);
    EXPECT_EQ(p.monoFlag, 0);
}

TEST(QwdParams, MissingRecordsAndColourSpaces)
{
    U_PARAM u = sceneLevels(1);
    B_PARAM b{};
    P_PARAM p{};
    b.colorSpace = 2;
    EXPECT_EQ(photo_create_getPpara(&b, &u, &p), 1102);
    b.colorSpace = 0;
    EXPECT_EQ(photo_create_getPpara(nullptr, &u, &p), 1102);
    EXPECT_EQ(photo_create_getPpara(&b, nullptr, &p), 1105);
    EXPECT_EQ(photo_create_getPpara(&b, &u, nullptr), 1103);
    EXPECT_EQ(photo_create_initUpara(nullptr), 1105);
}

TEST(QwdCamera, PixelSizeFromTheFocalPlaneOrTheFocalLength)
{
    ExifInfo exif;
    exif.valid = 1;
    B_PARAM b{};
    b.exifInfo = &exif;
    double v = -1;
    EXPECT_EQ(GetCCDPixelSize(&b, &v), 0);
    EXPECT_EQ(v, -1);
    struct Case {
        uint16_t unit;
        double value;  // -1: left unwritten
    };
    exif.focalPlaneXResolution = {1, {2000, 1}};
    exif.focalPlaneYResolution = {1, {4000, 2}};
    for (const Case& c : {Case{3, 25.0}, Case{2, 25.0 * 2.54 * 2.54}, Case{1, -1}, Case{4, -1}}) {
        SCOPED_TRACE(c.unit);
        exif.focalPlaneResolutionUnit = {1, c.unit};
        v = -1;
        EXPECT_EQ(GetCCDPixelSize(&b, &v), 1);  // found, written or not
        EXPECT_NEAR(v, c.value, 1e-9);
    }
    // A zero denominator counts as absent; the focal length stands in.
    exif.focalPlaneYResolution.value.denominator = 0;
    exif.focalLength = {1, {70, 10}};
    exif.focalLengthIn35mmFilm = {1, 35};
    exif.pixelXDimension = 2000;
    exif.pixelYDimension = 1500;
    v = -1;
    EXPECT_EQ(GetCCDPixelSize(&b, &v), 1);
    EXPECT_NEAR(v, (7.0 / 35 * 3.5 * 10000 / 2000) * (7.0 / 35 * 3.5 * 10000 / 2000), 1e-9);
    exif.focalLength.value.denominator = 0;
    EXPECT_EQ(GetCCDPixelSize(&b, &v), 0);
    exif.valid = 0;
    EXPECT_EQ(GetCCDPixelSize(&b, &v), 0);
}

}  // namespace
