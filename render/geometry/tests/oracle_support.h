#pragma once
// Helpers of the oracle tests: a seeded generator, seeded shapes in 1/16
// pixel on a square page, the oracle's pixels of a shape and a pixel-set
// comparison that may skip rows.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fill_page.h"

namespace geometry_test {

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
inline Points star(Seeded& r, int32_t n, int32_t radius)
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

inline Points randomPolygon(Seeded& r, int32_t n)
{
    Points pts;
    for (int32_t i = 0; i < n; ++i) {
        pts.emplace_back(r.in(-200, kSide * 16 + 200), r.in(-200, kSide * 16 + 200));
    }
    return pts;
}

inline PixelSet pixels(FillPage& page, const Points& pts, int32_t rule, int32_t fillRule)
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
inline std::vector<bool> crossingRowsOf(FillPage& page, const std::vector<Points>& shapes)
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

inline int differences(const PixelSet& got, const PixelSet& want, const std::vector<bool>& skip = {})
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

}  // namespace geometry_test
