// Parallelograms: seeded corner sets of every orientation against the
// reference rasteriser, inside, across and outside rectangular and other
// clips, under every rule and band height; and the direct paths' cases.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "emitter_log.h"
#include "fill_page.h"
#include "oracle_support.h"
#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/trapezoids.h"

namespace geometry_test {
namespace {

using namespace render;

struct Corners {
    GDPoint p[4];
};

// A parallelogram c, c + u, c + u + v, c + v in 1/16 pixel; some axis-parallel,
// some standing on a corner, some thin.
Corners seededParallelogram(Seeded& r)
{
    const int32_t kind = r.in(0, 5);
    const int32_t cx = r.in(-300, kSide * 16 + 300);
    const int32_t cy = r.in(-300, kSide * 16 + 300);
    int32_t ux = r.in(-600, 600), uy = r.in(-600, 600), vx = r.in(-600, 600), vy = r.in(-600, 600);
    if (kind == 0) {  // axis-parallel rectangle
        uy = 0;
        vx = 0;
    } else if (kind == 1) {  // square at 45 degrees
        uy = ux;
        vx = -ux;
        vy = ux;
    } else if (kind == 2) {  // thin: one side 1 to 24 sixteenths
        vx = r.in(-24, 24);
        vy = r.in(-24, 24);
    } else if (kind == 3) {  // horizontal top and bottom
        uy = 0;
    }
    return Corners{{{cx, cy}, {cx + ux, cy + uy}, {cx + ux + vx, cy + uy + vy}, {cx + vx, cy + vy}}};
}

PixelSet oracle(const Corners& c, int32_t rule)
{
    std::vector<int64_t> xy;
    for (const GDPoint& p : c.p) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    return rasterise(polygon(xy), rule, 0, kSide, kSide);
}

enum ClipKind { kPage, kRect, kStar };

TEST(Parallelogram, SeededCornerSetsEqualTheOracle)
{
    Seeded r(43);
    for (int k = 0; k < 40; ++k) {
        Corners c = seededParallelogram(r);
        const Points rectClip{{r.in(0, 500), r.in(0, 500)},
                              {r.in(900, 1500), r.in(0, 500)},
                              {r.in(900, 1500), r.in(900, 1500)},
                              {r.in(0, 500), r.in(900, 1500)}};
        const Points starClip = star(r, r.in(4, 8), r.in(400, 700));
        for (ClipKind clip : {kPage, kRect, kStar}) {
            for (int32_t rule = 0; rule < 4; ++rule) {
                for (int32_t bandHeight : {1, 7, 64, 255}) {
                    for (int32_t unit : {0, 1}) {
                        SCOPED_TRACE(::testing::Message() << "shape " << k << " clip " << clip << " rule " << rule
                                                          << " band " << bandHeight << " in 16ths " << unit);
                        FillPage page(kSide, kSide, bandHeight);
                        page.fixRule(rule, true);
                        // The page's own clip keeps the whole page under every rule
                        // (the first column and row of turned pages too).
                        PixelSet want = oracle(c, rule);
                        std::vector<bool> skip;
                        Points clipPts = starClip;
                        // The rectangular clip is given as a rectangle in device space.
                        if (clip == kRect) {
                            Points rect;
                            const auto a = rectClip[0];
                            const auto b = rectClip[2];
                            for (auto p : {a, std::pair{b.first, a.second}, b, std::pair{a.first, b.second}}) {
                                rect.push_back(p);
                            }
                            clipPts = rect;
                            page.subpath(rect, nullptr);
                            ASSERT_EQ(VORAClip(0, 0, page.page()), kOK);
                            want = intersect(want, pixels(page, rect, rule, 0));
                        } else if (clip == kStar) {
                            page.subpath(starClip, nullptr);
                            ASSERT_EQ(VORAClip(0, 0, page.page()), kOK);
                            want = intersect(want, pixels(page, starClip, rule, 0));
                        }
                        // Corners in device space, so the oracle takes them as they are.
                        Corners given = c;
                        if (unit == 0) {
                            for (GDPoint& p : given.p) {
                                p = GDPoint{p.x * 4096, p.y * 4096};
                            }
                        }
                        // Where the shape crosses the clip, trapezoid clipping rounds
                        // the crossing to 1/16 pixel.
                        if (clip != kPage) {
                            std::vector<RasterEdge> edges;
                            std::vector<int64_t> xy;
                            for (const GDPoint& p : c.p) {
                                xy.push_back(p.x);
                                xy.push_back(p.y);
                            }
                            edges = polygon(xy);
                            std::vector<int64_t> sxy;
                            for (const auto& p : clipPts) {
                                const auto d = page.device16(p.first, p.second);
                                sxy.push_back(d.first);
                                sxy.push_back(d.second);
                            }
                            const auto more = polygon(sxy);
                            edges.insert(edges.end(), more.begin(), more.end());
                            skip.assign(kSide, false);
                            for (double y : crossingRows(edges)) {
                                for (int32_t j = 0; j < kSide; ++j) {
                                    skip[static_cast<size_t>(j)] =
                                        skip[static_cast<size_t>(j)] || std::fabs(y - 16.0 * j) <= 16.0;
                                }
                            }
                        }
                        GDPreparePaint(&page.state(), page.dev(), page.state().rop);
                        const Result result =
                            unit == 1 ? GDPaintParallelogram4(given.p, &page.state().clip, GDFillPaint, page.dev())
                                      : GDPaintParallelogram(given.p, &page.state().clip, GDFillPaint, page.dev());
                        ASSERT_EQ(result, kOK);
                        ASSERT_EQ(dEncodeRemainedLset(page.dev()), kOK);
                        ASSERT_EQ(dEncodeRemainedVset(page.dev()), kOK);
                        ASSERT_EQ(dEncodeRemainedRectset(page.dev()), kOK);
                        EXPECT_EQ(differences(page.close(), want, skip), 0);
                    }
                }
            }
        }
    }
}

TEST(Parallelogram, CornersAreSortedByRowThenColumn)
{
    GDPoint q[4] = {{5, 9}, {3, 1}, {1, 9}, {7, 1}};
    RevisedPoints(q);
    const GDPoint want[4] = {{3, 1}, {7, 1}, {1, 9}, {5, 9}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i].x, want[i].x) << i;
        EXPECT_EQ(q[i].y, want[i].y) << i;
    }
}

