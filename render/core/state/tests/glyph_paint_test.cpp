// Cached glyphs on the page: the pixels a glyph covers under each pixel
// rule, where it lands, and the glyphs that draw nothing.

#include <gtest/gtest.h>

#include <limits>

#include "render/core/glyph_paint.h"
#include "render/core/image_emitters.h"
#include "render/geometry/arcs.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/matrix_state.h"
#include "state_page.h"

namespace render::testing {
namespace {

using Page = StatePage;

// A page of a mode without band windows, with the identity matrix in force
// (rule 0, the whole page as clip), and a cache of 8 slots.
void setUp(Page& p)
{
    const vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&unit, p.job->page), kOK);
    ASSERT_EQ(p.job->fontCache->SetMaxnum(8), kOK);
}

bool anyBand(const Page& p)
{
    return GDCheckPcode(p.dev()) != 0;
}

TEST(GlyphPaint, ABoxCoversThePixelsOfItsRule)
{
    struct Case {
        int32_t rule;
        GDBox box;
        GlyphPixels pixels;
    };
    // 10 x 12 at (100, 200), and the same box a half pixel on.
    const GDBox whole{1600, 1760, 3200, 3392};
    const GDBox half{1608, 1768, 3208, 3400};
    for (const Case& c : {Case{0, whole, {100, 109, 200, 211}}, Case{1, whole, {101, 110, 200, 211}},
                          Case{2, whole, {101, 110, 201, 212}}, Case{3, whole, {100, 109, 201, 212}},
                          Case{0, half, {100, 109, 201, 212}}, Case{2, half, {101, 110, 201, 212}}}) {
        SCOPED_TRACE(c.rule);
        GlyphPixels got{};
        ASSERT_TRUE(glyphPixels(c.box, c.rule, got));
        EXPECT_EQ(got.x0, c.pixels.x0);
        EXPECT_EQ(got.x1, c.pixels.x1);
        EXPECT_EQ(got.y0, c.pixels.y0);
        EXPECT_EQ(got.y1, c.pixels.y1);
    }
    GlyphPixels none{};
    EXPECT_FALSE(glyphPixels(GDBox{1600, 1608, 3200, 3392}, 0, none));  // less than a column
}

TEST(GlyphPaint, AGlyphLandsAtItsPointInTheUnitMatrix)
{
    Page p(399, 399, 64, 0, 9);
    setUp(p);
    const std::vector<uint8_t> bits(2 * 12, 0xFF);
    ASSERT_EQ(p.job->fontCache->SetImageCache(10, 12, bits.data(), 1, &p.state()->matrix, 0), kOK);
    static_cast<void>(VORAPutImageCache(100, 200, 1, p.job->page));
    EXPECT_EQ(p.dev()->imageX, 100);
    EXPECT_EQ(p.dev()->imageY, 200);
    EXPECT_EQ(p.dev()->image.width, 10);
    EXPECT_EQ(p.dev()->image.rowBytes, 2);
}

TEST(GlyphPaint, BlankHiddenAndMissingGlyphsDrawNothing)
{
    Page p(399, 399, 64, 0, 9);
    setUp(p);
    const uint8_t blank = 0x00;
    ASSERT_EQ(p.job->fontCache->SetImageCache(1, 1, &blank, 0, &p.state()->matrix, 0), kOK);
    EXPECT_EQ(VORAPutImageCache(10, 10, 0, p.job->page), kOK);
    const uint8_t dot = 0x80;
    ASSERT_EQ(p.job->fontCache->SetImageCache(1, 1, &dot, 2, &p.state()->matrix, 0), kOK);
    // Wholly outside the page's clip, and at points past 16-bit pixels.
    for (int32_t x : {-50, 1000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(VORAPutImageCache(x, 10, 2, p.job->page), kOK);
    }
    EXPECT_EQ(p.dev()->imageX, 0);
    EXPECT_FALSE(anyBand(p));
    EXPECT_EQ(VORAPutImageCache(10, 10, 3, p.job->page), kBadArg);  // empty slot
    EXPECT_EQ(VORAPutImageCache(10, 10, 8, p.job->page), kBadArg);  // past the count
}

TEST(GlyphPaint, UnderARoundClipTheGlyphGoesThroughTheRegionFill)
{
    Page p(399, 399, 64, 0, 9);
    setUp(p);
    const vora::VORAPoint box[2] = {{-100, -100}, {250, 250}};
    ASSERT_EQ(VORAEllipsePath(box, p.job->page), kOK);
    ASSERT_EQ(VORAClip(0, 0, p.job->page), kOK);
    ASSERT_EQ(p.state()->clip.isRect, 0);
    const std::vector<uint8_t> bits(2 * 12, 0xFF);
    ASSERT_EQ(p.job->fontCache->SetImageCache(10, 12, bits.data(), 1, &p.state()->matrix, 0), kOK);
    // Inside the fixed area, and across its edge where the sides are pre-clipped.
    for (int32_t x : {100, -5}) {
        SCOPED_TRACE(x);
        p.dev()->rectEmitter = nullptr;
        p.dev()->lineEmitter = nullptr;
        static_cast<void>(VORAPutImageCache(x, 100, 1, p.job->page));
        EXPECT_EQ(p.dev()->rectEmitter, &SetPCodeBitmapBlock);
        EXPECT_EQ(p.dev()->lineEmitter, &SetPCodeBitmapRaster);
        EXPECT_EQ(p.dev()->imageX, x);
    }
}

TEST(GlyphPaint, NothingIsDrawnBeforeTheSlotTableOrTheClip)
{
    Page p(399, 399, 64, 0, 9);
    EXPECT_EQ(VORAPutImageCache(10, 10, 0, p.job->page), kBadArg);
    ASSERT_EQ(p.job->fontCache->SetMaxnum(8), kOK);
    const uint8_t dot = 0x80;
    ASSERT_EQ(p.job->fontCache->SetImageCache(1, 1, &dot, 0, &p.state()->matrix, 0), kOK);
    EXPECT_EQ(VORAPutImageCache(10, 10, 0, p.job->page), kOK);  // no pixel rule, no clip yet
    EXPECT_FALSE(anyBand(p));
}

}  // namespace
}  // namespace render::testing
