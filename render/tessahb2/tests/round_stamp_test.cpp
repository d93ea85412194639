// TessaHB2's round pen in a stroke: the pen a state gets from the page's
// cache, and the pen stamped at a piece's end on the decoded bands.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "job_fixture.h"
#include "page_capture.h"
#include "render/tessahb2/band_table.h"
#include "render/tessahb2/page_round_pen.h"
#include "render/tessahb2/paint_setup.h"

namespace {

using hb2test::CapturedJob;
using hb2test::kSide;
using namespace render::tessahb2;

// Drives gInitRound and gRoundMake directly on captured pages, without a whole stroke around them.
// gInitRound takes a pen for the state's half width from the device's roundShapes list, or makes
// one, and leaves it in work.roundShape; gRoundMake then stamps that pen at one end of a piece, so
// the two share the work struct and run in that order. The decoded page is compared with an ideal
// disc. The last test walks the same path while allocations fail, and accepts 0 or this code as
// the answer.
constexpr uint16_t kNoMemory = 0xFF01;

int penCount(const device* dev)
{
    int n = 0;
    for (const render::_roundshape* p = dev->roundShapes; p != nullptr; p = p->next) {
        ++n;
    }
    return n;
}

TEST(Hb2RoundStamp, StatesGetThePagesPenOfTheirHalfWidth)
{
    // The steps run in order on one page, so each pens count includes the pens made by the steps
    // before it; reordering the rows changes the expected counts.
    struct Step {
        const char* what;
        int32_t lineWidth;
        vora::VORAMatrix matrix;
        bool pen;
        int32_t spans;
        int pens;  // in the page's list afterwards
    };
    const vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    // The labels give half widths: a line width of 1 is half a dot, 8192 is 4096 dots. Where a pen
    // is made, spans is 32 times the half width plus one: 0.5 gives 17 and 1 gives 33.
    const Step steps[] = {
        {"no width", 0, unit, false, 0, 0},
        {"half a dot", 1, unit, true, 17, 1},
        {"half a dot again", 1, unit, true, 17, 1},
        {"a whole dot", 2, unit, true, 33, 2},
        {"a half turn", 2, {-1, 0, 0, -1, 99, 99}, true, 33, 2},
        {"a scaled matrix", 4, {2, 0, 0, 2, 0, 0}, false, 0, 2},
        {"a slanted matrix", 4, {1, 1, 0, 1, 0, 0}, false, 0, 2},
        {"4096 dots", 8192, unit, false, 0, 2},
        {"past 16383 dots", 40000, unit, false, 0, 2},
    };
    CapturedJob page;
    ASSERT_TRUE(page.open());
    const uint64_t h = page.job.handle;
    device* dev = page.job.job()->page->dev;
    render::_st_work work{};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        vora::VORAMatrix m = s.matrix;
        ASSERT_EQ(VORASetMatrix(&m, h), 0);
        ASSERT_EQ(VORASetLineWidth(s.lineWidth, h), 0);
        // Preloaded with the list's head so that a step without a pen must clear the pointer: by
        // then the list holds pens, and a pointer left untouched would not be null.
        work.roundShape = dev->roundShapes;
        // Having no pen for a matrix or width is no error: the answer is 0 and the null pointer
        // alone tells the caller.
        ASSERT_EQ(gInitRound(&work, page.job.state(), dev), 0);
        ASSERT_EQ(work.roundShape != nullptr, s.pen);
        if (s.pen) {
            EXPECT_EQ(work.roundShape, dev->roundShapes);
            EXPECT_EQ(work.roundShape->count, s.spans);
            // The half width is the key a later state is matched by, which is why the repeated
            // steps add no pen.
            EXPECT_EQ(work.roundShape->widthKey, page.job.state()->halfWidthFixed);
        }
        EXPECT_EQ(penCount(dev), s.pens);
    }
    page.close();

    // A new page starts with no pen; a pen that cannot be made adds nothing.
    CapturedJob next;
    ASSERT_TRUE(next.open());
    ASSERT_EQ(VORASetLineWidth(6, next.job.handle), 0);
    device* nextDev = next.job.job()->page->dev;
    EXPECT_EQ(nextDev->roundShapes, nullptr);
    render_standin::failAllocation(1);
    EXPECT_EQ(gInitRound(&work, next.job.state(), nextDev), kNoMemory);
    render_standin::failAllocation(0);
    EXPECT_EQ(work.roundShape, nullptr);
    EXPECT_EQ(nextDev->roundShapes, nullptr);
    next.close();
}

// A piece from a to b, in 16.16 or in floats.
render::RectAngle pieceOf(bool isFloat, render::DRPoint a, render::DRPoint b)
{
    // Both forms are filled whatever isFloat says, so a case differs in the form gRoundMake reads
    // and not in its data. The corners and offset stay zero, as a stamp needs just the end points.
    // The 16.16 form holds coordinates below 32768 in size; 16384.5 still fits.
    render::RectAngle piece{};
    piece.isFloat = isFloat ? 1 : 0;
    piece.flt.start = a;
    piece.flt.end = b;
    const auto fixed = [](render::DRPoint p) {
        return render::GDPoint{static_cast<int32_t>(p.x * 65536), static_cast<int32_t>(p.y * 65536)};
    };
    piece.fixed.start = fixed(a);
    piece.fixed.end = fixed(b);
    return piece;
}

