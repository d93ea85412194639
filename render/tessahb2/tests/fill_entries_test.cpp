// TessaHB2's fill and dot entries end to end: the path through the region
// engine, the paint set-up and the band spread to the bands the job sends,
// beside cairo's fill of the same outline.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "job_fixture.h"
#include "page_capture.h"
#include "platform/gfx/context.h"
#include "render/core/memory.h"
#include "render/tessahb2/paint_setup.h"

namespace {

using hb2test::CapturedJob;
using hb2test::Job;
using hb2test::kCallerCopy;
using hb2test::kSide;
using namespace render::tessahb2;

// A polygon star-shaped about a point near the page's middle (no two
// sides cross), in dots.
std::vector<vora::VORAPoint> starShaped(std::mt19937& random)
{
    // Three corners are the fewest that enclose an area. The caller relies on there being more
    // than one point, since it takes the first apart from the rest.
    std::uniform_int_distribution<int> count(3, 12);
    std::uniform_real_distribution<double> jitter(0, 0.4);
    std::uniform_real_distribution<double> radius(6, 45);
    std::uniform_int_distribution<int32_t> centre(45, 55);
    const int n = count(random);
    const int32_t cx = centre(random);
    const int32_t cy = centre(random);
    std::vector<vora::VORAPoint> pts;
    for (int i = 0; i < n; ++i) {
        // Each corner keeps to the first 0.4 of its own n-th of the turn, so the angles rise
        // strictly. With three corners the widest gap is 1.4 / 3 of a turn, 168 degrees. That is
        // under a half turn, so the centre stays inside the outline.
        const double a = 2 * M_PI * (i + jitter(random)) / n;
        const double r = radius(random);
        // The cast drops the fraction toward zero. With a radius below 45 the offsets stay within
        // 44 dots, and centres of 45 to 55 keep the coordinates between 1 and 99.
        pts.push_back({cx + static_cast<int32_t>(r * std::cos(a)), cy + static_cast<int32_t>(r * std::sin(a))});
    }
    return pts;
}

// The outline does not cross itself, so even-odd and non-zero filling cover the same dots. One
// cairo fill can therefore stand beside both rules the test passes to VORAFill.
std::vector<std::vector<bool>> cairoFill(const std::vector<vora::VORAPoint>& pts)
{
    return hb2test::cairoDots([&](platform::gfx::Context& ctx) {
        ctx.fillPath(hb2test::cairoPath(pts, true), platform::gfx::FillRule::EvenOdd);
    });
}

TEST(Hb2FillEntry, SolidPolygonsOnTheSentBandsAgreeWithCairo)
{
    // The fixed seed makes a failing k come back with the same polygon on the next run.
    std::mt19937 random(30113);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const std::vector<vora::VORAPoint> pts = starShaped(random);
        CapturedJob page;
        ASSERT_TRUE(page.open());
        // The first corner goes to VORAMoveTo and the others to VORALinesTo. The outline is not
        // closed by a call here, so the fill has to join the last corner to the first.
        std::vector<vora::VORAPoint> rest(pts.begin() + 1, pts.end());
        ASSERT_EQ(VORAMoveTo(pts[0].x, pts[0].y, page.job.handle), 0);
        ASSERT_EQ(VORALinesTo(rest.data(), static_cast<uint32_t>(rest.size()), page.job.handle), 0);
        ASSERT_EQ(VORAFill(static_cast<uint16_t>(k % 2), page.job.handle), 0);
        // A fill that succeeds uses up the path. If it stayed, the next outline on the page would
        // be added to this one.
        EXPECT_EQ(page.job.state()->path.first, nullptr);
        const auto ours = page.close();
        const auto peer = cairoFill(pts);
        hb2test::expectAlike(ours, peer, 0.9);
    }
}

