// Clip regions checked against the reference rasteriser: seeded
// non-rectangular clips made in replace and intersect mode, then a fill
// through them, equal the intersection of the pixel sets.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fill_page.h"
#include "render/geometry/region.h"
#include "render/geometry/trapezoid_clip.h"

namespace geometry_test {
namespace {

using render_standin::reference::intersect;
using render_standin::reference::PixelSet;
using render_standin::reference::polygon;
using render_standin::reference::RasterEdge;
using render_standin::reference::rasterise;
using Points = std::vector<std::pair<int32_t, int32_t>>;

constexpr int32_t kSide = 96;

class Seeded {
public:
    explicit Seeded(uint64_t seed) : state_(seed) {}
    int32_t in(int32_t lo, int32_t hi)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + static_cast<int32_t>((state_ >> 33) % static_cast<uint64_t>(hi - lo + 1));
    }

private:
    uint64_t state_;
};

// Star-shaped, inside the page by a margin, in 1/16 pixel.
Points star(Seeded& r, int32_t n, int32_t radius)
{
    const int32_t c = kSide * 8;
    Points pts;
    for (int32_t i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * (i + r.in(0, 80) / 100.0) / n;
        const double d = radius * (0.35 + r.in(0, 65) / 100.0);
        pts.emplace_back(c + static_cast<int32_t>(d * std::cos(a)), c + static_cast<int32_t>(d * std::sin(a)));
    }
    return pts;
}

Points randomPolygon(Seeded& r, int32_t n)
{
    Points pts;
    for (int32_t i = 0; i < n; ++i) {
        pts.emplace_back(r.in(-200, kSide * 16 + 200), r.in(-200, kSide * 16 + 200));
    }
    return pts;
}

PixelSet pixels(FillPage& page, const Points& pts, int32_t rule, int32_t fillRule)
{
    std::vector<int64_t> xy;
    for (const auto& p : pts) {
        const auto d = page.device16(p.first, p.second);
        xy.push_back(d.first);
        xy.push_back(d.second);
    }
    return rasterise(polygon(xy), rule, fillRule, kSide, kSide);
}

// Rows next to a crossing of two edges (of the self-crossing fill, or of
// the fill and a clip): there the crossing's point is rounded to 1/16 pixel.
std::vector<bool> crossingRowsOf(FillPage& page, const std::vector<Points>& shapes)
{
    std::vector<RasterEdge> edges;
    for (const Points& pts : shapes) {
        std::vector<int64_t> xy;
        for (const auto& p : pts) {
            const auto d = page.device16(p.first, p.second);
            xy.push_back(d.first);
            xy.push_back(d.second);
        }
        const auto more = polygon(xy);
        edges.insert(edges.end(), more.begin(), more.end());
    }
    std::vector<bool> rows(kSide, false);
    for (double y : crossingRows(edges)) {
        for (int32_t j = 0; j < kSide; ++j) {
            rows[static_cast<size_t>(j)] = rows[static_cast<size_t>(j)] || std::fabs(y - 16.0 * j) <= 16.0;
        }
    }
    return rows;
}

int differences(const PixelSet& got, const PixelSet& want, const std::vector<bool>& skip = {})
{
    int wrong = 0;
    for (int32_t y = 0; y < kSide; ++y) {
        if (!skip.empty() && skip[static_cast<size_t>(y)]) {
            continue;
        }
        for (int32_t x = 0; x < kSide; ++x) {
            if (got.at(x, y) != want.at(x, y)) {
                if (++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " painted " << got.at(x, y);
                }
            }
        }
    }
    return wrong;
}

TEST(ClipOracle, SeededClipsEqualTheIntersectionOfPixelSets)
{
    Seeded r(7);
    for (int k = 0; k < 6; ++k) {
        const Points c1 = star(r, r.in(4, 9), r.in(400, 700));
        const Points c2 = star(r, r.in(3, 7), r.in(300, 700));
        const Points f = randomPolygon(r, r.in(3, 6));
        for (int32_t rule = 0; rule < 4; ++rule) {
            for (int32_t mode : {0, 1}) {
                for (int32_t bandHeight : {7, 64}) {
                    SCOPED_TRACE(testing::Message()
                                 << "clip " << k << " rule " << rule << " mode " << mode << " band " << bandHeight);
                    FillPage page(kSide, kSide, bandHeight);
                    page.fixRule(rule, true);
                    page.subpath(c1, nullptr);
                    ASSERT_EQ(render::VORAClip(0, 0, page.page()), render::kOK);
                    PixelSet want = pixels(page, c1, rule, 0);
                    if (mode == 1) {
                        page.subpath(c2, nullptr);
                        ASSERT_EQ(render::VORAClip(1, 1, page.page()), render::kOK);
                        want = intersect(want, pixels(page, c2, rule, 1));
                    }
                    EXPECT_EQ(page.state().clip.isRect, 0);
                    page.subpath(f, nullptr);
                    ASSERT_EQ(render::VORAFill(1, page.page()), render::kOK);
                    want = intersect(want, pixels(page, f, rule, 1));
                    const std::vector<bool> skip =
                        crossingRowsOf(page, mode == 1 ? std::vector<Points>{c1, c2, f} : std::vector<Points>{c1, f});
                    EXPECT_EQ(differences(page.close(), want, skip), 0);
                }
            }
        }
    }
}

// A region's trapezoid with one shallow side: dlStep 15 keeps the 1/16
// rows, 16 takes the 16.16 rows; both paint the intersection exactly.
TEST(ClipOracle, ShallowEdgesSwitchPrecision)
{
    for (int32_t run : {15, 16, -15, -16}) {
        SCOPED_TRACE(run);
        FillPage page(kSide, kSide, 64);
        page.fixRule(0, true);
        // One side moves run pixels a row: 16 * run sixteenths over 16.
        const int32_t x0 = 40 * 16;
        const Points clip{{x0, 16 * 16}, {x0 + 16 * 30, 16 * 16}, {x0 + 16 * 30, 16 * 17}, {x0 + 16 * run, 16 * 17}};
        page.subpath(clip, nullptr);
        ASSERT_EQ(render::VORAClip(0, 0, page.page()), render::kOK);
        const render::trapezoid* t = page.state().clip.region;
        ASSERT_NE(t, nullptr);
        const render::edge* shallow = t->left->dlStep != 0 ? t->left : t->right;
        EXPECT_EQ(shallow->dlStep, run >= 0 ? run : run);
        render::trapezoid probe = *t;
        EXPECT_EQ(render::isHighPrecision(&probe, t), run >= 16 || run <= -16);
        const Points f{{0, 0}, {kSide * 16, 0}, {kSide * 16, kSide * 16}, {0, kSide * 16}};
        page.subpath(f, nullptr);
        ASSERT_EQ(render::VORAFill(0, page.page()), render::kOK);
        const PixelSet want = intersect(pixels(page, clip, 0, 0), pixels(page, f, 0, 0));
        EXPECT_EQ(differences(page.close(), want), 0);
    }
}

}  // namespace
}  // namespace geometry_test
