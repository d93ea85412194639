// Dashes: the worked patterns (state left behind, pieces painted, caps from
// the sub-path's end), the phase of each sub-path, closed figures that begin
// and end in gaps, the end-first cut against the forward one, and tiny
// patterns that must end promptly.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fill_page.h"
#include "geometry_fixture.h"
#include "oracle_support.h"
#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/geometry/caps_joins.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/stroke.h"
#include "stroke_oracle.h"

namespace geometry_test {
namespace {

using namespace render;

// Rectangles and other polygons given in pixels, united under rule 0.
PixelSet shapes(const std::vector<std::vector<double>>& polys)
{
    PixelSet out(kSide, kSide);
    for (const auto& p : polys) {
        std::vector<int64_t> xy;
        for (double v : p) {
            // Sixteenths of a pixel, so coordinates that are multiples of 1/16 pass through
            // exactly; 8 becomes 128.
            xy.push_back(static_cast<int64_t>(v * 16));
        }
        const PixelSet one = rasterise(polygon(xy), 0, 0, kSide, kSide);
        for (size_t i = 0; i < one.bits.size(); ++i) {
            // Or-ing lets shapes overlap without cancelling, as the pieces of a stroke may.
            out.bits[i] = static_cast<uint8_t>(out.bits[i] | one.bits[i]);
        }
    }
    return out;
}

std::vector<double> box(double x0, double y0, double x1, double y1)
{
    // The corners as one flat list of x and y in turn, going round the box, which is the form
    // shapes reads.
    return {x0, y0, x1, y0, x1, y1, x0, y1};
}

// An ASSERT that fails in here leaves only this helper; the calling test runs on, already marked
// as failed. pts must hold at least the start point.
void addPath(FillPage& page, const std::vector<DRPoint>& pts, bool closed)
{
    ASSERT_EQ(VORAMoveTo(0, 0, page.page()), kOK);
    subpath* sub = page.page()->path->last;
    sub->start = pts[0];
    GBox b{pts[0].x, pts[0].x, pts[0].y, pts[0].y};
    for (size_t i = 1; i < pts.size(); ++i) {
        ASSERT_EQ(gMakeLineto(pts[i].x, pts[i].y, sub, page.page()->path->pool), kOK);
        gEncloseWithBox(&b, pts[i].x, pts[i].y);
    }
    sub->box = b;
    // The first sub-path replaces whatever box the path had; later ones only widen it, so that the
    // path's box covers all its sub-paths.
    if (page.page()->path->first == sub) {
        page.page()->path->box = b;
    } else {
        gUnionBox(&page.page()->path->box, b);
    }
    if (closed) {
        ASSERT_EQ(VORAClosePath(page.page()), kOK);
    }
}

TEST(StrokeDash, TheWorkedPatterns)
{
    // Each path of a case is closed or left open alike. An empty want stands for the case that
    // checks only the corner where a start cap would show.
    struct Case {
        const char* name;
        std::vector<int32_t> pattern;
        uint32_t offset;
        float scale;
        int32_t cap;
        std::vector<std::vector<DRPoint>> paths;
        bool closed;
        std::vector<std::vector<double>> want;
    };
    // Lengths count along the path and square caps add half the width, 2. Round the corner, the
    // first dash ends at x = 20; the gap takes 2 units before the corner and 3 after it, so the
    // next dash runs from y = 23 to 33 and paints 21 to 35. With (4,2,3) the third element and the
    // first make one dash of 7, from 16 to 23; offset 7 starts 1 unit into the third, leaving 2 +
    // 4 = 6. The closed figure is 122 long: from offset 10 it ends at 132 = 8 * 15 + 12, 2 units
    // into a gap.
    const Case cases[] = {
        {"(10,5) along 40: three dashes, the last capped by the sub-path's end",
         {10, 5},
         0,
         1.0f,
         kCapSquare,
         {{{10, 20}, {50, 20}}},
         false,
         {box(8, 18, 22, 22), box(23, 18, 37, 22), box(38, 18, 52, 22)}},
        {"(10,5) round a corner: no join in the gap, then a dash with both caps",
         {10, 5},
         0,
         1.0f,
         kCapSquare,
         {{{10, 20}, {22, 20}, {22, 40}}},
         false,
         {box(8, 18, 22, 22), box(20, 21, 24, 35), box(20, 36, 24, 42)}},
        {"(4,2,3): the last element and element 0 merge",
         {4, 2, 3},
         0,
         1.0f,
         kCapButt,
         {{{10, 20}, {30, 20}}},
         false,
         {box(10, 18, 14, 22), box(16, 18, 23, 22), box(25, 18, 30, 22)}},
        {"(4,2,3) from inside its last element: element 0 still follows as a dash",
         {4, 2, 3},
         7,
         1.0f,
         kCapButt,
         {{{10, 20}, {30, 20}}},
         false,
         {box(10, 18, 16, 22), box(18, 18, 25, 22), box(27, 18, 30, 22)}},
        {"scale 2: dashes 20 dots long",
         {10, 5},
         0,
         2.0f,
         kCapButt,
         {{{10, 20}, {60, 20}}},
         false,
         {box(10, 16, 30, 24), box(40, 16, 60, 24)}},
        {"the phase restarts at each sub-path",
         {10, 5},
         0,
         1.0f,
         kCapButt,
         {{{10, 20}, {22, 20}}, {{10, 40}, {22, 40}}},
         false,
         {box(10, 18, 20, 22), box(10, 38, 20, 42)}},
        // Begins 5 units into... a gap of 5, ends 2 units into a gap: no cap at the start point.
        {"a closed figure from gap to gap gets no start cap",
         {10, 5},
         10,
         1.0f,
         kCapSquare,
         {{{10, 10}, {40, 10}, {40, 41}, {10, 41}}},
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillPage page(kSide, kSide, 7);
        page.fixRule(0, false);
        ASSERT_EQ(VORASetLineWidth(4, page.page()), kOK);
        ASSERT_EQ(VORASetLineCap(static_cast<uint16_t>(c.cap), page.page()), kOK);
        ASSERT_EQ(VORASetLineDash(c.pattern.data(), static_cast<uint32_t>(c.pattern.size()), c.offset, page.page()),
                  kOK);
        // The scale comes after width and pattern and must still act on both: width 4 paints 8
        // pixels, a dash of 10 paints 20.
        if (c.scale != 1.0f) {
            ASSERT_EQ(VORASetScale(c.scale, page.page()), kOK);
        }
        for (const auto& p : c.paths) {
            addPath(page, p, c.closed);
        }
        ASSERT_EQ(VORAStroke(page.page()), kOK);
        const PixelSet got = page.close();
        if (c.want.empty()) {
            // Only the false start cap would reach left of and above the corner.
            for (int32_t y = 6; y < 10; ++y) {
                // With width 4, a square cap on the edge leaving (10, 10) would fill x from 8 to
                // 10 and y from 8 to 12, part of which falls in this window.
                for (int32_t x = 6; x < 10; ++x) {
                    EXPECT_FALSE(got.at(x, y)) << x << "," << y;
                }
            }
            // An empty page would also have a clean corner, so some ink is required.
            EXPECT_GT(got.count(), 0);
        } else {
            EXPECT_EQ(differences(got, shapes(c.want)), 0);
        }
    }
}

// A work record ready to cut under the page's state.
_st_work dashWork(FillPage& page)
{
    // Copies the pattern's position in both its float and its fixed form, so that one record
    // serves MakeDash and FixedMakeDash. The tests call this after GDPrepareStroke. Fields not set
    // here, joinPending among them, start at zero.
    const gstate& s = page.state();
    _st_work w{};
    w.dashed = 1;
    w.dashIndex = s.dashIndex;
    w.dashOn = s.dashOn;
    w.dashCount = s.dashCount;
    w.dashRemain = s.dashRemain;
    w.dashArray = s.dashArray;
    w.dashFixedRemain = s.dashFixedRemain;
    w.dashFixedArray = s.dashFixedArray;
    w.capMode = DashCapBoth;
    return w;
}

std::string stateText(const _st_work& w)
{
    // The remainder shown is the float one even after a fixed cut, so the fixed functions are held
    // to keeping it up to date as well.
    return "on " + std::to_string(w.dashOn) + " remain " + num(w.dashRemain) + " index " + std::to_string(w.dashIndex) +
           " caps " + std::to_string(w.capMode) + " join " + std::to_string(w.joinPending);
}

TEST(StrokeDash, TheStateLeftAfterASegment)
{
    struct Case {
        const char* name;
        std::vector<int32_t> pattern;
        double length;
        const char* state;
    };
    // The index is that of the element to be fetched next, and remain 0 means that the current one
    // is used up. After 12 units of (10,5), 3 of the gap are left and the index is 2, not yet
    // wrapped; after 15 it is back at 0. Eleven units of (4,2,3) use up 9 and then 2 of the first
    // element, leaving 2. A join is pending only where a dash goes on past the segment's end.
    const Case cases[] = {
        {"ends exactly with a dash", {10, 5}, 40, "on 0 remain 0 index 1 caps 3 join 0"},
        {"ends 2 into a gap", {10, 5}, 12, "on 0 remain 3 index 2 caps 3 join 0"},
        {"ends exactly with a gap", {10, 5}, 15, "on 1 remain 0 index 0 caps 2 join 0"},
        {"ends inside a dash", {10, 5}, 20, "on 1 remain 5 index 1 caps 1 join 1"},
        {"odd count ends inside the merged dash", {4, 2, 3}, 11, "on 1 remain 2 index 1 caps 1 join 1"},
    };
    for (const Case& c : cases) {
        // Fixed and float cuts are held to the same text, so a path that mixes both kinds of
        // segment keeps its phase.
        for (bool fixed : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (fixed ? " fixed" : " float"));
            FillPage page(kSide, kSide, 7);
            page.fixRule(0, false);
            ASSERT_EQ(VORASetLineWidth(4, page.page()), kOK);
            ASSERT_EQ(VORASetLineDash(c.pattern.data(), static_cast<uint32_t>(c.pattern.size()), 0, page.page()), kOK);
            GDPrepareStroke(&page.state(), page.dev(), page.state().rop);
            _st_work w = dashWork(page);
            RectAngle piece{};
            if (fixed) {
                const GDPoint s = fx(10, 20), e = fx(10 + c.length, 20);
                // The whole segment is made into a parallelogram first; the cut takes its dashes
                // from that piece and not from the end points.
                FixedMakeParallelogram(&piece, &s, &e, &page.state(), page.dev());
                ASSERT_EQ(FixedMakeDash(&piece, &w, &page.state(), page.dev()), kOK);
            } else {
                const DRPoint s{10, 20}, e{static_cast<float>(10 + c.length), 20};
                MakeParallelogram(&piece, &s, &e, &page.state());
                ASSERT_EQ(MakeDash(&piece, &w, &page.state(), page.dev()), kOK);
            }
            EXPECT_EQ(stateText(w), c.state);
        }
    }
}

TEST(StrokeDash, EndFirstCutsPaintWhatTheForwardCutPaints)
{
    Seeded r(4401);
    for (int k = 0; k < 40; ++k) {
        // The first element may be 0, a dash without length, but the others start at 1, so the
        // pattern has a length with either count.
        const std::vector<int32_t> pattern{r.in(0, 9), r.in(1, 7), r.in(1, 6)};
        const auto count = static_cast<uint32_t>(r.in(2, 3));
        const auto offset = static_cast<uint32_t>(r.in(0, 20));
        GDPoint s = fx(r.in(80, 1400) / 16.0, r.in(80, 1400) / 16.0);
        GDPoint e = fx(r.in(80, 1400) / 16.0, r.in(80, 1400) / 16.0);
        // Left to right, so that FixedMakeDash cuts forward by itself.
        if (e.x < s.x) {
            std::swap(s, e);
        }
        const int32_t cap = r.in(0, 2);
        const int32_t width = r.in(0, 1) == 0 ? 1 : 5;
        PixelSet sets[2] = {PixelSet(kSide, kSide), PixelSet(kSide, kSide)};
        std::string states[2];
        // Both cuts start from the same segment and the same dash state, each on a page of its
        // own, so any difference comes from the direction of cutting.
        for (int backward = 0; backward < 2; ++backward) {
            SCOPED_TRACE(::testing::Message() << "case " << k << " backward " << backward);
            FillPage page(kSide, kSide, 7);
            page.fixRule(0, false);
            ASSERT_EQ(VORASetLineWidth(width, page.page()), kOK);
            ASSERT_EQ(VORASetLineCap(static_cast<uint16_t>(cap), page.page()), kOK);
            ASSERT_EQ(VORASetLineDash(pattern.data(), count, offset, page.page()), kOK);
            GDPrepareStroke(&page.state(), page.dev(), page.state().rop);
            _st_work w = dashWork(page);
            // VORAStroke is not used here, so the test does its preparation by hand: the stroke
            // state, the work record, the round shape and, after the cut, the writing out of the
            // sets.
            ASSERT_EQ(gInitRound(&w, &page.state(), page.dev()), kOK);
            RectAngle piece{};
            FixedMakeParallelogram(&piece, &s, &e, &page.state(), page.dev());
            ASSERT_EQ(backward != 0 ? FixedMakeDashRev(&piece, &w, &page.state(), page.dev())
                                    : FixedMakeDash(&piece, &w, &page.state(), page.dev()),
                      kOK);
            ASSERT_EQ(dEncodeRemainedLset(page.dev()), kOK);
            ASSERT_EQ(dEncodeRemainedVset(page.dev()), kOK);
            ASSERT_EQ(dEncodeRemainedRectset(page.dev()), kOK);
            states[backward] = stateText(w);
            sets[backward] = page.close();
        }
        SCOPED_TRACE(k);
        // The pixels alone would not do: the state left behind decides where the next segment's
        // dashes fall, and it must not depend on the end the cut began from.
        EXPECT_EQ(states[0], states[1]);
        EXPECT_EQ(differences(sets[1], sets[0]), 0);
    }
}

TEST(StrokeDash, WideCapsJoinsAndDashesStayOnTheBandRasterInEveryPageMode)
{
    const int32_t pattern[2] = {9, 4};
    for (uint32_t mode = 0; mode < 10; ++mode) {
        for (int32_t cap = 0; cap < 3; ++cap) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " cap " << cap);
            FillPage page(kSide, kSide, 16, 0, mode);
            page.fixRule(0, false);
            // The half width of 15 pixels carries caps and joins well past the page's edges even
            // from corners that lie on it.
            ASSERT_EQ(VORASetLineWidth(30, page.page()), kOK);
            ASSERT_EQ(VORASetLineCap(static_cast<uint16_t>(cap), page.page()), kOK);
            // Joins 1 to 3 go with caps 0 to 2, and only cap 0 is stroked solid.
            ASSERT_EQ(VORASetLineJoin(static_cast<uint16_t>(cap + 1), page.page()), kOK);
            if (cap != 0) {
                ASSERT_EQ(VORASetLineDash(pattern, 2, 0, page.page()), kOK);
            }
            // Corners and ends on and past every edge of the page.
            addPath(page, {{-5, 3}, {90, -4}, {101, 50}, {2, 99}, {-8, 40}, {60, 60}}, false);
            addPath(page, {{95, 95}, {95, 2}, {1, 94}}, true);
            ASSERT_EQ(VORAStroke(page.page()), kOK);
            // The bands are replayed under the sanitizers; only mode 9's are read back here.
            const PixelSet got = page.close();
            if (mode == 9) {
                EXPECT_GT(got.count(), 0);
            }
        }
    }
}

