// The worked cases of trapezoid output, fills, region making, clips and
// pre-clipping, and hostile input: limits, non-finite and huge paths, and
// a page-wide fill in a band-window mode.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "emitter_log.h"
#include "fill_page.h"
#include "geometry_fixture.h"
#include "render/core/fill_emitters.h"
#include "render/core/gstate_stack.h"
#include "render/geometry/edges.h"
#include "render/geometry/region.h"
#include "render/geometry/trapezoid_clip.h"
#include "render/geometry/trapezoids.h"

namespace geometry_test {
namespace {

using namespace render;

// Works through trapezoid output, region making, fills, pre-clipping and the clip stack with small
// cases whose results can be reckoned by hand. The lower-level tests build edges and trapezoids
// directly and read either the emitter calls logged by a BareDevice or the trapezoids stored in a
// TestPage. The entry-point tests draw a path on a FillPage, call VORAClip or VORAFill, and then
// check the result code, the path, the clip in force or the painted pixels. Stored trapezoids
// outlive the call that made them, so a test unlinks them and resets the list before using it
// again.
TEST(TrapezoidOutput, PageClampVisibilityAndRounding)
{
    int32_t x0 = -5, x1 = 0;
    EXPECT_EQ(CheckPrintableArea(&x0, &x1, 100, 1), 1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 1);
    // A span that ends left of the page returns 0, as does a null pointer, so the caller has
    // nothing to draw.
    x0 = -5;
    x1 = -1;
    EXPECT_EQ(CheckPrintableArea(&x0, &x1, 100, 0), 0);
    EXPECT_EQ(CheckPrintableArea(nullptr, &x1, 100, 0), 0);
    // Boxes are given as x limits, then y limits. The limits count as part of the box: touching at
    // 10 is an overlap, ending at 9 is not.
    EXPECT_EQ(dIsVisible(GDBox{0, 10, 0, 10}, GDBox{10, 20, 10, 20}, 1), GDVisibleClip);
    EXPECT_EQ(dIsVisible(GDBox{0, 9, 0, 10}, GDBox{10, 20, 10, 20}, 1), GDVisibleNone);
    EXPECT_EQ(dIsVisible(GDBox{12, 15, 12, 15}, GDBox{10, 20, 10, 20}, 1), GDVisibleInside);
    // With the last argument 0, lying within the second box is not enough for GDVisibleInside, and
    // the trapezoid still has to be cut.
    EXPECT_EQ(dIsVisible(GDBox{12, 15, 12, 15}, GDBox{10, 20, 10, 20}, 0), GDVisibleClip);
    EXPECT_EQ(FXCEIL32(0x10001), 0x20000);
    EXPECT_EQ(FXFLOOR32(0x1FFFF), 0x10000);
    // The floor goes towards minus infinity, so the smallest negative value drops a whole dot to
    // -1.0.
    EXPECT_EQ(FXFLOOR32(-1), -0x10000);
}

// A box without extent still paints a dot. Position 160 is dot 10: rule 0 starts its square at
// column 10 and row 10, while rule 2 moves it one column on and one row back.
TEST(TrapezoidOutput, DotSquareFollowsTheRule)
{
    const struct {
        int32_t rule;
        const char* calls;
    } cases[] = {{0, "10-11@10-11"}, {2, "11-12@9-10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        BareDevice d(c.rule);
        GClip clip{};
        ASSERT_EQ(GDDotPaint(GDBox{160, 160, 160, 160}, &clip, GDVisibleInside, &d.dev), kOK);
        ASSERT_EQ(d.calls.size(), 1u);
        EXPECT_EQ(d.calls[0], c.calls);
    }
}

TEST(TrapezoidOutput, RowsOfZeroAndOneRowTrapezoidsAndTheFirstFailure)
{
    for (int32_t rule = 0; rule < 4; ++rule) {
        SCOPED_TRACE(rule);
        // The constructor points the shared log at this device's own vector, so the device made
        // last is the one that records.
        BareDevice d(rule);
        edge l{}, r{};
        dSetEdgeMember4(32, 0, 32, 16, &l, rule);
        dSetEdgeMember4(80, 0, 96, 16, &r, rule);
        // The members run next, yTop, yBottom, left x at top and bottom, right x at top and
        // bottom, then the two edges. The corners must match the ends given to the edges above.
        trapezoid t{nullptr, 0, 16, 32, 32, 80, 96, &l, &r};
        ASSERT_EQ(dOutputTrapezoid(&t, GDFillPaint, &d.dev), kOK);
        ASSERT_EQ(d.calls.size(), 1u);
        // The columns change with the rule, so just the part from the @ on is compared. Height 0
        // to 16 holds a single row: row 0 where the top end counts, row 1 where the bottom end
        // does.
        EXPECT_EQ(d.calls[0].substr(d.calls[0].find('@')), rule < 2 ? "@0" : "@1");
        trapezoid flat{nullptr, 8, 8, 32, 32, 80, 80, &l, &r};
        ASSERT_EQ(dOutputTrapezoid(&flat, GDFillPaint, &d.dev), kOK);
        EXPECT_EQ(d.calls.size(), 1u);
    }
    // A failing row does not stop the fill, and its failure is kept.
    BareDevice d(0);
    edge l{}, r{};
    dSetEdgeMember4(0, 0, 40, 160, &l, 0);
    dSetEdgeMember4(400, 0, 480, 160, &r, 0);
    trapezoid t{nullptr, 0, 160, 0, 40, 400, 480, &l, &r};
    // recordLine clears failFirst after one use, so row 0 fails and rows 1 to 9 succeed. Ten calls
    // together with kMemFull show that later successes do not overwrite the first failure.
    failFirst = kMemFull;
    EXPECT_EQ(GDITrapezoidFill(&t, 0, 9, &d.dev), kMemFull);
    EXPECT_EQ(d.calls.size(), 10u);
}

// The list is newest first: b was appended last and comes out at the head. The box spans both
// trapezoids, so its xmax is b's lower right corner at 80. Edges may be null here, since the
// corners alone are looked at.
TEST(TrapezoidOutput, StoredTrapezoidsKeepTheirOrderAndBox)
{
    BareDevice d(0);
    trapezoid a{nullptr, 0, 32, 0, 0, 16, 16, nullptr, nullptr};
    trapezoid b{nullptr, 0, 32, 48, 48, 64, 80, nullptr, nullptr};
    ASSERT_EQ(AppendTrapezoid(&a, &d.dev), kOK);
    ASSERT_EQ(AppendTrapezoid(&b, &d.dev), kOK);
    GDBox box{};
    trapezoid* taken = dTakeTrapezList(&d.dev.trapezoids, &box);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->xLeftTop, 48);
    EXPECT_EQ(box.xmax, 80);
    dUnlinkTrapezList(taken);
}

// Horizontal edges lying on one another bound a run in pairs. Two over x 0 to 160 store one
// trapezoid, while a third leaves the count odd and nothing is stored.
TEST(TrapezoidOutput, HorizontalRunsNeedAnEvenCount)
{
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        TestPage page;
        page.dev.gdiRule = 0;
        edge h[3]{};
        for (int i = 0; i < n; ++i) {
            dSetEdgeMember4(0, 64, 160, 64, &h[i], 0);
            h[i].next = i + 1 < n ? &h[i + 1] : nullptr;
        }
        // GDVisibleInside means no cutting is needed, so the clip may be null.
        ASSERT_EQ(dMakeHorizRegion(&h[0], GDVisibleInside, nullptr, GDFillClip, &page.dev), kOK);
        int stored = 0;
        for (trapezoid* t = page.dev.trapezoids.first; t != nullptr; t = t->next) {
            ++stored;
        }
        EXPECT_EQ(stored, n == 2 ? 1 : 0);
        // dUnlinkTrapezList is given the chain, not the list that holds it, so the list is reset
        // separately before the check below reads its head.
        dUnlinkTrapezList(page.dev.trapezoids.first);
        dInitTrapezList(&page.dev.trapezoids);
        // Against a region that is not a rectangle a run has no edges for the
        // cut to read: it is passed over.
        edge l{}, r{};
        dSetEdgeMember4(0, 0, 32, 320, &l, 0);
        dSetEdgeMember4(320, 0, 200, 320, &r, 0);
        trapezoid region{nullptr, 0, 320, 0, 32, 320, 200, &l, &r};
        GClip clip{};
        clip.region = clip.activeRegion = &region;
        clip.box = GDBox{0, 320, 0, 320};
        ASSERT_EQ(dMakeHorizRegion(&h[0], GDVisibleClip, &clip, GDFillClip, &page.dev), kOK);
        EXPECT_EQ(page.dev.trapezoids.first, nullptr);
    }
}

// The default trapezoid takes whole dots and stores sixteenths: last column 99 becomes 99 * 16 =
// 1584 and last row 49 becomes 784.
TEST(RegionMaking, DefaultTrapezoidAndInvertedTopSplit)
{
    trapezoid* t = GDSetDefaultClipTrapez(0, 99, 0, 49, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->xRightBottom, 1584);
    EXPECT_EQ(t->yBottom, 784);
    EXPECT_EQ(t->left->dlColumn, 0);
    EXPECT_EQ(t->right->dlColumn, 99);
    VORAMem_Free(t);

    TestPage page;
    page.dev.gdiRule = 0;
    edge l{}, r{};
    // The left edge starts at x 40, right of the other edge's 32. It loses 0.25 per unit of y
    // while the other gains 1.05, so they meet near y 6, and that is where the trapezoid has to be
    // split.
    dSetEdgeMember4(40, 0, 0, 160, &l, 0);
    dSetEdgeMember4(32, 0, 200, 160, &r, 0);
    // Corners inverted at the top: a split-off piece, then the rest.
    trapezoid inv{nullptr, 0, 160, 40, 0, 32, 200, &l, &r};
    ASSERT_EQ(MakeTrapezoid(&inv, GDVisibleInside, nullptr, GDFillClip, &page.dev), kOK);
    const trapezoid* first = page.dev.trapezoids.first;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->yTop, 0);
    EXPECT_LE(first->xLeftTop, first->xRightTop);
    EXPECT_EQ(first->next->yBottom, 160);
    // The pieces must share the splitting height, or rows would be lost or painted twice.
    EXPECT_EQ(first->yBottom, first->next->yTop);
    dUnlinkTrapezList(page.dev.trapezoids.first);
    dInitTrapezList(&page.dev.trapezoids);
}

