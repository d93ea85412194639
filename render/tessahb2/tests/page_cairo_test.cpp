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
#include "render/geometry/arcs.h"
#include "render/geometry/path_entries.h"
#include "render/geometry/region.h"
#include "render/tessahb2/job.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"
#include "render/tessahb2/page_outline.h"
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
    // The jitter keeps the corners in order of angle. Neighbours lie between 0.6/n and 1.4/n of a
    // turn apart; for n = 3 that is at most 0.47 of a turn, still below half.
    std::uniform_real_distribution<double> jitter(0, 0.4);
    // With a radius below 28 dots and a centre between dots 29 and 35, the corners stay between
    // dots 1 and 63 on both axes.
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

// Each polygon is drawn twice, through the device's edges into page.marks and through a cairo path
// into pixels, and the two results are then compared pixel by pixel.
TEST(Hb2Cairo, SeededPolygonsAgreeExceptWhereAnEdgeMeetsACorner)
{
    std::mt19937 random(30121);
    for (int k = 0; k < 24; ++k) {
        for (int32_t winding : {render::VORARuleEvenOdd, render::VORARuleNonZero}) {
            SCOPED_TRACE(testing::Message() << "polygon " << k << " winding " << winding);
            // Drawn inside the winding loop, so the two windings of one k get different polygons,
            // 48 in all. One more draw from random would change the polygons after it.
            const std::vector<std::pair<int32_t, int32_t>> pts = starShaped(random);
            tessahb2_test::MarkPage page(0);
            // The clip is the whole page in sixteenths of a dot, so it takes nothing away from the
            // polygon.
            tessahb2_test::RectClip clip(0, kSize * 16, 0, kSize * 16, 0);
            device* dev = page.dev.get();
            for (size_t i = 0; i < pts.size(); ++i) {
                const auto& a = pts[i];
                const auto& b = pts[(i + 1) % pts.size()];
                // The shift by 12 turns sixteenths into 16.16 dots: 16 sixteenths, one dot, become
                // 0x10000. The modulo above joins the last corner to the first.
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
            // Together with the translation, y becomes kSize - y. In the other order it would
            // become -(y + kSize) and the drawing would leave the bitmap.
            ctx->scaleCTM(1, -1);
            ctx->setShouldAntialias(false);
            ctx->setFillColor(platform::gfx::Color{0, 0, 0, 1});
            platform::gfx::Path path;
            for (size_t i = 0; i < pts.size(); ++i) {
                // Sixteenths become dots and gain half a dot: a corner at 320 lies at 20.5, the
                // centre of pixel 20.
                const platform::gfx::Point p{pts[i].first / 16.0 + 0.5, pts[i].second / 16.0 + 0.5};
                i == 0 ? path.moveTo(p) : path.lineTo(p);
            }
            path.closeSubpath();
            ctx->fillPath(path, winding == render::VORARuleEvenOdd ? platform::gfx::FillRule::EvenOdd
                                                                   : platform::gfx::FillRule::NonZero);
            // The context is released before the pixels are read, since cairo may hold back
            // drawing until its surface is flushed or finished.
            ctx.reset();
            int wrong = 0;
            for (int32_t y = 0; y < kSize; ++y) {
                for (int32_t x = 0; x < kSize; ++x) {
                    const bool ink = (pixels[static_cast<size_t>(y) * kSize + x] & 0xFFFFFFu) != 0xFFFFFFu;
                    const bool ours = page.marks.at(x, y);
                    // The excuses are tested at 16 * x, 16 * y, the pixel's corner in sixteenths,
                    // because that is the point rule 0 samples.
                    if (ink == ours || render_standin::cornerOnEdge(16 * x, 16 * y, pts) ||
                        render_standin::nearVertex(16 * x, 16 * y, pts)) {
                        continue;
                    }
                    // Wrong pixels are all counted, but only the first three are printed; the
                    // total shows in the check after the loops.
                    if (++wrong <= 3) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " ours " << ours;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Ellipses and closed curves through the state's path and the fill outline
// (arc cells by forward differences under the unit matrix, Bezier cells
// halved in 16.16 under a scale) beside cairo's fill of the same outline.
// The chords may lie up to a dot inside a curve (the flatness is one dot,
// cairo's a tenth): every dot that differs lies next to our border.
TEST(Hb2Cairo, PathOutlinesOfCurvesAgreeWithCairo)
{
    std::mt19937 random(30109);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < 16; ++k) {
        // Odd shapes are scaled by two and even ones are not, while the first eight are ellipses
        // and the rest curves, so each of the four combinations comes up four times.
        const bool scaled = k % 2 == 1;
        const double factor = scaled ? 2.0 : 1.0;
        SCOPED_TRACE(testing::Message() << "shape " << k << (scaled ? " scaled" : " unit"));
        tessahb2_test::MarkPage page(0);
        tessahb2_test::RectClip clip(0, kSize * 16, 0, kSize * 16, 0);
        device* dev = page.dev.get();
        gstate state{};
        state.matrix = render::defaultGMatrix();
        state.matrix.a = state.matrix.d = static_cast<float>(factor);
        // The type is worked out from the matrix entries, so this and the two calls after it must
        // follow the change to a and d.
        state.matrix.type = render::Check_Mat_Type(&state.matrix);
        render::CalcCoefficient(&state.matrix);
        render::SetTransFunc(&state.matrix);
        state.flatness = 1.0f;
        // The same flatness of one dot in 16.16; the float above and this field have to be changed
        // together.
        state.flatnessFixed = 0x10000;
        // The path's cells come from the device's pool, so the path is disposed of below while
        // page still lives.
        state.path.pool = dev->cellPool;
        render::PathTarget target{&state.path, &state.matrix, &state.currentPoint};

        // Under the scale of two the shapes are picked from half the page, so that they still fit
        // on it once scaled.
        const auto extent = static_cast<int32_t>(kSize / factor);
        // The result is at least lo and below hi. The calls stand in braced lists, which C++
        // evaluates from left to right, so a seed gives the same points everywhere the
        // distribution does.
        const auto pick = [&](int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(unit(random) * (hi - lo)); };
        platform::gfx::Path path;
        // Cairo gets points already scaled, with the half-dot shift added after the scale so that
        // it stays half a dot of the page.
        const auto device = [&](double x, double y) {
            return platform::gfx::Point{x * factor + 0.5, y * factor + 0.5};
        };
        if (k < 8) {
            const int32_t x0 = pick(2, extent / 3);
            const int32_t y0 = pick(2, extent / 3);
            // The far corner lies at least a third of the extent from the near one on both axes,
            // so no ellipse is too thin for the overlap check at the end.
            vora::VORAPoint box[2] = {{x0, y0}, {pick(x0 + extent / 3, extent - 2), pick(y0 + extent / 3, extent - 2)}};
            ASSERT_EQ(render::VORAEllipsePath(box, target), render::kOK);
            const platform::gfx::Point a = device(box[0].x, box[0].y);
            const platform::gfx::Point b = device(box[1].x, box[1].y);
            path.addEllipseInRect(platform::gfx::Rect{{a.x, a.y}, {b.x - a.x, b.y - a.y}});
        } else {
            vora::VORAPoint pts[9];
            for (vora::VORAPoint& p : pts) {
                p = vora::VORAPoint{pick(1, extent - 1), pick(1, extent - 1)};
            }
            // The nine points make three cubic pieces, and the last of them ends at pts[8].
            // Starting there closes the curve on itself without an added straight side.
            ASSERT_EQ(render::VORAMoveTo(pts[8].x, pts[8].y, target), render::kOK);
            ASSERT_EQ(render::VORAGroupBezier3To(pts, 9, target), render::kOK);
            ASSERT_EQ(render::VORAClosePath(target), render::kOK);
            path.moveTo(device(pts[8].x, pts[8].y));
            for (int i = 0; i < 9; i += 3) {
                path.curveTo(device(pts[i].x, pts[i].y), device(pts[i + 1].x, pts[i + 1].y),
                             device(pts[i + 2].x, pts[i + 2].y));
            }
            path.closeSubpath();
        }
        // The box is in whole dots, unlike the clip's sixteenths. The outline has to be made
        // first: it leaves on the device the edges that GDPaint then fills.
        ASSERT_EQ(gMakeFillOutline(render::GBox{0, kSize, 0, kSize}, &state, dev), render::kOK);
        ASSERT_EQ(GDPaint(render::VORARuleEvenOdd, &clip.clip, GDFillPaint, dev), render::kOK);
        render::gDisposePath(&state.path);

        std::vector<uint32_t> pixels(static_cast<size_t>(kSize) * kSize, 0xFFFFFFFFu);
        auto ctx = platform::gfx::Context::createBitmap(pixels.data(), kSize, kSize, kSize * 4,
                                                        platform::gfx::PixelLayout::RGBX);
        ASSERT_NE(ctx, nullptr);
        ctx->translateCTM(0, kSize);
        ctx->scaleCTM(1, -1);
        ctx->setShouldAntialias(false);
        ctx->setFillColor(platform::gfx::Color{0, 0, 0, 1});
        ctx->fillPath(path, platform::gfx::FillRule::EvenOdd);
        ctx.reset();
        // Dots off the page count as unmarked, so a marked dot at the page's rim has a differing
        // neighbour and counts as border.
        const auto oursAt = [&](int32_t x, int32_t y) {
            return x >= 0 && y >= 0 && x < kSize && y < kSize && page.marks.at(x, y);
        };
        int both = 0;
        int either = 0;
        int wrong = 0;
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                const bool ink = (pixels[static_cast<size_t>(y) * kSize + x] & 0xFFFFFFu) != 0xFFFFFFu;
                const bool ours = oursAt(x, y);
                both += ink && ours ? 1 : 0;
                either += ink || ours ? 1 : 0;
                bool border = false;
                // A dot is on the border when one of the eight around it differs from it in our
                // own result; cairo's pixels have no say in this.
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        border = border || oursAt(x + dx, y + dy) != ours;
                    }
                }
                // The order of the tests matters: wrong goes up only for a difference away from
                // the border. ADD_FAILURE already fails the test, so no check of the total
                // follows.
                if (ink != ours && !border && ++wrong <= 3) {
                    ADD_FAILURE() << "dot " << x << "," << y << " ours " << ours;
                }
            }
        }
        ASSERT_GT(either, 0);
        // Shared dots over dots marked by either. The border excuse alone would let a whole
        // outline sit one dot off; this limits how many such dots there may be. The check above
        // keeps the divisor from being zero.
        EXPECT_GE(static_cast<double>(both) / either, 0.85) << both << " of " << either;
    }
}

}  // namespace
