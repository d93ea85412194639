// RGB colour matching into sRGB: an sRGB source keeps its pixels, another
// profile moves them, a fourth byte is kept, and non-RGB spaces are refused.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <vector>

#include "platform/gfx/color_match.h"

namespace platform::gfx {
namespace {

std::vector<uint8_t> saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// An RGB profile with the sRGB primaries and a linear tone curve.
std::vector<uint8_t> linearRGB()
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(linear);
    return saved(p);
}

TEST(RGBMatcher, SRGBKeepsPixelsAndOtherProfilesMoveThem)
{
    const auto srgb = ColorSpace::iccBased(saved(cmsCreate_sRGBProfile()), 3);
    ASSERT_TRUE(srgb);
    const auto same = RGBMatcher::toSRGB(*srgb);
    ASSERT_TRUE(same);
    std::vector<uint8_t> px = {0, 0, 0, 128, 128, 128, 255, 255, 255};
    same->apply(px.data(), 3, 3);
    for (size_t i = 0; i < px.size(); ++i) {
        EXPECT_NEAR(px[i], (std::vector<uint8_t>{0, 0, 0, 128, 128, 128, 255, 255, 255})[i], 1) << i;
    }

    const auto linear = ColorSpace::iccBased(linearRGB(), 3);
    ASSERT_TRUE(linear);
    const auto brighten = RGBMatcher::toSRGB(*linear);
    ASSERT_TRUE(brighten);
    std::vector<uint8_t> rgbx = {128, 128, 128, 7};
    brighten->apply(rgbx.data(), 1, 4);
    // Linear mid-gray is a light gray in sRGB; the fourth byte stays.
    EXPECT_GT(rgbx[0], 180);
    EXPECT_EQ(rgbx[0], rgbx[1]);
    EXPECT_EQ(rgbx[3], 7);
}

TEST(RGBMatcher, NonRGBSpacesAreRefused)
{
    const auto lab = ColorSpace::iccBased(saved(cmsCreateLab4Profile(nullptr)), 3);
    ASSERT_TRUE(lab);
    EXPECT_FALSE(RGBMatcher::toSRGB(*lab));
}

}  // namespace
}  // namespace platform::gfx
