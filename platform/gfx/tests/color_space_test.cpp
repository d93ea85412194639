// ICC-based colour spaces: profiles lcms2 writes are taken with their own
// component count only; other bytes are refused.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <vector>

#include "platform/gfx/color_space.h"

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

TEST(ColorSpace, AProfileGivesASpaceOfItsOwnComponentCount)
{
    const std::vector<uint8_t> rgb = saved(cmsCreate_sRGBProfile());
    const std::vector<uint8_t> lab = saved(cmsCreateLab4Profile(nullptr));
    const auto space = ColorSpace::iccBased(rgb, 3);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->components(), 3);
    EXPECT_EQ(std::vector<uint8_t>(space->profile().begin(), space->profile().end()), rgb);
    const ColorSpace copy = *space;
    EXPECT_TRUE(copy.sameSpace(*space));
    EXPECT_FALSE(ColorSpace::iccBased(rgb, 3)->sameSpace(*space));

    EXPECT_FALSE(ColorSpace::iccBased(rgb, 4));
    EXPECT_FALSE(ColorSpace::iccBased(rgb, 0));
    EXPECT_TRUE(ColorSpace::iccBased(lab, 3));  // three components, not RGB: still a space
}

TEST(ColorSpace, BytesThatAreNoProfileAreRefused)
{
    std::vector<uint8_t> rgb = saved(cmsCreate_sRGBProfile());
    const std::vector<uint8_t> junk(200, 0x41);
    EXPECT_FALSE(ColorSpace::iccBased(junk, 3));
    EXPECT_FALSE(ColorSpace::iccBased({}, 3));
    rgb.resize(60);  // cut inside the header
    EXPECT_FALSE(ColorSpace::iccBased(rgb, 3));
}

}  // namespace
}  // namespace platform::gfx
