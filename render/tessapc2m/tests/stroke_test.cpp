// TessaPC2m's stroke: bands replayed from their p-code equal the reference
// rasteriser's outline of the pen, dashes, the XOR flush, the white-paint
// rule, the target type, and every allocation failure answered with
// nothing left behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "job_fixture.h"
#include "printed_page.h"
#include "render_standin/render_standin.h"
#include "test_support/cairo_dots.h"

namespace render::tessapc2m {
namespace {

// Draws lines through the VORA calls and checks the dots that come out of the printed page. In the
// drawing tests a Job opens a page, sets its pen, records a path with polyline and strokes it.
// VORAClosePage comes before the bands are read, because printedPage and bandsWithCode work on the
// finished job. The dots are then held against a hand-worked outline, a distance formula, a list
// of rectangles or Cairo's own stroke. The last test runs strokedPage again and again under
// failing allocations instead of looking at dots.
uint16_t polyline(const std::vector<vora::VORAPoint>& points, uint64_t handle)
{
    // The list needs at least one point: the first is read unchecked as the start, and the
    // remaining points go to VORALinesTo in one call. If the move fails, its error is returned and
    // no line is added.
    uint16_t r = VORAMoveTo(points[0].x, points[0].y, handle);
    if (r == vora::kVoraOk) {
        std::vector<vora::VORAPoint> rest(points.begin() + 1, points.end());
        r = VORALinesTo(rest.data(), static_cast<uint32_t>(rest.size()), handle);
    }
    return r;
}

// Pixels that differ outside the rows through the outline's corners (where
// rasterisers may round apart, as with fills).
int wrongPixels(const ref::PixelSet& printed, const std::vector<int64_t>& outline)
{
    // The outline is a flat x, y list in sixteenths of a dot, as sixteenths builds it, and is
    // rasterised at the printed page's own size.
    const ref::PixelSet expected = ref::rasterise(ref::polygon(outline), 0, 0, printed.width, printed.height);
    const std::vector<double> corners = ref::crossingRows(ref::polygon(outline));
    int wrong = 0;
    for (int32_t y = 0; y < printed.height; ++y) {
        // Corner rows are in sixteenths too, so y is scaled by 16 and rows up to one dot away are
        // left out. A corner at dot 45 is 720, which drops rows 44, 45 and 46 (704, 720 and 736).
        const bool cornerRow =
            std::any_of(corners.begin(), corners.end(), [y](double cy) { return std::fabs(cy - 16.0 * y) <= 16.0; });
        for (int32_t x = 0; x < printed.width && !cornerRow; ++x) {
            // The increment sits in the condition, so every differing dot is counted but only the
            // first four are reported. The returned total is not capped at four.
            if (printed.at(x, y) != expected.at(x, y) && wrong++ < 4) {
                ADD_FAILURE() << "pixel " << x << "," << y << " printed " << printed.at(x, y);
            }
        }
    }
    return wrong;
}

// Turns whole dots into the flat list ref::polygon takes, two entries to a point: (20, 45) becomes
// 320, 720. Widening to 64 bits before the multiplication keeps large coordinates from
// overflowing.
std::vector<int64_t> sixteenths(const std::vector<vora::VORAPoint>& points)
{
    std::vector<int64_t> xy;
    for (const vora::VORAPoint& p : points) {
        xy.push_back(int64_t{p.x} * 16);
        xy.push_back(int64_t{p.y} * 16);
    }
    return xy;
}

// Each outline is the line moved half the pen's width to both sides: width 10 at y 50 covers 45 to
// 55. The ends stay flush with the line's end points. At the mitred corner (100, 150) the outer
// edges meet at (105, 145) and the inner ones at (95, 155). The last case runs to x 260 on a page
// 200 dots wide, so the stroke must be cut at the edge.
TEST(TessaPC2mStroke, WidePensPrintTheirOutline)
{
    struct Case {
        const char* name;
        std::vector<vora::VORAPoint> line;
        int32_t width;
        int32_t join;
        std::vector<vora::VORAPoint> outline;  // the pen's outline, in dots
    };
    const std::vector<Case> cases{
        {"across", {{20, 50}, {180, 50}}, 10, 2, {{20, 45}, {180, 45}, {180, 55}, {20, 55}}},
        {"down", {{60, 20}, {60, 180}}, 8, 2, {{56, 20}, {64, 20}, {64, 180}, {56, 180}}},
        {"a mitred corner",
         {{30, 150}, {100, 150}, {100, 195}},
         10,
         2,
         {{30, 145}, {105, 145}, {105, 195}, {95, 195}, {95, 155}, {30, 155}}},
        {"off the page", {{150, 100}, {260, 100}}, 12, 2, {{150, 94}, {260, 94}, {260, 106}, {150, 106}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32});
        openUnitPage(job);
        ASSERT_EQ(VORASetLineWidth(c.width, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORASetLineJoin(c.join, job.handle), vora::kVoraOk);
        ASSERT_EQ(polyline(c.line, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAStroke(job.handle), vora::kVoraOk);
        // A stroke uses up the current path. If points stayed behind, the next path on the page
        // would be joined to this one.
        EXPECT_EQ(job.state()->path.first, nullptr);
        // The target type must be back at TARGET_OTHER once the stroke returns, whatever it was
        // set to while drawing.
        EXPECT_EQ(job.dev()->targetType->GetTargetType(), TARGET_OTHER);
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        const ref::PixelSet printed = printedPage(job);
        EXPECT_GT(printed.count(), 0);
        EXPECT_EQ(wrongPixels(printed, sixteenths(c.outline)), 0);
    }
}

TEST(TessaPC2mStroke, RoundCapsAndSlantedPiecesStayInsideThePen)
{
    // Every printed dot lies within half the width (and a dot) of the line,
    // and the line's own dots are all printed.
    Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 16});
    openUnitPage(job);
    ASSERT_EQ(VORASetLineWidth(14, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetLineCap(1, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetLineJoin(3, job.handle), vora::kVoraOk);
    const std::vector<vora::VORAPoint> line{{30, 30}, {150, 90}, {60, 170}};
    ASSERT_EQ(polyline(line, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAStroke(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    const ref::PixelSet printed = printedPage(job);
    // Distance to the nearest piece of the line. t is the projection onto the piece, clamped to
    // 0..1, so past an end the distance is to the end point itself; that gives the round caps and
    // joins set above. For (30, 20) t clamps to 0 and the distance to (30, 30) is 10.
    auto distance = [&](double px, double py) {
        double best = 1e9;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const double ax = line[i].x, ay = line[i].y, bx = line[i + 1].x, by = line[i + 1].y;
            const double t = std::clamp(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) /
                                            ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)),
                                        0.0, 1.0);
            best = std::min(best, std::hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))));
        }
        return best;
    };
    int outside = 0;
    int missing = 0;
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            // Dots are measured at their centres, hence the half.
            const double d = distance(x + 0.5, y + 0.5);
            // Half of width 14 is 7. A printed dot may lie up to 8 away and an unprinted one must
            // be at least 6 away; between 6 and 8 either answer passes, which leaves room for
            // rounding at slanted edges.
            outside += printed.at(x, y) && d > 7.0 + 1.0 ? 1 : 0;
            missing += !printed.at(x, y) && d < 7.0 - 1.0 ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(missing, 0);
}

