// TessaHB2's strokes end to end: pieces, joins, caps and dashes painted
// into the bands the job sends, beside cairo's stroke of the same path.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "job_fixture.h"
#include "page_capture.h"
#include "platform/gfx/context.h"
#include "render/core/memory.h"
#include "render/geometry/caps_joins.h"
#include "render/tessahb2/page_stroke.h"
#include "render_standin/reference_raster.h"

namespace {

using hb2test::CapturedJob;
using hb2test::expectAlike;
using hb2test::kSide;
using namespace render::tessahb2;
using render::CosmeticDown;
using render::CosmeticLeft;
using render::CosmeticNone;
using render::CosmeticRight;
using render::CosmeticUp;
using render::GDPoint;
using render::RectAngle;
using Dots = std::vector<std::vector<bool>>;

struct Pen {
    int32_t width;
    uint16_t cap;   // 0 butt, 1 round, 2 square
    uint16_t join;  // 1 bevel, 2 miter, 3 round
    int32_t miterLimit;
};

void setPen(const CapturedJob& page, const Pen& pen)
{
    ASSERT_EQ(VORASetLineWidth(pen.width, page.job.handle), 0);
    ASSERT_EQ(VORASetLineCap(pen.cap, page.job.handle), 0);
    ASSERT_EQ(VORASetLineJoin(pen.join, page.job.handle), 0);
    ASSERT_EQ(VORASetMiterLimit(pen.miterLimit, page.job.handle), 0);
}

void addPolyline(const CapturedJob& page, const std::vector<vora::VORAPoint>& pts, bool closed)
{
    ASSERT_EQ(VORAMoveTo(pts[0].x, pts[0].y, page.job.handle), 0);
    std::vector<vora::VORAPoint> rest(pts.begin() + 1, pts.end());
    ASSERT_EQ(VORALinesTo(rest.data(), static_cast<uint32_t>(rest.size()), page.job.handle), 0);
    if (closed) {
        ASSERT_EQ(VORAClosePath(page.job.handle), 0);
    }
}

// The polyline stroked on a fresh page, decoded.
Dots stroked(const Pen& pen, const std::vector<vora::VORAPoint>& pts, bool closed,
             const std::vector<int32_t>& dash = {}, uint32_t phase = 0)
{
    CapturedJob page;
    EXPECT_TRUE(page.open());
    setPen(page, pen);
    if (!dash.empty()) {
        std::vector<int32_t> lengths = dash;
        EXPECT_EQ(VORASetLineDash(lengths.data(), static_cast<uint32_t>(lengths.size()), phase, page.job.handle), 0);
    }
    addPolyline(page, pts, closed);
    EXPECT_EQ(VORAStroke(page.job.handle), 0);
    EXPECT_EQ(page.job.state()->path.first, nullptr);
    return page.close();
}

Dots cairoStroke(const Pen& pen, const std::vector<vora::VORAPoint>& pts, bool closed,
                 const std::vector<int32_t>& dash = {}, uint32_t phase = 0)
{
    return hb2test::cairoDots([&](platform::gfx::Context& ctx) {
        ctx.setLineWidth(pen.width);
        static constexpr platform::gfx::LineCap kCaps[3] = {platform::gfx::LineCap::Butt, platform::gfx::LineCap::Round,
                                                            platform::gfx::LineCap::Square};
        ctx.setLineCap(kCaps[pen.cap]);
        ctx.setLineJoin(pen.join == 1   ? platform::gfx::LineJoin::Bevel
                        : pen.join == 2 ? platform::gfx::LineJoin::Miter
                                        : platform::gfx::LineJoin::Round);
        ctx.setMiterLimit(pen.miterLimit);
        if (!dash.empty()) {
            const std::vector<double> lengths(dash.begin(), dash.end());
            ctx.setLineDash(lengths.data(), lengths.size(), phase);
        }
        ctx.strokePath(hb2test::cairoPath(pts, closed));
    });
}

int count(const Dots& d)
{
    int n = 0;
    for (const auto& row : d) {
        for (const bool b : row) {
            n += b ? 1 : 0;
        }
    }
    return n;
}

TEST(Hb2Stroke, PolylinesAgreeWithCairoForEveryCapAndJoin)
{
    const std::vector<vora::VORAPoint> zigzag{{15, 20}, {80, 30}, {30, 60}, {85, 85}};
    const std::vector<vora::VORAPoint> square{{20, 20}, {75, 25}, {70, 80}, {25, 70}};
    struct Case {
        Pen pen;
        bool closed;
    };
    const Case cases[] = {
        {{6, 0, 1, 10}, false}, {{6, 2, 2, 10}, false}, {{8, 1, 3, 10}, false}, {{10, 0, 2, 2}, false},
        {{5, 2, 1, 10}, true},  {{7, 0, 2, 10}, true},  {{9, 1, 3, 10}, true},  {{12, 0, 3, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.pen.width << " cap " << c.pen.cap << " join " << c.pen.join
                                        << " closed " << c.closed);
        const auto& pts = c.closed ? square : zigzag;
        expectAlike(stroked(c.pen, pts, c.closed), cairoStroke(c.pen, pts, c.closed), 0.97);
    }
}

// Butt-capped dashes of [9, 6] from phase 0 along 36 dots: 0-9, 15-24, 30-36;
// one entry is a solid line; square caps stretch each dash by the half width.
TEST(Hb2Stroke, DashesCutTheLineAlongThePattern)
{
    struct Case {
        std::vector<int32_t> dash;
        uint16_t cap;
        std::vector<std::pair<int32_t, int32_t>> runs;  // painted columns [from, to)
    };
    const Case cases[] = {
        {{9, 6}, 0, {{10, 19}, {25, 34}, {40, 46}}},
        {{9}, 0, {{10, 46}}},
        {{9, 6}, 2, {{8, 21}, {23, 36}, {38, 48}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << " entries " << c.dash.size());
        const Dots d = stroked(Pen{4, c.cap, 1, 10}, {{10, 50}, {46, 50}}, false, c.dash);
        for (int32_t x = 0; x < kSide; ++x) {
            bool want = false;
            for (const auto& [from, to] : c.runs) {
                want = want || (x >= from && x < to);
            }
            EXPECT_EQ(d[50][x], want) << "column " << x;
            EXPECT_EQ(d[49][x], want) << "column " << x;
            EXPECT_FALSE(d[53][x]) << "column " << x;
        }
    }
}

// Dashed polylines and closed figures: a dash on at both ends of a closed
// figure is joined, one that begins in a gap gets no start cap.
TEST(Hb2Stroke, DashedShapesAgreeWithCairo)
{
    const std::vector<vora::VORAPoint> zigzag{{15, 20}, {80, 30}, {30, 60}, {85, 85}};
    const std::vector<vora::VORAPoint> square{{20, 20}, {76, 20}, {76, 76}, {20, 76}};
    struct Case {
        Pen pen;
        bool closed;
        std::vector<int32_t> dash;
        uint32_t phase;
    };
    const Case cases[] = {
        {{6, 0, 1, 10}, false, {12, 6}, 0},  {{6, 2, 2, 10}, false, {9, 5, 3, 5}, 4},
        {{6, 2, 1, 10}, true, {10, 10}, 10}, {{8, 0, 2, 10}, true, {19, 8}, 0},
        {{5, 2, 2, 10}, true, {14, 14}, 0},  {{7, 2, 1, 10}, false, {7}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.pen.width << " closed " << c.closed << " entries "
                                        << c.dash.size() << " phase " << c.phase);
        const auto& pts = c.closed ? square : zigzag;
        expectAlike(stroked(c.pen, pts, c.closed, c.dash, c.phase), cairoStroke(c.pen, pts, c.closed, c.dash, c.phase),
                    0.85);
    }
    // The square of 224 dots under [10, 10] from phase 10 begins in a gap and
    // ends in one: no cap left of its start.
    const Dots gap = stroked(Pen{6, 2, 1, 10}, square, true, {10, 10}, 10);
    EXPECT_FALSE(gap[18][18]);
    EXPECT_FALSE(gap[19][17]);
}

// Random patterns along a line that turns down: every dot along each leg
// is painted exactly when a reference walk of the pattern (from the phase,
// entries on at even indexes, every pass through the array starting on)
// is on there, the pattern carrying on round the turn.
TEST(Hb2Stroke, DashesFollowAReferenceWalk)
{
    std::mt19937 random(30111);
    std::uniform_int_distribution<int32_t> entries(1, 5);
    std::uniform_int_distribution<int32_t> length(1, 9);
    std::uniform_int_distribution<int32_t> leg(20, 80);
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        std::vector<int32_t> dash(static_cast<size_t>(entries(random)));
        int32_t period = 0;
        for (int32_t& e : dash) {
            e = length(random);
            period += e;
        }
        const auto phase = static_cast<uint32_t>(std::uniform_int_distribution<int32_t>(0, period - 1)(random));
        const int32_t across = leg(random);
        const int32_t down = std::min(leg(random), kSide - 15);
        const vora::VORAPoint start{8, 10};
        const Dots d = stroked(Pen{2, 0, 1, 10}, {start, {start.x + across, 10}, {start.x + across, 10 + down}}, false,
                               dash, phase);
        // Whether the pattern is on at distance s from the start.
        const auto on = [&](int32_t s) {
            int32_t at = static_cast<int32_t>(phase) + s;
            at %= period;
            for (size_t i = 0; i < dash.size(); ++i) {
                if (at < dash[i]) {
                    return i % 2 == 0;
                }
                at -= dash[i];
            }
            return false;
        };
        for (int32_t s = 0; s < across - 2; ++s) {
            EXPECT_EQ(d[10][start.x + s], on(s)) << "across " << s;
        }
        for (int32_t s = 2; s < down; ++s) {
            EXPECT_EQ(d[10 + s][start.x + across], on(across + s)) << "down " << s;
        }
    }
}

// Under an XOR code (the device's 0x5A, the caller's 0xA5) the stroke's pieces, joins and caps are merged row by
// row first: a self-crossing stroke flips every dot of its union once.
TEST(Hb2Stroke, AnXorStrokePaintsItsUnionOnce)
{
    const std::vector<vora::VORAPoint> crossing{{10, 10}, {90, 80}, {80, 15}, {15, 85}, {50, 5}};
    for (const uint16_t join : {1, 2, 3}) {
        SCOPED_TRACE(join);
        const Pen pen{9, static_cast<uint16_t>(join - 1), join, 10};
        CapturedJob page;
        ASSERT_TRUE(page.open());
        ASSERT_EQ(VORASetLogicalFunc(0xA5, page.job.handle), 0);
        setPen(page, pen);
        addPolyline(page, crossing, false);
        ASSERT_EQ(VORAStroke(page.job.handle), 0);
        const Dots flipped = page.close();
        const Dots plain = stroked(pen, crossing, false);
        EXPECT_TRUE(flipped == plain) << count(flipped) << " dots, the union " << count(plain);
        EXPECT_GT(count(plain), 1000);
    }
}

// Fixed-seed polylines with bevel joins and butt or square caps paint
// exactly the union of their polygons under the reference rasteriser: the
// pieces, the bevel triangles on the outer side of each turn (their sides
// along a piece's end or start taking that side's columns, so that no dot
// between the two is left out) and the caps pushed out by the offset
// turned a quarter.
TEST(Hb2Stroke, BevelledPolylinesPaintTheUnionOfTheirPolygons)
{
    namespace reference = render_standin::reference;
    std::mt19937 random(30112);
    std::uniform_int_distribution<int32_t> coordinate(15, 85);
    std::uniform_int_distribution<int32_t> width(2, 14);
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        std::vector<vora::VORAPoint> pts(static_cast<size_t>(3 + k % 3));
        for (vora::VORAPoint& p : pts) {
            p = {coordinate(random), coordinate(random)};
        }
        const Pen pen{width(random), static_cast<uint16_t>(k % 2 == 0 ? 0 : 2), 1, 10};
        CapturedJob page;
        ASSERT_TRUE(page.open());
        setPen(page, pen);
        gstate* state = page.job.state();
        device* dev = page.job.job()->page->dev;
        std::vector<RectAngle> pieces;
        bool degenerate = false;
        for (size_t i = 1; i < pts.size(); ++i) {
            const GDPoint a{pts[i - 1].x << 16, pts[i - 1].y << 16};
            const GDPoint b{pts[i].x << 16, pts[i].y << 16};
            degenerate = degenerate || (a.x == b.x && a.y == b.y);
            RectAngle r{};
            FixedMakeParallelogram(&r, &a, &b, state, dev);
            pieces.push_back(r);
        }
        if (degenerate) {
            continue;
        }
        std::vector<std::vector<GDPoint>> polygons;
        for (const RectAngle& r : pieces) {
            polygons.push_back({r.fixed.p0, r.fixed.p1, r.fixed.p2, r.fixed.p3});
        }
        const auto edge = [](GDPoint a, GDPoint b) {
            return reference::RasterEdge{a.x >> 12, a.y >> 12, b.x >> 12, b.y >> 12};
        };
        std::vector<std::vector<reference::OutlineSide>> joins;
        for (size_t i = 1; i < pieces.size(); ++i) {
            const render::FixedGParallelo& a = pieces[i - 1].fixed;
            const render::FixedGParallelo& b = pieces[i].fixed;
            const int32_t side = render::FixedWhichSide(&a.start, &a.end, &b.end, 1);
            if (side == 0) {
                continue;
            }
            const GDPoint c = side == 1 ? a.p2 : a.p1;
            const GDPoint d = side == 1 ? b.p3 : b.p0;
            joins.push_back(
                {{edge(a.end, c), edge(a.p1, a.p2)}, {edge(c, d), edge(c, d)}, {edge(d, a.end), edge(b.p0, b.p3)}});
        }
        if (pen.cap == 2) {
            const render::FixedGParallelo& f = pieces.front().fixed;
            const render::FixedGParallelo& l = pieces.back().fixed;
            const auto moved = [](GDPoint p, GDPoint o, int32_t sign) {
                return GDPoint{p.x - sign * o.y, p.y + sign * o.x};
            };
            polygons.push_back({moved(f.p0, f.offset, -1), f.p0, f.p3, moved(f.p3, f.offset, -1)});
            polygons.push_back({l.p1, moved(l.p1, l.offset, 1), moved(l.p2, l.offset, 1), l.p2});
        }
        addPolyline(page, pts, false);
        ASSERT_EQ(VORAStroke(page.job.handle), 0);
        const int32_t rule = dev->gdiRule;
        const Dots ours = page.close();
        reference::PixelSet want(kSide, kSide);
        for (const auto& poly : polygons) {
            std::vector<int64_t> xy;
            for (const GDPoint& p : poly) {
                xy.push_back(p.x >> 12);
                xy.push_back(p.y >> 12);
            }
            const reference::PixelSet one =
                reference::rasterise(reference::polygon(xy), rule, reference::kEvenOdd, kSide, kSide);
            for (size_t i = 0; i < one.bits.size(); ++i) {
                want.bits[i] = static_cast<uint8_t>(want.bits[i] | one.bits[i]);
            }
        }
        for (const auto& join : joins) {
            const reference::PixelSet one = reference::rasterise(join, rule, reference::kEvenOdd, kSide, kSide);
            for (size_t i = 0; i < one.bits.size(); ++i) {
                want.bits[i] = static_cast<uint8_t>(want.bits[i] | one.bits[i]);
            }
        }
        EXPECT_GT(want.count(), 50);
        int wrong = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                if (ours[y][x] != want.at(x, y) && ++wrong <= 3) {
                    ADD_FAILURE() << "dot " << x << "," << y << " ours " << ours[y][x];
                }
            }
        }
    }
}

