// The sheet device's state, paths, fills, strokes, clips and text.

#include "filter/bitmap/sheet_output_dev.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "filter/glyphs/draw_text_image.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/pagedev/text_glyph_walk.h"
#include "filter/pdffonts/gfx_font.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"
#include "stroke_outline.h"

namespace filter::bitmap {
namespace {

using platform::gfx::AffineTransform;
using platform::gfx::Path;
using platform::gfx::Point;

// The subpaths with each point mapped by map.
template <typename Map>
Path buildPath(const GfxPath* path, Map map)
{
    Path out;
    if (path == nullptr) {
        return out;
    }
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath* sub = path->getSubpath(i);
        const int n = sub->getNumPoints();
        if (n == 0) {
            continue;
        }
        out.moveTo(map(sub->getX(0), sub->getY(0)));
        for (int j = 1; j < n;) {
            if (sub->getCurve(j) != 0 && j + 2 < n) {
                out.curveTo(map(sub->getX(j), sub->getY(j)), map(sub->getX(j + 1), sub->getY(j + 1)),
                            map(sub->getX(j + 2), sub->getY(j + 2)));
                j += 3;
            } else {
                out.lineTo(map(sub->getX(j), sub->getY(j)));
                ++j;
            }
        }
        if (sub->isClosed() != 0) {
            out.closeSubpath();
        }
    }
    return out;
}

platform::gfx::Color colorOf(const GfxRGB& rgb, double opacity)
{
    return {colToDbl(rgb.r), colToDbl(rgb.g), colToDbl(rgb.b), opacity};
}

// The interpreter's blend modes are numbered in the drawing library's order.
platform::gfx::BlendMode blendOf(GfxBlendMode mode)
{
    static_assert(static_cast<int>(platform::gfx::BlendMode::Multiply) == gfxBlendMultiply);
    static_assert(static_cast<int>(platform::gfx::BlendMode::Exclusion) == gfxBlendExclusion);
    static_assert(static_cast<int>(platform::gfx::BlendMode::Luminosity) == gfxBlendLuminosity);
    return mode >= gfxBlendNormal && mode <= gfxBlendLuminosity ? static_cast<platform::gfx::BlendMode>(mode)
                                                                : platform::gfx::BlendMode::Normal;
}

platform::gfx::LineCap capOf(int cap)
{
    return cap == 1   ? platform::gfx::LineCap::Round
           : cap == 2 ? platform::gfx::LineCap::Square
                      : platform::gfx::LineCap::Butt;
}

platform::gfx::LineJoin joinOf(int join)
{
    return join == 1   ? platform::gfx::LineJoin::Round
           : join == 2 ? platform::gfx::LineJoin::Bevel
                       : platform::gfx::LineJoin::Miter;
}

// The interpreter's path mapped by the state's matrix into page space.
Path devicePath(GfxState* state, const GfxPath* path)
{
    return buildPath(path, [state](double x, double y) {
        Point p;
        state->transform(x, y, &p.x, &p.y);
        return p;
    });
}

void appendPath(Path& into, const Path& from)
{
    for (const Path::Element& e : from.elements()) {
        switch (e.op) {
        case Path::Op::MoveTo:
            into.moveTo(e.points[0]);
            break;
        case Path::Op::LineTo:
            into.lineTo(e.points[0]);
            break;
        case Path::Op::QuadTo:
            into.quadTo(e.points[0], e.points[1]);
            break;
        case Path::Op::CurveTo:
            into.curveTo(e.points[0], e.points[1], e.points[2]);
            break;
        case Path::Op::Close:
            into.closeSubpath();
            break;
        }
    }
}

// The sheet pixels a layer begun now may take: the drawing library sizes a
// layer to the clip it begins under, which the caller's rectangle clips
// bound (an N-up cell, the sheet); without one, the page on the sheet.
double layerPixels(const platform::gfx::Context& ctx, const std::array<double, 4>& pageBox)
{
    bool clipped = false;
    double x0 = -HUGE_VAL, y0 = -HUGE_VAL, x1 = HUGE_VAL, y1 = HUGE_VAL;
    for (const platform::gfx::ClipRect& clip : ctx.state().clips) {
        if (clip.path == nullptr) {
            const platform::gfx::Rect r = clip.ctm.apply(clip.rect);
            x0 = std::max(x0, r.minX());
            y0 = std::max(y0, r.minY());
            x1 = std::min(x1, r.maxX());
            y1 = std::min(y1, r.maxY());
            clipped = true;
        }
    }
    if (!clipped) {
        const platform::gfx::Rect r = ctx.ctm().apply(
            platform::gfx::Rect::make(pageBox[0], pageBox[1], pageBox[2] - pageBox[0], pageBox[3] - pageBox[1]));
        x0 = r.minX();
        y0 = r.minY();
        x1 = r.maxX();
        y1 = r.maxY();
    }
    return std::max(0.0, x1 - x0) * std::max(0.0, y1 - y0);
}

}  // namespace

