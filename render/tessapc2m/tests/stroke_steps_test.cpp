// The steps the stroker takes on the mono page device: convex joins
// painted directly or through the edge list, round pens and parallelograms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "job_fixture.h"
#include "printed_page.h"
#include "render/mono/emitters.h"
#include "render/mono/paint_setup.h"
#include "render/tessapc2m/page_geometry.h"

namespace render::tessapc2m {
namespace {

// A closed outline in whole dots as 16.16 sides; a side may cover only part
// of its digital line (a join's side along its piece).
struct Side {
    // The piece from..to must lie on line0..line1. The whole line decides how the dots are
    // rounded, the piece only which rows are covered.
    vora::VORAPoint line0, line1, from, to;
};
std::vector<OutlineSide> outlineSides(const std::vector<Side>& sides)
{
    std::vector<OutlineSide> out;
    for (const Side& s : sides) {
        // Dot 20 becomes 20 * 65536 = 1310720. Whole dots have only 16 bits left, sign included,
        // so larger coordinates do not fit this form.
        out.push_back(OutlineSide{s.line0.x << 16, s.line0.y << 16, s.line1.x << 16, s.line1.y << 16, s.from.x << 16,
                                  s.from.y << 16, s.to.x << 16, s.to.y << 16});
    }
    return out;
}
std::vector<Side> plainSides(const std::vector<vora::VORAPoint>& points)
{
    std::vector<Side> sides;
    for (size_t i = 0; i < points.size(); ++i) {
        const vora::VORAPoint a = points[i];
        // The modulo closes the outline: with three points the sides are 0-1, 1-2 and 2-0.
        const vora::VORAPoint b = points[(i + 1) % points.size()];
        sides.push_back(Side{a, b, a, b});
    }
    return sides;
}

// The outline painted black by the convex painter (convex) or through the
// edge list and the simple region fill; false when the painter declined.
bool paintOutline(const Job& job, const std::vector<OutlineSide>& sides, bool convex)
{
    gstate* state = job.state();
    mono::device* dev = job.dev();
    // The paint must be prepared before either painter runs, as both take their pattern and
    // logical function from the device.
    EXPECT_EQ(mono::GDPreparePaint(&state->paint, dev, static_cast<uint32_t>(state->paint.logicalFunc)), kOK);
    bool painted = true;
    Result result = kOK;
    if (convex) {
        // The return value says whether the painter took the outline and result whether painting
        // failed. A declined outline is no error, so result must still be kOK.
        painted = mono::GDPaintConvex(sides.data(), static_cast<int32_t>(sides.size()), &state->clip, dev, &result);
    } else {
        result = mono::GDAppendOutline(sides.data(), static_cast<int32_t>(sides.size()), dev);
        // The edge list is closed even when appending failed, and it is filled only if every side
        // went in.
        mono::GDCloseEdge(dev);
        if (result == kOK) {
            result = mono::GDPaintSimple(&state->clip, GDFillPaint, dev);
        }
    }
    EXPECT_EQ(result, kOK);
    // Both ways must leave the edge list empty, or the next fill would pick up stale edges.
    EXPECT_EQ(dev->edges.first, nullptr);
    EXPECT_EQ(mono::dEncodeRemainedSets(dev), kOK);
    return painted;
}

TEST(TessaPC2mStrokeSteps, ConvexOutlinesPrintAsThroughTheEdgeListAndAsTheReference)
{
    struct Case {
        const char* name;
        std::vector<Side> sides;
        // Only whole sides can be compared with the reference, which knows nothing of a longer
        // line and would round a partial side by its own end points.
        bool plain;
    };
    const std::vector<Case> cases{
        {"triangle", plainSides({{20, 10}, {80, 40}, {30, 90}}), true},
        {"pentagon", plainSides({{100, 20}, {150, 30}, {170, 70}, {130, 110}, {95, 60}}), true},
        {"over the page's edge", plainSides({{170, 100}, {230, 120}, {190, 180}}), true},
        {"a side along a longer line",
         {{{10, 150}, {90, 190}, {30, 160}, {70, 180}},
          {{70, 180}, {40, 195}, {70, 180}, {40, 195}},
          {{40, 195}, {30, 160}, {40, 195}, {30, 160}}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<OutlineSide> sides = outlineSides(c.sides);
        ref::PixelSet pages[2]{ref::PixelSet(200, 200), ref::PixelSet(200, 200)};
        for (const bool convex : {true, false}) {
            // Each way gets its own job, so neither page can hide dots missing from the other. 200
            // rows in bands of 32 make 7 bands, and the outlines cross several of them.
            Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32});
            openUnitPage(job);
            EXPECT_TRUE(paintOutline(job, sides, convex));
            ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
            pages[convex ? 0 : 1] = printedPage(job);
        }
        // Two empty pages would also compare equal, so something must have been printed.
        EXPECT_GT(pages[0].count(), 0);
        EXPECT_TRUE(pages[0].bits == pages[1].bits);
        if (c.plain) {
            std::vector<int64_t> xy;
            for (const Side& s : c.sides) {
                // The reference works in 1/16 dot: 20 dots are 320.
                xy.push_back(int64_t{s.from.x} * 16);
                xy.push_back(int64_t{s.from.y} * 16);
            }
            EXPECT_TRUE(pages[0].bits == ref::rasterise(ref::polygon(xy), 0, 0, 200, 200).bits);
        }
    }
}

// The corner (60, 80) dips inward. The turn there has cross product 40 * -60 - 60 * 40 = -4800, at
// the next corner 40 * 80 = 3200, and a change of sign means the outline is not convex.
TEST(TessaPC2mStrokeSteps, AnOutlineThatIsNotConvexIsLeftToTheEdgeList)
{
    Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32});
    openUnitPage(job);
    const std::vector<OutlineSide> notch =
        outlineSides(plainSides({{20, 20}, {60, 80}, {100, 20}, {100, 100}, {20, 100}}));
    EXPECT_FALSE(paintOutline(job, notch, true));
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    // Declining must leave no dots behind, or a caller falling back to the edge list would paint
    // part of the outline twice.
    EXPECT_EQ(printedPage(job).count(), 0);
}