// A 300-row trapezoid at band height 64 from row 10: rows 10 to 63 and 256
// to 309 go as spans, the three whole bands as compressed sets, or with
// job flag 8 as blocks when every row of the band is equal.
TEST(TrapezoidFills, WholeBandsGoAsCompressedSets)
{
    for (uint32_t flags : {0u, kFlagCMPLsetBlocks}) {
        SCOPED_TRACE(flags);
        render::testing::Page p(199, 399, 64, flags, 9);
        device* dev = p.dev();
        dev->gdiRule = 0;
        dev->lineEmitter = SetPCodeLset;
        dev->rectEmitter = SetPCodeRectangle;
        edge l{}, r{};
        // Both sides lean by 1/16 dot over 400 rows. Between rows 64 and 255 they cross no column
        // border, so the rows of a whole band are equal, as the block form needs.
        dSetEdgeMember4(160, 0, 161, 16 * 400, &l, 0);
        dSetEdgeMember4(1600, 0, 1601, 16 * 400, &r, 0);
        trapezoid t{nullptr, 160, 16 * 310, 160, 161, 1600, 1601, &l, &r};
        // The row limits are inclusive: y 160 is row 10, and y 16 * 310 ends the fill at row 309
        // under rule 0.
        ASSERT_EQ(GDIFill(&t, 10, 309, dev), kOK);
        ASSERT_EQ(p.endPaint(), kOK);
        for (uint16_t band = 0; band < 5; ++band) {
            SCOPED_TRACE(band);
            const std::string rec = render::testing::records(p.table(band));
            const bool whole = band >= 1 && band <= 3;
            // Bands 1 to 3 hold rows 64 to 255 and are filled from top to bottom. With the flag
            // set they show neither cmpl nor lset, which is how the block form is told apart here.
            EXPECT_EQ(rec.find("cmpl") != std::string::npos, whole && flags == 0) << rec;
            EXPECT_EQ(rec.find("lset") != std::string::npos, !whole) << rec;
        }
    }
}