// A right angle under miter limit 1 is bevelled, under limit 2 mitred: the
// outer corner dot is painted only by the miter.
TEST(Hb2Stroke, MiterLimitChoosesBetweenMiterAndBevel)
{
    const std::vector<vora::VORAPoint> corner{{20, 50}, {60, 50}, {60, 90}};
    const Dots bevel = stroked(Pen{10, 0, 2, 1}, corner, false);
    const Dots miter = stroked(Pen{10, 0, 2, 2}, corner, false);
    EXPECT_FALSE(bevel[46][64]);
    EXPECT_TRUE(miter[46][64]);
    EXPECT_GT(count(miter), count(bevel));
    expectAlike(miter, cairoStroke(Pen{10, 0, 2, 2}, corner, false), 0.9);
}

// Pieces meeting at 10 degrees need a miter of 11.5 half widths: bevelled
// under limit 10, mitred under limit 12. A closed figure whose last point
// is its start draws no closing segment and still joins there.
TEST(Hb2Stroke, SharpTurnsAndClosingPoints)
{
    const std::vector<vora::VORAPoint> sharp{{10, 30}, {90, 30}, {11, 44}};
    const Dots bevel = stroked(Pen{4, 0, 1, 10}, sharp, false);
    EXPECT_EQ(stroked(Pen{4, 0, 2, 10}, sharp, false), bevel);
    EXPECT_GT(count(stroked(Pen{4, 0, 2, 12}, sharp, false)), count(bevel) + 10);
    for (const uint16_t join : {1, 2, 3}) {
        SCOPED_TRACE(join);
        const Pen pen{7, 0, join, 10};
        const Dots plain = stroked(pen, {{20, 20}, {80, 25}, {50, 80}}, true);
        EXPECT_EQ(stroked(pen, {{20, 20}, {80, 25}, {50, 80}, {20, 20}}, true), plain);
        expectAlike(plain, cairoStroke(pen, {{20, 20}, {80, 25}, {50, 80}}, true), 0.97);
    }
}