TEST(TessaPC2mStroke, WhiteTargetTypeAndEmptyPaths)
{
    {
        SCOPED_TRACE("white on a blank page leaves it blank");
        Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32});
        openUnitPage(job);
        ASSERT_EQ(VORASetLogicalFunc(0xFF, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORASetLineWidth(10, job.handle), vora::kVoraOk);
        ASSERT_EQ(polyline({{20, 50}, {180, 50}}, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAStroke(job.handle), vora::kVoraOk);
        // The path is dropped even though the stroke leaves no mark.
        EXPECT_EQ(job.state()->path.first, nullptr);
        EXPECT_EQ(job.dev()->targetType->GetTargetType(), TARGET_OTHER);
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        // This asks for more than a blank print: no band may hold any code, so white painted over
        // an untouched page must not be recorded at all.
        EXPECT_TRUE(bandsWithCode(job).empty());
    }
    {
        SCOPED_TRACE("no path");
        Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32});
        openUnitPage(job);
        // Stroking with no current path is a success that does nothing, not an error.
        EXPECT_EQ(VORAStroke(job.handle), vora::kVoraOk);
        EXPECT_EQ(job.dev()->targetType->GetTargetType(), TARGET_OTHER);
    }
    {
        SCOPED_TRACE("thin lines under flag 0x80000 print as lines");
        Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32, .flags = 0x80010});
        openUnitPage(job);
        ASSERT_EQ(polyline({{20, 50}, {180, 50}}, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAStroke(job.handle), vora::kVoraOk);
        EXPECT_EQ(job.dev()->targetType->GetTargetType(), TARGET_OTHER);
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        const ref::PixelSet printed = printedPage(job);
        // No width is set here, so the line is one dot high. It runs from x 20 up to but not
        // including 180, which is 160 dots.
        EXPECT_EQ(printed.count(), 160);
    }
}