// In sixteenths -3e8 dots is -4.8e9, beyond 32 bits. The far part becomes a vertical edge on the
// border, so the rows it passed keep an edge to their left, and the near part goes on from where
// the line enters.
TEST(PreClip, FarSegmentBendsOntoTheBorder)
{
    TestPage page;
    page.dev.gdiRule = 0;
    ASSERT_EQ(gPreClip(DRPoint{-3e8f, 10.0f}, DRPoint{100.0f, 20.0f}, &page.dev), kOK);
    GDCloseEdge(&page.dev);
    std::vector<const edge*> edges;
    for (const edge* e = page.dev.edges.first; e != nullptr; e = e->next) {
        edges.push_back(e);
    }
    ASSERT_EQ(edges.size(), 2u);
    const edge* border = edges[0]->xTop == kSaturatedLow ? edges[0] : edges[1];
    const edge* inner = border == edges[0] ? edges[1] : edges[0];
    // Both edges start at kSaturatedLow; the border edge also ends there, while the inner one runs
    // on to (100, 20), which is (1600, 320) in sixteenths.
    EXPECT_EQ(border->xBottom, kSaturatedLow);
    EXPECT_EQ(border->yTop, 160);
    EXPECT_EQ(inner->xBottom, 1600);
    EXPECT_EQ(inner->yBottom, 320);
    EXPECT_EQ(inner->yTop, border->yBottom);
    EXPECT_EQ(inner->xTop, kSaturatedLow);
    GDDisposeEdge(&page.dev);

    // A result of 0 means that the box stays within the area. The boxes have no extent, so the
    // limit is shown to lie between 16383 and 16383.5.
    GBox in{16383.0f, 16383.0f, 0.0f, 0.0f};
    GBox out{16383.5f, 16383.5f, 0.0f, 0.0f};
    EXPECT_EQ(gIsVisible(in, FIXED_AREA), 0);
    EXPECT_NE(gIsVisible(out, FIXED_AREA), 0);
}