// Ends far beyond the page and patterns far finer than the line end soon:
// periods out of sight are stepped over.
TEST(Hb2Stroke, FarEndsAndFinePatternsEnd)
{
    const Dots fine = stroked(Pen{2, 0, 1, 10}, {{-1000000000, 50}, {1000000000, 50}}, false, {1, 1});
    int painted = 0;
    for (int32_t x = 0; x < kSide; ++x) {
        painted += fine[50][x] ? 1 : 0;
    }
    EXPECT_EQ(painted, kSide / 2);
    std::vector<int32_t> many(1000000, 1);
    many.back() = 3;
    const Dots long_ = stroked(Pen{2, 2, 2, 10}, {{-2000000, 10}, {2000000, 90}}, false, many);
    EXPECT_GT(count(long_), 50);
    CapturedJob page;
    ASSERT_TRUE(page.open());
    ASSERT_EQ(VORASetLineWidth(3, page.job.handle), 0);
    vora::VORAPoint curve[] = {{1000000000, -1000000000}, {-1000000000, 1000000000}, {90, 90}};
    ASSERT_EQ(VORAMoveTo(10, 10, page.job.handle), 0);
    ASSERT_EQ(VORABezier3To(curve, page.job.handle), 0);
    EXPECT_EQ(VORAStroke(page.job.handle), 0);
    page.close();
}