TEST(TessaPC2mStroke, AnXorStrokeInvertsWhatItCrosses)
{
    Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32});
    openUnitPage(job);
    // Fills the left half, x 0 to 99 over all 200 rows, so that the stroke crosses both printed
    // and blank dots. The colour and logical function are changed only after this fill, so they do
    // not affect it.
    ASSERT_EQ(VORARectPath(0, 0, 100, 200, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
    // Pattern xor destination with a white pattern (all ones) inverts.
    vora::VORAColor white{255, 255, 255, 0};
    ASSERT_EQ(VORASetColor(&white, 0, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetLogicalFunc(0x5A, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetLineWidth(10, job.handle), vora::kVoraOk);
    ASSERT_EQ(polyline({{20, 50}, {180, 50}}, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAStroke(job.handle), vora::kVoraOk);
    // The XOR rows must be flushed and released by the stroke itself, before the page is closed.
    EXPECT_EQ(job.dev()->xorRows, nullptr);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    const ref::PixelSet printed = printedPage(job);
    int wrong = 0;
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            const bool filled = x < 100;
            const bool stroked = x >= 20 && x < 180 && y >= 45 && y < 55;
            // Inequality of the two flags is their exclusive or. Dot (50, 50) is filled and
            // stroked, so it ends blank; (150, 50) is only stroked and (50, 10) only filled, so
            // both print.
            if (printed.at(x, y) != (filled != stroked) && wrong++ < 4) {
                ADD_FAILURE() << "pixel " << x << "," << y << " printed " << printed.at(x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(TessaPC2mStroke, DashesPrintTheirOnLengths)
{
    Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32});
    openUnitPage(job);
    ASSERT_EQ(VORASetLineWidth(6, job.handle), vora::kVoraOk);
    // 30 on, 20 off. Starting 10 in leaves 20 of the first dash, so it ends at 30 and the next
    // begins at 50. The last dash ends at 180, and the line's final ten dots fall in a gap.
    int32_t lengths[] = {30, 20};
    ASSERT_EQ(VORASetLineDash(lengths, 2, 10, job.handle), vora::kVoraOk);
    ASSERT_EQ(polyline({{10, 100}, {190, 100}}, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAStroke(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    // Offset 10 into the pattern: on 10..30, 50..80, 100..130, 150..180.
    ref::PixelSet expected(200, 200);
    for (const auto& [x0, x1] : std::vector<std::pair<int32_t, int32_t>>{{10, 30}, {50, 80}, {100, 130}, {150, 180}}) {
        // Each dash is a box from 97 to 103, three dots either side of y 100 for the width of 6,
        // and the boxes are merged by OR into one expected page.
        const ref::PixelSet one =
            ref::rasterise(ref::polygon(sixteenths({{x0, 97}, {x1, 97}, {x1, 103}, {x0, 103}})), 0, 0, 200, 200);
        for (size_t i = 0; i < one.bits.size(); ++i) {
            expected.bits[i] |= one.bits[i];
        }
    }
    // The box edges lie on whole dots, so this comparison is exact and leaves out no corner rows.
    EXPECT_TRUE(printedPage(job).bits == expected.bits);
}

TEST(TessaPC2mStroke, PolylinesPrintAsCairoStrokesThem)
{
    struct Case {
        const char* name;
        int32_t width, cap, join;
    };
    const Case cases[] = {{"round", 9, 1, 3}, {"square and bevel", 7, 2, 1}, {"butt and miter", 11, 0, 2}};
    const std::vector<vora::VORAPoint> line{{20, 30}, {150, 60}, {90, 170}, {180, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 64});
        openUnitPage(job);
        ASSERT_EQ(VORASetLineWidth(c.width, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORASetLineCap(c.cap, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORASetLineJoin(c.join, job.handle), vora::kVoraOk);
        ASSERT_EQ(polyline(line, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAStroke(job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        const ref::PixelSet printed = printedPage(job);
        std::vector<std::vector<bool>> ours(200, std::vector<bool>(200, false));
        for (int32_t y = 0; y < 200; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                // Copied row first, the [y][x] order used for the comparison with Cairo's dots.
                ours[y][x] = printed.at(x, y);
            }
        }
        const auto cairo = test_support::cairoDots(200, [&](platform::gfx::Context& ctx) {
            ctx.setLineWidth(c.width);
            // Indexed by the VORA cap number: 0 butt, 1 round, 2 square. Joins map below as 1
            // bevel, 2 miter and 3 round.
            static constexpr platform::gfx::LineCap kCaps[3] = {
                platform::gfx::LineCap::Butt, platform::gfx::LineCap::Round, platform::gfx::LineCap::Square};
            ctx.setLineCap(kCaps[c.cap]);
            ctx.setLineJoin(c.join == 1   ? platform::gfx::LineJoin::Bevel
                            : c.join == 2 ? platform::gfx::LineJoin::Miter
                                          : platform::gfx::LineJoin::Round);
            // Cairo bevels a corner whose miter ratio passes this limit. The sharpest corner of
            // this line is about 49 degrees, a ratio of 1 / sin(24.5) or roughly 2.4, so both
            // sides should draw full miters.
            ctx.setMiterLimit(10);
            ctx.strokePath(test_support::cairoPath(line, false));
        });
        // Slanted and curved edges may round differently in two rasterisers, so a likeness of 0.95
        // is asked for, not equality.
        test_support::expectAlike(ours, cairo, 0.95);
    }
}

// The page drawn for the allocation sweep: a wide line with round caps and joins, then an XOR line
// across it, so both kinds of stroke meet the failures. Results of the calls in between are not
// checked, so drawing goes on after a failed one and the page is still closed.
uint16_t strokedPage(const JobSetup& setup)
{
    Job job(setup);
    // With no job or no page there is nothing to draw or close.
    if (job.handle == 0 || VORANewPage(0, job.handle) != vora::kVoraOk) {
        return vora::kVoraOk;
    }
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    VORASetMatrix(&unit, job.handle);
    VORASetLogicalFunc(0xF0, job.handle);
    VORASetLineWidth(9, job.handle);
    VORASetLineCap(1, job.handle);
    VORASetLineJoin(3, job.handle);
    polyline({{10, 10}, {100, 60}, {20, 120}, {110, 120}}, job.handle);
    VORAStroke(job.handle);
    VORASetLogicalFunc(0x5A, job.handle);
    polyline({{5, 100}, {120, 30}}, job.handle);
    VORAStroke(job.handle);
    return VORAClosePage(job.handle);
}

TEST(TessaPC2mStroke, EveryAllocationFailureOfStrokesLeavesNothingBehind)
{
    // The lower bound keeps the test from passing on a sweep that ended after only a few
    // allocations.
    EXPECT_GT(
        sweepAllocationFailures([] { return strokedPage(JobSetup{.lastX = 127, .lastY = 127, .bandHeight = 32}); }),
        30u);
}

}  // namespace
}  // namespace render::tessapc2m
