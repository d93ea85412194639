// Wide strokes beside cairo as an independent peer: seeded polylines with
// every cap and join, solid and dashed, painted by both with antialiasing
// off must cover nearly the same pixels (intersection over union). Pens
// from 6 pixels: below that one row of boundary pixels weighs too much.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fill_page.h"
#include "oracle_support.h"
#include "platform/gfx/context.h"
#include "render/geometry/caps_joins.h"
#include "render/geometry/stroke.h"

namespace geometry_test {
namespace {

using namespace render;

double iou(const PixelSet& ours, const std::vector<uint32_t>& theirs, int32_t width)
{
    int64_t both = 0;
    int64_t either = 0;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide && x < width; ++x) {
            const bool a = ours.at(x, y);
            const bool b = (theirs[static_cast<size_t>(y) * kSide + x] & 0xFFFFFFu) != 0xFFFFFFu;
            both += a && b ? 1 : 0;
            either += a || b ? 1 : 0;
        }
    }
    return either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
}

TEST(StrokeCairo, SeededPolylinesCoverWhatCairoCovers)
{
    const platform::gfx::LineCap caps[3] = {platform::gfx::LineCap::Butt, platform::gfx::LineCap::Round,
                                            platform::gfx::LineCap::Square};
    const platform::gfx::LineJoin joins[4] = {platform::gfx::LineJoin::Round, platform::gfx::LineJoin::Bevel,
                                              platform::gfx::LineJoin::Miter, platform::gfx::LineJoin::Round};
    // Even patterns only: an odd one repeats here with its first element a
    // dash every time, where cairo alternates.
    const std::vector<std::vector<int32_t>> dashes{{}, {12, 6}, {8, 3, 5, 4}};
    Seeded r(4402);
    double worst = 1.0;
    for (int k = 0; k < 24; ++k) {
        for (int32_t cap = 0; cap < 3; ++cap) {
            for (int32_t join = 1; join < 4; ++join) {
                std::vector<DRPoint> pts;
                const int n = r.in(2, 5);
                for (int i = 0; i < n; ++i) {
                    pts.push_back(
                        DRPoint{r.in(16 * 16, (kSide - 16) * 16) / 16.0f, r.in(16 * 16, (kSide - 16) * 16) / 16.0f});
                }
                const int32_t width = r.in(6, 16);
                const std::vector<int32_t>& dash = dashes[static_cast<size_t>(k % 3)];
                SCOPED_TRACE(::testing::Message() << "line " << k << " width " << width << " cap " << cap << " join "
                                                  << join << " dashes " << dash.size());
                FillPage page(kSide, kSide, 16);
                page.fixRule(0, false);
                ASSERT_EQ(VORASetLineWidth(width, page.page()), kOK);
                ASSERT_EQ(VORASetLineCap(static_cast<uint16_t>(cap), page.page()), kOK);
                ASSERT_EQ(VORASetLineJoin(static_cast<uint16_t>(join), page.page()), kOK);
                if (!dash.empty()) {
                    ASSERT_EQ(VORASetLineDash(dash.data(), static_cast<uint32_t>(dash.size()), 0, page.page()), kOK);
                }
                ASSERT_EQ(VORAMoveTo(0, 0, page.page()), kOK);
                subpath* sub = page.page()->path->last;
                sub->start = pts[0];
                GBox box{pts[0].x, pts[0].x, pts[0].y, pts[0].y};
                for (size_t i = 1; i < pts.size(); ++i) {
                    ASSERT_EQ(gMakeLineto(pts[i].x, pts[i].y, sub, page.page()->path->pool), kOK);
                    gEncloseWithBox(&box, pts[i].x, pts[i].y);
                }
                sub->box = box;
                page.page()->path->box = box;
                ASSERT_EQ(VORAStroke(page.page()), kOK);
                const PixelSet ours = page.close();

                std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide, 0xFFFFFFFFu);
                auto ctx = platform::gfx::Context::createBitmap(pixels.data(), kSide, kSide, kSide * 4,
                                                                platform::gfx::PixelLayout::RGBX);
                ASSERT_NE(ctx, nullptr);
                ctx->translateCTM(0, kSide);
                ctx->scaleCTM(1, -1);
                ctx->setShouldAntialias(false);
                ctx->setStrokeColor(platform::gfx::Color{0, 0, 0, 1});
                ctx->setLineWidth(width);
                ctx->setLineCap(caps[cap]);
                ctx->setLineJoin(joins[join]);
                ctx->setMiterLimit(10);
                if (!dash.empty()) {
                    std::vector<double> d(dash.begin(), dash.end());
                    ctx->setLineDash(d.data(), d.size(), 0);
                }
                // Cairo samples pixel centres, the page their top left corners.
                platform::gfx::Path path;
                for (size_t i = 0; i < pts.size(); ++i) {
                    const platform::gfx::Point p{pts[i].x + 0.5, pts[i].y + 0.5};
                    i == 0 ? path.moveTo(p) : path.lineTo(p);
                }
                ctx->strokePath(path);
                ctx.reset();
                const double score = iou(ours, pixels, page.rasterWidth_);
                // Dashes differ where a dash begins just before a vertex: its
                // start cap reaches past the join, where cairo draws none.
                EXPECT_GE(score, dash.empty() ? 0.97 : 0.94);
                worst = std::min(worst, score);
            }
        }
    }
    RecordProperty("worst", std::to_string(worst));
}

}  // namespace
}  // namespace geometry_test
