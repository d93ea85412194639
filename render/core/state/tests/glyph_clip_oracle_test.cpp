// Cached glyphs under non-rectangular clips checked against the reference
// rasteriser: seeded glyphs pasted under a triangle and a many-sided
// circle, under every pixel rule and several band heights, paint exactly
// their set bits within the oracle's pixels of the glyph box and the clip,
// over the stand-ins and over the library's own turns and painters.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library_services.h"
#include "oracle_support.h"
#include "render/core/glyph_paint.h"
#include "render_standin/render_standin.h"

namespace geometry_test {
namespace {

constexpr uint16_t kSlots = 8;

struct Glyph {
    int16_t width;
    int16_t height;
    std::vector<uint8_t> bits;  // rows of (width + 7) / 8 bytes, high bit first

    bool at(int32_t u, int32_t v) const
    {
        const size_t row = static_cast<size_t>((width + 7) / 8);
        return (bits[static_cast<size_t>(v) * row + static_cast<size_t>(u / 8)] >> (7 - u % 8) & 1) != 0;
    }
};

Glyph seededGlyph(Seeded& r)
{
    Glyph g{static_cast<int16_t>(r.in(1, 30)), static_cast<int16_t>(r.in(1, 30)), {}};
    g.bits.resize(static_cast<size_t>((g.width + 7) / 8) * g.height);
    for (uint8_t& b : g.bits) {
        b = static_cast<uint8_t>(r.in(0, 255) | r.in(0, 255));  // about three bits in four set
    }
    return g;
}

Points triangle(Seeded& r)
{
    return {{r.in(-10, 30), r.in(-10, 20)}, {r.in(70, 105), r.in(10, 50)}, {r.in(20, 60), r.in(80, 105)}};
}

// Whole-pixel vertices on a circle around the page's middle.
Points circle(Seeded& r)
{
    const int32_t radius = r.in(30, 44);
    Points pts;
    for (int32_t i = 0; i < 28; ++i) {
        const double a = 2.0 * M_PI * i / 28;
        pts.emplace_back(kSide / 2 + static_cast<int32_t>(std::lround(radius * std::cos(a))),
                         kSide / 2 + static_cast<int32_t>(std::lround(radius * std::sin(a))));
    }
    return pts;
}

// What one glyph at user point (x, y) paints: the glyph box lies at the
// device point less the least corner of the turned box; its bits are laid
// from the box's first column and row under the rule, and the box's pixels,
// the clip's and the page's decide which of them show.
PixelSet glyphOracle(FillPage& page, int32_t rule, const Glyph& g, int32_t x, int32_t y, const PixelSet& clip)
{
    const render::GMatrix& m = page.state().matrix;
    const auto [dx, dy] = page.device16(x, y);
    const int64_t cx[4] = {0, g.width * static_cast<int64_t>(m.a), g.height * static_cast<int64_t>(m.c),
                           g.width * static_cast<int64_t>(m.a) + g.height * static_cast<int64_t>(m.c)};
    const int64_t cy[4] = {0, g.width * static_cast<int64_t>(m.b), g.height * static_cast<int64_t>(m.d),
                           g.width * static_cast<int64_t>(m.b) + g.height * static_cast<int64_t>(m.d)};
    const int64_t minX = *std::min_element(cx, cx + 4);
    const int64_t minY = *std::min_element(cy, cy + 4);
    const int64_t left = dx / 16 + minX;
    const int64_t top = dy / 16 + minY;
    const int32_t turnedWidth = m.a != 0 ? g.width : g.height;
    const int32_t turnedHeight = m.a != 0 ? g.height : g.width;
    const std::vector<int64_t> box{16 * left,
                                   16 * top,
                                   16 * (left + turnedWidth),
                                   16 * top,
                                   16 * (left + turnedWidth),
                                   16 * (top + turnedHeight),
                                   16 * left,
                                   16 * (top + turnedHeight)};
    const std::vector<int64_t> whole{0, 0, kSide * 16, 0, kSide * 16, kSide * 16, 0, kSide * 16};
    PixelSet out = intersect(intersect(rasterise(polygon(box), rule, 0, kSide, kSide), clip),
                             rasterise(polygon(whole), rule, 0, kSide, kSide));
    const int64_t firstColumn = rule == 0 || rule == 3 ? left : left + 1;
    const int64_t firstRow = rule == 0 || rule == 1 ? top : top + 1;
    for (int32_t j = 0; j < kSide; ++j) {
        for (int32_t i = 0; i < kSide; ++i) {
            if (!out.at(i, j)) {
                continue;
            }
            // The device pixel's centre, from the glyph's point, taken back
            // through the unit turn (its inverse is its transpose).
            const double px = (i - firstColumn) + 0.5 + static_cast<double>(minX);
            const double py = (j - firstRow) + 0.5 + static_cast<double>(minY);
            const auto u = static_cast<int32_t>(std::floor(m.a * px + m.b * py));
            const auto v = static_cast<int32_t>(std::floor(m.c * px + m.d * py));
            const bool set = u >= 0 && u < g.width && v >= 0 && v < g.height && g.at(u, v);
            out.bits[static_cast<size_t>(j) * kSide + i] = set ? 1 : 0;
        }
    }
    return out;
}

PixelSet unite(const PixelSet& a, const PixelSet& b)
{
    PixelSet out(a.width, a.height);
    for (size_t i = 0; i < out.bits.size(); ++i) {
        out.bits[i] = a.bits[i] | b.bits[i];
    }
    return out;
}

class GlyphClipOracle : public testing::TestWithParam<bool> {
protected:
    const render::RenderServices* services() const
    {
        return GetParam() ? &tessahb4::libraryServices() : &render_standin::services();
    }
};

TEST_P(GlyphClipOracle, SeededGlyphsUnderNonRectangularClipsEqualTheOracle)
{
    Seeded r(4515);
    int64_t painted = 0;
    for (const bool round : {false, true}) {
        for (int k = 0; k < 2; ++k) {
            const Points clipShape = round ? circle(r) : triangle(r);
            std::vector<Glyph> glyphs;
            std::vector<std::pair<int32_t, int32_t>> at;
            for (uint16_t slot = 0; slot < 6; ++slot) {
                glyphs.push_back(seededGlyph(r));
                at.emplace_back(r.in(-20, kSide + 4), r.in(-20, kSide + 4));
            }
            for (int32_t rule = 0; rule < 4; ++rule) {
                for (const int32_t bandHeight : {1, 7, 64, 255}) {
                    SCOPED_TRACE(testing::Message() << (round ? "circle " : "triangle ") << k << " rule " << rule
                                                    << " band " << bandHeight);
                    FillPage page(kSide, kSide, bandHeight, 0, 9, services());
                    page.fixRule(rule, false);
                    ASSERT_EQ(page.page()->dev->job->fontCache->SetMaxnum(kSlots), render::kOK);
                    page.subpath(clipShape, nullptr);
                    ASSERT_EQ(render::VORAClip(0, 0, page.page()), render::kOK);
                    ASSERT_EQ(page.state().clip.isRect, 0);
                    const PixelSet clip = pixels(page, clipShape, rule, 0);
                    PixelSet want(kSide, kSide);
                    for (uint16_t slot = 0; slot < glyphs.size(); ++slot) {
                        const Glyph& g = glyphs[slot];
                        ASSERT_EQ(page.page()->dev->job->fontCache->SetImageCache(g.width, g.height, g.bits.data(),
                                                                                  slot, &page.state().matrix, 0),
                                  render::kOK);
                        ASSERT_EQ(render::VORAPutImageCache(at[slot].first, at[slot].second, slot, page.page()),
                                  render::kOK);
                        want = unite(want, glyphOracle(page, rule, g, at[slot].first, at[slot].second, clip));
                    }
                    EXPECT_EQ(differences(page.close(), want), 0);
                    painted += want.count();
                }
            }
        }
    }
    EXPECT_GT(painted, 5000);
}

INSTANTIATE_TEST_SUITE_P(Services, GlyphClipOracle, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Library") : std::string("StandIns");
                         });

}  // namespace
}  // namespace geometry_test
