// The sheet device's filled text as glyph runs of the drawing library: each
// glyph's font and index as the glyph layer chooses them for its outline,
// drawn from the library's cached glyph masks.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "filter/bitmap/sheet_output_dev.h"
#include "filter/glyphs/draw_text_image.h"
#include "filter/interp/gfx_state.h"
#include "filter/pagedev/text_glyph_walk.h"
#include "filter/pdffonts/gfx_font.h"
#include "platform/gfx/context.h"
#include "platform/text/font.h"

namespace filter::bitmap {
namespace {

// Glyph extents, in ems, beyond which no glyph of a sane font reaches.
constexpr double kGlyphReachEms = 10;

// Which glyph origins lie so far outside the page that nothing of the glyph
// can show: a string of millions of characters runs off the sheet after a
// few hundred, and the rest is neither kept nor drawn.
class GlyphCull {
public:
    GlyphCull(GfxState* state, const std::array<double, 4>& page) : state_(state), page_(page)
    {
        double m11 = 0, m12 = 0, m21 = 0, m22 = 0;
        state->getFontTransMat(&m11, &m12, &m21, &m22);
        const double across = std::hypot(m11, m12) * std::max(1.0, std::fabs(state->getHorizScaling()));
        reach_ = kGlyphReachEms * std::max(across, std::hypot(m21, m22));
    }

    // False whenever the bounds are not finite numbers: nothing is culled then.
    bool outside(double x, double y) const
    {
        double dx = 0, dy = 0;
        state_->transform(x, y, &dx, &dy);
        return dx < page_[0] - reach_ || dx > page_[2] + reach_ || dy < page_[1] - reach_ || dy > page_[3] + reach_;
    }

private:
    GfxState* state_;
    std::array<double, 4> page_;
    double reach_ = 0;
};

}  // namespace

bool SheetOutputDev::fillGlyphRuns(GfxState* state, GfxFont* font, GString* s, DrawTextImage& glyph)
{
    struct Placed {
        std::shared_ptr<const platform::gfx::FontFace> face;
        uint32_t id;
        double x;
        double y;
    };
    std::vector<Placed> placed;
    bool drawable = true;
    const GlyphCull cull(state, pageBox_);
    filter::pagedev::walkShownString(
        state, font, s->getCString(), s->getLength(), glyph, filter::pagedev::OutlineOrigin::FollowAndRestore,
        [this] { return askStop(); },
        [&](DrawTextImage& g, filter::pagedev::ShownGlyph& c) {
            if (cull.outside(state->getCurX(), state->getCurY())) {
                return true;
            }
            g.SetData(c.code, c.unicode, c.unicodeCount, c.bytes, c.dx, c.dy);
            std::shared_ptr<const platform::text::Font> from;
            uint32_t id = 0;
            if (!g.outlineGlyph(&from, &id)) {
                return true;
            }
            auto face = from->drawingFace();
            if (!face) {
                drawable = false;
                return false;
            }
            placed.push_back({std::move(face), from->drawingGlyph(id), state->getCurX(), state->getCurY()});
            return true;
        });
    if (!drawable) {
        return false;
    }
    if (placed.empty()) {
        return true;
    }

    // Glyph space (y up, at the font's size) reaches user space through the
    // text matrix's linear part, stretched along the line by the horizontal
    // scaling, as the outlines do; positions within a run are given in that
    // space from the run's first glyph.
    const double* tm = state->getTextMat();
    const double sign = state->getFontSize() < 0 ? -1 : 1;
    const double across = sign * state->getHorizScaling();
    const double a = across * tm[0], b = across * tm[1], c = sign * tm[2], d = sign * tm[3];
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) {
        return true;
    }
    GfxRGB rgb{};
    state->getFillRGB(&rgb);
    const double* m = state->getCTM();
    ctx_.saveGState();
    ctx_.concatCTM(platform::gfx::AffineTransform{m[0], m[1], m[2], m[3], m[4], m[5]});
    platform::gfx::GlyphRun run;
    run.fontSize = std::fabs(state->getFontSize());
    run.color = {colToDbl(rgb.r), colToDbl(rgb.g), colToDbl(rgb.b), state->getFillOpacity()};
    // One run for each stretch of glyphs of one face.
    for (size_t first = 0, end = 0; first < placed.size(); first = end) {
        run.glyphs.clear();
        for (end = first; end < placed.size() && placed[end].face == placed[first].face; ++end) {
            const double dx = placed[end].x - placed[first].x;
            const double dy = placed[end].y - placed[first].y;
            run.glyphs.push_back({placed[end].id, {(d * dx - c * dy) / det, (a * dy - b * dx) / det}});
        }
        run.face = placed[first].face;
        ctx_.setTextMatrix({a, b, c, d, placed[first].x, placed[first].y});
        ctx_.showGlyphs(run);
    }
    ctx_.restoreGState();
    return true;
}

}  // namespace filter::bitmap