// A round join next to a piece shorter than the half width is a fan; under
// a sheared matrix (type 0) no round pen exists and the joint between long
// pieces is left as their butt ends meet.
// Seeded wide ellipses of four curves: flattened into short pieces meeting
// at small turns, each joint a bevel or miter whose sides lie along the
// pieces' own. No dot differs from cairo's stroke where cairo's dot and its
// eight neighbours agree: a hole inside the line is no edge.
TEST(Hb2Stroke, CurvesLeaveNoHoleInsideTheLine)
{
    std::mt19937 random(30112);
    std::uniform_int_distribution<int32_t> centre(45, 55);
    std::uniform_int_distribution<int32_t> radius(15, 38);
    std::uniform_int_distribution<int32_t> width(6, 17);
    int holes = 0;
    for (int k = 0; k < 64; ++k) {
        const Pen pen{width(random), 0, static_cast<uint16_t>(k % 2 == 0 ? 1 : 2), 10};
        const int32_t cx = centre(random);
        const int32_t cy = centre(random);
        const int32_t rx = radius(random);
        const int32_t ry = radius(random);
        // The quarter arcs' control points, 0.5523 of the radius out.
        const int32_t kx = rx * 5523 / 10000;
        const int32_t ky = ry * 5523 / 10000;
        const vora::VORAPoint start{cx + rx, cy};
        const std::vector<vora::VORAPoint> curves{{cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry},
                                                  {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy},
                                                  {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry},
                                                  {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}};
        SCOPED_TRACE(testing::Message() << "ellipse " << k << " radii " << rx << "," << ry << " width " << pen.width
                                        << " join " << pen.join);
        CapturedJob page;
        ASSERT_TRUE(page.open());
        setPen(page, pen);
        ASSERT_EQ(VORAMoveTo(start.x, start.y, page.job.handle), 0);
        std::vector<vora::VORAPoint> control = curves;
        for (size_t i = 0; i < control.size(); i += 3) {
            ASSERT_EQ(VORABezier3To(&control[i], page.job.handle), 0);
        }
        ASSERT_EQ(VORAClosePath(page.job.handle), 0);
        ASSERT_EQ(VORAStroke(page.job.handle), 0);
        const Dots ours = page.close();
        const Dots peer = hb2test::cairoDots([&](platform::gfx::Context& ctx) {
            ctx.setLineWidth(pen.width);
            ctx.setLineJoin(pen.join == 1 ? platform::gfx::LineJoin::Bevel : platform::gfx::LineJoin::Miter);
            ctx.setMiterLimit(pen.miterLimit);
            const auto point = [](const vora::VORAPoint& p) { return platform::gfx::Point{p.x + 0.5, p.y + 0.5}; };
            platform::gfx::Path path;
            path.moveTo(point(start));
            for (size_t i = 0; i < curves.size(); i += 3) {
                path.curveTo(point(curves[i]), point(curves[i + 1]), point(curves[i + 2]));
            }
            path.closeSubpath();
            ctx.strokePath(path);
        });
        for (int32_t y = 1; y + 1 < kSide; ++y) {
            for (int32_t x = 1; x + 1 < kSide; ++x) {
                bool uniform = true;
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        uniform = uniform && peer[y + dy][x + dx] == peer[y][x];
                    }
                }
                if (uniform && ours[y][x] != peer[y][x]) {
                    ++holes;
                    ADD_FAILURE() << "dot " << x << "," << y << " ours " << ours[y][x];
                }
            }
        }
    }
    EXPECT_EQ(holes, 0);
}