SheetOutputDev::SheetOutputDev(platform::gfx::Context& ctx, std::function<bool()> shouldStop,
                               EmbeddedFont* embeddedFonts, filter::job::JobMemory* memory)
    : OutputDev(nullptr), ctx_(ctx), shouldStop_(std::move(shouldStop)), embeddedFonts_(embeddedFonts), memory_(memory),
      warnings_(std::make_unique<GlyphWarnings>())
{}

SheetOutputDev::~SheetOutputDev()
{
    // An interpreter failure may leave the page open; the caller's state
    // comes back all the same.
    endPage(nullptr);
}

bool SheetOutputDev::askStop()
{
    if (!stopped_ && shouldStop_ && shouldStop_()) {
        stopped_ = true;
    }
    return stopped_;
}

bool SheetOutputDev::mayDraw()
{
    applyTextClip();
    return !askStop() && inPage_;
}

void SheetOutputDev::startPage(int pageNum, GfxState* state)
{
    endPage(nullptr);
    page_ = pageNum;
    if (state != nullptr) {
        pageBox_ = state->pageDeviceBox();
    }
    layerPixels_ = layerPixels(ctx_, pageBox_);
    ctx_.saveGState();
    frames_.push_back(Frame::Save);
    inPage_ = true;
    ctx_.setShouldAntialias(false);
}

void SheetOutputDev::endPage(GfxState* /*state*/)
{
    textClip_.reset();
    // Layers left open by a failed page end here, so every save has its restore.
    for (; !frames_.empty(); frames_.pop_back()) {
        switch (frames_.back()) {
        case Frame::Save:
            ctx_.restoreGState();
            break;
        case Frame::Group:
            ctx_.endTransparencyLayer();
            ctx_.restoreGState();
            break;
        case Frame::FlatGroup:
            ctx_.restoreGState();
            break;
        case Frame::Mask:
            ctx_.endSoftMask(platform::gfx::SoftMaskKind::Alpha, {});
            break;
        }
    }
    layerHolds_.clear();
    groups_.clear();
    inPage_ = false;
}

void SheetOutputDev::saveState(GfxState* /*state*/)
{
    applyTextClip();
    if (inPage_) {
        ctx_.saveGState();
        frames_.push_back(Frame::Save);
    }
}

void SheetOutputDev::restoreState(GfxState* /*state*/)
{
    applyTextClip();
    // The page's own save stays until endPage, and a restore never reaches
    // into a group from inside it.
    if (inPage_ && frames_.size() > 1 && frames_.back() == Frame::Save) {
        ctx_.restoreGState();
        frames_.pop_back();
    }
}

void SheetOutputDev::updateBlendMode(GfxState* state)
{
    ctx_.setBlendMode(blendOf(state->getBlendMode()));
}

bool SheetOutputDev::holdLayer(const char* what)
{
    filter::job::JobMemory::Hold hold;
    if (memory_ != nullptr) {
        // Four bytes a pixel.
        hold = memory_->hold(static_cast<uint64_t>(std::min(layerPixels_ * 4, 0x1p62)), what);
        if (!hold) {
            return false;
        }
    }
    layerHolds_.push_back(std::move(hold));
    return true;
}

void SheetOutputDev::beginTransparencyGroup(GfxState* state)
{
    beginGroup(state, false);
}

void SheetOutputDev::beginKnockoutGroup(GfxState* state)
{
    beginGroup(state, true);
}

void SheetOutputDev::beginGroup(GfxState* state, bool knockout)
{
    applyTextClip();
    if (!inPage_) {
        return;
    }
    ctx_.saveGState();
    if (!holdLayer("a transparency group's layer")) {
        // Its objects are drawn one by one, each with the group's opacity
        // and blend mode, which the state keeps.
        frames_.push_back(Frame::FlatGroup);
        return;
    }
    ctx_.setAlpha(state->getFillOpacity());
    ctx_.setBlendMode(blendOf(state->getBlendMode()));
    ctx_.beginTransparencyLayer(knockout);
    frames_.push_back(Frame::Group);
    // The group's own drawing starts opaque and Normal; what the state held
    // applies once, to the group as a whole.
    groups_.push_back({state->getFillOpacity(), state->getStrokeOpacity(), state->getBlendMode()});
    state->setFillOpacity(1);
    state->setStrokeOpacity(1);
    state->setBlendMode(gfxBlendNormal);
}

