// The correction constants chosen by scenes and levels.
#include "photo/qwd/params.h"

#include <gtest/gtest.h>

#include "photo/qwd/camera.h"
#include "photo/qwd/sampling.h"

namespace {

using namespace photo::qwd;

// Starts from a zeroed record, sets the scene and lets photo_create_initUpara turn it into levels.
// A failed status is reported but does not stop the caller, so the record comes back either way.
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
    // The rows for code 99 and the night scene differ in one constant, balanceGain, 4 against 0.
    // The two scene 0 rows differ in targetLevel alone: the colour space matters even when no
    // correction is asked for.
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
        // ASSERT leaves the whole test on a failed status, since the constants would then mean
        // nothing. The EXPECT lines after it each report their own mismatch.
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
    // The levels have to be set after sceneLevels, because it starts from a zeroed record.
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
    // A stale value that must not survive: 4 with bit 0 set on top would give 5, not the expected
    // 1.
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
    // The same p is used again while its flag still holds 1, so a flag that was set but not
    // cleared would show here.
    u.toneMode = 0;
    ASSERT_EQ(photo_create_getPpara(&b, &u, &p), 0);
    EXPECT_EQ(p.monoFlag, 0);
}

TEST(QwdParams, MissingRecordsAndColourSpaces)
{
    U_PARAM u = sceneLevels(1);
    B_PARAM b{};
    P_PARAM p{};
    // An unsupported colour space gives 1102, the same code as a missing B_PARAM, so the status
    // does not tell the two apart.
    b.colorSpace = 2;
    EXPECT_EQ(photo_create_getPpara(&b, &u, &p), 1102);
    // Back to a valid colour space, so that each status below comes from the null argument alone.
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
    // -1 is a marker that no pixel size can equal. It shows whether the function wrote its result.
    double v = -1;
    EXPECT_EQ(GetCCDPixelSize(&b, &v), 0);
    EXPECT_EQ(v, -1);
    struct Case {
        uint16_t unit;
        double value;  // -1: left unwritten
    };
    // Both axes come to 2000 pixels per unit, 2000/1 and 4000/2. With unit 3, the centimetre in
    // Exif, a pixel is 10000/2000 = 5 micrometres wide and its area 25. With unit 2, the inch, the
    // side is 5 * 2.54 = 12.7 and the area 161.29.
    exif.focalPlaneXResolution = {1, {2000, 1}};
    exif.focalPlaneYResolution = {1, {4000, 2}};
    for (const Case& c : {Case{3, 25.0}, Case{2, 25.0 * 2.54 * 2.54}, Case{1, -1}, Case{4, -1}}) {
        SCOPED_TRACE(c.unit);
        exif.focalPlaneResolutionUnit = {1, c.unit};
        v = -1;
        // Units 1 and 4 return 1 as well but leave v at -1, so a caller must initialise v and
        // cannot take the return value as proof of a result.
        EXPECT_EQ(GetCCDPixelSize(&b, &v), 1);  // found, written or not
        EXPECT_NEAR(v, c.value, 1e-9);
    }
    // A zero denominator counts as absent; the focal length stands in.
    exif.focalPlaneYResolution.value.denominator = 0;
    // 7 mm against a 35 mm equivalent of 35 is a scale of 0.2, so the sensor is 0.2 * 3.5 = 0.7 cm
    // wide. Over 2000 pixels that is 3.5 micrometres a pixel, and the expected area is 12.25.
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

// Records for the scene refinement: valid statistics and a valid camera
// record the cases fill in.
struct Refinement {
    B_PARAM b{};
    S_PARAM s{};
    U_PARAM u{};
    ExifInfo exif;
    ZkmInfo zkm;

    Refinement()
    {
        s.valid = 1;
        exif.valid = 1;
        // The pointer leads into this same object, so a copied Refinement would still refer to the
        // camera record of the one it was copied from. The maker's record is not attached here;
        // cases that need it set b.zkmInfo themselves.
        b.exifInfo = &exif;
    }
    int32_t run() { return photo_create_getUpara(&b, &s, &u); }
};

TEST(QwdCamera, ExifChoosesTheSceneAndLevels)
{
    struct Case {
        const char* name;
        // A plain function pointer. The lambdas convert to it because they capture nothing, and
        // they must stay that way.
        void (*fill)(Refinement&);
        int32_t scene, strength, brightnessStrength, contrast, brightness, gamma, noiseReduction;
    };
    // The first row is the baseline, a valid camera record without entries, and the camera rows
    // read best as differences from it. Entries are written as {present, value}.
    const Case cases[] = {
        {"no entries: standard", [](Refinement&) {}, 1, 5, 5, 3, 3, 3, 0},
        {"landscape",
         [](Refinement& r) {
             r.exif.sceneCaptureType = {1, 1};
         },
         3, 5, 5, 4, 2, 2, 0},
        {"night scene turns the backlight off",
         [](Refinement& r) {
             r.exif.sceneCaptureType = {1, 3};
         },
         5, 5, 5, 3, 1, 0, 2},
        {"red-eye flash: portrait, fired flash turns the backlight off",
         [](Refinement& r) {
             // 0x41 is bit 0, flash fired, plus bit 6, red-eye reduction. The skin case below
             // reaches the same portrait contrast and brightness without a flash and keeps gamma
             // at 4.
             r.exif.flash = {1, 0x41};
         },
         2, 5, 5, 2, 4, 0, 0},
        {"macro",
         [](Refinement& r) {
             r.exif.subjectDistanceRange = {1, 1};
         },
         7, 5, 5, 4, 3, 0, 0},
        {"much skin makes a portrait", [](Refinement& r) { r.s.subjectSkinRatio = 51; }, 2, 5, 5, 2, 4, 4, 0},
        {"manual exposure lowers the brightness strength",
         [](Refinement& r) {
             r.exif.exposureMode = {1, 1};
         },
         1, 5, 3, 3, 3, 0, 0},
        {"camera contrast high, spot metering",
         [](Refinement& r) {
             r.exif.contrast = {1, 2};
             r.exif.meteringMode = {1, 3};
         },
         1, 5, 5, 4, 0, 0, 0},
        {"long exposure and high ISO call for noise removal",
         [](Refinement& r) {
             r.exif.exposureTime = {1, {3, 2}};
             r.exif.isoSpeedRatings = {1, 400};
         },
         1, 5, 5, 3, 3, 3, 2},
        {"a zero zoom denominator is no zoom",
         [](Refinement& r) {
             r.exif.digitalZoomRatio = {1, {2, 0}};
         },
         1, 5, 5, 3, 3, 3, 0},
        {"backlit subject with the backlight level on", [](Refinement& r) { r.s.backlightGamma = -10; }, 1, 5, 5, 3, 3,
         3, 2},
        {"processed by the camera: nothing",
         [](Refinement& r) {
             // Unlike the record of unknown validity in the next case, this one leaves both
             // strengths at 0 as well.
             r.exif.customRendered = {1, 1};
         },
         0, 0, 0, 0, 0, 0, 0},
        {"a record of unknown validity: no correction", [](Refinement& r) { r.exif.valid = 2; }, 0, 5, 5, 0, 0, 0, 0},
        {"the maker's scene and custom levels",
         [](Refinement& r) {
             r.b.zkmInfo = &r.zkm;
             // With scene 255 the levels come from the maker's entries: level[0] arrives as
             // contrast 5 and level[1] as brightness 1. Gamma is 1 too, though only these two
             // levels are given.
             r.zkm.scene = {1, 255};
             r.zkm.strength = {1, 4};
             r.zkm.level[0] = {1, 5};
             r.zkm.level[1] = {1, 1};
             r.zkm.noisePresent = 1;
             r.zkm.noiseLevel = 3;
         },
         255, 4, 5, 5, 1, 1, 3},
        {"the maker's records alone",
         [](Refinement& r) {
             // Without the camera record both strengths stay at 0, while scene 3 still expands to
             // the same levels as in the landscape case.
             r.b.exifInfo = nullptr;
             r.b.zkmInfo = &r.zkm;
             r.zkm.scene = {1, 3};
         },
         3, 0, 0, 4, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Refinement r;
        c.fill(r);
        ASSERT_EQ(r.run(), 0);
        EXPECT_EQ(r.u.scene, c.scene);
        EXPECT_EQ(r.u.strength, c.strength);
        EXPECT_EQ(r.u.brightnessStrength, c.brightnessStrength);
        EXPECT_EQ(r.u.contrast, c.contrast);
        EXPECT_EQ(r.u.brightness, c.brightness);
        EXPECT_EQ(r.u.gamma, c.gamma);
        EXPECT_EQ(r.u.noiseReduction, c.noiseReduction);
    }
}

TEST(QwdCamera, InvalidStatisticsAndMissingRecordsChangeNothing)
{
    Refinement r;
    // Invalid statistics are no error: the status is 0 and the record keeps its markers 9 and 77.
    // A caller therefore needs usable values in U_PARAM before the call.
    r.s.valid = 0;
    r.u.scene = 9;
    r.u.contrast = 77;
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.u.scene, 9);
    EXPECT_EQ(r.u.contrast, 77);
    EXPECT_EQ(photo_create_getUpara(nullptr, &r.s, &r.u), 1102);
    EXPECT_EQ(photo_create_getUpara(&r.b, nullptr, &r.u), 1104);
    EXPECT_EQ(photo_create_getUpara(&r.b, &r.s, nullptr), 1105);
}

TEST(QwdCamera, DarkFlashPicturesOfDistantSubjectsGetBrighter)
{
    struct Case {
        const char* name;
        void (*fill)(ExifInfo&);
        int16_t up;
    };
    const Case cases[] = {
        {"far subject, dark", [](ExifInfo&) {}, 1},
        {"bright enough",
         [](ExifInfo& e) {
             // The default of 5/1 passes and 6/1 does not, so the limit lies between them.
             e.brightnessValue = {1, {6, 1}};
         },
         0},
        {"flash return bits not all set",
         [](ExifInfo& e) {
             // 0x05 lacks bit 1 of the default 0x07. Bit 0 still says that the flash fired, so the
             // missing return bit alone turns the result to 0.
             e.flash = {1, 0x05};
         },
         0},
        {"near subject",
         [](ExifInfo& e) {
             // 5.9 fails where the default 6/1 passes, which pins the lower end of a far distance
             // closely.
             e.subjectDistance = {1, {59, 10}};
         },
         0},
        {"distance with zero denominator does not fall back to the range",
         [](ExifInfo& e) {
             e.subjectDistance = {1, {60, 0}};
         },
         0},
        {"distant-view range stands in for the distance",
         [](ExifInfo& e) {
             e.subjectDistance = {};
             e.subjectDistanceRange = {1, 3};
         },
         1},
        {"processed by the camera",
         [](ExifInfo& e) {
             e.customRendered = {1, 1};
         },
         0},
        {"no brightness to judge", [](ExifInfo& e) { e.brightnessValue = {}; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExifInfo exif;
        // These defaults meet every condition, and a case that expects 0 breaks one of them. The
        // fill call has to come after them, or they would overwrite its change.
        exif.valid = 1;
        exif.flash = {1, 0x07};
        exif.subjectDistance = {1, {6, 1}};
        exif.brightnessValue = {1, {5, 1}};
        c.fill(exif);
        B_PARAM b{};
        b.exifInfo = &exif;
        EXPECT_EQ(IsBrightnessLevelUp(&b), c.up);
    }
}

}  // namespace
