// Rendering environments, alpha tables and the blender.

#include <gtest/gtest.h>

#include "render/core/environment.h"
#include "render_standin/render_standin.h"

namespace render {
namespace {

// Each byte ends up in the top eight bits of an attribute word: entry 1 holds 1, so index 1 reads
// 0x01000000.
const uint8_t kTable[5] = {3, 1, 2, 1, 2};

TEST(Environment, AttributeWordsFollowTheTableAndTheSelection)
{
    CRGBXEnvironment env(&render_standin::services(), kTable, 5);
    EXPECT_EQ(env.GetAttribute(1), 0x01000000u);
    // Index 5 is entry 1 with the colour bits all set, and index 6 is the selected entry, which is
    // entry 1 until a selection is made.
    EXPECT_EQ(env.GetAttribute(5), 0x01FFFFFFu);
    EXPECT_EQ(env.GetAttribute(6), 0x01000000u);
    env.SelectAttribute(3);
    // Entries 1 and 3 both hold 1, so this selection leaves the word alike; the move to entry 0,
    // which holds 3, is the one that shows.
    EXPECT_EQ(env.GetAttribute(6), 0x01000000u);
    env.SelectAttribute(0);
    EXPECT_EQ(env.GetAttribute(6), 0x03000000u);
    // Out-of-range indexes select nothing and read as 0.
    env.SelectAttribute(7);
    EXPECT_EQ(env.GetAttribute(6), 0x03000000u);
    EXPECT_EQ(env.GetAttribute(-1), 0u);
}

TEST(Environment, FewerAttributeBytesKeepTheRestAndRecomputeWhite)
{
    CRGBXEnvironment env(&render_standin::services(), kTable, 5);
    const uint8_t three[3] = {9, 8, 7};
    env.SetParamEx(three, 3);
    EXPECT_EQ(env.GetAttribute(0), 0x09000000u);
    EXPECT_EQ(env.GetAttribute(3), 0x01000000u);
    EXPECT_EQ(env.GetAttribute(4), 0x02000000u);
    // Both derived words follow the new entry 1, which is now 8, without a new selection.
    EXPECT_EQ(env.GetAttribute(5), 0x08FFFFFFu);
    EXPECT_EQ(env.GetAttribute(6), 0x08000000u);
}

TEST(Environment, InitialisationGivesTheBandStartState)
{
    CRGBXEnvironment env(&render_standin::services(), kTable, 5);
    // Values set before the initialisation show what it resets and what it keeps: the alpha
    // returns to 255, the quant type stays 600.
    env.SetConstAlphaBlend(3);
    env.SetQuantType(600);
    env.InitEnvironment(100, 32);
    EXPECT_EQ(env.GetLogicalFunc(), render_standin::services().logicalFuncTable[0xA8]);
    EXPECT_EQ(env.GetConstAlphaBlend(), 255);
    EXPECT_EQ(env.GetSrcMode(), 1);
    EXPECT_EQ(env.GetPatMode(), 1);
    EXPECT_EQ(env.GetQuantType(), 600);
    EXPECT_EQ(env.GetQuantThreshold(), 0x400000);
    const CBoundingBox* box = env.GetBBox();
    // The box starts inverted, with left and top at the far edges (100 - 1 and 32 - 1) and right
    // and bottom at 0, so it holds no pixel yet.
    EXPECT_EQ(box->GetLx(), 99);
    EXPECT_EQ(box->GetRx(), 0);
    EXPECT_EQ(box->GetTy(), 31);
    EXPECT_EQ(box->GetDy(), 0);
    CGrayEnvironment gray(&render_standin::services());
    gray.InitEnvironment(10, 4);
    EXPECT_EQ(gray.GetLogicalFunc(), render_standin::services().graylogicalFuncTable[0xA8]);
    EXPECT_EQ(gray.GetQuantThreshold(), 64);
    EXPECT_EQ(gray.GetSrcBGColor(), 255);
}

TEST(Environment, PseudoGrayNeedsNeutralPatternColours)
{
    struct Case {
        IMRgbColor fg;
        IMRgbColor bg;
        int expected;
    };
    // The fourth byte of a colour does not count, as 9 and 7 still give 1. Foreground and
    // background may be equal, but one component off by one is enough for 0.
    const Case cases[] = {
        {{0, 0, 0, 9}, {255, 255, 255, 0}, 1}, {{255, 255, 255, 0}, {255, 255, 255, 7}, 1},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, 1},       {{0, 0, 1, 0}, {255, 255, 255, 0}, 0},
        {{0, 0, 0, 0}, {255, 254, 255, 0}, 0},
    };
    CRGBXEnvironment env(&render_standin::services(), kTable, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fg.blue) * 1000 + c.bg.green);
        env.SetPatFGColor(&c.fg);
        env.SetPatBGColor(&c.bg);
        EXPECT_EQ(env.CheckPSEUDO(), c.expected);
    }
}

