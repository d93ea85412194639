#pragma once
// What a context draws into: cairo surfaces or a recorder.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/context.h"

namespace platform::gfx {

class Backend {
public:
    virtual ~Backend() = default;
    virtual void draw(const DrawOp& op, const GState& state, const AffineTransform& textMatrix) = 0;
    // true when a page began and the graphics state starts afresh.
    virtual bool beginPage(const Rect* mediaBox)
    {
        (void)mediaBox;
        return false;
    }
    virtual void endPage() {}
    // Transparency layers (Context::beginTransparencyLayer); state is the
    // one the layer composites under. Backends without layers draw straight
    // through them and make no soft masks.
    virtual void beginLayer() {}
    virtual void endLayer(const GState& state) { (void)state; }
    virtual std::shared_ptr<const SoftMask> endMaskLayer(SoftMaskKind kind, const Color& backdrop,
                                                         const MaskTransfer* transfer)
    {
        (void)kind;
        (void)backdrop;
        (void)transfer;
        return nullptr;
    }
    virtual int close() { return 0; }
    // Bitmaps only (Context::trackDrawnRows).
    virtual void trackDrawnRows() {}
    virtual std::span<uint8_t> drawnRows() { return {}; }
    virtual const std::vector<DrawCall>* recordedCalls() const { return nullptr; }
};

std::unique_ptr<Backend> makeBitmapBackend(void* pixels, int width, int height, size_t bytesPerRow, PixelLayout layout);
std::unique_ptr<Backend> makePdfBackend(const std::string& path, const Rect& mediaBox);
std::unique_ptr<Backend> makePdfBackend(platform::base::UniqueFd file, const Rect& mediaBox);
std::unique_ptr<Backend> makeRecordingBackend();

}  // namespace platform::gfx