TEST(Hb2Stroke, RoundJoinsWithoutThePen)
{
    const Pen round{12, 0, 3, 10};
    const std::vector<vora::VORAPoint> shortLast{{15, 20}, {70, 60}, {72, 64}};
    expectAlike(stroked(round, shortLast, false), cairoStroke(round, shortLast, false), 0.9);
    const auto sheared = [&](const std::vector<std::vector<vora::VORAPoint>>& lines) {
        CapturedJob page;
        EXPECT_TRUE(page.open());
        vora::VORAMatrix shear{1, 0, 1, 1, 0, 0};
        EXPECT_EQ(VORASetMatrix(&shear, page.job.handle), 0);
        setPen(page, round);
        for (const auto& line : lines) {
            addPolyline(page, line, false);
            EXPECT_EQ(VORAStroke(page.job.handle), 0);
        }
        return page.close();
    };
    const Dots joined = sheared({{{10, 20}, {40, 60}, {50, 10}}});
    EXPECT_EQ(joined, sheared({{{10, 20}, {40, 60}}, {{40, 60}, {50, 10}}}));
    EXPECT_GT(count(joined), 500);
}

// A path reaching far beyond the fixed area strokes in float form and
// paints what the same line inside it paints.
TEST(Hb2Stroke, FarOutPathsPaintAsNearOnes)
{
    for (const uint16_t cap : {0, 2}) {
        SCOPED_TRACE(cap);
        const Dots near = stroked(Pen{6, cap, 1, 10}, {{-30, 40}, {70, 40}, {70, 130}}, false);
        const Dots far = stroked(Pen{6, cap, 1, 10}, {{-40000, 40}, {70, 40}, {70, 40000}}, false);
        EXPECT_EQ(near, far);
        EXPECT_GT(count(near), 300);
    }
}