// The stroker's work record as far as the round pens go.
struct PenWork {
    // Filled by gInitRound and read by gRoundMake; null means the stroke has no round pen. The pen
    // hangs on the device's list, so this record does not own it.
    _roundshape* roundShape = nullptr;
};

// The pen's disc as an outline in 1/16 dot about the centre (right side
// down, left side up).
std::vector<ref::RasterEdge> discEdges(const _roundshape& pen, int64_t cx, int64_t cy)
{
    // The pen stores only its right side, with y upwards, so y is subtracted to get page rows. The
    // left side mirrors x and walks the points backwards, which keeps the outline one closed loop
    // that does not cross itself.
    std::vector<int64_t> xy;
    for (int32_t k = 0; k < pen.count; ++k) {
        xy.push_back(cx + pen.points[k].x);
        xy.push_back(cy - pen.points[k].y);
    }
    for (int32_t k = pen.count - 1; k >= 0; --k) {
        xy.push_back(cx - pen.points[k].x);
        xy.push_back(cy - pen.points[k].y);
    }
    return ref::polygon(xy);
}

TEST(TessaPC2mStrokeSteps, RoundPensAreMadeOncePerWidthAndStampTheirDisc)
{
    struct Case {
        const char* name;
        int32_t width;   // user units, under the unit matrix
        GDPoint centre;  // dots
        bool pen;
    };
    const Case cases[] = {
        {"a thin pen has none", 1, {50, 50}, false},
        {"inside the page", 21, {60, 70}, true},
        {"over the page's corner", 31, {195, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32});
        openUnitPage(job);
        // The width has to be set before gInitRound, which derives the pen from the state.
        ASSERT_EQ(VORASetLineWidth(c.width, job.handle), vora::kVoraOk);
        gstate* state = job.state();
        mono::device* dev = job.dev();
        ASSERT_EQ(mono::GDPreparePaint(&state->paint, dev, static_cast<uint32_t>(state->paint.logicalFunc)), kOK);
        PenWork work;
        ASSERT_EQ(mono::gInitRound(&work, state, dev), kOK);
        // Asserted, not just expected, because the steps below dereference the pen.
        ASSERT_EQ(work.roundShape != nullptr, c.pen);
        if (!c.pen) {
            EXPECT_EQ(dev->roundShapes, nullptr);
            continue;
        }
        // A second stroke of the width takes the page's pen.
        PenWork again;
        ASSERT_EQ(mono::gInitRound(&again, state, dev), kOK);
        EXPECT_EQ(again.roundShape, work.roundShape);
        // The list must hold exactly this pen: it is the head and has no successor.
        EXPECT_EQ(dev->roundShapes, work.roundShape);
        EXPECT_EQ(work.roundShape->next, nullptr);
        RectAngle piece{};
        // CapAtEnd stamps the disc at the piece's fixed end point, so no other field of the piece
        // has to be filled.
        piece.fixed.end = GDPoint{c.centre.x << 16, c.centre.y << 16};
        ASSERT_EQ(mono::gRoundMake(&piece, CapAtEnd, &work, state, dev), kOK);
        EXPECT_EQ(mono::dEncodeRemainedSets(dev), kOK);
        // Computed before the page closes, because the pen's points and the fill rule are read
        // from the device, whose pens last as long as the page.
        const ref::PixelSet expected = ref::rasterise(
            discEdges(*work.roundShape, int64_t{c.centre.x} * 16, int64_t{c.centre.y} * 16), dev->gdiRule, 0, 200, 200);
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        const ref::PixelSet printed = printedPage(job);
        EXPECT_GT(printed.count(), 0);
        EXPECT_TRUE(printed.bits == expected.bits) << printed.count() << " vs " << expected.count();
    }
}

