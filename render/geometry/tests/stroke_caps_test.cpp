// Round pens, caps and joins: the pen outline of the midpoint walk, the
// page's pen cache, stamping inside and across the clip, and the worked
// corners, caps and thin pens of wide strokes against the reference pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emitter_log.h"
#include "fill_page.h"
#include "geometry_fixture.h"
#include "oracle_support.h"
#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/geometry/caps_joins.h"
#include "render/geometry/round_pen.h"
#include "render/geometry/stroke.h"
#include "stroke_oracle.h"

namespace geometry_test {
namespace {

using namespace render;

// Writes the points in stored order as one string, so that a mismatch shows the whole outline and
// not just the first differing point.
std::string outline(const _roundshape& s)
{
    std::string out;
    for (int32_t k = 0; k < s.count; ++k) {
        out += "(" + std::to_string(s.points[k].x) + "," + std::to_string(s.points[k].y) + ")";
    }
    return out;
}

// Follows the next links up to the null end. A page without shapes has a null head and counts as
// 0.
int chainLength(const _roundshape* s)
{
    int n = 0;
    for (; s != nullptr; s = s->next) {
        ++n;
    }
    return n;
}

TEST(RoundPen, HalfWidthOneGivesTheMidpointOutline)
{
    // Line width 2 is a half width of 1 pixel, or 16 in the outline's units of a sixteenth. The 17
    // points run from y = 16 down to -16 in steps of 2 and all have positive x, so they describe
    // one side of the pen.
    TestPage page;
    ASSERT_EQ(VORASetLineWidth(2, &page.page), kOK);
    _roundshape* shape = RoundGetShape(&page.state());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(outline(*shape), "(4,16)(8,14)(10,12)(12,10)(14,8)(14,6)(16,4)(16,2)(16,0)"
                               "(16,-2)(16,-4)(14,-6)(14,-8)(12,-10)(10,-12)(8,-14)(4,-16)");
    EXPECT_EQ(shape->xExtent, 16);
    EXPECT_EQ(shape->yExtent, 16);
    // The key is the half width in 16.16 fixed point, where 1.0 is 0x10000.
    EXPECT_EQ(shape->widthKey, 0x10000);
    // A shape got directly from RoundGetShape is not on the page's chain, so the test has to
    // release it. The call also sets the pointer to null.
    gRoundClear(&shape);
    EXPECT_EQ(shape, nullptr);
}

TEST(RoundPen, ThePageCachesOneShapePerWidthAndScale)
{
    struct Step {
        const char* name;
        int32_t width;
        float scale;
        bool general;
        bool shape;  // a shape is attached
        int chain;   // shapes on the page afterwards
        int32_t yExtent;
    };
    // The steps share one page and must run in this order, because the chain length counts what
    // earlier steps left behind. Width 2 under scale 2 has the same extent of 32 as width 4 under
    // scale 1, yet it gets its own entry: width and scale are told apart and not just multiplied.
    const Step steps[] = {
        {"half width 0.5 is too thin", 1, 1.0f, false, false, 0, 0},
        {"half width 1", 2, 1.0f, false, true, 1, 16},
        {"the same width again", 2, 1.0f, false, true, 1, 16},
        {"a second width", 4, 1.0f, false, true, 2, 32},
        {"the first width under scale 2", 2, 2.0f, false, true, 3, 32},
        {"a general matrix", 2, 1.0f, true, false, 3, 0},
        // 1000 dots scaled by 5 pass the 4096-dot bound only before scaling.
        {"too wide once scaled", 2000, 5.0f, false, false, 3, 0},
    };
    TestPage page;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(VORASetLineWidth(s.width, &page.page), kOK);
        // The scale is written straight into both places that hold it, which leaves the rest of
        // the matrix alone, so that a step differs from the one before it just in the listed
        // values.
        page.state().stateScale = s.scale;
        page.state().matrix.scale = s.scale;
        const int32_t type = page.state().matrix.type;
        if (s.general) {
            page.state().matrix.type = GMat_General;
        }
        // A zeroed work record for each step makes sure that a shape found in it was attached by
        // this call and is not left from the last one.
        _st_work work{};
        // Having no shape is not an error: pens that are too thin, too wide or under a general
        // matrix also answer kOK, and callers have to look at roundShape.
        EXPECT_EQ(gInitRound(&work, &page.state(), &page.dev), kOK);
        // The type is put back at once, since the next step reads it as its own starting value.
        page.state().matrix.type = type;
        EXPECT_EQ(work.roundShape != nullptr, s.shape);
        EXPECT_EQ(chainLength(page.dev.roundShapes), s.chain);
        if (s.shape) {
            EXPECT_EQ(work.roundShape->yExtent, s.yExtent);
            // The shape in use stands at the head of the chain, both when it was just made and
            // when the same width is asked for again.
            EXPECT_EQ(page.dev.roundShapes, work.roundShape);
        }
    }
}

// Paints through a stroke's emitters and answers the page's pixels.
template <typename Paint>
PixelSet painted(FillPage& page, Paint paint)
{
    // The stroke has to be prepared before the emitters run, which is why the painting comes in as
    // a callable and not as a finished result. The three encode calls then write out what the
    // line, vertical and rectangle sets still hold; they must precede close, which hands back the
    // pixels.
    GDPrepareStroke(&page.state(), page.dev(), page.state().rop);
    EXPECT_EQ(paint(), kOK);
    EXPECT_EQ(dEncodeRemainedLset(page.dev()), kOK);
    EXPECT_EQ(dEncodeRemainedVset(page.dev()), kOK);
    EXPECT_EQ(dEncodeRemainedRectset(page.dev()), kOK);
    return page.close();
}

TEST(RoundPen, StampsTheDiscWithAndWithoutTheClip)
{
    for (int32_t rule = 0; rule < 4; ++rule) {
        for (bool clipped : {false, true}) {
            for (int32_t width : {3, 7, 20}) {
                SCOPED_TRACE(::testing::Message() << "rule " << rule << " clipped " << clipped << " width " << width);
                // Each combination of rule, clip and width gets a new page, so neither pixels nor
                // cached pens carry over.
                FillPage page(kSide, kSide, 7);
                page.fixRule(rule, false);
                ASSERT_EQ(VORASetLineWidth(width, page.page()), kOK);
                ASSERT_EQ(VORASetLineCap(kCapRound, page.page()), kOK);
                _st_work work{};
                ASSERT_EQ(gInitRound(&work, &page.state(), page.dev()), kOK);
                // A region that is not a rectangle sends the disc through the clipper.
                page.state().clip.isRect = clipped ? 0 : 1;
                RectAngle piece{};
                // The centre lies off the pixel grid on purpose: 40.3125 is 40 and 5/16, so the
                // disc's edges fall between pixel corners, where the fill rules can differ.
                const GDPoint s = fx(40.3125, 51.75);
                const GDPoint e = fx(60, 51.75);
                FixedMakeParallelogram(&piece, &s, &e, &page.state(), page.dev());
                StrokeOracle oracle(page.state(), rule);
                // The shift by 12 turns 16.16 fixed point into sixteenths of a pixel, the unit of
                // the pen outline: 40.3125 becomes 645. The oracle is given the page's own pen
                // shape, so this test checks the stamping and not the outline, which has its own
                // test above.
                oracle.disc(s.x >> 12, s.y >> 12, work.roundShape);
                const PixelSet want = oracle.result();
                const PixelSet got =
                    painted(page, [&] { return gRoundMake(&piece, CapAtStart, &work, &page.state(), page.dev()); });
                // Without this check two empty pictures would count as equal.
                EXPECT_GT(got.count(), 0);
                EXPECT_EQ(differences(got, want), 0);
            }
        }
    }
}

TEST(RoundPen, ADiscOutsideTheClipPaintsNothing)
{
    TestPage page;
    BareDevice bare(0);
    ASSERT_EQ(VORASetLineWidth(8, &page.page), kOK);
    _st_work work{};
    ASSERT_EQ(gInitRound(&work, &page.state(), &bare.dev), kOK);
    // The clip box is in sixteenths, so it spans pixels 100 to 200 on both axes. The disc around
    // (40,40) has radius 4 and ends at 44, well short of it.
    page.state().clip.box = GDBox{1600, 3200, 1600, 3200};
    page.state().clip.isRect = 1;
    RectAngle piece{};
    const GDPoint s = fx(40, 40);
    const GDPoint e = fx(60, 40);
    FixedMakeParallelogram(&piece, &s, &e, &page.state(), &bare.dev);
    EXPECT_EQ(gRoundMake(&piece, CapAtStart, &work, &page.state(), &bare.dev), kOK);
    EXPECT_TRUE(bare.calls.empty());
    // A float cap point past the 1/16 dot range paints nothing either.
    DRPoint fs{268435456.0f, 40.0f}, fe{268435460.0f, 40.0f};
    MakeParallelogram(&piece, &fs, &fe, &page.state());
    EXPECT_EQ(gRoundMake(&piece, CapAtStart, &work, &page.state(), &bare.dev), kOK);
    EXPECT_TRUE(bare.calls.empty());
    // The pen was cached on the bare device, not on the page, so the test clears that chain
    // itself.
    gRoundClear(&bare.dev.roundShapes);
}

// Pixels of polygons given in pixels, under rule 0.
PixelSet shapes(const std::vector<std::vector<double>>& polys)
{
    // The polygons are merged into one set, because the bars of a corner overlap and a shared
    // pixel must count once.
    PixelSet out(kSide, kSide);
    for (const auto& p : polys) {
        std::vector<int64_t> xy;
        for (double v : p) {
            // Corners go from pixels to sixteenths, as 10.5 becomes 168. The cast cuts off what is
            // left, so the coordinates given should be multiples of 1/16.
            xy.push_back(static_cast<int64_t>(v * 16));
        }
        const PixelSet one = rasterise(polygon(xy), 0, 0, kSide, kSide);
        for (size_t i = 0; i < one.bits.size(); ++i) {
            out.bits[i] = static_cast<uint8_t>(out.bits[i] | one.bits[i]);
        }
    }
    return out;
}

TEST(StrokeJoins, TheWorkedCornersCapsAndThinPens)
{
    const std::vector<double> first{10, 8, 30, 8, 30, 12, 10, 12};     // (10,10)-(30,10) at half width 2
    const std::vector<double> second{28, 10, 32, 10, 32, 30, 28, 30};  // (30,10)-(30,30)
    // The triangle fills the notch between the corner point (30,10) and the outer corners of the
    // two bars, (30,8) and (32,10). The miter below extends it to the point (32,8), where the
    // outer edges meet.
    const std::vector<double> bevel{30, 10, 30, 8, 32, 10};
    const std::vector<double> miter{30, 10, 30, 8, 32, 8, 32, 10};
    struct Case {
        const char* name;
        std::vector<DRPoint> path;
        int32_t width, cap, join, limit;
        std::vector<std::vector<double>> want;
    };
    const std::vector<DRPoint> corner{{10, 10}, {30, 10}, {30, 30}};
    // At a right angle the miter is 1/sin(45 degrees) = 1.414 times the line width, so limit 1
    // falls back to the bevel and limit 2 lets it through. Neither a straight continuation nor a
    // straight return gets a join, even a round one. The thin pen shows a half pixel triangle
    // ahead of the start of each bar in place of the square caps and miter asked for.
    const Case cases[] = {
        {"bevel", corner, 4, kCapButt, kJoinBevel, 10, {first, second, bevel}},
        {"miter", corner, 4, kCapButt, kJoinMiter, 10, {first, second, miter}},
        {"miter limit 1 bevels", corner, 4, kCapButt, kJoinMiter, 1, {first, second, bevel}},
        {"miter limit 2", corner, 4, kCapButt, kJoinMiter, 2, {first, second, miter}},
        {"collinear", {{10, 10}, {20, 10}, {30, 10}}, 4, kCapButt, kJoinMiter, 10, {first}},
        {"straight back", {{10, 10}, {30, 10}, {20, 10}}, 4, kCapButt, kJoinRound, 10, {first}},
        {"square caps", {{10, 10}, {30, 10}}, 4, kCapSquare, kJoinMiter, 10, {{8, 8, 32, 8, 32, 12, 8, 12}}},
        {"thin pens get no caps or joins",
         {{10.5f, 10.5f}, {30.5f, 10.5f}, {30.5f, 30.5f}},
         1,
         kCapSquare,
         kJoinMiter,
         10,
         {{10.5, 10, 30.5, 10, 30.5, 11, 10.5, 11},
          {30, 10.5, 31, 10.5, 31, 30.5, 30, 30.5},
          {10.5, 10, 10, 10.5, 10.5, 11},
          {30.5, 10, 30, 10.5, 31, 10.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillPage page(kSide, kSide, 7);
        page.fixRule(0, false);
        ASSERT_EQ(VORASetLineWidth(c.width, page.page()), kOK);
        ASSERT_EQ(VORASetLineCap(static_cast<uint16_t>(c.cap), page.page()), kOK);
        ASSERT_EQ(VORASetLineJoin(static_cast<uint16_t>(c.join), page.page()), kOK);
        ASSERT_EQ(VORASetMiterLimit(c.limit, page.page()), kOK);
        // This call just opens a subpath. Its start is then overwritten with the float point,
        // which lets a case use coordinates such as 10.5.
        ASSERT_EQ(VORAMoveTo(0, 0, page.page()), kOK);
        page.page()->path->last->start = c.path[0];
        // Cells added directly do not pass through the page's path calls, so the test keeps the
        // bounding box itself and stores it in both the path and the subpath before stroking.
        GBox box{c.path[0].x, c.path[0].x, c.path[0].y, c.path[0].y};
        for (size_t i = 1; i < c.path.size(); ++i) {
            ASSERT_EQ(gMakeLineto(c.path[i].x, c.path[i].y, page.page()->path->last, page.page()->path->pool), kOK);
            gEncloseWithBox(&box, c.path[i].x, c.path[i].y);
        }
        page.page()->path->box = box;
        page.page()->path->last->box = box;
        ASSERT_EQ(VORAStroke(page.page()), kOK);
        EXPECT_EQ(differences(page.close(), shapes(c.want)), 0);
    }
}

TEST(StrokeJoins, RoundJoinsCountTheirChordsAndJoinZeroTurnsRound)
{
    struct Case {
        float radius;
        int32_t chords;
    };
    for (const Case& c : {Case{16, 4}, Case{4, 4}, Case{4000, -2}}) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(gFanChords(c.radius, 90.0, kOne), c.chords);
    }
    // Twice the angle takes twice the chords: 4 for a quarter and 8 for a half turn at radius 16.
    // The next line checks that the count stays within kMaxFanChords even for extreme arguments.
    EXPECT_EQ(gFanChords(16, 180.0, kOne), 8);
    EXPECT_LE(gFanChords(1.0e-3f, 180.0, 1), kMaxFanChords);

    FillPage page(kSide, kSide, 7);
    page.fixRule(0, false);
    ASSERT_EQ(VORASetLineWidth(8, page.page()), kOK);
    ASSERT_EQ(VORASetLineJoin(0, page.page()), kOK);
    const GDPoint a = fx(10, 10), j = fx(40, 10), b = fx(40, 40);
    RectAngle p{}, q{};
    FixedMakeParallelogram(&p, &a, &j, &page.state(), page.dev());
    FixedMakeParallelogram(&q, &j, &b, &page.state(), page.dev());
    StrokeOracle oracle(page.state(), 0);
    // The page was set to join 0, while the oracle is told kJoinRound. Equal pixels therefore show
    // that the two values draw the same join.
    oracle.join(p.fixed, q.fixed, kJoinRound);
    const PixelSet want = oracle.result();
    _st_work work{};
    const PixelSet got = painted(page, [&] { return gMakeJoin(&work, &p, &q, &page.state(), page.dev()); });
    EXPECT_EQ(differences(got, want), 0);
    // The quarter disc of radius 4 beyond the corner, less its chords' cut.
    EXPECT_GE(got.count(), 11);
}

TEST(StrokeJoins, EveryJoinPassesOnAFailureToStoreItsEdges)
{
    // A fresh page has no edge block yet: the join's first edge asks for one.
    for (int32_t join : {kJoinBevel, kJoinMiter, kJoinRound}) {
        SCOPED_TRACE(join);
        FillPage page(kSide, kSide, 7);
        page.fixRule(0, false);
        ASSERT_EQ(VORASetLineWidth(8, page.page()), kOK);
        ASSERT_EQ(VORASetLineJoin(static_cast<uint16_t>(join), page.page()), kOK);
        // The two sides meet at an angle, so there is an outer side to fill and each kind of join
        // has edges to store.
        const GDPoint a = fx(10, 10), j = fx(40, 12), b = fx(20, 40);
        RectAngle p{}, q{};
        FixedMakeParallelogram(&p, &a, &j, &page.state(), page.dev());
        FixedMakeParallelogram(&q, &j, &b, &page.state(), page.dev());
        GDPrepareStroke(&page.state(), page.dev(), page.state().rop);
        _st_work work{};
        // The failure is set for the first allocation from here on. Preparing the stroke has to
        // come earlier, or its own allocations could use the failure up before the join is
        // reached.
        render_standin::failAllocation(1);
        const Result r = gMakeJoin(&work, &p, &q, &page.state(), page.dev());
        const bool failed = render_standin::allocationFailed();
        // The flag is read first and the failure is then switched off before the assertion, which
        // may leave the test and would otherwise let later tests run with failing allocations.
        render_standin::failAllocation(0);
        // This proves that the join did ask for memory, so the kMemFull below comes from that
        // request.
        ASSERT_TRUE(failed);
        EXPECT_EQ(r, kMemFull);
    }
}

TEST(StrokeJoins, LineJoinZeroReadsThreeAfterTheFirstJoin)
{
    FillPage page(kSide, kSide, 7);
    page.fixRule(0, false);
    ASSERT_EQ(VORASetLineWidth(6, page.page()), kOK);
    ASSERT_EQ(VORASetLineJoin(0, page.page()), kOK);
    ASSERT_EQ(VORAMoveTo(10, 10, page.page()), kOK);
    vora::VORAPoint p{50, 10};
    ASSERT_EQ(VORALinesTo(&p, 1, page.page()), kOK);
    ASSERT_EQ(VORAStroke(page.page()), kOK);
    // A single segment has no join, so the stored value is still 0. The second path has a corner
    // at (50,10), and stroking it replaces the 0 in the page state with kJoinRound.
    EXPECT_EQ(page.state().lineJoin, 0);
    ASSERT_EQ(VORAMoveTo(10, 10, page.page()), kOK);
    vora::VORAPoint q[2] = {{50, 10}, {50, 50}};
    ASSERT_EQ(VORALinesTo(q, 2, page.page()), kOK);
    ASSERT_EQ(VORAStroke(page.page()), kOK);
    EXPECT_EQ(page.state().lineJoin, kJoinRound);
}

TEST(StrokeCaps, ADegeneratePieceGetsARoundCapButNoSquareCap)
{
    for (int32_t cap : {kCapSquare, kCapRound}) {
        SCOPED_TRACE(cap);
        FillPage page(kSide, kSide, 7);
        page.fixRule(0, false);
        ASSERT_EQ(VORASetLineWidth(6, page.page()), kOK);
        ASSERT_EQ(VORASetLineCap(static_cast<uint16_t>(cap), page.page()), kOK);
        _st_work work{};
        ASSERT_EQ(gInitRound(&work, &page.state(), page.dev()), kOK);
        RectAngle piece{};
        const GDPoint s = fx(40, 40);
        // Start and end are the same point, so the piece has no direction. A square cap has
        // nothing to extend along and draws nothing, while the round cap needs just the centre and
        // stamps the whole pen there.
        FixedMakeParallelogram(&piece, &s, &s, &page.state(), page.dev());
        StrokeOracle oracle(page.state(), 0);
        if (cap == kCapRound) {
            oracle.disc(s.x >> 12, s.y >> 12, work.roundShape);
        }
        const PixelSet want = oracle.result();
        const PixelSet got =
            painted(page, [&] { return gMakeCap(&work, &piece, CapAtEnd, &page.state(), page.dev()); });
        EXPECT_EQ(got.count() > 0, cap == kCapRound);
        EXPECT_EQ(differences(got, want), 0);
    }
}

TEST(StrokeBoxes, EnclosingAndUnitingGrowOnlyWhatTheyMust)
{
    // The fields are xmin, xmax, ymin, ymax, so the box starts as the single point (5,7). Adding
    // (3,6) moves xmin and ymin, and (4,2) moves ymin alone, since 4 already lies between 3 and 5.
    GBox box{5, 5, 7, 7};
    gEncloseWithBox(&box, 3, 6);
    gEncloseWithBox(&box, 4, 2);
    EXPECT_EQ(box.xmin, 3);
    EXPECT_EQ(box.xmax, 5);
    EXPECT_EQ(box.ymin, 2);
    EXPECT_EQ(box.ymax, 7);
    GBox other{4, 9, 1, 6};
    // The union takes the outer bound on each side: xmax becomes 9 and ymin 1, while xmin and ymax
    // keep their own wider values.
    gUnionBox(&box, other);
    EXPECT_EQ(box.xmin, 3);
    EXPECT_EQ(box.xmax, 9);
    EXPECT_EQ(box.ymin, 1);
    EXPECT_EQ(box.ymax, 7);
}

TEST(StrokeJoins, SideAndAngleTests)
{
    const GDPoint p = fx(10, 10), j = fx(30, 10), down = fx(30, 30), up = fx(30, -10), back = fx(20, 10),
                  on = fx(50, 10), acute = fx(15, 20), obtuse = fx(45, 20);
    // The side is the sign of the turn at j. From (10,10) to (30,10) and on to (30,30) the cross
    // product is 20 * 20 - 0 * 0 = 400, which gives JoinOuterPlus, and the last argument, -1,
    // flips the answer. Going straight on and turning straight back both give zero, so both answer
    // JoinNone.
    EXPECT_EQ(FixedWhichSide(&p, &j, &down, 1), JoinOuterPlus);
    EXPECT_EQ(FixedWhichSide(&p, &j, &up, 1), JoinOuterMinus);
    EXPECT_EQ(FixedWhichSide(&p, &j, &down, -1), JoinOuterMinus);
    EXPECT_EQ(FixedWhichSide(&p, &j, &back, 1), JoinNone);
    EXPECT_EQ(FixedWhichSide(&p, &j, &on, 1), JoinNone);
    const DRPoint fp{10, 10}, fj{30, 10}, fq{30, 30};
    EXPECT_EQ(WhichSide(&fp, &fj, &fq, 1), JoinOuterPlus);
    // The angle is the one at j between the two sides, as told by their dot product: (-20,0) with
    // (0,20) gives 0, with (-15,10) it gives 300 for acute, and with (15,10) it gives -300 for
    // obtuse.
    EXPECT_EQ(CheckAngle(&p, &j, &down), kAngleRight);
    EXPECT_EQ(CheckAngle(&p, &j, &acute), kAngleAcute);
    EXPECT_EQ(CheckAngle(&p, &j, &obtuse), kAngleObtuse);
}

}  // namespace
}  // namespace geometry_test
