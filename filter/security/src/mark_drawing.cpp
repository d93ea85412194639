// The drawing state of one mark call, off-screen bitmaps and mark fonts.

#include "mark_drawing.h"

#include <algorithm>
#include <new>

namespace filter::security {

SavedDrawing::SavedDrawing(platform::gfx::Context& ctx)
    : ctx_(ctx), depth_(ctx.savedStateDepth()), textMatrix_(ctx.textMatrix())
{
    ctx_.saveGState();
}

SavedDrawing::~SavedDrawing()
{
    // Every save of the call is undone, also one an early return skipped.
    for (size_t depth = ctx_.savedStateDepth(); depth > depth_; depth = ctx_.savedStateDepth()) {
        ctx_.restoreGState();
        if (ctx_.savedStateDepth() == depth) {
            break;
        }
    }
    ctx_.setTextMatrix(textMatrix_);
}

int offscreenSide(double length, int limit)
{
    if (!(length >= 1)) {
        return 0;
    }
    return length >= limit ? std::max(limit, 0) : static_cast<int>(length);
}

OffscreenBitmap makeOffscreenBitmap(int width, int height, platform::gfx::PixelLayout layout, uint8_t fill)
{
    OffscreenBitmap b;
    if (width < 1 || height < 1) {
        return b;
    }
    const size_t rowBytes = static_cast<size_t>(width) * platform::gfx::bytesPerPixel(layout);
    try {
        b.pixels.assign(rowBytes * static_cast<size_t>(height), fill);
    } catch (const std::bad_alloc&) {
        return b;
    }
    b.context = platform::gfx::Context::createBitmap(b.pixels.data(), width, height, rowBytes, layout);
    if (b.context) {
        b.width = width;
        b.height = height;
    }
    return b;
}

std::shared_ptr<const platform::gfx::Image> takeImage(OffscreenBitmap& bitmap, bool shouldInterpolate)
{
    if (bitmap.pixels.empty() || bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4) {
        return nullptr;
    }
    bitmap.context.reset();
    return std::make_shared<const platform::gfx::Image>(bitmap.width, bitmap.height, std::move(bitmap.pixels),
                                                        shouldInterpolate);
}

std::string defaultFontName()
{
    return platform::text::fontNameForFamily("sans-serif").value_or("");
}

std::shared_ptr<const platform::text::Font> markFont(std::string_view name, double size)
{
    if (auto font = platform::text::Font::create(name, size)) {
        return font;
    }
    return platform::text::Font::create(defaultFontName(), size);
}

std::string drawableFontName(std::string_view name)
{
    return platform::text::Font::create(name, 0) != nullptr ? std::string(name) : defaultFontName();
}

}  // namespace filter::security