TEST(StrokeDash, AKeptZeroLengthPieceUnderAGeneralMatrixTakesNoStep)
{
    // The flag asks for zero-length segments to be kept; the piece below has both its ends in one
    // point.
    FillPage page(kSide, kSide, 7, kFlagKeepZeroSegments);
    page.fixRule(0, false);
    ASSERT_EQ(VORASetLineWidth(4, page.page()), kOK);
    const int32_t pattern[2] = {10, 5};
    // Starting 3 units into a dash of 10 leaves 7, a remainder that any step taken by mistake
    // would change.
    ASSERT_EQ(VORASetLineDash(pattern, 2, 3, page.page()), kOK);
    const DRMatrix sheared{1.0f, 0.5f, 0.25f, 1.0f, 0.0f, 0.0f};
    ASSERT_EQ(DRSetMatrix(&sheared, 1.0f, page.page()), kOK);
    // The shear must really be classed as general, or the cut would not be tested under the kind
    // of matrix meant.
    ASSERT_EQ(page.state().matrix.type, GMat_General);
    GDPrepareStroke(&page.state(), page.dev(), page.state().rop);
    _st_work w = dashWork(page);
    RectAngle piece{};
    const DRPoint p{40, 40};
    MakeParallelogram(&piece, &p, &p, &page.state());
    ASSERT_EQ(MakeDash(&piece, &w, &page.state(), page.dev()), kOK);
    // Still 7 units into the first dash; its end lies beyond.
    EXPECT_EQ(stateText(w), "on 1 remain 7 index 1 caps 1 join 1");
}