TEST(Hb2Stroke, NothingToStrokeOrWhiteOnABlankPageConsumesThePath)
{
    CapturedJob page;
    ASSERT_TRUE(page.open());
    ASSERT_EQ(VORASealedPath(page.job.handle), 0);
    EXPECT_EQ(VORAStroke(page.job.handle), 0);
    EXPECT_EQ(page.job.state()->pathSealed, 0);
    ASSERT_EQ(VORASetLogicalFunc(0xFF, page.job.handle), 0);
    ASSERT_EQ(VORASetLineWidth(8, page.job.handle), 0);
    addPolyline(page, {{10, 10}, {90, 90}}, false);
    EXPECT_EQ(VORAStroke(page.job.handle), 0);
    EXPECT_EQ(page.job.state()->path.first, nullptr);
    EXPECT_EQ(page.job.job()->page->dev->painted, 0);
    EXPECT_EQ(count(page.close()), 0);
    vora::VORAPoint p{0, 0};
    vora::VORAColor c{0, 0, 0, 0};
    EXPECT_EQ(VORAGradientFill(&p, &c, &p, &c, 0, page.job.handle), vora::kVoraUnsupported);
}

// The first join turns lineJoin 0 into 3 in the state; a sealed path
// survives one stroke.
TEST(Hb2Stroke, TheFirstJoinMakesJoinZeroRoundAndASealedPathStays)
{
    CapturedJob page;
    ASSERT_TRUE(page.open());
    ASSERT_EQ(VORASetLineWidth(6, page.job.handle), 0);
    ASSERT_EQ(VORASetLineJoin(0, page.job.handle), 0);
    addPolyline(page, {{10, 10}, {50, 10}, {50, 50}}, false);
    ASSERT_EQ(VORASealedPath(page.job.handle), 0);
    EXPECT_EQ(VORAStroke(page.job.handle), 0);
    EXPECT_EQ(page.job.state()->lineJoin, 3);
    EXPECT_NE(page.job.state()->path.first, nullptr);
    EXPECT_EQ(page.job.state()->pathSealed, 0);
    EXPECT_EQ(VORAStroke(page.job.handle), 0);
    EXPECT_EQ(page.job.state()->path.first, nullptr);
    page.close();
}

