// Drawing contexts: creation, graphics state and the calls passed to a backend.

#include "platform/gfx/context.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "backend.h"

namespace platform::gfx {

Context::Context(std::unique_ptr<Backend> backend) : backend_(std::move(backend))
{}

Context::~Context() = default;

std::unique_ptr<Context> Context::createBitmap(void* pixels, int width, int height, size_t bytesPerRow,
                                               PixelLayout layout)
{
    auto backend = makeBitmapBackend(pixels, width, height, bytesPerRow, layout);
    if (!backend) {
        return nullptr;
    }
    return std::make_unique<Context>(std::move(backend));
}

std::unique_ptr<Context> Context::createPDF(const std::string& path, const Rect& mediaBox)
{
    auto backend = makePdfBackend(path, mediaBox);
    if (!backend) {
        return nullptr;
    }
    return std::make_unique<Context>(std::move(backend));
}

std::unique_ptr<Context> Context::createPDF(platform::base::UniqueFd file, const Rect& mediaBox)
{
    auto backend = makePdfBackend(std::move(file), mediaBox);
    if (!backend) {
        return nullptr;
    }
    return std::make_unique<Context>(std::move(backend));
}

std::unique_ptr<Context> Context::createRecording()
{
    return std::make_unique<Context>(makeRecordingBackend());
}

// Clips stay in state_ and the saved copy holds only their count, so a save does not duplicate the
// list. They are moved out before state_ is copied and moved back afterwards. This works because
// clips are only appended between a push and its pop.
void Context::pushState()
{
    std::vector<ClipRect> clips = std::move(state_.clips);
    state_.clips.clear();
    stack_.push_back({state_, clips.size()});
    state_.clips = std::move(clips);
}

// Cuts the clip list back to the saved length: with 2 clips saved and 3 added since, the last 3 of
// 5 go. Needs a non-empty stack, which restoreGState checks and beginLayer's own push provides.
void Context::popState()
{
    std::vector<ClipRect> clips = std::move(state_.clips);
    clips.erase(clips.begin() + static_cast<std::ptrdiff_t>(std::min(stack_.back().clips, clips.size())), clips.end());
    state_ = std::move(stack_.back().state);
    state_.clips = std::move(clips);
    stack_.pop_back();
}

void Context::saveGState()
{
    pushState();
}

void Context::restoreGState()
{
    // A restore may not undo the save a layer made for itself. After one save and beginLayer the
    // stack holds 2 entries and depth is 2, so a restore is ignored until another save makes it 3.
    if (stack_.empty() || (!layers_.empty() && stack_.size() <= layers_.back().depth)) {
        return;
    }
    popState();
}

void Context::beginLayer(bool mask)
{
    pushState();
    layers_.push_back({stack_.size(), mask});
    // Layer contents start from neutral compositing values. The outer ones wait in the saved state
    // and reach the backend when the layer closes.
    state_.alpha = 1;
    state_.blendMode = BlendMode::Normal;
    state_.softMask.reset();
    state_.knockout = false;
    backend_->beginLayer();
}

bool Context::endLayer(bool mask)
{
    if (layers_.empty() || layers_.back().mask != mask) {
        return false;
    }
    // Drops saves left open inside the layer, so that popState finds the layer's own entry on top.
    // With depth 2 and a stack of 4, the two inner entries go.
    stack_.resize(layers_.back().depth);
    layers_.pop_back();
    popState();
    return true;
}

void Context::beginTransparencyLayer(bool knockout)
{
    beginLayer(false);
    state_.knockout = knockout;
}

void Context::endTransparencyLayer()
{
    // endLayer has already brought back the outer state, so the backend receives the alpha, blend
    // mode and soft mask in force before the layer began.
    if (endLayer(false)) {
        backend_->endLayer(state_);
    }
}

void Context::beginSoftMask()
{
    beginLayer(true);
}

void Context::endSoftMask(SoftMaskKind kind, const Color& backdrop, const MaskTransfer* transfer)
{
    if (endLayer(true)) {
        // Set after the pop, which would otherwise overwrite it. The mask now belongs to the outer
        // state and is saved and restored with it.
        state_.softMask = backend_->endMaskLayer(kind, backdrop, transfer);
    }
}

// The old pattern goes first, so a negative, infinite or NaN length, or a sum of 0, leaves no
// dashes rather than the previous ones. {3, 0} is kept, with a total of 3; {0, 0} is not.
void Context::setLineDash(const double* lengths, size_t count, double phase)
{
    state_.lineDash.clear();
    state_.lineDashPhase = 0;
    double total = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!(lengths[i] >= 0) || !std::isfinite(lengths[i])) {
            return;
        }
        total += lengths[i];
    }
    if (!(total > 0) || !std::isfinite(total)) {
        return;
    }
    state_.lineDash.assign(lengths, lengths + count);
    state_.lineDashPhase = std::isfinite(phase) ? phase : 0;
}

void Context::concatCTM(const AffineTransform& m)
{
    // m acts on points before the present matrix. With a scale of 2 in force, translateCTM(10, 0)
    // sends x = 1 to 11 and then to 22.
    state_.ctm = m.concat(state_.ctm);
}