TEST(TessaPC2mStrokeSteps, ParallelogramsPrintAsTheReferenceRasterises)
{
    struct Case {
        const char* name;
        // The corners must form a true parallelogram, with opposite corners adding up to the same
        // point: for the slanted case 20 + 75 = 60 + 35 and 120 + 160 = 110 + 170.
        std::vector<vora::VORAPoint> corners;  // dots, in drawing order
        bool inside;                           // the Inside form
    };
    const std::vector<Case> cases{
        {"a rectangle as one block", {{20, 20}, {80, 20}, {80, 50}, {20, 50}}, false},
        {"a one-row rectangle", {{20, 60}, {80, 60}, {80, 61}, {20, 61}}, false},
        {"flat top and bottom", {{30, 70}, {90, 70}, {110, 100}, {50, 100}}, false},
        {"standing on a corner", {{100, 10}, {140, 40}, {120, 70}, {80, 40}}, false},
        {"standing, the Inside form", {{100, 110}, {140, 140}, {120, 170}, {80, 140}}, true},
        {"slanted", {{20, 120}, {60, 110}, {75, 160}, {35, 170}}, false},
        {"over the page's edge", {{170, 120}, {230, 140}, {210, 190}, {150, 170}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32});
        openUnitPage(job);
        gstate* state = job.state();
        mono::device* dev = job.dev();
        ASSERT_EQ(mono::GDPreparePaint(&state->paint, dev, static_cast<uint32_t>(state->paint.logicalFunc)), kOK);
        GDPoint corners[4];
        std::vector<int64_t> xy;
        for (size_t i = 0; i < 4; ++i) {
            // One corner in two scales: 16.16 for the painter and 1/16 dot for the reference, so
            // 20 dots are 1310720 here and 320 below.
            corners[i] = GDPoint{c.corners[i].x << 16, c.corners[i].y << 16};
            xy.push_back(int64_t{c.corners[i].x} * 16);
            xy.push_back(int64_t{c.corners[i].y} * 16);
        }
        const Result r = c.inside ? mono::GDPaintParallelogramInside(corners, &state->clip, dev)
                                  : mono::GDPaintParallelogram(corners, &state->clip, GDFillPaint, dev);
        ASSERT_EQ(r, kOK);
        EXPECT_EQ(mono::dEncodeRemainedSets(dev), kOK);
        const ref::PixelSet expected = ref::rasterise(ref::polygon(xy), dev->gdiRule, 0, 200, 200);
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        const ref::PixelSet printed = printedPage(job);
        EXPECT_GT(printed.count(), 0);
        EXPECT_TRUE(printed.bits == expected.bits) << printed.count() << " vs " << expected.count();
    }
}

TEST(TessaPC2mStrokeSteps, JoinSidesFarOffThePageArePreClipped)
{
    // One corner far past 32 bits of 1/16 dot: the visible part prints as
    // the whole triangle would.
    const std::vector<DRPoint> corners{{20.0f, 30.0f}, {1.0e9f, 60.0f}, {40.0f, 170.0f}};
    Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 32});
    openUnitPage(job);
    gstate* state = job.state();
    mono::device* dev = job.dev();
    ASSERT_EQ(mono::GDPreparePaint(&state->paint, dev, static_cast<uint32_t>(state->paint.logicalFunc)), kOK);
    std::vector<int64_t> xy;
    for (size_t i = 0; i < corners.size(); ++i) {
        const DRPoint a = corners[i];
        const DRPoint b = corners[(i + 1) % corners.size()];
        // Each side is passed as both the whole line and the piece of it. The sides are only
        // collected here; the list is closed once, after the last one, and then filled.
        ASSERT_EQ(mono::gPreClipForJoin(a, b, a, b, dev), kOK);
        // Widened before multiplying: 1.0e9 * 16 needs more than 32 bits. 1.0e9 is exact as a
        // float, so the reference gets the true corner.
        xy.push_back(static_cast<int64_t>(a.x) * 16);
        xy.push_back(static_cast<int64_t>(a.y) * 16);
    }
    mono::GDCloseEdge(dev);
    ASSERT_EQ(mono::GDPaintSimple(&state->clip, GDFillPaint, dev), kOK);
    EXPECT_EQ(mono::dEncodeRemainedSets(dev), kOK);
    const ref::PixelSet expected = ref::rasterise(ref::polygon(xy), dev->gdiRule, 0, 200, 200);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    const ref::PixelSet printed = printedPage(job);
    EXPECT_GT(printed.count(), 0);
    // As with fills, rows through a corner may round apart.
    const std::vector<double> corner = ref::crossingRows(ref::polygon(xy));
    int wrong = 0;
    for (int32_t y = 0; y < 200; ++y) {
        // Rows are compared in 1/16 dot with a margin of one dot either way: a crossing at 480
        // (dot 30) leaves out rows 29, 30 and 31.
        const bool cornerRow =
            std::any_of(corner.begin(), corner.end(), [y](double cy) { return std::fabs(cy - 16.0 * y) <= 16.0; });
        for (int32_t x = 0; x < 200 && !cornerRow; ++x) {
            // Every mismatch is counted, but only the first four are printed, so a badly wrong
            // page does not flood the log.
            if (printed.at(x, y) != expected.at(x, y) && wrong++ < 4) {
                ADD_FAILURE() << x << "," << y << " printed " << printed.at(x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace render::tessapc2m
