#pragma once
// Cairo as the peer of the page rasterisers: a polyline's path, what a
// drawing paints in black on a white square page without antialiasing,
// and the comparison of two pages' dots.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/context.h"
#include "render/vora_records.h"

namespace test_support {

// The polyline's path shifted half a dot, so that cairo's pixel-centre
// sample falls on the corner the page's pixel rule tests.
inline platform::gfx::Path cairoPath(const std::vector<vora::VORAPoint>& pts, bool closed)
{
    platform::gfx::Path path;
    path.moveTo(platform::gfx::Point{pts[0].x + 0.5, pts[0].y + 0.5});
    for (size_t i = 1; i < pts.size(); ++i) {
        path.lineTo(platform::gfx::Point{pts[i].x + 0.5, pts[i].y + 0.5});
    }
    if (closed) {
        path.closeSubpath();
    }
    return path;
}

// What draw paints in black on a white page of the same size, without
// antialiasing, y downward.
inline std::vector<std::vector<bool>> cairoDots(int32_t side, const std::function<void(platform::gfx::Context&)>& draw)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(side) * side, 0xFFFFFFFFu);
    auto ctx =
        platform::gfx::Context::createBitmap(pixels.data(), side, side, side * 4, platform::gfx::PixelLayout::RGBX);
    EXPECT_NE(ctx, nullptr);
    std::vector<std::vector<bool>> dots(side, std::vector<bool>(side, false));
    if (ctx == nullptr) {
        return dots;
    }
    ctx->translateCTM(0, side);
    ctx->scaleCTM(1, -1);
    ctx->setShouldAntialias(false);
    ctx->setFillColor(platform::gfx::Color{0, 0, 0, 1});
    ctx->setStrokeColor(platform::gfx::Color{0, 0, 0, 1});
    draw(*ctx);
    ctx.reset();
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            dots[y][x] = (pixels[static_cast<size_t>(y) * side + x] & 0xFFFFFFu) != 0xFFFFFFu;
        }
    }
    return dots;
}

// Two pages agree when most painted dots are shared (at least least of
// those either paints) and every differing dot lies on our shape's border.
inline void expectAlike(const std::vector<std::vector<bool>>& ours, const std::vector<std::vector<bool>>& peer,
                        double least)
{
    const auto side = static_cast<int32_t>(ours.size());
    const auto oursAt = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < side && y < side && ours[y][x]; };
    int both = 0;
    int either = 0;
    int wrong = 0;
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            both += ours[y][x] && peer[y][x] ? 1 : 0;
            either += ours[y][x] || peer[y][x] ? 1 : 0;
            bool border = false;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    border = border || oursAt(x + dx, y + dy) != ours[y][x];
                }
            }
            if (ours[y][x] != peer[y][x] && !border && ++wrong <= 3) {
                ADD_FAILURE() << "dot " << x << "," << y << " ours " << ours[y][x];
            }
        }
    }
    ASSERT_GT(either, 0);
    EXPECT_GE(static_cast<double>(both) / either, least) << both << " of " << either;
}

}  // namespace test_support
