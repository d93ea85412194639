// Clip regions checked against the reference rasteriser: seeded
// non-rectangular clips made in replace and intersect mode, then a fill
// through them, equal the intersection of the pixel sets.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fill_page.h"
#include "oracle_support.h"
#include "render/geometry/region.h"
#include "render/geometry/trapezoid_clip.h"

namespace geometry_test {
namespace {

// Each round draws its shapes once, ahead of the inner loops, so every rule, mode and band height
// works on the same outlines.
TEST(ClipOracle, SeededClipsEqualTheIntersectionOfPixelSets)
{
    Seeded r(7);
    for (int k = 0; k < 6; ++k) {
        const Points c1 = star(r, r.in(4, 9), r.in(400, 700));
        const Points c2 = star(r, r.in(3, 7), r.in(300, 700));
        const Points f = randomPolygon(r, r.in(3, 6));
        for (int32_t rule = 0; rule < 4; ++rule) {
            for (int32_t mode : {0, 1}) {
                for (int32_t bandHeight : {7, 64}) {
                    SCOPED_TRACE(testing::Message()
                                 << "clip " << k << " rule " << rule << " mode " << mode << " band " << bandHeight);
                    FillPage page(kSide, kSide, bandHeight);
                    page.fixRule(rule, true);
                    page.subpath(c1, nullptr);
                    ASSERT_EQ(render::VORAClip(0, 0, page.page()), render::kOK);
                    // The expected set starts as the first clip and is narrowed by each later
                    // shape. The last argument of pixels repeats the one given to VORAClip or
                    // VORAFill: 0 here, 1 further down.
                    PixelSet want = pixels(page, c1, rule, 0);
                    if (mode == 1) {
                        page.subpath(c2, nullptr);
                        ASSERT_EQ(render::VORAClip(1, 1, page.page()), render::kOK);
                        want = intersect(want, pixels(page, c2, rule, 1));
                    }
                    // The outlines must be held as a region, since a clip kept as a rectangle
                    // would not test the trapezoids.
                    EXPECT_EQ(page.state().clip.isRect, 0);
                    page.subpath(f, nullptr);
                    ASSERT_EQ(render::VORAFill(1, page.page()), render::kOK);
                    want = intersect(want, pixels(page, f, rule, 1));
                    // The second star is drawn in both modes but clips only in mode 1, so only
                    // then does it add rows to the skip list.
                    const std::vector<bool> skip =
                        crossingRowsOf(page, mode == 1 ? std::vector<Points>{c1, c2, f} : std::vector<Points>{c1, f});
                    // Closing the page yields the painted pixels, so it comes after the helpers
                    // that still read the page.
                    EXPECT_EQ(differences(page.close(), want, skip), 0);
                }
            }
        }
    }
}

// A region's trapezoid with one shallow side: dlStep 15 keeps the 1/16
// rows, 16 takes the 16.16 rows; both paint the intersection exactly.
TEST(ClipOracle, ShallowEdgesSwitchPrecision)
{
    for (int32_t run : {15, 16, -15, -16}) {
        SCOPED_TRACE(run);
        FillPage page(kSide, kSide, 64);
        page.fixRule(0, true);
        // One side moves run pixels a row: 16 * run sixteenths over 16.
        const int32_t x0 = 40 * 16;
        // The clip is one pixel row high, from 256 to 272 in sixteenths. For run 15 its slanted
        // side goes from x 640 to 880, which is 240 over 16 and so a step of 15. The other side is
        // vertical at 1120, beyond the slanted one for all four runs.
        const Points clip{{x0, 16 * 16}, {x0 + 16 * 30, 16 * 16}, {x0 + 16 * 30, 16 * 17}, {x0 + 16 * run, 16 * 17}};
        page.subpath(clip, nullptr);
        ASSERT_EQ(render::VORAClip(0, 0, page.page()), render::kOK);
        const render::trapezoid* t = page.state().clip.region;
        ASSERT_NE(t, nullptr);
        // The vertical side has step 0, so the side with any other step is the slanted one.
        const render::edge* shallow = t->left->dlStep != 0 ? t->left : t->right;
        EXPECT_EQ(shallow->dlStep, run >= 0 ? run : run);
        render::trapezoid probe = *t;
        // The switch comes at a step of 16 in either direction; 15 and -15 still stay below it.
        EXPECT_EQ(render::isHighPrecision(&probe, t), run >= 16 || run <= -16);
        // The fill covers the whole page, so the expected pixels are those of the clip alone.
        const Points f{{0, 0}, {kSide * 16, 0}, {kSide * 16, kSide * 16}, {0, kSide * 16}};
        page.subpath(f, nullptr);
        ASSERT_EQ(render::VORAFill(0, page.page()), render::kOK);
        const PixelSet want = intersect(pixels(page, clip, 0, 0), pixels(page, f, 0, 0));
        EXPECT_EQ(differences(page.close(), want), 0);
    }
}

}  // namespace
}  // namespace geometry_test
