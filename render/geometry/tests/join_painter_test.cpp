// The convex join painter against the general region maker: seeded joins of
// every kind, angle and width, whole, across the clip and across band and
// page edges, emit the same spans and paint the same pixels by both roads.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "emitter_log.h"
#include "fill_page.h"
#include "oracle_support.h"
#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/geometry/caps_joins.h"
#include "render/geometry/region.h"
#include "render/geometry/stroke.h"

namespace geometry_test {
namespace {

using namespace render;

constexpr double kOne = 65536.0;

// Two pieces meeting at a vertex, in device pixels.
struct Corner {
    double ax, ay, jx, jy, bx, by;
    bool isFloat;
};

// A vertex anywhere on the page or a little off it, sides of 1/4 to 60
// pixels at any angle, a few nearly straight on or nearly turning back, the
// ends at any 1/65536 of a pixel.
Corner randomCorner(Seeded& r)
{
    auto coordinate = [&r] { return r.in(-8 * 16, (kSide + 8) * 16) / 16.0 + r.in(0, 4095) / kOne; };
    const double jx = coordinate();
    const double jy = coordinate();
    const double t1 = r.in(0, 3599) * M_PI / 1800.0;
    double turn = r.in(1, 3599) * M_PI / 1800.0;
    switch (r.in(0, 5)) {
    case 0:
        turn = r.in(-20, 20) * 1.0e-4;  // nearly straight on
        break;
    case 1:
        turn = M_PI + r.in(-20, 20) * 1.0e-3;  // nearly back
        break;
    case 2:
        turn = M_PI / 2 * r.in(1, 3);  // right angles
        break;
    default:
        break;
    }
    const double l1 = r.in(4, 960) / 16.0;
    const double l2 = r.in(4, 960) / 16.0;
    return Corner{jx - l1 * std::cos(t1),        jy - l1 * std::sin(t1), jx, jy, jx + l2 * std::cos(t1 + turn),
                  jy + l2 * std::sin(t1 + turn), r.in(0, 4) == 0};
}

GDPoint fixedPoint(double x, double y)
{
    return GDPoint{static_cast<int32_t>(x * kOne), static_cast<int32_t>(y * kOne)};
}

void pieces(const Corner& c, FillPage& page, RectAngle* p, RectAngle* q)
{
    if (c.isFloat) {
        const DRPoint a{static_cast<float>(c.ax), static_cast<float>(c.ay)};
        const DRPoint j{static_cast<float>(c.jx), static_cast<float>(c.jy)};
        const DRPoint b{static_cast<float>(c.bx), static_cast<float>(c.by)};
        MakeParallelogram(p, &a, &j, &page.state());
        MakeParallelogram(q, &j, &b, &page.state());
    } else {
        const GDPoint a = fixedPoint(c.ax, c.ay), j = fixedPoint(c.jx, c.jy), b = fixedPoint(c.bx, c.by);
        FixedMakeParallelogram(p, &a, &j, &page.state(), page.dev());
        FixedMakeParallelogram(q, &j, &b, &page.state(), page.dev());
    }
}

// The clips: the whole page, a rectangle the joins often cross, and a
// triangle (no rectangle: every trapezoid is clipped against it).
void setClip(FillPage& page, int32_t clip)
{
    if (clip == 1) {
        page.subpath({{20, 14}, {70, 14}, {70, 80}, {20, 80}}, nullptr);
        ASSERT_EQ(VORAClip(0, 0, page.page()), kOK);
        EXPECT_EQ(page.state().clip.isRect, 1);
    } else if (clip == 2) {
        page.subpath({{10, 6}, {90, 30}, {30, 92}}, nullptr);
        ASSERT_EQ(VORAClip(0, 0, page.page()), kOK);
        EXPECT_EQ(page.state().clip.isRect, 0);
    }
}

void setPen(FillPage& page, Seeded& r)
{
    // Thin, ordinary and wide pens; the widest fans have more chords than
    // the convex painter holds and go the general way.
    const int32_t kind = r.in(0, 7);
    const int32_t width = kind < 2 ? r.in(1, 4) : (kind == 7 ? r.in(200, 900) : r.in(2, 40));
    ASSERT_EQ(VORASetLineWidth(width, page.page()), kOK);
    ASSERT_EQ(VORASetLineJoin(static_cast<uint16_t>(r.in(0, 3)), page.page()), kOK);
    ASSERT_EQ(VORASetMiterLimit(r.in(0, 2) == 0 ? 1 : r.in(2, 12), page.page()), kOK);
}

TEST(JoinPainter, EveryJoinEmitsTheSpansOfTheRegionMaker)
{
    Seeded r(4404);
    int painted = 0;
    for (int32_t rule = 0; rule < 4; ++rule) {
        for (int32_t clip = 0; clip < 3; ++clip) {
            FillPage page(kSide, kSide, 7);
            page.fixRule(rule, false);
            setClip(page, clip);
            GDPrepareStroke(&page.state(), page.dev(), page.state().rop);
            std::vector<std::string> calls;
            gCalls = &calls;
            page.dev()->lineEmitter = recordLine;
            page.dev()->rectEmitter = recordRect;
            for (int k = 0; k < 400; ++k) {
                if (k % 20 == 0) {
                    setPen(page, r);
                }
                const Corner c = randomCorner(r);
                SCOPED_TRACE(::testing::Message()
                             << "rule " << rule << " clip " << clip << " join " << k << " at " << c.jx << "," << c.jy
                             << " join kind " << page.state().lineJoin << " half width " << page.state().halfWidth);
                RectAngle p{}, q{};
                pieces(c, page, &p, &q);
                _st_work work{};
                calls.clear();
                const Result direct = gMakeJoin(&work, &p, &q, &page.state(), page.dev());
                const std::vector<std::string> got = calls;
                calls.clear();
                const Result general = gMakeJoinThroughRegion(&p, &q, &page.state(), page.dev());
                ASSERT_EQ(direct, general);
                ASSERT_EQ(got, calls);
                painted += got.empty() ? 0 : 1;
            }
            gCalls = nullptr;
            page.dev()->lineEmitter = nullptr;
            page.dev()->rectEmitter = nullptr;
        }
    }
    // Most joins paint something, so the comparison is not an empty one.
    EXPECT_GT(painted, 1200);
    FillPage page(kSide, kSide, 7);
    page.fixRule(0, false);
    EXPECT_GT(gFanChords(450.0f, 120.0, page.state().flatnessFixed) + 2, kConvexSides);
}

TEST(JoinPainter, BandedPagesGetTheSamePixelsByBothRoads)
{
    Seeded r(4405);
    for (int32_t bandHeight : {1, 7, 64}) {
        for (int32_t rule = 0; rule < 4; ++rule) {
            const uint64_t seed = static_cast<uint64_t>(r.in(0, 1 << 30));
            std::vector<uint32_t> words[2];
            for (int road = 0; road < 2; ++road) {
                SCOPED_TRACE(::testing::Message() << "band " << bandHeight << " rule " << rule << " road " << road);
                Seeded same(seed);
                FillPage page(kSide, kSide, bandHeight);
                page.fixRule(rule, false);
                setClip(page, static_cast<int32_t>(seed % 3));
                GDPrepareStroke(&page.state(), page.dev(), page.state().rop);
                for (int k = 0; k < 60; ++k) {
                    if (k % 10 == 0) {
                        setPen(page, same);
                    }
                    RectAngle p{}, q{};
                    pieces(randomCorner(same), page, &p, &q);
                    _st_work work{};
                    ASSERT_EQ(road == 0 ? gMakeJoin(&work, &p, &q, &page.state(), page.dev())
                                        : gMakeJoinThroughRegion(&p, &q, &page.state(), page.dev()),
                              kOK);
                }
                ASSERT_EQ(dEncodeRemainedLset(page.dev()), kOK);
                ASSERT_EQ(dEncodeRemainedVset(page.dev()), kOK);
                ASSERT_EQ(dEncodeRemainedRectset(page.dev()), kOK);
                EXPECT_GT(page.close().count(), 0);
                words[road] = page.words();
            }
            EXPECT_EQ(words[0], words[1]);
        }
    }
}

TEST(JoinPainter, OnlyClosedOutlinesOfTwoSidesARowArePaintedDirectly)
{
    FillPage page(kSide, kSide, 7);
    page.fixRule(0, false);
    GDPrepareStroke(&page.state(), page.dev(), page.state().rop);
    auto side = [](double x0, double y0, double x1, double y1) {
        const int32_t a = static_cast<int32_t>(x0 * kOne), b = static_cast<int32_t>(y0 * kOne);
        const int32_t c = static_cast<int32_t>(x1 * kOne), d = static_cast<int32_t>(y1 * kOne);
        return OutlineSide{a, b, c, d, a, b, c, d};
    };
    Result result = kOK;
    // A triangle is painted.
    const OutlineSide triangle[] = {side(10, 10, 30, 12), side(30, 12, 14, 30), side(14, 30, 10, 10)};
    EXPECT_TRUE(GDPaintConvex(triangle, 3, &page.state().clip, page.dev(), &result));
    EXPECT_EQ(result, kOK);
    // A notched outline crosses four sides on some rows; an open one does not meet itself.
    const OutlineSide notched[] = {side(10, 10, 20, 20), side(20, 20, 30, 10), side(30, 10, 30, 40),
                                   side(30, 40, 10, 40), side(10, 40, 10, 10)};
    EXPECT_FALSE(GDPaintConvex(notched, 5, &page.state().clip, page.dev(), &result));
    const OutlineSide open[] = {side(10, 10, 30, 12), side(30, 12, 14, 30), side(14, 31, 10, 10)};
    EXPECT_FALSE(GDPaintConvex(open, 3, &page.state().clip, page.dev(), &result));
    EXPECT_FALSE(GDPaintConvex(triangle, kConvexSides + 1, &page.state().clip, page.dev(), &result));
}

}  // namespace
}  // namespace geometry_test
