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

const platform::gfx::LineCap kCaps[3] = {platform::gfx::LineCap::Butt, platform::gfx::LineCap::Round,
                                         platform::gfx::LineCap::Square};
const platform::gfx::LineJoin kJoins[4] = {platform::gfx::LineJoin::Round, platform::gfx::LineJoin::Bevel,
                                           platform::gfx::LineJoin::Miter, platform::gfx::LineJoin::Round};

struct Pen {
    int32_t width;
    int32_t cap;
    int32_t join;
    std::vector<int32_t> dash;
};

// One polyline stroked by the page and by cairo.
struct Both {
    PixelSet ours{kSide, kSide};
    std::vector<uint32_t> theirs = std::vector<uint32_t>(static_cast<size_t>(kSide) * kSide, 0xFFFFFFFFu);
    int32_t width = 0;

    bool theirsAt(int32_t x, int32_t y) const
    {
        return (theirs[static_cast<size_t>(y) * kSide + x] & 0xFFFFFFu) != 0xFFFFFFu;
    }
    double iou() const { return geometry_test::iou(ours, theirs, width); }
};

void strokeBoth(const std::vector<DRPoint>& pts, const Pen& pen, Both& out)
{
    FillPage page(kSide, kSide, 16);
    page.fixRule(0, false);
    ASSERT_EQ(VORASetLineWidth(pen.width, page.page()), kOK);
    ASSERT_EQ(VORASetLineCap(static_cast<uint16_t>(pen.cap), page.page()), kOK);
    ASSERT_EQ(VORASetLineJoin(static_cast<uint16_t>(pen.join), page.page()), kOK);
    if (!pen.dash.empty()) {
        ASSERT_EQ(VORASetLineDash(pen.dash.data(), static_cast<uint32_t>(pen.dash.size()), 0, page.page()), kOK);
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
    out.ours = page.close();
    out.width = page.rasterWidth_;

    auto ctx = platform::gfx::Context::createBitmap(out.theirs.data(), kSide, kSide, kSide * 4,
                                                    platform::gfx::PixelLayout::RGBX);
    ASSERT_NE(ctx, nullptr);
    ctx->translateCTM(0, kSide);
    ctx->scaleCTM(1, -1);
    ctx->setShouldAntialias(false);
    ctx->setStrokeColor(platform::gfx::Color{0, 0, 0, 1});
    ctx->setLineWidth(pen.width);
    ctx->setLineCap(kCaps[pen.cap]);
    ctx->setLineJoin(kJoins[pen.join]);
    ctx->setMiterLimit(10);
    if (!pen.dash.empty()) {
        std::vector<double> d(pen.dash.begin(), pen.dash.end());
        ctx->setLineDash(d.data(), d.size(), 0);
    }
    // Cairo samples pixel centres, the page their top left corners.
    platform::gfx::Path path;
    for (size_t i = 0; i < pts.size(); ++i) {
        const platform::gfx::Point p{pts[i].x + 0.5, pts[i].y + 0.5};
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    ctx->strokePath(path);
}

TEST(StrokeCairo, SeededPolylinesCoverWhatCairoCovers)
{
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
                const Pen pen{r.in(6, 16), cap, join, dashes[static_cast<size_t>(k % 3)]};
                SCOPED_TRACE(::testing::Message() << "line " << k << " width " << pen.width << " cap " << cap
                                                  << " join " << join << " dashes " << pen.dash.size());
                Both both;
                ASSERT_NO_FATAL_FAILURE(strokeBoth(pts, pen, both));
                const double score = both.iou();
                // Dashes fall short of 0.97 in two ways, neither a departure
                // of the dash geometry (phase, positions and backward cuts
                // match cairo's): a round cap is the whole pen stamped at the
                // dash end (see the test below), and every dash end is one
                // more boundary line of pixels rounded either way, which
                // weighs on narrow pens.
                EXPECT_GE(score, pen.dash.empty() ? 0.97 : 0.94);
                worst = std::min(worst, score);
            }
        }
    }
    RecordProperty("worst", std::to_string(worst));
}

TEST(StrokeCairo, ARoundDashCapIsTheWholePenStampedAtTheDashEnd)
{
    // Pattern (12, 6) on (10, 50)-(65, 50)-(20, 58): the dash [54, 66]
    // begins one unit before the vertex and runs back along the second
    // side, joined by a bevel. Its start cap is the round pen stamped
    // whole at (64, 50), reaching 7 pixels right of it, past the vertex,
    // where cairo's half disc faces back along the dash and draws nothing.
    const std::vector<DRPoint> pts{{10, 50}, {65, 50}, {20, 58}};
    Both round;
    ASSERT_NO_FATAL_FAILURE(strokeBoth(pts, Pen{14, 1, 1, {12, 6}}, round));
    int32_t ours = 0;
    int32_t theirs = 0;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 67; x < kSide; ++x) {
            ours += round.ours.at(x, y) ? 1 : 0;
            theirs += round.theirsAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(ours, 20);
    EXPECT_EQ(theirs, 0);
    // The disc alone takes the stroke below 0.97: with butt caps the same
    // dashes cover what cairo covers.
    Both butt;
    ASSERT_NO_FATAL_FAILURE(strokeBoth(pts, Pen{14, 0, 1, {12, 6}}, butt));
    EXPECT_GE(butt.iou(), 0.97);
    EXPECT_LT(round.iou(), 0.97);
}

}  // namespace
}  // namespace geometry_test