// A gray fill paints the gray's tile in phase with the page, nothing outside.
TEST(Hb2FillEntry, AGrayFillPaintsItsTileInPhaseWithThePage)
{
    CapturedJob page;
    ASSERT_TRUE(page.open());
    vora::VORAColor gray{128, 128, 128, 0};
    ASSERT_EQ(VORASetColor(&gray, 0, page.job.handle), 0);
    ASSERT_EQ(VORARectPath(10, 20, 70, 60, page.job.handle), 0);
    ASSERT_EQ(VORAFill(0, page.job.handle), 0);
    // Asking the job's own cache for gray 128 gives the tile to compare with, so the test holds no
    // copy of the halftone's dots.
    const vora::VORAImage* tile = SearchPatternWithGray(128, &page.job.job()->patternCache);
    ASSERT_NE(tile, nullptr);
    const vora::VORAImage t = *tile;
    // The tile belongs to the job's cache, and the comparison runs after the page is closed, so
    // its bits are copied out first.
    std::vector<uint8_t> bits(t.baseAddr, t.baseAddr + static_cast<size_t>(t.rowBytes) * t.height);
    const auto ours = page.close();
    int wrong = 0;
    int marks = 0;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            const bool inside = x >= 10 && x < 80 && y >= 20 && y < 80;
            // The tile is indexed by the page's x and y, not by the distance from the rectangle's
            // corner, which is what being in phase means. Within a row the high bit is the left
            // dot: tile column 13 is byte 1, bit 2.
            const size_t at = static_cast<size_t>(y % t.height) * t.rowBytes + (x % t.width) / 8;
            const bool want = inside && ((bits[at] >> (7 - (x % t.width) % 8)) & 1) != 0;
            wrong += ours[y][x] != want ? 1 : 0;
            marks += ours[y][x] ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Were the tile blank, an empty page would also give no wrong dots, so some marks are asked
    // for as well.
    EXPECT_GT(marks, 0);
}