void Context::translateCTM(double tx, double ty)
{
    concatCTM(AffineTransform::translation(tx, ty));
}

void Context::rotateCTM(double radians)
{
    concatCTM(AffineTransform::rotation(radians));
}

void Context::scaleCTM(double sx, double sy)
{
    concatCTM(AffineTransform::scaling(sx, sy));
}

void Context::setAlpha(double alpha)
{
    // clamp would pass NaN through, so it is caught first and counts as opaque.
    state_.alpha = std::isnan(alpha) ? 1.0 : std::clamp(alpha, 0.0, 1.0);
}

void Context::clipToRect(const Rect& r)
{
    // Keeps the matrix of this moment, so later CTM changes do not move the clip.
    state_.clips.push_back({r, state_.ctm, state_.antialias(), nullptr, false});
}

void Context::clipToPath(const Path& p, FillRule rule)
{
    // Copies the path, so the caller may change its own afterwards.
    clipToPath(p.elements().empty() ? nullptr : std::make_shared<const Path>(p), rule);
}

void Context::clipToPath(std::shared_ptr<const Path> p, FillRule rule)
{
    if (p == nullptr || p->elements().empty()) {
        // Nothing inside: an empty rectangle holds no pixel.
        clipToRect(Rect{});
        return;
    }
    state_.clips.push_back({Rect{}, state_.ctm, state_.antialias(), std::move(p), rule == FillRule::EvenOdd});
}

void Context::setMiterLimit(double limit)
{
    if (std::isfinite(limit) && limit >= 1) {
        state_.miterLimit = limit;
    }
}

void Context::setTextPosition(double x, double y)
{
    // textMatrix_ lies outside GState: saves, restores and beginPage leave it alone.
    textMatrix_.tx = x;
    textMatrix_.ty = y;
}

void Context::fillRect(const Rect& r)
{
    DrawOp op;
    op.kind = DrawOp::Kind::FillRect;
    op.rect = r;
    draw(std::move(op));
}

void Context::strokeRect(const Rect& r)
{
    DrawOp op;
    op.kind = DrawOp::Kind::StrokeRect;
    op.rect = r;
    draw(std::move(op));
}

void Context::clearRect(const Rect& r)
{
    DrawOp op;
    op.kind = DrawOp::Kind::ClearRect;
    op.rect = r;
    draw(std::move(op));
}

void Context::fillPath(const Path& p, FillRule rule)
{
    DrawOp op;
    op.kind = DrawOp::Kind::FillPath;
    op.path = p;
    op.fillRule = rule;
    draw(std::move(op));
}

void Context::strokePath(const Path& p)
{
    DrawOp op;
    op.kind = DrawOp::Kind::StrokePath;
    op.path = p;
    draw(std::move(op));
}

void Context::fillPath(const Path& p, const Paint& paint, FillRule rule)
{
    DrawOp op;
    op.kind = DrawOp::Kind::FillPath;
    op.path = p;
    op.fillRule = rule;
    op.paint = std::make_shared<const Paint>(paint);
    draw(std::move(op));
}

void Context::strokePath(const Path& p, const Paint& paint)
{
    DrawOp op;
    op.kind = DrawOp::Kind::StrokePath;
    op.path = p;
    op.paint = std::make_shared<const Paint>(paint);
    draw(std::move(op));
}

void Context::drawImage(const Rect& r, std::shared_ptr<const Image> image)
{
    if (!image) {
        return;
    }
    DrawOp op;
    op.kind = DrawOp::Kind::DrawImage;
    op.rect = r;
    op.image = std::move(image);
    draw(std::move(op));
}

void Context::showGlyphs(const GlyphRun& run)
{
    if (run.glyphs.empty()) {
        return;
    }
    DrawOp op;
    op.kind = DrawOp::Kind::ShowGlyphs;
    op.glyphs = run;
    draw(std::move(op));
}

void Context::draw(DrawOp op)
{
    backend_->draw(op, state_, textMatrix_);
}

// Closes each layer with the call of its own kind. endLayer would refuse the other kind and the
// loop would not end.
void Context::endOpenLayers()
{
    while (!layers_.empty()) {
        if (layers_.back().mask) {
            endSoftMask(SoftMaskKind::Alpha, Color{});
        } else {
            endTransparencyLayer();
        }
    }
}

void Context::beginPage(const Rect* mediaBox)
{
    endOpenLayers();
    // Layers are closed first, so no remembered depth points into the stack cleared here. When the
    // backend returns false, state and saves carry over.
    if (backend_->beginPage(mediaBox)) {
        state_ = GState{};
        stack_.clear();
    }
}

void Context::endPage()
{
    endOpenLayers();
    backend_->endPage();
}

int Context::close()
{
    return backend_->close();
}

void Context::trackDrawnRows()
{
    backend_->trackDrawnRows();
}

std::span<uint8_t> Context::drawnRows()
{
    return backend_->drawnRows();
}

const std::vector<DrawCall>* Context::recordedCalls() const
{
    return backend_->recordedCalls();
}

}  // namespace platform::gfx