TEST(Parallelogram, CornerSortingAgreesWithAPlainSortAtTheExtremes)
{
    // Every order of corners drawn from signed extremes, equal rows and columns.
    const int32_t values[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()};
    Seeded r(4349);
    for (int k = 0; k < 2000; ++k) {
        GDPoint q[4];
        for (GDPoint& p : q) {
            p = GDPoint{values[r.in(0, 4)], values[r.in(0, 4)]};
        }
        GDPoint want[4] = {q[0], q[1], q[2], q[3]};
        std::sort(want, want + 4,
                  [](const GDPoint& a, const GDPoint& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        RevisedPoints(q);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(::testing::Message() << "set " << k << " corner " << i);
            EXPECT_EQ(q[i].x, want[i].x);
            EXPECT_EQ(q[i].y, want[i].y);
        }
    }
}

// A clip of the whole bare device, rectangular.
GClip pageClip()
{
    GClip clip{};
    clip.box = GDBox{0, 100 * 16, 0, 100 * 16};
    clip.isRect = 1;
    return clip;
}

TEST(Parallelogram, ARectangleInsideTheClipIsOneBlockCall)
{
    BareDevice d(0);
    GClip clip = pageClip();
    const GDPoint q[4] = {{16 * 30, 16 * 12}, {16 * 10, 16 * 2}, {16 * 30, 16 * 2}, {16 * 10, 16 * 12}};
    ASSERT_EQ(GDPaintParallelogram4(q, &clip, GDFillPaint, &d.dev), kOK);
    EXPECT_EQ(d.calls, std::vector<std::string>{"10-29@2-11"});
}

TEST(Parallelogram, ARectangleCoversRowsByTheRule)
{
    struct Case {
        int32_t rule;
        const char* rows;
    };
    for (const Case& c : {Case{0, "0-1@0-1"}, Case{1, "1-2@0-1"}, Case{2, "1-2@1-2"}, Case{3, "0-1@1-2"}}) {
        SCOPED_TRACE(c.rule);
        BareDevice d(c.rule);
        GClip clip = pageClip();
        const GDPoint q[4] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
        // Rules 1 and 2 count the boundary x = 0 as the next column.
        ASSERT_EQ(GDPaintParallelogram4(q, &clip, GDFillPaint, &d.dev), kOK);
        EXPECT_EQ(d.calls, std::vector<std::string>{c.rows});
    }
}

TEST(Parallelogram, ASquareAt45DegreesIsDrawnThroughItsStrokeEdges)
{
    BareDevice d(0);
    GClip clip = pageClip();
    // Top (20, 10), sides 8 pixels out: one span a row, none of zero width.
    const GDPoint q[4] = {{16 * 20, 16 * 10}, {16 * 28, 16 * 18}, {16 * 20, 16 * 26}, {16 * 12, 16 * 18}};
    ASSERT_EQ(GDPaintParallelogram4(q, &clip, GDFillPaint, &d.dev), kOK);
    // The apex row has a span of zero width.
    ASSERT_EQ(d.calls.size(), 15u);
    EXPECT_EQ(d.calls.front(), "19-20@11");
    EXPECT_EQ(d.calls[7], "12-27@18");
    EXPECT_EQ(d.calls.back(), "19-20@25");
    for (const std::string& call : d.calls) {
        EXPECT_EQ(call.find('@'), call.rfind('@'));
        EXPECT_EQ(call.find('-'), call.rfind('-')) << call;  // spans only, no blocks
    }
    // The same calls through the device's stroke edges, corners sorted, in 16.16.
    BareDevice edges(0);
    GDPoint sorted[4];
    for (int i = 0; i < 4; ++i) {
        sorted[i] = GDPoint{q[i].x * 4096, q[i].y * 4096};
    }
    RevisedPoints(sorted);
    ASSERT_EQ(GDPaintParallelogramForVisible(sorted, &edges.dev), kOK);
    ASSERT_NE(edges.dev.strokeEdges, nullptr);
    EXPECT_EQ(edges.calls, d.calls);
}

TEST(Parallelogram, KeepsTheFirstFailureAndPaintsTheRest)
{
    BareDevice d(0);
    GClip clip = pageClip();
    const GDPoint q[4] = {{16 * 20, 16 * 10}, {16 * 28, 16 * 18}, {16 * 20, 16 * 26}, {16 * 12, 16 * 18}};
    failFirst = kMemFull;
    EXPECT_EQ(GDPaintParallelogram4(q, &clip, GDFillPaint, &d.dev), kMemFull);
    EXPECT_EQ(d.calls.size(), 15u);
}

TEST(Parallelogram, AStandingShapeOnTheClipsLastRowKeepsItsRows)
{
    // Under rules 2 and 3 the page clip's bottom side lies on the page's
    // last row (the clip starts a row up, so that the first row is in); a
    // standing shape whose bottom corner lies on it is inside the clip and
    // paints, on that row, only its corner's empty span.
    Seeded r(4346);
    for (int k = 0; k < 60; ++k) {
        const int32_t rule = 2 + k % 2;
        const int32_t unit = k % 4 < 2 ? (k / 4) % 2 : 0;
        SCOPED_TRACE(::testing::Message() << "shape " << k << " rule " << rule << " in 16ths " << unit);
        FillPage page(kSide, kSide, 32);  // the bands end where the page ends
        page.fixRule(rule, true);
        const int32_t bottom = page.state().clip.box.ymax;
        ASSERT_EQ(bottom, 16 * (kSide - 1));
        // Bottom corner on the clip's last row, the others above it.
        const int32_t x = r.in(16 * 30, 16 * 60);
        const int32_t ux = r.in(1, 16 * 25), uy = r.in(1, 16 * 25), vx = r.in(1, 16 * 25), vy = r.in(1, 16 * 25);
        const Corners c{{{x, bottom}, {x + ux, bottom - uy}, {x + ux - vx, bottom - uy - vy}, {x - vx, bottom - vy}}};
        {
            Corners given = c;
            // 16.16 corners may lie up to 1/16 pixel less one unit below the
            // clip's last row and still be inside it.
            const int32_t below = k % 4 < 2 ? 0 : r.in(1, 4095);
            if (unit == 0) {
                for (GDPoint& p : given.p) {
                    p = GDPoint{p.x * 4096, p.y * 4096 + below};
                }
            }
            GDPreparePaint(&page.state(), page.dev(), page.state().rop);
            const Result result = unit == 1
                                      ? GDPaintParallelogram4(given.p, &page.state().clip, GDFillPaint, page.dev())
                                      : GDPaintParallelogram(given.p, &page.state().clip, GDFillPaint, page.dev());
            EXPECT_EQ(result, kOK);
            ASSERT_EQ(dEncodeRemainedLset(page.dev()), kOK);
            const PixelSet want = oracle(c, rule);
            // Rounded to 1/16 pixel, the moved corners may gain a row end.
            std::vector<bool> skip(kSide, below != 0);
            EXPECT_EQ(differences(page.close(), want, skip), 0);
        }
    }
}

// Parallelograms of every kind the direct paths tell apart: slanted wide
// and thin, nearly flat, flat-topped, with vertical sides, axis-parallel,
// standing on a corner, taller than the compressed line sets' threshold,
// and reaching past the page.
Corners anyParallelogram(Seeded& r, int32_t span)
{
    const int32_t kind = r.in(0, 7);
    const int32_t cx = r.in(-200, span + 200);
    const int32_t cy = r.in(-200, span + 200);
    int32_t ux = r.in(-700, 700), uy = r.in(-700, 700), vx = r.in(-700, 700), vy = r.in(-700, 700);
    if (kind == 0) {
        uy = 0;
        vx = 0;
    } else if (kind == 1) {
        uy = ux;
        vx = -ux;
        vy = ux;
    } else if (kind == 2) {
        vx = r.in(-24, 24);
        vy = r.in(-24, 24);
    } else if (kind == 3) {
        uy = 0;
    } else if (kind == 4) {
        vx = 0;
    } else if (kind == 5) {
        uy = r.in(1800, 2600);
        vy = r.in(-40, 40);
    } else if (kind == 6) {
        // Nearly flat: the middle corners lie within a few sixteenths of
        // the far sides' lines.
        ux = r.in(-300, 300);
        uy = r.in(-300, 300);
        vx = ux / 3 + r.in(-3, 3);
        vy = uy / 3 + r.in(-3, 3);
    }
    return Corners{{{cx, cy}, {cx + ux, cy + uy}, {cx + ux + vx, cy + uy + vy}, {cx + vx, cy + vy}}};
}

// Every pixel of the 100-pixel device an emitter log covers, repeats kept.
std::vector<std::pair<int32_t, int32_t>> covered(const std::vector<std::string>& calls)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const std::string& c : calls) {
        int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        const int n = std::sscanf(c.c_str(), "%d-%d@%d-%d", &x0, &x1, &y0, &y1);
        for (int32_t y = y0; y <= (n == 4 ? y1 : y0); ++y) {
            for (int32_t x = std::max(x0, 0); x <= std::min(x1, 99) && y >= 0 && y < 100; ++x) {
                out.emplace_back(x, y);
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Parallelogram, DirectPathsEmitWhatTheTrapezoidCutEmits)
{
    // The clip box reaches past the 100-pixel device, as under rules 2 and 3
    // (one row) and further; the corner-standing path leaves rows and
    // columns off the device to the emitters.
    Seeded r(4344);
    for (int k = 0; k < 2000; ++k) {
        const Corners c = anyParallelogram(r, 1600);
        for (int32_t rule = 0; rule < 4; ++rule) {
            for (int32_t unit : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << "shape " << k << " rule " << rule << " in 16ths " << unit);
                // 16.16 corners, some off the 1/16 grid: cut to it, they may
                // stand no longer or be a parallelogram no longer.
                Corners given = c;
                if (unit == 0) {
                    const bool off = k % 2 == 0;
                    for (GDPoint& p : given.p) {
                        p = GDPoint{p.x * 4096 + (off ? r.in(0, 4095) : 0), p.y * 4096 + (off ? r.in(0, 4095) : 0)};
                    }
                }
                GClip clip{};
                clip.box = GDBox{-64, 1664, -64, 1664};
                clip.isRect = 1;
                BareDevice direct(rule);
                const Result a = GDPaintParallelogramCommon(given.p, &clip, GDFillPaint, &direct.dev, unit);
                GDPoint q[4] = {given.p[0], given.p[1], given.p[2], given.p[3]};
                RevisedPoints(q);
                const int32_t shift = unit == 1 ? 0 : 12;
                GDBox box{q[0].x >> shift, q[0].x >> shift, q[0].y >> shift, q[3].y >> shift};
                for (const GDPoint& p : q) {
                    box.xmin = std::min(box.xmin, p.x >> shift);
                    box.xmax = std::max(box.xmax, p.x >> shift);
                }
                BareDevice cut(rule);
                GClip copy = clip;
                const int32_t vis = dIsVisible(box, clip.box, 1);
                const Result b = GDPaintParallelogramForGeneral(q, vis, &copy, GDFillPaint, &cut.dev, unit);
                ASSERT_EQ(a, b);
                const bool standing = vis == GDVisibleInside && q[0].y != q[1].y && q[2].y != q[3].y &&
                                      q[0].x > std::min(q[1].x, q[2].x) && q[0].x < std::max(q[1].x, q[2].x);
                const bool rect = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x;
                if (standing) {
                    // Call for call as the stroke edges, pixel for pixel as the cut.
                    BareDevice edges(rule);
                    for (GDPoint& p : q) {
                        p = unit == 1 ? GDPoint{p.x * 4096, p.y * 4096} : p;
                    }
                    ASSERT_EQ(GDPaintParallelogramForVisible(q, &edges.dev), a);
                    ASSERT_EQ(direct.calls, edges.calls);
                    ASSERT_EQ(covered(direct.calls), covered(cut.calls));
                } else if (rect && vis == GDVisibleInside) {
                    ASSERT_EQ(covered(direct.calls), covered(cut.calls));
                } else {
                    ASSERT_EQ(direct.calls, cut.calls);  // call for call
                }
            }
        }
    }
}

TEST(Parallelogram, DirectPathsPaintWhatTheTrapezoidCutPaintsInBands)
{
    Seeded r(4345);
    for (int32_t bandHeight : {1, 7, 64}) {
        for (int32_t rule = 0; rule < 4; ++rule) {
            for (int k = 0; k < 40; ++k) {
                SCOPED_TRACE(::testing::Message() << "band " << bandHeight << " rule " << rule << " shape " << k);
                std::vector<Corners> shapes;
                for (int i = 0; i < 3; ++i) {
                    shapes.push_back(anyParallelogram(r, kSide * 16));
                }
                PixelSet got[2] = {PixelSet(kSide, kSide), PixelSet(kSide, kSide)};
                for (int route = 0; route < 2; ++route) {
                    FillPage page(kSide, kSide, bandHeight);
                    page.fixRule(rule, true);
                    GDPreparePaint(&page.state(), page.dev(), page.state().rop);
                    for (const Corners& c : shapes) {
                        GClip& clip = page.state().clip;
                        if (route == 0) {
                            ASSERT_EQ(GDPaintParallelogram4(c.p, &clip, GDFillPaint, page.dev()), kOK);
                            continue;
                        }
                        GDPoint q[4] = {c.p[0], c.p[1], c.p[2], c.p[3]};
                        RevisedPoints(q);
                        GDBox box{q[0].x, q[0].x, q[0].y, q[3].y};
                        for (const GDPoint& p : q) {
                            box.xmin = std::min(box.xmin, p.x);
                            box.xmax = std::max(box.xmax, p.x);
                        }
                        GClip copy = clip;
                        ASSERT_EQ(GDPaintParallelogramForGeneral(q, dIsVisible(box, clip.box, clip.isRect), &copy,
                                                                 GDFillPaint, page.dev(), 1),
                                  kOK);
                    }
                    ASSERT_EQ(dEncodeRemainedLset(page.dev()), kOK);
                    ASSERT_EQ(dEncodeRemainedVset(page.dev()), kOK);
                    ASSERT_EQ(dEncodeRemainedRectset(page.dev()), kOK);
                    got[route] = page.close();
                }
                EXPECT_EQ(differences(got[0], got[1]), 0);
            }
        }
    }
}

TEST(Parallelogram, ThreeCornersOnARowMakeOneTriangle)
{
    for (int32_t rule = 0; rule < 4; ++rule) {
        SCOPED_TRACE(rule);
        FillPage page(kSide, kSide, 7);
        page.fixRule(rule, true);
        GDPreparePaint(&page.state(), page.dev(), page.state().rop);
        // Not a parallelogram: the callers never make one, but it must not fail.
        const Corners top{{{160, 160}, {480, 160}, {800, 160}, {400, 900}}};
        const Corners bottom{{{400, 1000}, {160, 1400}, {480, 1400}, {800, 1400}}};
        for (const Corners& c : {top, bottom}) {
            ASSERT_EQ(GDPaintParallelogram4(c.p, &page.state().clip, GDFillPaint, page.dev()), kOK);
        }
        ASSERT_EQ(dEncodeRemainedLset(page.dev()), kOK);
        ASSERT_EQ(dEncodeRemainedRectset(page.dev()), kOK);
        ASSERT_EQ(dEncodeRemainedVset(page.dev()), kOK);
        const std::vector<int64_t> t1{160, 160, 800, 160, 400, 900};
        const std::vector<int64_t> t2{400, 1000, 800, 1400, 160, 1400};
        PixelSet want = rasterise(polygon(t1), rule, 0, kSide, kSide);
        const PixelSet w2 = rasterise(polygon(t2), rule, 0, kSide, kSide);
        for (size_t i = 0; i < want.bits.size(); ++i) {
            want.bits[i] = static_cast<uint8_t>(want.bits[i] | w2.bits[i]);
        }
        EXPECT_EQ(differences(page.close(), want), 0);
    }
}

}  // namespace
}  // namespace geometry_test
