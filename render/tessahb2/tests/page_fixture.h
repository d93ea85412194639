/*
 * Gives tests a page that records painted pixels, a rectangular clip, and random polygons to fill.
 * A test builds a MarkPage for one pixel rule and runs a fill on its device; the emitters lead
 * back to the page, which sets bits in marks for comparison with the reference rasteriser's set.
 * Polygons are flat lists of x, y pairs in 1/16 dot, the form that nearCrossing reads as well.
 * That function picks out pixels close to where a side meets the clip's border.
 */
#pragma once
// A 64 x 64 page device of TessaHB2 whose emitters mark a pixel set, for
// the fill and clip tests that compare with the reference rasteriser.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "render/geometry/edges.h"
#include "render/tessahb2/page_device.h"
#include "render_standin/reference_raster.h"

namespace tessahb2_test {

// In whole dots; the page spans 0 to 1024 in 1/16 dot. The polygon's centre and the clip borders
// below are written as numbers, so they do not follow a change here.
constexpr int32_t kSize = 64;

// A page whose emitters mark a pixel set.
struct MarkPage {
    render::tessahb2::gglobal job{nullptr, kSize, kSize, kSize, 1, 0, 0, nullptr, nullptr};
    struct Free {
        void operator()(render::tessahb2::device* dev) const { render::tessahb2::GDDisposeGDevice(dev); }
    };
    std::unique_ptr<render::tessahb2::device, Free> dev{render::tessahb2::GDNewGDevice(&job)};
    render_standin::reference::PixelSet marks{kSize, kSize};
    // Counts emitter calls, not pixels: a block of many rows adds one.
    int calls = 0;

    explicit MarkPage(int32_t rule)
    {
        dev->gdiRule = rule;
        dev->pcodeGlobal = reinterpret_cast<render::tessahb2::PcodeGlobal*>(this);
        dev->rasterEmitter = [](int32_t x0, int32_t x1, int32_t y, render::tessahb2::device* d) {
            return reinterpret_cast<MarkPage*>(d->pcodeGlobal)->mark(x0, x1, y, y);
        };
        dev->blockEmitter = [](int32_t x0, int32_t x1, int32_t y0, int32_t y1, render::tessahb2::device* d) {
            return reinterpret_cast<MarkPage*>(d->pcodeGlobal)->mark(x0, x1, y0, y1);
        };
    }
    // Cleared before dev is destroyed, so that the disposal does not take this page for a
    // PcodeGlobal.
    ~MarkPage() { dev->pcodeGlobal = nullptr; }
    MarkPage(const MarkPage&) = delete;
    MarkPage& operator=(const MarkPage&) = delete;

    uint16_t mark(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
    {
        ++calls;
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                EXPECT_TRUE(x >= 0 && x < kSize && y >= 0 && y < kSize) << x << "," << y;
                // EXPECT_TRUE reports a stray pixel but goes on, so the write needs its own guard.
                if (x >= 0 && x < kSize && y >= 0 && y < kSize) {
                    marks.bits[static_cast<size_t>(y) * kSize + x] = 1;
                }
            }
        }
        return 0;
    }
};

// A clip of one rectangle (1/16 dot) with edges of its own.
struct RectClip {
    render::edge left{};
    render::edge right{};
    render::trapezoid piece{};
    render::GClip clip{};
    // The clip points to piece and piece to the two edges, all inside this object, so it must
    // outlive the fill and not be copied. The edges' rows and columns depend on the rule, which
    // should be the page's.
    RectClip(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t rule)
    {
        render::dSetEdgeMember4(x0, y0, x0, y1, &left, rule);
        render::dSetEdgeMember4(x1, y0, x1, y1, &right, rule);
        piece = {nullptr, y0, y1, x0, x0, x1, x1, &left, &right};
        clip.region = &piece;
        clip.box = {x0, x1, y0, y1};
        clip.isRect = 1;
    }
};

// True when a side of the polygon crosses the clip's border (x 200 or 700,
// y 150 or 620, in 1/16 dot) within a row and a column of pixel (x, y).
inline bool nearCrossing(const std::vector<int64_t>& xy, int32_t x, int32_t y)
{
    const size_t n = xy.size() / 2;
    // The pixel's centre: column 12 gives 200.
    const double px = x * 16 + 8;
    const double py = y * 16 + 8;
    for (size_t k = 0; k < n; ++k) {
        const double x0 = xy[2 * k], y0 = xy[2 * k + 1];
        const double x1 = xy[2 * ((k + 1) % n)], y1 = xy[2 * ((k + 1) % n) + 1];
        for (double bx : {200.0, 700.0}) {
            // A negative product means the ends lie strictly on opposite sides, so x1 - x0 cannot
            // be zero in the division. A side that only touches the border does not count.
            if ((x0 - bx) * (x1 - bx) < 0) {
                const double cy = y0 + (y1 - y0) * (bx - x0) / (x1 - x0);
                // 24 is one and a half dots. For a side from (100, 100) to (300, 300) the crossing
                // is at (200, 200): pixel (13, 12), centre (216, 200), is near, and pixel (14, 12)
                // at 232 is not.
                if (std::abs(cy - py) <= 24 && std::abs(bx - px) <= 24) {
                    return true;
                }
            }
        }
        for (double by : {150.0, 620.0}) {
            if ((y0 - by) * (y1 - by) < 0) {
                const double cx = x0 + (x1 - x0) * (by - y0) / (y1 - y0);
                if (std::abs(cx - px) <= 24 && std::abs(by - py) <= 24) {
                    return true;
                }
            }
        }
    }
    return false;
}

// A star-shaped, hence simple, polygon around the page's middle.
inline std::vector<int64_t> simplePolygon(std::mt19937& random)
{
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    // At most 480 from the centre at 512, so the coordinates stay between 32 and 992, inside the
    // page.
    std::uniform_real_distribution<double> radius(2 * 16, 30 * 16);
    std::uniform_int_distribution<int> count(3, 9);
    std::vector<double> angles(static_cast<size_t>(count(random)));
    for (double& a : angles) {
        a = angle(random);
    }
    // Sorting makes the corners go round the centre in one turn, whatever their radii.
    std::sort(angles.begin(), angles.end());
    std::vector<int64_t> xy;
    for (double a : angles) {
        const double r = radius(random);
        xy.push_back(static_cast<int64_t>(32 * 16 + r * std::cos(a)));
        xy.push_back(static_cast<int64_t>(32 * 16 + r * std::sin(a)));
    }
    return xy;
}

}  // namespace tessahb2_test
