// TessaHB2's fills beside cairo as an independent peer (antialiasing off,
// the outline shifted half a dot so that cairo's pixel-centre sample falls
// on the corner the pixel rule 0 tests): they agree except where an edge
// meets a corner and next to a vertex.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "page_fixture.h"
#include "platform/gfx/context.h"
#include "render/geometry/region.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"
#include "render/tessahb2/page_paint.h"
#include "render_standin/cairo_tolerance.h"

namespace {

using namespace render::tessahb2;
using tessahb2_test::kSize;

// A polygon star-shaped about a point near the page's middle, its angular
// gaps below half a turn, so that no two sides cross (cairo does not give
// the sides meeting at a crossing the same x there). In 1/16 dot.
std::vector<std::pair<int32_t, int32_t>> starShaped(std::mt19937& random)
{
    std::uniform_int_distribution<int> count(3, 12);
    std::uniform_real_distribution<double> jitter(0, 0.4);
    std::uniform_real_distribution<double> radius(4 * 16, 28 * 16);
    std::uniform_int_distribution<int32_t> centre(29 * 16, 35 * 16);
    const int n = count(random);
    const int32_t cx = centre(random);
    const int32_t cy = centre(random);
    std::vector<std::pair<int32_t, int32_t>> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + jitter(random)) / n;
        const double r = radius(random);
        pts.emplace_back(cx + static_cast<int32_t>(r * std::cos(a)), cy + static_cast<int32_t>(r * std::sin(a)));
    }
    return pts;
}

TEST(Hb2Cairo, SeededPolygonsAgreeExceptWhereAnEdgeMeetsACorner)
{
    std::mt19937 random(30121);
    for (int k = 0; k < 24; ++k) {
        for (int32_t winding : {render::VORARuleEvenOdd, render::VORARuleNonZero}) {
            SCOPED_TRACE(testing::Message() << "polygon " << k << " winding " << winding);
            const std::vector<std::pair<int32_t, int32_t>> pts = starShaped(random);
            tessahb2_test::MarkPage page(0);
            tessahb2_test::RectClip clip(0, kSize * 16, 0, kSize * 16, 0);
            device* dev = page.dev.get();
            for (size_t i = 0; i < pts.size(); ++i) {
                const auto& a = pts[i];
                const auto& b = pts[(i + 1) % pts.size()];
                ASSERT_EQ(GDAppendEdge(a.first << 12, a.second << 12, b.first << 12, b.second << 12, dev), render::kOK);
            }
            GDCloseEdge(dev);
            ASSERT_EQ(GDPaint(winding, &clip.clip, GDFillPaint, dev), render::kOK);

            std::vector<uint32_t> pixels(static_cast<size_t>(kSize) * kSize, 0xFFFFFFFFu);
            auto ctx = platform::gfx::Context::createBitmap(pixels.data(), kSize, kSize, kSize * 4,
                                                            platform::gfx::PixelLayout::RGBX);
            ASSERT_NE(ctx, nullptr);
            // Rows top-down, like the page.
            ctx->translateCTM(0, kSize);
            ctx->scaleCTM(1, -1);
            ctx->setShouldAntialias(false);
            ctx->setFillColor(platform::gfx::Color{0, 0, 0, 1});
            platform::gfx::Path path;
            for (size_t i = 0; i < pts.size(); ++i) {
                const platform::gfx::Point p{pts[i].first / 16.0 + 0.5, pts[i].second / 16.0 + 0.5};
                i == 0 ? path.moveTo(p) : path.lineTo(p);
            }
            path.closeSubpath();
            ctx->fillPath(path, winding == render::VORARuleEvenOdd ? platform::gfx::FillRule::EvenOdd
                                                                   : platform::gfx::FillRule::NonZero);
            ctx.reset();
            int wrong = 0;
            for (int32_t y = 0; y < kSize; ++y) {
                for (int32_t x = 0; x < kSize; ++x) {
                    const bool ink = (pixels[static_cast<size_t>(y) * kSize + x] & 0xFFFFFFu) != 0xFFFFFFu;
                    const bool ours = page.marks.at(x, y);
                    if (ink == ours || render_standin::cornerOnEdge(16 * x, 16 * y, pts) ||
                        render_standin::nearVertex(16 * x, 16 * y, pts)) {
                        continue;
                    }
                    if (++wrong <= 3) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " ours " << ours;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

}  // namespace