void SheetOutputDev::endTransparencyGroup(GfxState* state)
{
    applyTextClip();
    if (!inPage_ || frames_.empty()) {
        return;
    }
    // Saves the group's content left open are closed with it.
    while (frames_.size() > 1 && frames_.back() == Frame::Save) {
        ctx_.restoreGState();
        frames_.pop_back();
    }
    if (frames_.back() == Frame::FlatGroup) {
        ctx_.restoreGState();
        frames_.pop_back();
        return;
    }
    if (frames_.back() != Frame::Group) {
        return;
    }
    ctx_.endTransparencyLayer();
    ctx_.restoreGState();
    frames_.pop_back();
    layerHolds_.pop_back();
    if (!groups_.empty()) {
        const GroupState& outer = groups_.back();
        state->setFillOpacity(outer.fillOpacity);
        state->setStrokeOpacity(outer.strokeOpacity);
        state->setBlendMode(outer.blendMode);
        groups_.pop_back();
    }
}

int SheetOutputDev::beginSoftMask(GfxState* /*state*/)
{
    applyTextClip();
    if (!inPage_ || !holdLayer("a soft mask's layer")) {
        return 0;
    }
    ctx_.beginSoftMask();
    frames_.push_back(Frame::Mask);
    return 1;
}

void SheetOutputDev::endSoftMask(GfxState* /*state*/, int alpha, const GfxRGB& backdrop, const unsigned char* transfer)
{
    if (!inPage_) {
        return;
    }
    while (frames_.size() > 1 && frames_.back() == Frame::Save) {
        ctx_.restoreGState();
        frames_.pop_back();
    }
    if (frames_.back() != Frame::Mask) {
        return;
    }
    platform::gfx::MaskTransfer table{};
    if (transfer != nullptr) {
        std::copy(transfer, transfer + table.size(), table.begin());
    }
    ctx_.endSoftMask(alpha != 0 ? platform::gfx::SoftMaskKind::Alpha : platform::gfx::SoftMaskKind::Luminosity,
                     colorOf(backdrop, 1), transfer != nullptr ? &table : nullptr);
    frames_.pop_back();
    layerHolds_.pop_back();
}

void SheetOutputDev::clearSoftMask(GfxState* /*state*/)
{
    applyTextClip();
    ctx_.clearSoftMask();
}

void SheetOutputDev::fillPath(GfxState* state, bool evenOdd)
{
    if (!mayDraw()) {
        return;
    }
    GfxRGB rgb{};
    state->getFillRGB(&rgb);
    ctx_.saveGState();
    ctx_.setFillColor(colorOf(rgb, state->getFillOpacity()));
    ctx_.fillPath(devicePath(state, state->getPath()),
                  evenOdd ? platform::gfx::FillRule::EvenOdd : platform::gfx::FillRule::NonZero);
    ctx_.restoreGState();
}

void SheetOutputDev::fill(GfxState* state)
{
    fillPath(state, false);
}

void SheetOutputDev::eoFill(GfxState* state)
{
    fillPath(state, true);
}

void SheetOutputDev::stroke(GfxState* state)
{
    if (!mayDraw()) {
        return;
    }
    GfxRGB rgb{};
    state->getStrokeRGB(&rgb);
    const double* m = state->getCTM();
    ctx_.saveGState();
    ctx_.concatCTM(AffineTransform{m[0], m[1], m[2], m[3], m[4], m[5]});
    ctx_.setStrokeColor(colorOf(rgb, state->getStrokeOpacity()));
    ctx_.setLineWidth(state->getLineWidth());
    ctx_.setLineCap(capOf(state->getLineCap()));
    ctx_.setLineJoin(joinOf(state->getLineJoin()));
    ctx_.setMiterLimit(state->getMiterLimit());
    double* dash = nullptr;
    int dashLength = 0;
    double phase = 0;
    state->getLineDash(&dash, &dashLength, &phase);
    ctx_.setLineDash(dash, dash != nullptr && dashLength > 0 ? static_cast<size_t>(dashLength) : 0, phase);
    ctx_.strokePath(buildPath(state->getPath(), [](double x, double y) { return Point{x, y}; }));
    ctx_.restoreGState();
}

void SheetOutputDev::clipPath(GfxState* state, bool evenOdd)
{
    // Clips hold even after a stop, so a later restore stays balanced.
    applyTextClip();
    if (!inPage_) {
        return;
    }
    clipTo(devicePath(state, state->getPath()),
           evenOdd ? platform::gfx::FillRule::EvenOdd : platform::gfx::FillRule::NonZero);
}