// The skipped fill still returns kOK and consumes the path, but no band is touched, so
// pcodeBandMin keeps its starting value. An unknown fill rule is refused before that and leaves
// the path in place.
TEST(FillEntry, WhiteFillOnAnEmptyPageIsSkipped)
{
    FillPage page(64, 64, 16);
    page.fixRule(0, false);
    ASSERT_EQ(VORASetLogicalFunc(0xFF, page.page()), kOK);
    page.subpath({{1, 1}, {30, 1}, {30, 30}}, nullptr);
    EXPECT_EQ(VORAFill(0, page.page()), kOK);
    EXPECT_EQ(page.dev()->pcodeBandMin, kNoBandMin);
    EXPECT_EQ(page.page()->path->first, nullptr);
    page.subpath({{1, 1}, {30, 1}, {30, 30}}, nullptr);
    EXPECT_EQ(VORAFill(2, page.page()), kBadArg);
    EXPECT_NE(page.page()->path->first, nullptr);
}

// Non-finite control points must give kBadArg, while finite ones are accepted however large: 1e9
// dots is 1.6e10 sixteenths and has to be pre-clipped rather than converted directly.
TEST(FillEntry, HostilePathsEndPromptlyWithADefinedResult)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float value;
        Result result;
    } cases[] = {{"nan", nan, kBadArg},
                 {"inf", std::numeric_limits<float>::infinity(), kBadArg},
                 {"1e30", 1e30f, kOK},
                 {"-1e30", -1e30f, kOK},
                 {"1e9", 1e9f, kOK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillPage page(64, 64, 16);
        page.fixRule(0, true);
        ASSERT_EQ(VORAMoveTo(10, 10, page.page()), kOK);
        vora::VORAPoint pts[3] = {{20, 5}, {40, 60}, {50, 50}};
        ASSERT_EQ(VORABezier3To(pts, page.page()), kOK);
        ASSERT_EQ(VORAClosePath(page.page()), kOK);
        // The values are written into the stored cell, so it is the fill that meets them and not
        // VORABezier3To. The kind is checked before the control points are overwritten; the end
        // point p[2] stays as it was.
        auto* cell = static_cast<Bezier3Cell*>(page.page()->path->first->first);
        ASSERT_EQ(cell->kind, CellBezier3to);
        cell->p[0] = DRPoint{c.value, -c.value};
        cell->p[1] = DRPoint{-c.value, c.value};
        EXPECT_EQ(VORAFill(0, page.page()), c.result);
        // Consumed either way.
        EXPECT_EQ(page.page()->path->first, nullptr);
    }
}