// Under an opaque one-bit screen, black where the screen has marks and
// white elsewhere (over a black page); transparent, only the marks.
TEST(Hb2FillEntry, AScreenedFillPaintsTheScreenTile)
{
    for (const uint8_t mode : {1, 0}) {
        SCOPED_TRACE(int(mode));
        CapturedJob page;
        ASSERT_TRUE(page.open());
        const uint64_t h = page.job.handle;
        // Only the opaque mode gets the black page. The white it must paint between the screen's
        // marks would not show on a blank one.
        if (mode == 1) {
            ASSERT_EQ(VORARectPath(0, 0, kSide, kSide, h), 0);
            ASSERT_EQ(VORAFill(0, h), 0);
        }
        vora::VORAColor white{255, 255, 255, 0};
        ASSERT_EQ(VORASetColor(&white, 1, h), 0);
        // Ten columns by three rows, two bytes a row. 0xA0 marks columns 0 and 2, 0x30 columns 2
        // and 3, 0x08 column 4. The rows differ and the width is no multiple of 8, so a wrong
        // phase or row step shows up.
        std::vector<uint8_t> rows = {0xA0, 0x00, 0x30, 0x00, 0x08, 0x00};
        vora::VORAImage screen{rows.data(), 10, 3, 2, 1};
        ASSERT_EQ(VORASetScreen(&screen, mode, h), 0);
        // The screen is read back from the graphics state, so the check follows the size and row
        // length the job keeps, whatever the caller passed.
        const vora::VORAImage t = page.job.state()->screen;
        std::vector<uint8_t> bits(t.baseAddr, t.baseAddr + static_cast<size_t>(t.rowBytes) * t.height);
        ASSERT_EQ(VORARectPath(20, 10, 50, 60, h), 0);
        ASSERT_EQ(VORAFill(0, h), 0);
        const auto ours = page.close();
        int wrong = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                const bool inside = x >= 20 && x < 70 && y >= 10 && y < 70;
                const size_t at = static_cast<size_t>(y % t.height) * t.rowBytes + (x % t.width) / 8;
                const bool mark = ((bits[at] >> (7 - (x % t.width) % 8)) & 1) != 0;
                // In mode 1 the page is black outside the rectangle and shows the marks within it.
                // In mode 0 an unmarked dot inside stays as blank as the page around it.
                const bool want = mode == 1 ? !inside || mark : inside && mark;
                wrong += ours[y][x] != want ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A bitmap at a point under the unit matrix: its dots in the fore gray,
// one device dot each, nothing around; one wholly off the page paints
// nothing and, given to the library, is freed.
TEST(Hb2FillEntry, BitmapsLandDotForDotAtTheirPoint)
{
    std::mt19937 random(30104);
    std::vector<uint8_t> rows(2 * 5);
    // Each row has 16 bits for 13 columns, and the three spare ones are left random. A fill that
    // ran past the width would paint them and be counted as wrong.
    for (uint8_t& b : rows) {
        b = static_cast<uint8_t>(random());
    }
    struct At {
        int32_t x, y;
    };
    // The first point leaves the bitmap whole. The second puts its first five columns left of the
    // page. The third carries it to column 104 and row 101, for the page's right and bottom edges.
    for (const At at : {At{20, 30}, At{-5, 60}, At{92, 97}}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        CapturedJob page;
        ASSERT_TRUE(page.open());
        const uint64_t h = page.job.handle;
        vora::VORAImage bitmap{rows.data(), 13, 5, 2, 1};
        ASSERT_EQ(VORAPutImageMask(&bitmap, at.x, at.y, 0, h), 0);
        // With the last flag set the library frees the bitmap, so the memory must come from its
        // own allocator. The bitmap above passes 0 and stays the caller's, as the vector owns it.
        auto* given = static_cast<uint8_t*>(render::VORAMem_Alloc(10, 1));
        vora::VORAImage away{given, 13, 5, 2, 1};
        EXPECT_EQ(VORAPutImageMask(&away, 500, 30, 1, h), 0);
        // Two refusals: a depth other than one bit, and a row of one byte, which cannot hold 13
        // columns.
        vora::VORAImage bad = bitmap;
        bad.depth = 8;
        EXPECT_EQ(VORAPutImageMask(&bad, 20, 30, 0, h), 0xFF02);
        bad = bitmap;
        bad.rowBytes = 1;
        EXPECT_EQ(VORAPutImageMask(&bad, 20, 30, 0, h), 0xFF02);
        const auto ours = page.close();
        int wrong = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                const int32_t i = x - at.x;
                const int32_t j = y - at.y;
                const bool inside = i >= 0 && i < 13 && j >= 0 && j < 5;
                // Dot i = 9 of row j = 2 is in byte 2 * 2 + 1 = 5, at bit 7 - 1 = 6.
                const bool want = inside && ((rows[j * 2 + i / 8] >> (7 - i % 8)) & 1) != 0;
                wrong += ours[y][x] != want ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Under the quarter and half turns every bitmap dot lands where the
// matrix takes its centre: no row or column is lost.
TEST(Hb2FillEntry, TurnedBitmapsKeepEveryDot)
{
    std::mt19937 random(30120);
    std::vector<uint8_t> rows(2 * 7);
    for (uint8_t& b : rows) {
        b = static_cast<uint8_t>(random());
    }
    const vora::VORAImage bitmap{rows.data(), 11, 7, 2, 1};
    for (const vora::VORAMatrix m : {vora::VORAMatrix{1, 0, 0, 1, 3, 4}, vora::VORAMatrix{0, 1, -1, 0, 60, 0},
                                     vora::VORAMatrix{-1, 0, 0, -1, 60, 60}, vora::VORAMatrix{0, -1, 1, 0, 0, 60}}) {
        SCOPED_TRACE(testing::Message() << m.a << " " << m.b << " " << m.c << " " << m.d);
        CapturedJob page;
        ASSERT_TRUE(page.open());
        vora::VORAMatrix set = m;
        ASSERT_EQ(VORASetMatrix(&set, page.job.handle), 0);
        vora::VORAImage given = bitmap;
        ASSERT_EQ(VORAPutImageMask(&given, 10, 20, 0, page.job.handle), 0);
        const auto ours = page.close();
        std::vector<std::vector<bool>> want(kSide, std::vector<bool>(kSide, false));
        for (int32_t j = 0; j < 7; ++j) {
            for (int32_t i = 0; i < 11; ++i) {
                if (((rows[j * 2 + i / 8] >> (7 - i % 8)) & 1) != 0) {
                    // Centres matter under a turn. With the matrix {0, 1, -1, 0, 60, 0} the first
                    // dot's centre (10.5, 20.5) goes to x = 39.5, y = 10.5, so to dot (39, 10).
                    // Its corner (10, 20) would give x = 40, one column off.
                    const double u = 10 + i + 0.5;
                    const double v = 20 + j + 0.5;
                    const auto x = static_cast<int32_t>(std::floor(m.a * u + m.c * v + m.tx));
                    const auto y = static_cast<int32_t>(std::floor(m.b * u + m.d * v + m.ty));
                    // The index is not checked, so the placements must stay on the page. The four
                    // matrices put the dots between 10 and 49 both ways.
                    want[y][x] = true;
                }
            }
        }
        EXPECT_EQ(ours, want);
    }
}

// The seal keeps the path through one fill; a bad rule keeps it too.
TEST(Hb2FillEntry, RulesSealsAndWhiteFillsOnABlankPage)
{
    CapturedJob page;
    ASSERT_TRUE(page.open());
    const uint64_t h = page.job.handle;
    EXPECT_EQ(VORAFill(0, h), 0);  // no path
    ASSERT_EQ(VORARectPath(10, 10, 20, 20, h), 0);
    // The rule is refused before the path is used up, so the caller can fill again with a good
    // one.
    EXPECT_EQ(VORAFill(2, h), 0xFF02);
    EXPECT_NE(page.job.state()->path.first, nullptr);
    // White on a blank page: consumed, nothing painted.
    ASSERT_EQ(VORASetLogicalFunc(0xFF, h), 0);
    EXPECT_EQ(VORAFill(0, h), 0);
    EXPECT_EQ(page.job.state()->path.first, nullptr);
    ASSERT_EQ(VORASetLogicalFunc(kCallerCopy, h), 0);
    vora::VORAColor white{255, 255, 255, 0};
    ASSERT_EQ(VORASetColor(&white, 0, h), 0);
    ASSERT_EQ(VORARectPath(10, 10, 20, 20, h), 0);
    EXPECT_EQ(VORAFill(0, h), 0);
    EXPECT_EQ(page.job.state()->path.first, nullptr);
    // Both ways to a white fill, the logical function and the colour, leave the page unpainted. A
    // blank page already looks as they would make it.
    EXPECT_EQ(page.job.job()->page->dev->painted, 0);
    vora::VORAColor black{0, 0, 0, 0};
    ASSERT_EQ(VORASetColor(&black, 0, h), 0);
    ASSERT_EQ(VORARectPath(10, 10, 20, 20, h), 0);
    ASSERT_EQ(VORASealedPath(h), 0);
    EXPECT_EQ(VORAFill(1, h), 0);
    EXPECT_NE(page.job.state()->path.first, nullptr);
    EXPECT_EQ(page.job.job()->page->dev->painted, 1);
    // The same white fill once the page is painted.
    ASSERT_EQ(VORASetLogicalFunc(0xFF, h), 0);
    // No new path was set, so this erases the black square through the path the seal kept. The
    // seal is spent by then, and this fill uses the path up.
    EXPECT_EQ(VORAFill(0, h), 0);
    EXPECT_EQ(page.job.state()->path.first, nullptr);
    const auto ours = page.close();
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            // A blank page here means the last white fill did reach the bands. Had it been skipped
            // like the earlier ones, the black square would remain.
            ASSERT_FALSE(ours[y][x]) << x << "," << y;
        }
    }
}

TEST(Hb2FillEntry, DotsInTheClipArePaintedAndOthersPrepareNothing)
{
    CapturedJob page;
    ASSERT_TRUE(page.open());
    const uint64_t h = page.job.handle;
    // A path is left open so that the check after the dots can tell that VORADotPaint leaves it
    // alone.
    ASSERT_EQ(VORARectPath(0, 0, 3, 3, h), 0);
    EXPECT_EQ(VORADotPaint(500, 7, h), 0);
    EXPECT_EQ(VORADotPaint(-9, 7, h), 0);
    // A dot outside the clip returns before a gray tile is looked up, so the pattern cache stays
    // empty and the page unpainted.
    EXPECT_EQ(page.job.job()->patternCache.grays, nullptr);
    EXPECT_EQ(page.job.job()->page->dev->painted, 0);
    EXPECT_EQ(VORADotPaint(40, 30, h), 0);
    EXPECT_NE(page.job.state()->path.first, nullptr);
    const auto ours = page.close();
    int marks = 0;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            // The dot may spread one dot to each side of (40, 30). The centre itself has to be
            // set.
            const bool near = x >= 39 && x <= 41 && y >= 29 && y <= 31;
            marks += ours[y][x] ? 1 : 0;
            EXPECT_TRUE(near || !ours[y][x]) << x << "," << y;
        }
    }
    EXPECT_TRUE(ours[30][40]);
    EXPECT_GT(marks, 0);
}

