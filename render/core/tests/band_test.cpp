// The band buffer: row widths, clearing, the pseudo-gray switch and every
// output form as the callback receives it.

#include <gtest/gtest.h>

#include "band_fixture.h"

namespace render {
namespace {

using testing::BandFixture;

// Checks the pixel buffer of one band through a fixture that owns the band and writes down what
// its output callback receives. Colour rows take four bytes a pixel and gray rows one, and both
// are padded at the end, so sizes follow the padded row and not the page width. Switching to
// pseudo-gray or resizing changes the row size that later calls work with. An alpha plane has to
// be allocated before values can be stored in it, and a resize discards it. The plain memory
// functions are checked at the end.
TEST(Band, RowWidthsFollowSpaceAndFlags)
{
    struct Case {
        uint32_t flags;
        int32_t space;
        int32_t pixels;
        uint16_t bytes;
    };
    // Rows are rounded up to 8 bytes, or to 32 with kFlagWholeGroups. 4961 colour pixels need
    // 19844 bytes, which gives 19848 or 19872, and in gray 4961 bytes become 4968. At 16377 pixels
    // the 65508 bytes round up to 65536, which is 0 in 16 bits.
    const Case cases[] = {
        {0, kPageSpaceColour, 4961, 19848},
        {kFlagWholeGroups, kPageSpaceColour, 4961, 19872},
        {0, kPageSpaceGray, 4961, 4968},
        {0, kPageSpaceColour, 1, 8},
        {kFlagWholeGroups, kPageSpaceColour, 16376, 65504},
        // The 16-bit result wraps past these widths; the job refuses them.
        {kFlagWholeGroups, kPageSpaceColour, 16377, 0},
        {0, kPageSpaceColour, 16384, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(CalcBandWidth(c.flags, c.space, c.pixels), c.bytes);
    }
}

TEST(Band, PreparedColourBandIsWhiteWithTheGraphicsAttribute)
{
    BandFixture f(13, 5);
    f.band.PrepareSpread(nullptr, nullptr, nullptr);
    const auto* words = reinterpret_cast<const uint32_t*>(f.band.GetBuf());
    // Runs over whole rows, so the padding must be white too: 13 pixels need 52 bytes, but the row
    // has 56, or 14 words.
    for (int32_t i = 0; i < f.band.GetRowWords() * f.band.GetHeight(); ++i) {
        ASSERT_EQ(words[i], 0x01FFFFFFu) << i;
    }
    EXPECT_EQ(f.band.GetInBand(), 0);
    EXPECT_EQ(f.band.GetBandStatus(), 0);
}

TEST(Band, PseudoGraySwitchRestoresTheColourRow)
{
    BandFixture f(4961, 4, kFlagWholeGroups);
    EXPECT_EQ(f.band.GetRowBytes(), 19872);
    ASSERT_EQ(f.band.ChangeToPseudoGrayEnv(), kOK);
    // One byte a pixel in groups of 8: 4961 pixels need 621 groups, so 4968 bytes or 1242 words of
    // four bytes.
    EXPECT_EQ(f.band.GetRowWords(), 621 * 2);
    EXPECT_EQ(f.band.GetRowBytes(), 621 * 8);
    // Switching again while already in pseudo-gray succeeds, and one recovery is still enough to
    // return to colour.
    EXPECT_EQ(f.band.ChangeToPseudoGrayEnv(), kOK);
    f.band.RecoverToColorEnv();
    EXPECT_EQ(f.band.GetRowBytes(), 19872);
    EXPECT_EQ(f.band.GetEnv(), static_cast<CEnvironment*>(f.band.GetColourEnv()));
}

TEST(Band, EveryOutputFormSendsTheWholeBuffer)
{
    BandFixture f(4960, 3);
    f.band.SetNum(7);
    // The fields print as top, left, bottom, right. OutputImage reports the full band even when
    // given this box, while OutputImageDirectly passes it on.
    BandRect box{1, 2, 2, 40};
    EXPECT_EQ(f.band.OutputImage(0x600), kOK);
    EXPECT_EQ(f.band.OutputImage(0x700, &box), kOK);
    EXPECT_EQ(f.band.OutputImageDirectly(0x1000, &box), kOK);
    EXPECT_EQ(f.band.OutputGrayImage(), kOK);
    EXPECT_EQ(f.band.OutputPseudoGrayImage(), kOK);
    // The length is 4960 * 4 * 3 = 59520 in each form, with or without a box. The 500 form counts
    // its right edge in bytes, 19840 - 1, and the others in pixels.
    EXPECT_EQ(f.callbacks.text(), "600 band 7 len 59520 rect 0,0,2,4959\n"
                                  "700 band 7 len 59520 rect 0,0,2,4959\n"
                                  "1000 band 7 len 59520 rect 1,2,2,40\n"
                                  "500 band 7 len 59520 rect 0,0,2,19839\n"
                                  "900 band 7 len 59520 rect 0,0,2,4959\n");
}

TEST(Band, OnlyTheFailureWordFailsTheCallback)
{
    BandFixture f(8, 1);
    // Counted from 0, so the second call fails. The third succeeds, which shows that a failure is
    // not remembered.
    f.callbacks.failAt = {1};
    EXPECT_EQ(f.band.OutputImage(0x500), kOK);
    EXPECT_EQ(f.band.OutputImage(0x500), kCallbackFailed);
    EXPECT_EQ(f.band.OutputImage(0x500), kOK);
}

// The environment object must survive a resize, because the pointer taken earlier is expected to
// stay the same. 50 pixels take 200 bytes in colour, already a multiple of 8, and 56 in gray.
TEST(Band, ResizingKeepsTheEnvironmentAndFollowsTheMode)
{
    BandFixture f(100, 8);
    CEnvironment* env = f.band.GetEnv();
    ASSERT_EQ(f.band.ResetBuffer(50, 16, kPageSpaceColour, 2, testing::kAttributes, 5), kOK);
    EXPECT_EQ(f.band.GetEnv(), env);
    EXPECT_EQ(f.band.GetRowBytes(), 200);
    EXPECT_EQ(f.band.GetPageMode(), 2);
    ASSERT_EQ(f.band.ResetBuffer(50, 16, kPageSpaceColour, 9, testing::kAttributes, 5), kOK);
    EXPECT_EQ(f.band.GetPageMode(), 9);
    ASSERT_EQ(f.band.ResetBuffer(50, 16, kPageSpaceGray, 9, testing::kAttributes, 5), kOK);
    EXPECT_EQ(f.band.GetRowBytes(), 56);
}

TEST(Band, AlphaPlaneIsSizedByPixelsAndStartsOpaque)
{
    BandFixture f(10, 3);
    EXPECT_EQ(f.band.getAlpha(3, 2), 255);
    // Without a plane the write is dropped and reads give 255, so callers need not check for a
    // plane first.
    f.band.setAlpha(3, 2, 9);
    EXPECT_EQ(f.band.getAlpha(3, 2), 255);
    ASSERT_EQ(f.band.AllocAlpha(), kOK);
    EXPECT_EQ(f.band.getAlpha(9, 2), 255);
    f.band.setAlpha(3, 2, 9);
    EXPECT_EQ(f.band.getAlpha(3, 2), 9);
}

TEST(Band, GrayAlphaPlaneHoldsEveryGrayPixelAndGoesWithAResize)
{
    BandFixture f(40, 3, 0, kPageSpaceGray);
    ASSERT_EQ(f.band.AllocAlpha(), kOK);
    ASSERT_TRUE(f.band.HasAlphaPlane());
    // Each pixel of each row has its own byte: no two pixels share one.
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            // The 120 values, 0 to 119, all fit in a byte and differ. Writing them all before
            // reading any back makes a shared byte show up as a wrong value.
            f.band.setAlpha(x, y, static_cast<uint8_t>(y * 40 + x));
        }
    }
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            ASSERT_EQ(f.band.getAlpha(x, y), static_cast<uint8_t>(y * 40 + x)) << x << "," << y;
        }
    }
    ASSERT_EQ(f.band.ResetBuffer(80, 3, kPageSpaceGray, 8, nullptr, 0), kOK);
    EXPECT_FALSE(f.band.HasAlphaPlane());
    // This pixel lies outside the old 40-pixel rows. With the plane gone it reads as opaque.
    EXPECT_EQ(f.band.getAlpha(79, 2), 255);
}

}  // namespace
}  // namespace render

namespace render {
namespace {

TEST(Memory, PlainBlocks)
{
    // The second argument asks for zeroed memory, which the loop below confirms.
    auto* block = static_cast<uint8_t*>(VORAMem_Alloc(64, 1));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(block[i], 0) << i;
    }
    block[63] = 7;
    // The new size comes before the old one. The old pointer must not be used after this, so only
    // the grown block is freed.
    auto* grown = static_cast<uint8_t*>(DMEReAlloc(block, 128, 64));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[63], 7);
    // Unlike realloc, a null block is not turned into a new allocation.
    EXPECT_EQ(DMEReAlloc(nullptr, 16, 0), nullptr);
    EXPECT_EQ(VORAMem_Free(grown), 0);
    EXPECT_EQ(VORAMem_Free(nullptr), 0);
}

}  // namespace
}  // namespace render