TEST(ClipStack, LimitsOfAreasAndPushes)
{
    FillPage page(64, 64, 16);
    page.fixRule(0, false);
    // Ten distinct clips pushed; the eleventh push is refused.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        // A different outline each time, since pushing an unchanged clip again would raise a count
        // instead of taking a new entry.
        page.subpath({{i, i}, {40 + i, i}, {40 + i, 40}, {i, 40}}, nullptr);
        ASSERT_EQ(VORAClip(0, 0, page.page()), kOK);
        EXPECT_EQ(VORAPushClip(page.page()), i < 10 ? kOK : kBadArg);
    }
    EXPECT_EQ(page.page()->clipStack->count, 10);
    // With no free edge area a clip is refused and the path kept.
    CEdgeSetStatus(page.page()->clipStack->edgeStore, VORA_EdgeFree, VORA_EdgePushed);
    page.subpath({{1, 1}, {9, 1}, {9, 9}}, nullptr);
    EXPECT_EQ(VORAClip(0, 0, page.page()), kBadArg);
    EXPECT_NE(page.page()->path->first, nullptr);
    EXPECT_EQ(VORAVoidPushClip(page.page()), kOK);
}

// Pushing the same clip twice uses one entry with pushCount 1, so two pops are needed before the
// entry goes. A further pop on the empty stack is harmless and returns kOK.
TEST(ClipStack, PushTwicePopTwiceAndEmptyIntersection)
{
    FillPage page(64, 64, 16);
    page.fixRule(0, false);
    page.subpath({{2, 2}, {40, 2}, {20, 40}}, nullptr);
    ASSERT_EQ(VORAClip(0, 0, page.page()), kOK);
    const GClip made = page.state().clip;
    ASSERT_EQ(VORAPushClip(page.page()), kOK);
    ASSERT_EQ(VORAPushClip(page.page()), kOK);
    EXPECT_EQ(page.page()->clipStack->count, 1);
    EXPECT_EQ(page.page()->clipStack->entries[0].pushCount, 1);
    // Intersect with a path outside: no region in force.
    page.subpath({{50, 50}, {60, 50}, {60, 60}}, nullptr);
    ASSERT_EQ(VORAClip(0, 1, page.page()), kOK);
    // A null activeRegion means that nothing can be painted, not that there is no clip: the fill
    // below succeeds without touching a band.
    EXPECT_EQ(page.state().clip.activeRegion, nullptr);
    page.subpath({{1, 1}, {30, 1}, {30, 30}}, nullptr);
    EXPECT_EQ(VORAFill(0, page.page()), kOK);
    EXPECT_EQ(page.dev()->pcodeBandMin, kNoBandMin);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(VORAPopClip(page.page()), kOK);
        EXPECT_EQ(page.state().clip.region, made.region);
        EXPECT_EQ(page.state().clip.storage, made.storage);
    }
    EXPECT_EQ(page.page()->clipStack->count, 0);
    EXPECT_EQ(VORAPopClip(page.page()), kOK);
}