// Thin pieces: half a dot along x or y with the cosmetic cap by direction
// and the device's rule; wide nearly horizontal pieces take the shortcut.
TEST(Hb2Stroke, PiecesTakeTheOffsetsOfTheirPen)
{
    CapturedJob page;
    ASSERT_TRUE(page.open());
    device* dev = page.job.job()->page->dev;
    gstate* state = page.job.state();
    dev->gdiRule = 0;
    struct Case {
        int32_t width;
        int32_t rule;
        GDPoint from, to;
        GDPoint offset;
        int32_t cap;
    };
    const Case cases[] = {
        {1, 0, {10 << 16, 10 << 16}, {20 << 16, 10 << 16}, {0, 0x8000}, CosmeticNone},
        {1, 1, {10 << 16, 10 << 16}, {20 << 16, 10 << 16}, {0, 0x8000}, CosmeticRight},
        {1, 0, {20 << 16, 10 << 16}, {10 << 16, 10 << 16}, {0, 0x8000}, CosmeticLeft},
        {1, 1, {20 << 16, 10 << 16}, {10 << 16, 10 << 16}, {0, 0x8000}, CosmeticNone},
        {1, 1, {(20 << 16) + 5, (10 << 16) + 5}, {10 << 16, 10 << 16}, {0, 0x8000}, CosmeticLeft},
        {0, 0, {10 << 16, 10 << 16}, {10 << 16, 5 << 16}, {0x8000, 0}, CosmeticUp},
        {0, 2, {10 << 16, 10 << 16}, {10 << 16, 15 << 16}, {0x8000, 0}, CosmeticDown},
        {2, 0, {0, 0}, {100 << 16, 5 << 16}, {3276, -65536}, CosmeticNone},
        {2, 0, {0, 0}, {0, 0}, {0, 0}, CosmeticNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " rule " << c.rule << " to " << c.to.x << "," << c.to.y);
        dev->gdiRule = c.rule;
        ASSERT_EQ(VORASetLineWidth(c.width, page.job.handle), 0);
        RectAngle piece{};
        FixedMakeParallelogram(&piece, &c.from, &c.to, state, dev);
        EXPECT_EQ(piece.fixed.offset.x, c.offset.x);
        EXPECT_EQ(piece.fixed.offset.y, c.offset.y);
        EXPECT_EQ(piece.cosmeticCap, c.cap);
    }
    // Half width 3: the exact normal.
    ASSERT_EQ(VORASetLineWidth(6, page.job.handle), 0);
    RectAngle piece{};
    const GDPoint from{0, 0};
    const GDPoint to{100 << 16, 5 << 16};
    FixedMakeParallelogram(&piece, &from, &to, state, dev);
    EXPECT_NEAR(piece.fixed.offset.x / 65536.0, 3 * 5 / std::hypot(100.0, 5.0), 1e-3);
    EXPECT_NEAR(piece.fixed.offset.y / 65536.0, -3 * 100 / std::hypot(100.0, 5.0), 1e-3);
    page.close();
}