void SheetOutputDev::clipTo(Path path, platform::gfx::FillRule rule)
{
    filter::job::JobMemory::Hold hold;
    if (memory_ != nullptr && !path.elements().empty()) {
        hold = memory_->hold(path.elements().capacity() * sizeof(Path::Element), "a clip's path");
        if (!hold) {
            // What the clip would have let through is left out rather than
            // drawn unclipped.
            ctx_.clipToRect(platform::gfx::Rect{});
            return;
        }
    }
    struct HeldPath {
        Path path;
        filter::job::JobMemory::Hold hold;
    };
    auto held = std::make_shared<HeldPath>(HeldPath{std::move(path), std::move(hold)});
    ctx_.clipToPath(std::shared_ptr<const Path>(held, &held->path), rule);
}

void SheetOutputDev::clipToStrokePath(GfxState* state)
{
    applyTextClip();
    if (!inPage_) {
        return;
    }
    clipTo(strokeOutline(state), platform::gfx::FillRule::NonZero);
}

void SheetOutputDev::applyTextClip()
{
    if (textWalk_) {
        return;
    }
    if (textClip_ && inPage_) {
        clipTo(std::move(*textClip_), platform::gfx::FillRule::NonZero);
    }
    textClip_.reset();
}

void SheetOutputDev::clip(GfxState* state)
{
    clipPath(state, false);
}

void SheetOutputDev::eoClip(GfxState* state)
{
    clipPath(state, true);
}

void SheetOutputDev::drawString(GfxState* state, GString* s)
{
    GfxFont* font = state->getFont();
    if (font == nullptr || s == nullptr || !inPage_ || stopped_) {
        return;
    }
    // Text of a pattern fill (mode + 8) clips at once: the interpreter
    // paints the pattern through it next and restores the state after.
    const int render = state->getRender();
    const bool patternText = render >= 8;
    const int mode = render & 7;
    const bool clips = mode >= 4;
    if (!clips || patternText) {
        applyTextClip();
    }
    // A pending text clip waits for the end of the text.
    struct TextWalk {
        bool& on;
        explicit TextWalk(bool& flag) : on(flag) { on = true; }
        ~TextWalk() { on = false; }
    } walk(textWalk_);
    if (!mayDraw()) {
        return;
    }

    DrawTextImage glyph(state, font, s, nullptr, embeddedFonts_, nullptr, s->getLength(),
                        static_cast<unsigned long>(page_));
    if (!glyph.IsOk()) {
        return;
    }
    glyph.SetWarnings(warnings_.get());
    glyph.SetOutlinesScaled(true);
    state->clearPath();
    // The outlines start at the current point: raised by the text rise
    // while they are made, back on the baseline after.
    double riseX = 0;
    double riseY = 0;
    state->textTransformDelta(0, state->getRise(), &riseX, &riseY);
    state->setCurX(state->getCurX() + riseX);
    state->setCurY(state->getCurY() + riseY);
    // Plain filled text is drawn as glyph runs; stroked, clipping and
    // pattern text need the outlines, and so do fonts without a drawing face.
    if (mode == 0 && !patternText && font->getType() != fontType3 && fillGlyphRuns(state, font, s, glyph)) {
        state->setCurX(state->getCurX() - riseX);
        state->setCurY(state->getCurY() - riseY);
        return;
    }
    // The outlines start at the current point of each glyph; the
    // interpreter moves past the string itself, except after pattern text.
    using filter::pagedev::OutlineOrigin;
    filter::pagedev::walkShownString(
        state, font, s->getCString(), s->getLength(), glyph,
        patternText ? OutlineOrigin::FollowAndKeep : OutlineOrigin::FollowAndRestore, [this] { return askStop(); },
        [](DrawTextImage& g, filter::pagedev::ShownGlyph& c) {
            g.SetData(c.code, c.unicode, c.unicodeCount, c.bytes, c.dx, c.dy);
            g.AcquisitionGrifOutLine();
            return true;
        });
    state->setCurX(state->getCurX() - riseX);
    state->setCurY(state->getCurY() - riseY);

    if (patternText) {
        clipTo(devicePath(state, state->getPath()), platform::gfx::FillRule::NonZero);
        return;
    }
    if (mode == 0 || mode == 2 || mode == 4 || mode == 6) {
        fillPath(state, false);
    }
    if (mode == 1 || mode == 2 || mode == 5 || mode == 6) {
        stroke(state);
    }
    if (clips) {
        // Every string of the text object adds to one clip, applied before
        // the next operation outside the text.
        const Path outlines = devicePath(state, state->getPath());
        if (!textClip_) {
            textClip_ = std::make_unique<Path>();
        }
        appendPath(*textClip_, outlines);
    }
    state->clearPath();
}

}  // namespace filter::bitmap