// Page mode 2 keeps the band raster one column narrower than the page; a
// page-wide fill with an even last column stays inside it (ASan watches).
TEST(FillEntry, PageWideFillInABandWindowStaysInTheRaster)
{
    constexpr int32_t kWidth = 97;
    FillPage page(kWidth, 40, 16, 0, 2);
    page.fixRule(0, false);
    // The job moves to its next window first, and gNextBandClip then builds the clip for it. Three
    // bands of 16 rows would reach row 48, so the clip stops at the page's 40.
    ASSERT_EQ(jobNextBand(page.page()->dev->job, 3), kOK);
    ASSERT_EQ(gNextBandClip(page.page()), kOK);
    EXPECT_EQ(page.state().clip.box.ymax, 40 * 16);
    page.subpath({{-10, -10}, {kWidth + 10, -10}, {kWidth + 10, 50}, {-10, 50}}, nullptr);
    ASSERT_EQ(VORAFill(0, page.page()), kOK);
    const auto got = page.close();
    EXPECT_EQ(page.rasterWidth_, kWidth - 1);
    // The outline overhangs the page by 10 dots on every side, so the raster must be full: 96
    // columns by 40 rows, or 3840 pixels.
    EXPECT_EQ(got.count(), int64_t{kWidth - 1} * 40);
}

}  // namespace
}  // namespace geometry_test

namespace geometry_test {
namespace {

using namespace render;

// Every allocation of a clip in intersect mode failing in turn: the clip in
// force stays, the path goes, and the page still fills afterwards.
TEST(ClipStack, OutOfMemoryKeepsThePreviousClip)
{
    int failures = 0;
    // The n-th allocation fails on a fresh page each round, so earlier failures do not shift the
    // count. The loop ends at the first n that the clip no longer reaches.
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        FillPage page(64, 64, 16);
        page.fixRule(0, true);
        page.subpath({{16, 16}, {900, 40}, {500, 900}}, nullptr);
        ASSERT_EQ(VORAClip(0, 0, page.page()), kOK);
        const GClip before = page.state().clip;
        // In sixteenths of a dot; the outline crosses itself near (478, 268), so the sweep meets a
        // crossing as well.
        page.subpath({{100, 100}, {1000, 500}, {120, 1000}, {600, 20}}, nullptr);
        render_standin::failAllocation(n);
        const Result result = VORAClip(1, 1, page.page());
        const bool failed = render_standin::allocationFailed();
        // Disarmed as soon as the outcome has been read, or the fill below could be the one to run
        // out of memory.
        render_standin::failAllocation(0);
        if (!failed) {
            EXPECT_EQ(result, kOK);
            break;
        }
        ++failures;
        EXPECT_EQ(result, kMemFull);
        EXPECT_EQ(page.state().clip.region, before.region);
        EXPECT_EQ(page.page()->path->first, nullptr);
        page.subpath({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, nullptr);
        EXPECT_EQ(VORAFill(0, page.page()), kOK);
        EXPECT_GT(page.close().count(), 0);
    }
    // Guards against a test that passes because the failure never struck.
    EXPECT_GT(failures, 0);
}

// The two calls report a missing stack differently, kMemFull for the clip and kBadArg for the
// push. The pointer is put back before the page is destroyed.
TEST(ClipStack, APageWithoutItsStackCannotClip)
{
    FillPage page(64, 64, 16);
    page.fixRule(0, false);
    _CClip* stack = page.page()->clipStack;
    page.page()->clipStack = nullptr;
    page.subpath({{1, 1}, {30, 1}, {30, 30}}, nullptr);
    EXPECT_EQ(VORAClip(0, 0, page.page()), kMemFull);
    EXPECT_EQ(VORAPushClip(page.page()), kBadArg);
    page.page()->clipStack = stack;
}

}  // namespace
}  // namespace geometry_test