TEST(StrokeDash, TinyPatternsEndPromptly)
{
    const int32_t pattern[2] = {1, 1};
    {
        SCOPED_TRACE("a period under a pixel is stroked solid");
        FillPage page(kSide, kSide, 7);
        page.fixRule(0, false);
        ASSERT_EQ(VORASetLineWidth(4000, page.page()), kOK);
        ASSERT_EQ(VORASetLineDash(pattern, 2, 0, page.page()), kOK);
        ASSERT_EQ(VORASetScale(0.001f, page.page()), kOK);
        addPath(page, {{0, 50}, {95, 50}}, false);
        ASSERT_EQ(VORAStroke(page.page()), kOK);
        EXPECT_EQ(differences(page.close(), shapes({box(0, 48, 95, 52)})), 0);
    }
    {
        SCOPED_TRACE("periods out of sight are stepped over");
        FillPage page(kSide, kSide, 7);
        page.fixRule(0, false);
        ASSERT_EQ(VORASetLineWidth(2, page.page()), kOK);
        ASSERT_EQ(VORASetLineDash(pattern, 2, 0, page.page()), kOK);
        // Eighty million units hold forty million periods, nearly all of them off the page;
        // cutting each one would take far too long. The second line runs the other way, so
        // stepping over them is tried from both directions.
        addPath(page, {{-4.0e7f, 50}, {4.0e7f, 50}}, false);
        addPath(page, {{4.0e7f, 60}, {-4.0e7f, 60}}, false);
        ASSERT_EQ(VORAStroke(page.page()), kOK);
        const PixelSet got = page.close();
        // Every other pixel of each line, whatever the phase.
        int32_t painted = 0;
        for (int32_t x = 0; x < kSide; ++x) {
            painted += got.at(x, 49) ? 1 : 0;
            // Each pixel must differ from its left neighbour; x = 0 has none and passes. This
            // fixes the alternation without saying whether the first pixel is painted.
            EXPECT_NE(x > 0 && got.at(x, 49) == got.at(x - 1, 49), true) << x;
        }
        EXPECT_EQ(painted, kSide / 2);
    }
}

