// Fills checked against the reference rasteriser: seeded polygons (simple,
// self-crossing, nested, reaching off the page and far past the pre-clip
// box) under every pixel rule, both fill rules and several band heights,
// through VORAFill, the p-code and the reference painters.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fill_page.h"

namespace geometry_test {
namespace {

using render_standin::reference::PixelSet;
using render_standin::reference::RasterEdge;
using Points = std::vector<std::pair<int32_t, int32_t>>;

constexpr int32_t kSide = 96;

// A small fixed-seed generator: the same polygons on every platform.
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

// A star-shaped polygon around (cx, cy): vertices by rising angle never cross.
Points star(Seeded& r, int32_t cx, int32_t cy, int32_t radius, int32_t n, bool reverse)
{
    Points pts;
    for (int32_t i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * (i + r.in(0, 80) / 100.0) / n;
        const double d = radius * (0.3 + r.in(0, 70) / 100.0);
        pts.emplace_back(cx + static_cast<int32_t>(d * std::cos(a)), cy + static_cast<int32_t>(d * std::sin(a)));
    }
    if (reverse) {
        std::reverse(pts.begin(), pts.end());
    }
    return pts;
}

struct Shape {
    std::string name;
    bool sixteenths;  // user units of 1/16 pixel, else whole pixels
    bool crossing;    // may differ from the oracle on the rows of its crossings
    std::vector<Points> subpaths;
    bool farVertices = false;  // may differ on rows through a vertex: the cut keeps y to 1/65536 row
};

std::vector<Shape> shapes()
{
    Seeded r(42);
    const int32_t s16 = kSide * 16;
    std::vector<Shape> out;
    for (int k = 0; k < 3; ++k) {
        out.push_back(
            {"simple" + std::to_string(k),
             true,
             false,
             {star(r, s16 / 2 + r.in(-200, 200), s16 / 2 + r.in(-200, 200), r.in(200, 700), r.in(3, 9), k == 1)}});
    }
    for (int k = 0; k < 3; ++k) {
        Points p;
        for (int i = 0; i < 5 + k; ++i) {
            p.emplace_back(r.in(-100, s16 + 100), r.in(-100, s16 + 100));
        }
        out.push_back({"crossing" + std::to_string(k), true, true, {p}});
    }
    for (int k = 0; k < 2; ++k) {
        out.push_back({"nested" + std::to_string(k),
                       true,
                       false,
                       {star(r, s16 / 2, s16 / 2, 700, 7, false), star(r, s16 / 2, s16 / 2, 250, 5, k == 1)}});
    }
    out.push_back({"offpage", true, false, {star(r, s16 / 2, s16 / 2, s16 * 2, 9, false)}});
    // 40 cells and more: edges and crossings go through y buckets.
    out.push_back({"bucketed", true, false, {star(r, s16 / 2, s16 / 2, 700, 60, false)}});
    // Whole pixels: vertices far past 2^27 pixels on every side.
    const int32_t far = (1 << 28) + 4096;
    out.push_back({"far", false, false, {{{-far, 10}, {40, -far}, {far, 60}, {kSide / 2, kSide / 2}}}, true});
    out.push_back({"farcorner", false, false, {{{-far, -far}, {kSide - 10, 5}, {far, far}, {3, kSide - 7}}}, true});
    return out;
}

// What a fill paints: the shape's pixels on the page. The page clip keeps
// every pixel of the page under every pixel rule, the first column and row
// of turned pages too (the page rectangle under the rule would drop them).
PixelSet pageClipped(const std::vector<RasterEdge>& edges, int32_t rule, int32_t fillRule)
{
    return render_standin::reference::rasterise(edges, rule, fillRule, kSide, kSide);
}

TEST(FillOracle, SeededPolygonsMatchTheReferenceRasteriser)
{
    int compared = 0;
    for (const Shape& shape : shapes()) {
        for (int32_t rule = 0; rule < 4; ++rule) {
            for (int32_t fillRule : {0, 1}) {
                for (int32_t bandHeight : {1, 7, 64, 255}) {
                    SCOPED_TRACE(testing::Message()
                                 << shape.name << " rule " << rule << " fill " << fillRule << " band " << bandHeight);
                    FillPage page(kSide, kSide, bandHeight);
                    page.fixRule(rule, shape.sixteenths);
                    std::vector<RasterEdge> edges;
                    for (const Points& p : shape.subpaths) {
                        page.subpath(p, &edges);
                    }
                    ASSERT_EQ(render::VORAFill(static_cast<uint16_t>(fillRule), page.page()), render::kOK);
                    const PixelSet got = page.close();
                    const PixelSet want = pageClipped(edges, rule, fillRule);
                    std::vector<double> crossings = shape.crossing ? crossingRows(edges) : std::vector<double>{};
                    if (shape.farVertices) {
                        for (const RasterEdge& e : edges) {
                            crossings.push_back(static_cast<double>(e.y0));
                        }
                    }
                    int wrong = 0;
                    for (int32_t y = 0; y < kSide; ++y) {
                        bool crossingRow = false;
                        for (double cy : crossings) {
                            crossingRow = crossingRow || std::fabs(cy - 16.0 * y) <= 16.0;
                        }
                        for (int32_t x = 0; x < kSide; ++x) {
                            if (got.at(x, y) != want.at(x, y) && !crossingRow) {
                                ++wrong;
                                if (wrong <= 3) {
                                    ADD_FAILURE() << "pixel " << x << "," << y << " painted " << got.at(x, y);
                                }
                            }
                        }
                    }
                    EXPECT_EQ(wrong, 0);
                    EXPECT_GT(want.count(), 0);
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace geometry_test