namespace geometry_test {
namespace {

using namespace render;

// The start is (10, 10) and the steps end at (26, 12), (42, 18), (58, 28) and (74, 42). The last
// must be met exactly, because the fixedPoint left behind is where the next piece of the outline
// begins.
TEST(FillOutline, ForwardDifferencesEndOnTheCurvesEnd)
{
    TestPage page;
    page.dev.gdiRule = 0;
    _pre_info info{};
    info.fixedPoint = GDPoint{10 << 16, 10 << 16};
    // P(t) = P0 + k1 t + k2 t^2: four steps along a parabola.
    const GDPoint k[3] = {{64 << 16, 0}, {0, 32 << 16}, {0, 0}};
    ASSERT_EQ(Get_Solution(&info, k, 4, &page.dev), kOK);
    GDCloseEdge(&page.dev);
    int edges = 0;
    for (const edge* e = page.dev.edges.first; e != nullptr; e = e->next) {
        ++edges;
    }
    EXPECT_EQ(edges, 4);
    EXPECT_EQ(info.fixedPoint.x, 74 << 16);
    EXPECT_EQ(info.fixedPoint.y, 42 << 16);
    EXPECT_EQ(info.point.x, 74.0f);
    GDDisposeEdge(&page.dev);
}

// The first two points give the line, the last two the piece. The piece in range stays one edge,
// and the far one is bent onto the border and becomes two, which makes three.
TEST(PreClip, JoinerPiecesKeepTheLinesColumns)
{
    TestPage page;
    page.dev.gdiRule = 0;
    // The piece lies on the line; one end far outside the pre-clip box.
    ASSERT_EQ(gPreClipForJoin(DRPoint{0, 0}, DRPoint{100, 200}, DRPoint{10, 20}, DRPoint{50, 100}, &page.dev), kOK);
    ASSERT_EQ(gPreClipForJoin(DRPoint{-3e8f, 0}, DRPoint{100, 200}, DRPoint{-3e8f, 0}, DRPoint{50, 100}, &page.dev),
              kOK);
    GDCloseEdge(&page.dev);
    int edges = 0;
    for (const edge* e = page.dev.edges.first; e != nullptr; e = e->next) {
        ++edges;
        EXPECT_LE(e->yTop, e->yBottom);
    }
    EXPECT_EQ(edges, 3);
    GDDisposeEdge(&page.dev);
}

// Windows of one 16-row band follow one another. The default clip reaches one row past its window,
// so step 1 has y 256 to 528, not 512.
TEST(ClipStack, EveryBandWindowGetsItsOwnDefaultClip)
{
    FillPage page(64, 64, 16, 0, 2);
    page.fixRule(0, false);
    gglobal* job = page.page()->dev->job;
    for (int32_t step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(jobNextBand(job, 1), kOK);
        ASSERT_EQ(gNextBandClip(page.page()), kOK);
        const int32_t first = page.dev()->windowFirst;
        EXPECT_EQ(first, step);
        EXPECT_EQ(job->defaultClip.box.ymin, first * 16 * 16);
        EXPECT_EQ(job->defaultClip.box.ymax, (first + 1) * 16 * 16 + 16);
        ASSERT_NE(page.state().clip.activeRegion, nullptr);
        // The window's rectangle, one row wider above, cut to the default clip.
        EXPECT_EQ(page.state().clip.box.ymin, first * 16 * 16);
    }
}

}  // namespace
}  // namespace geometry_test

