// The stand-in services the core's tests run on: raster operations from the
// minterm formula and reference painters that refuse to leave the band.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "band_fixture.h"

namespace render {
namespace {

// Bit 4 * pat + 2 * src + dst of the code gives the result for that mix of bits, so 0xCC copies
// src and 0xF0 copies pat. For 0x66 the low bytes become 0x2152CF. In the cases listed, the top
// byte stays that of dst when flipping dst always flips the result; otherwise it comes from attr.
TEST(Standin, RasterOperationsFollowTheMintermFormula)
{
    const RenderServices& s = render_standin::services();
    const uint32_t src = 0x11336699;
    const uint32_t pat = 0x22F0F00F;
    const uint32_t dst = 0x44123456;
    const uint32_t attr = 0x05000000;
    struct Case {
        uint8_t code;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x00, 0x05000000},
        {0xFF, 0x05FFFFFF},
        {0xCC, 0x05336699},
        {0xF0, 0x05F0F00F},
        {0x66, 0x44000000 | ((dst ^ src) & 0xFFFFFF)},
        {0x5A, 0x44000000 | ((dst ^ pat) & 0xFFFFFF)},
        {0xAA, dst},
        {0x88, 0x05000000 | (dst & src & 0xFFFFFF)},
        {0xA8, 0x05000000 | ((dst & (pat | src)) & 0xFFFFFF)},
        {0x55, 0x44000000 | (~dst & 0xFFFFFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(s.logicalFuncTable[c.code](src, pat, dst, attr), c.expected);
        // The grey arguments are the lowest bytes of src, pat and dst, so the lowest byte of the
        // colour result is the answer expected.
        EXPECT_EQ(s.graylogicalFuncTable[c.code](0x99, 0x0F, 0x56), static_cast<uint8_t>(c.expected));
    }
    EXPECT_NE(s.logicalFuncTable[0xCC], s.logicalFuncTable[0xF0]);
}

TEST(Standin, ReferencePaintersRefuseToLeaveTheBand)
{
    testing::BandFixture band(16, 4);
    band.band.PrepareSpread(nullptr, nullptr, nullptr);
    IMCRectangle outside{0, 0, 10, 0, 4, 12};
    // The macro passes when the call reports one non-fatal failure with this text, so the
    // painter's refusal does not fail the test itself.
    EXPECT_NONFATAL_FAILURE(
        render_standin::services().imRectangleSpread(&band.band, band.band.GetColourEnv(), &outside),
        "outside the band");
    IMCRectangle inside{0, 1, 2, 0, 2, 3};
    render_standin::services().imRectangleSpread(&band.band, band.band.GetColourEnv(), &inside);
    const auto* words = reinterpret_cast<const uint32_t*>(band.band.GetBuf());
    // Rows are stepped by GetRowWords, not by the width of 16. Word 0 lies outside the rectangle
    // and must keep its white.
    EXPECT_EQ(words[1 * band.band.GetRowWords() + 2], 0x01000000u);  // black under DPSoa on white
    EXPECT_EQ(words[0], 0x01FFFFFFu);
}

}  // namespace
}  // namespace render