// Each allocation failing in turn: every call answers 0 or a failure, and
// nothing is left behind (the sanitizer's leak check).
TEST(Hb2FillEntry, EveryAllocationFailureIsAnsweredAndLeavesNothing)
{
    hb2test::eachAllocationFailing([] {
        CapturedJob page;
        if (page.open()) {
            const uint64_t h = page.job.handle;
            vora::VORAColor gray{90, 90, 90, 0};
            for (int i = 0; i < 2; ++i) {
                // The answers of these two calls are not checked, as either may be the one that
                // fails. VORAFill then finds no path and answers 0.
                VORASetColor(&gray, 0, h);
                VORARectPath(10 + i, 5, 40, 70, h);
                const uint16_t filled = VORAFill(static_cast<uint16_t>(i), h);
                EXPECT_TRUE(filled == 0 || filled == 0xFF01) << filled;
                // A fill that runs out of memory uses up the path too, so the second round starts
                // with none.
                EXPECT_EQ(page.job.state()->path.first, nullptr);
                const uint16_t dot = VORADotPaint(60, 60 + i, h);
                EXPECT_TRUE(dot == 0 || dot == 0xFF01) << dot;
                // Another gray for the second round makes the cache prepare a second tile, which
                // adds allocations that can fail.
                gray.red = gray.green = gray.blue = 200;
            }
            std::vector<uint8_t> rows = {0xA0, 0x00, 0x30, 0x00, 0x08, 0x00};
            vora::VORAImage oneBit{rows.data(), 10, 3, 2, 1};
            // The same six bytes serve as an 8-bit screen of 2 by 3, so both depths go through
            // VORASetScreen.
            vora::VORAImage grays{rows.data(), 2, 3, 2, 8};
            for (vora::VORAImage* screen : {&oneBit, &grays}) {
                const uint16_t set = VORASetScreen(screen, 1, h);
                EXPECT_TRUE(set == 0 || set == 0xFF01) << set;
                VORARectPath(10, 5, 40, 70, h);
                const uint16_t filled = VORAFill(0, h);
                EXPECT_TRUE(filled == 0 || filled == 0xFF01) << filled;
            }
            auto* given = static_cast<uint8_t*>(render::VORAMem_Alloc(10, 1));
            // This allocation can be the failing one too, and then there is no bitmap to hand
            // over.
            if (given != nullptr) {
                vora::VORAImage bitmap{given, 13, 5, 2, 1};
                // The bitmap is the library's from here on, even when the answer is a failure. The
                // test does not free it, so a failing path that kept it would be a leak.
                const uint16_t placed = VORAPutImageMask(&bitmap, -3, 20, 1, h);
                EXPECT_TRUE(placed == 0 || placed == 0xFF01) << placed;
            }
            VORAClosePage(h);
        }
    });
}

}  // namespace