namespace geometry_test {
namespace {

using namespace render;

// A region made in a pushed graphics state goes when the pop restores the
// clip saved on the stack (LSan watches for the leak).
TEST(ClipStack, PoppedStateReleasesItsOwnRegion)
{
    FillPage page(64, 64, 16);
    page.fixRule(0, false);
    page.subpath({{2, 2}, {40, 2}, {20, 40}}, nullptr);
    ASSERT_EQ(VORAClip(0, 0, page.page()), kOK);
    ASSERT_EQ(VORAPushClip(page.page()), kOK);
    const GClip pushed = page.state().clip;
    gglobal* job = page.page()->dev->job;
    ASSERT_EQ(VORAPushGStateJob(job), kOK);
    page.subpath({{5, 5}, {30, 5}, {30, 30}}, nullptr);
    ASSERT_EQ(VORAClip(0, 1, page.page()), kOK);
    ASSERT_NE(page.state().clip.region, pushed.region);
    // Copied before the pop, which overwrites the clip in the state; without the copy the region
    // made since the push could no longer be reached. It is released after the pop, when it is no
    // longer in force.
    const GClip popped = page.state().clip;
    ASSERT_EQ(VORAPopGStateJob(job, CClip_back(page.page()->clipStack)), kOK);
    gReleasePoppedClip(page.page(), popped);
    EXPECT_EQ(page.state().clip.region, pushed.region);
    page.subpath({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, nullptr);
    EXPECT_EQ(VORAFill(0, page.page()), kOK);
    EXPECT_GT(page.close().count(), 0);
}

}  // namespace
}  // namespace geometry_test

namespace geometry_test {
namespace {

using namespace render;

// The even-odd sweep without a crossing search, and the one-trapezoid road
// of an outline with exactly two row-covering edges.
TEST(RegionMaking, SimpleSweepAndTwoEdgeOutlines)
{
    TestPage page;
    page.dev.gdiRule = 0;
    GClip clip{};
    clip.box = GDBox{0, 1600, 0, 1600};
    clip.isRect = 1;
    // A square with a notch: not a two-edge outline.
    const int32_t pts[][2] = {{0, 0}, {320, 0}, {320, 320}, {160, 160}, {0, 320}};
    for (int i = 0; i < 5; ++i) {
        const int32_t* a = pts[i];
        const int32_t* b = pts[(i + 1) % 5];
        ASSERT_EQ(GDAppendEdge4(a[0], a[1], b[0], b[1], &page.dev), kOK);
    }
    GDCloseEdge(&page.dev);
    edge* l = nullptr;
    edge* r = nullptr;
    EXPECT_FALSE(isSimplePath(page.dev.edges.first, &l, &r));
    ASSERT_EQ(GDPaintSimple(&clip, GDFillClip, &page.dev), kOK);
    // Painting uses up the edges, so the next outline can be appended to the same device.
    EXPECT_EQ(page.dev.edges.first, nullptr);
    int stored = 0;
    for (trapezoid* t = page.dev.trapezoids.first; t != nullptr; t = t->next) {
        ++stored;
    }
    EXPECT_EQ(stored, 3);
    dUnlinkTrapezList(page.dev.trapezoids.first);
    dInitTrapezList(&page.dev.trapezoids);

    // A triangle with a horizontal base: one trapezoid.
    ASSERT_EQ(GDAppendEdge4(0, 0, 320, 320, &page.dev), kOK);
    ASSERT_EQ(GDAppendEdge4(320, 320, 0, 320, &page.dev), kOK);
    ASSERT_EQ(GDAppendEdge4(0, 320, 0, 0, &page.dev), kOK);
    GDCloseEdge(&page.dev);
    EXPECT_TRUE(isSimplePath(page.dev.edges.first, &l, &r));
    // The diagonal was appended first, yet it comes back as the right side: both edges start at
    // (0, 0), and what separates them is where they end, at x 0 and x 320. The horizontal base
    // covers no row and does not count.
    EXPECT_EQ(l->xTop, 0);
    EXPECT_EQ(r->xBottom, 320);
    ASSERT_EQ(GDPaint(VORARuleEvenOdd, &clip, GDFillClip, &page.dev), kOK);
    ASSERT_NE(page.dev.trapezoids.first, nullptr);
    EXPECT_EQ(page.dev.trapezoids.first->next, nullptr);
    dUnlinkTrapezList(page.dev.trapezoids.first);
    dInitTrapezList(&page.dev.trapezoids);
    GDDisposeEdge(&page.dev);
}

}  // namespace
}  // namespace geometry_test