TEST(Hb2Stroke, EachFailingAllocationIsAnsweredAndDropsThePath)
{
    int answered = 0;
    hb2test::eachAllocationFailing([&answered] {
        CapturedJob page;
        if (!page.open() || VORASetLineWidth(9, page.job.handle) != 0 || VORASetLineCap(1, page.job.handle) != 0 ||
            VORASetLineJoin(3, page.job.handle) != 0) {
            return;
        }
        std::vector<int32_t> dash{12, 5};
        vora::VORAPoint pts[] = {{80, 20}, {60, 80}, {20, 60}};
        if (VORASetLineDash(dash.data(), 2, 3, page.job.handle) != 0 || VORAMoveTo(10, 10, page.job.handle) != 0 ||
            VORALinesTo(pts, 3, page.job.handle) != 0 || VORAClosePath(page.job.handle) != 0) {
            return;
        }
        // A failure inside the stroke is answered.
        const bool before = render_standin::allocationFailed();
        const uint16_t r = VORAStroke(page.job.handle);
        if (!before) {
            EXPECT_EQ(r, render_standin::allocationFailed() ? vora::kVoraNoMemory : 0);
        }
        answered += r == vora::kVoraNoMemory ? 1 : 0;
        EXPECT_EQ(page.job.state()->path.first, nullptr);
    });
    EXPECT_GT(answered, 2);
}

}  // namespace