TEST(StrokeDash, SeededDashedStrokesPaintAsBefore)
{
    // Digest of the pages painted by the cut as it stood before the dash
    // pieces were made from their corners alone: every rule, band heights
    // of 1, 7 and 64, widths from the thin pen up, every cap and join,
    // open and closed paths over the page's edges, 1/16-pixel corners. Taken
    // again when turned pages' clips gained their first column and row (the
    // pages differed from the earlier digest in those alone).
    Seeded r(4402);
    // One value runs on through all pages. Each step depends on what came before, so a pixel that
    // moves changes the result as well as one that appears, but a mismatch does not tell which
    // page changed.
    uint64_t h = 14695981039346656037ULL;
    int inked = 0;
    // The pages follow from the order of the draws: adding, dropping or moving a call to r changes
    // all that come after it, and with them the digest, even when the stroker is unchanged.
    for (int k = 0; k < 240; ++k) {
        SCOPED_TRACE(k);
        const int32_t bands[3] = {1, 7, 64};
        FillPage page(kSide, kSide, bands[k % 3]);
        // Band heights repeat after three pages and rules after four, so the 240 pages take each
        // of the twelve pairs twenty times.
        page.fixRule(k % 4, true);
        // The second draw is made only for widths other than 0, so the number of draws differs
        // from page to page.
        ASSERT_EQ(VORASetLineWidth(r.in(0, 4) == 0 ? 0 : r.in(1, 120), page.page()), kOK);
        ASSERT_EQ(VORASetLineCap(static_cast<uint16_t>(r.in(0, 2)), page.page()), kOK);
        ASSERT_EQ(VORASetLineJoin(static_cast<uint16_t>(r.in(0, 3)), page.page()), kOK);
        const int32_t pattern[3] = {r.in(0, 200), r.in(8, 120), r.in(8, 200)};
        ASSERT_EQ(VORASetLineDash(pattern, static_cast<uint32_t>(r.in(2, 3)), static_cast<uint32_t>(r.in(0, 300)),
                                  page.page()),
                  kOK);
        Points pts;
        const int32_t n = r.in(2, 6);
        for (int32_t i = 0; i < n; ++i) {
            // Coordinates are in sixteenths, so 200 lets corners lie up to 12.5 pixels outside the
            // page.
            pts.emplace_back(r.in(-200, 16 * kSide + 200), r.in(-200, 16 * kSide + 200));
        }
        page.subpath(pts, nullptr);
        if (r.in(0, 2) == 0) {
            ASSERT_EQ(VORAClosePath(page.page()), kOK);
        }
        ASSERT_EQ(VORAStroke(page.page()), kOK);
        const PixelSet got = page.close();
        // Some paths may miss the page or fall into gaps, so only a count of inked pages is asked
        // for, not ink on each.
        inked += got.count() > 0 ? 1 : 0;
        for (uint8_t b : got.bits) {
            h = (h ^ b) * 1099511628211ULL;
        }
    }
    EXPECT_GE(inked, 200);  // the pages are not blank
    EXPECT_EQ(h, 0x8f46de1a9918d412ULL);
}

}  // namespace
}  // namespace geometry_test