TEST(Environment, MasksAndTables)
{
    CRGBXEnvironment env(&render_standin::services(), kTable, 5);
    env.SetMask2(7, 5);
    EXPECT_EQ(env.GetTopMask(), 7);
    EXPECT_EQ(env.GetLeftMask(), 5);
    env.SetMask1(5);
    // SetMask1 leaves the top mask at 0, so the 7 set through SetMask2 does not survive it.
    EXPECT_EQ(env.GetTopMask(), 0);
    CTableAlpha a;
    CTableAlpha b;
    a.InitTableAlpha();
    b.InitTableAlpha();
    EXPECT_EQ(a.CompareTableAlpha(&b), 1);
    EXPECT_EQ(a.CompareTableAlpha(nullptr), 0);
    const ColorMask red{10, 20};
    b.SetTableAlpha(&red, nullptr, nullptr, 255);
    EXPECT_EQ(a.CompareTableAlpha(&b), 0);
    EXPECT_EQ(b.GetGreenMask()->high, 255);
}

TEST(Blend, GrayBlendFollowsItsFourCases)
{
    struct Case {
        uint8_t s, as, d, ad, result, alpha;
    };
    // In the partial case the alpha is 128 + 128 - 128 * 128 / 255 = 192, and the value is 255 *
    // 128 / 192 = 170, as the band adds 0.
    const Case cases[] = {
        {200, 0, 10, 77, 10, 77},       // no source alpha: the band stays
        {200, 9, 10, 0, 200, 9},        // no band alpha: the source
        {200, 255, 10, 255, 200, 255},  // opaque over opaque
        {255, 128, 0, 128, 170, 192},   // both partial
        {7, 1, 3, 1, 255, 2},           // above 255 before the clamp
    };
    // One blender serves all cases, so getAlpha() must tell the alpha of the latest blend and not
    // an older one.
    CBlend blend;
    EXPECT_EQ(blend.getAlpha(), 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.s) * 1000 + c.as);
        EXPECT_EQ(blend.Blender(c.s, c.as, c.d, c.ad), c.result);
        EXPECT_EQ(blend.getAlpha(), c.alpha);
    }
}

TEST(Blend, ColourBlendAlwaysTakesTheAttributeByte)
{
    CBlend blend;
    // The fourth bytes 0x11 and 0x22 must not reach the result: its top byte is the attribute's 5
    // whichever colour wins.
    const IMRgbColor src{255, 0, 200, 0x11};
    const IMRgbColor dst{0, 255, 200, 0x22};
    const uint32_t attribute = 0x05000000;
    EXPECT_EQ(blend.Blender(&src, 0, &dst, 255, &attribute), 0x05C8FF00u);
    EXPECT_EQ(blend.Blender(&src, 255, &dst, 0, &attribute), 0x05C800FFu);
    const uint32_t word = blend.Blender(&src, 128, &dst, 128, &attribute);
    EXPECT_EQ(word & 0xFF, 170u);
    EXPECT_EQ(word >> 24, 5u);
    EXPECT_EQ(blend.getAlpha(), 192);
}

}  // namespace
}  // namespace render
