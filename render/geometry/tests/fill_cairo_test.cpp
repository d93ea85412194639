// Fills beside cairo as an independent peer: with antialiasing off cairo
// paints a pixel whose centre lies inside; the outline shifted half a pixel
// puts that sample on the pixel's corner, so the two agree except where an
// edge passes through a corner (exactly, or within cairo's 1/256 pixel),
// and next to a vertex, where cairo's scan converter does not sample the
// pixel centre exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fill_page.h"
#include "platform/gfx/context.h"
#include "render_standin/cairo_tolerance.h"

namespace geometry_test {
namespace {

constexpr int32_t kSide = 96;

using render_standin::cornerOnEdge;
using render_standin::nearVertex;

TEST(FillCairo, SeededPolygonsAgreeExceptWhereAnEdgeMeetsACorner)
{
    uint64_t s = 99;
    auto next = [&s](int32_t lo, int32_t hi) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + static_cast<int32_t>((s >> 33) % static_cast<uint64_t>(hi - lo + 1));
    };
    for (int k = 0; k < 16; ++k) {
        for (int32_t fillRule : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "polygon " << k << " fill " << fillRule);
            // Star-shaped, so that no two edges cross (a crossing's x is
            // shared by the edges meeting there, which cairo does not do).
            std::vector<std::pair<int32_t, int32_t>> user;
            const int n = next(3, 12);
            const int32_t c = kSide * 8 + next(-200, 200);
            for (int i = 0; i < n; ++i) {
                const double a = 2.0 * M_PI * (i + next(0, 80) / 100.0) / n;
                const double d = next(100, 1000);
                user.emplace_back(c + static_cast<int32_t>(d * std::cos(a)), c + static_cast<int32_t>(d * std::sin(a)));
            }
            FillPage page(kSide, kSide, 32);
            page.fixRule(0, true);
            page.subpath(user, nullptr);
            ASSERT_EQ(render::VORAFill(static_cast<uint16_t>(fillRule), page.page()), render::kOK);
            const auto got = page.close();

            std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide, 0xFFFFFFFFu);
            auto ctx = platform::gfx::Context::createBitmap(pixels.data(), kSide, kSide, kSide * 4,
                                                            platform::gfx::PixelLayout::RGBX);
            ASSERT_NE(ctx, nullptr);
            // Rows top-down, like the page.
            ctx->translateCTM(0, kSide);
            ctx->scaleCTM(1, -1);
            ctx->setShouldAntialias(false);
            ctx->setFillColor(platform::gfx::Color{0, 0, 0, 1});
            platform::gfx::Path path;
            for (size_t i = 0; i < user.size(); ++i) {
                const platform::gfx::Point p{user[i].first / 16.0 + 0.5, user[i].second / 16.0 + 0.5};
                i == 0 ? path.moveTo(p) : path.lineTo(p);
            }
            path.closeSubpath();
            ctx->fillPath(path, fillRule == 0 ? platform::gfx::FillRule::EvenOdd : platform::gfx::FillRule::NonZero);
            ctx.reset();
            int wrong = 0;
            int corners = 0;
            for (int32_t y = 0; y < kSide; ++y) {
                for (int32_t x = 0; x < page.rasterWidth_ && x < kSide; ++x) {
                    const bool ink = (pixels[static_cast<size_t>(y) * kSide + x] & 0xFFFFFFu) != 0xFFFFFFu;
                    if (ink == got.at(x, y)) {
                        continue;
                    }
                    if (cornerOnEdge(16 * x, 16 * y, user) || nearVertex(16 * x, 16 * y, user)) {
                        ++corners;
                    } else if (++wrong <= 3) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " ours " << got.at(x, y);
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_LE(corners, 4);
        }
    }
}

}  // namespace
}  // namespace geometry_test