TEST(Hb2RoundStamp, PensStampTheirDiscAtThePiecesEndWithinTheClip)
{
    struct Case {
        const char* what;
        bool isFloat;
        int32_t position;
        render::DRPoint a, b;
        bool triangleClip;  // x + y < 190
        bool marks;
    };
    // The clipped disc has its centre inside the triangle, 92 + 93 = 185, about 3.5 dots from the
    // edge x + y = 190. With a radius of 6 the edge therefore cuts through it.
    const Case cases[] = {
        {"fixed, at the end", false, render::CapAtEnd, {5, 5}, {30.5f, 40.25f}, false, true},
        {"float, at the start", true, render::CapAtStart, {60.75f, 20.5f}, {5, 5}, false, true},
        {"over the page's corner", false, render::CapAtEnd, {5, 5}, {97, 98}, false, true},
        {"cut by another clip", false, render::CapAtEnd, {5, 5}, {92, 93}, true, true},
        {"off the page", false, render::CapAtEnd, {5, 5}, {-40, 50}, false, false},
        {"float, past the fixed area", true, render::CapAtEnd, {5, 5}, {16384.5f, 50}, false, false},
    };
    // Half of the line width of 12 set below; the two must change together.
    const double r = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedJob page;
        ASSERT_TRUE(page.open());
        const uint64_t h = page.job.handle;
        if (c.triangleClip) {
            std::vector<vora::VORAPoint> rest = {{190, 0}, {0, 190}};
            ASSERT_EQ(VORAMoveTo(0, 0, h), 0);
            ASSERT_EQ(VORALinesTo(rest.data(), 2, h), 0);
            ASSERT_EQ(VORAClip(0, 0, h), 0);
        }
        ASSERT_EQ(VORASetLineWidth(12, h), 0);
        gstate* state = page.job.state();
        device* dev = page.job.job()->page->dev;
        // VORAStroke is not called here, so the paint setup has to be done by hand before anything
        // is stamped.
        ASSERT_EQ(GDPrepareStroke(state, dev, &page.job.job()->patternCache, state->rop), 0);
        render::_st_work work{};
        const render::RectAngle piece = pieceOf(c.isFloat, c.a, c.b);
        // Without a pen nothing is stamped.
        EXPECT_EQ(gRoundMake(&piece, c.position, &work, state, dev), 0);
        EXPECT_EQ(dev->painted, 0);
        ASSERT_EQ(gInitRound(&work, state, dev), 0);
        ASSERT_NE(work.roundShape, nullptr);
        EXPECT_EQ(gRoundMake(&piece, c.position, &work, state, dev), 0);
        ASSERT_EQ(dEncodeRemainedSets(dev), 0);  // as the stroke does at its end
        const auto ours = page.close();
        const render::DRPoint centre = c.position == render::CapAtEnd ? c.b : c.a;
        int marks = 0;
        int wrong = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                marks += ours[y][x] ? 1 : 0;
                // The page's dot rule tests a dot's top left corner.
                const double d = std::hypot(x - centre.x, y - centre.y);
                const bool clipped = c.triangleClip && std::abs(x + y - 190) <= 1;
                // Dots within one dot of the circle or of the clip's edge are not judged, since
                // rounding may put them on either side. For the centre (30.5, 40.25), dot (30, 40)
                // at 0.56 must be painted, (36, 40) at 5.5 is skipped and (38, 40) at 7.5 must be
                // blank.
                if (std::abs(d - r) <= 1 || clipped) {
                    continue;
                }
                const bool want = c.marks && d < r && (!c.triangleClip || x + y < 190);
                // The count rises on mismatches alone, and the first three are reported, so a
                // misplaced disc does not flood the log.
                if (ours[y][x] != want && ++wrong <= 3) {
                    ADD_FAILURE() << "dot " << x << "," << y << " ours " << ours[y][x];
                }
            }
        }
        EXPECT_EQ(marks > 0, c.marks);
    }
}

// Each allocation failing in turn: 0 or a failure, nothing left behind.
TEST(Hb2RoundStamp, EveryAllocationFailureIsAnsweredAndLeavesNothing)
{
    hb2test::eachAllocationFailing([] {
        CapturedJob page;
        if (!page.open()) {
            return;
        }
        const uint64_t h = page.job.handle;
        std::vector<vora::VORAPoint> rest = {{190, 0}, {0, 190}};
        // Results are ignored here because any of these calls may be the one whose allocation
        // fails; the checks begin with the pen.
        VORAMoveTo(0, 0, h);
        VORALinesTo(rest.data(), 2, h);
        VORAClip(0, 0, h);
        VORASetLineWidth(16, h);
        gstate* state = page.job.state();
        device* dev = page.job.job()->page->dev;
        render::_st_work work{};
        const uint16_t chosen = gInitRound(&work, state, dev);
        EXPECT_TRUE(chosen == 0 || chosen == kNoMemory) << chosen;
        if (GDPrepareStroke(state, dev, &page.job.job()->patternCache, state->rop) == 0) {
            // Zero-length pieces, stamped at their end with radius 8: the first disc lies well
            // inside the clip, the second is cut by it, as 93 + 94 = 187 is close to 190.
            for (const render::DRPoint at : {render::DRPoint{40, 40}, render::DRPoint{93, 94}}) {
                const render::RectAngle piece = pieceOf(false, at, at);
                // If the pen could not be made, work.roundShape is null and the stamp answers 0
                // without painting.
                const uint16_t stamped = gRoundMake(&piece, render::CapAtEnd, &work, state, dev);
                EXPECT_TRUE(stamped == 0 || stamped == kNoMemory) << stamped;
            }
            const uint16_t flushed = dEncodeRemainedSets(dev);
            EXPECT_TRUE(flushed == 0 || flushed == kNoMemory) << flushed;
        }
        VORAClosePage(h);
    });
}

}  // namespace
