// The drawing state of one mark call, off-screen bitmaps and mark fonts.

#include "mark_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace filter::security {

// Supplies what a mark drawing call needs around the drawing itself: restored context state, an
// off-screen bitmap and a usable font. A bitmap's way is offscreenSide for its sides,
// makeOffscreenBitmap for pixels and context, drawing, then takeImage, which ends the context and
// moves the pixels into an image. stencilInColour recolours such pixels in place. SavedDrawing
// notes the depth before its own save, so its destructor knows how far to unwind. Both font
// lookups fall back to defaultFontName.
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
        // A restore that did not lower the depth would otherwise keep this loop running for good.
        if (ctx_.savedStateDepth() == depth) {
            break;
        }
    }
    ctx_.setTextMatrix(textMatrix_);
}

int offscreenSide(double length, int limit)
{
    // Written as a negation so that NaN gives 0 too. A length of 612.8 gives 612.
    if (!(length >= 1)) {
        return 0;
    }
    // The limit is compared before the cast, since converting a huge or infinite double to int is
    // undefined.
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
    // Without a context the sides stay 0, and takeImage then returns null because the pixel count
    // does not match.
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
    // The context draws into these pixels, so it has to go before they are moved away.
    bitmap.context.reset();
    return std::make_shared<const platform::gfx::Image>(bitmap.width, bitmap.height, std::move(bitmap.pixels),
                                                        shouldInterpolate);
}

void stencilInColour(std::vector<uint8_t>& rgba, const platform::gfx::Color& colour)
{
    const auto level = [](double v) { return std::clamp(v, 0.0, 1.0) * 255.0; };
    const double alpha = std::clamp(colour.alpha, 0.0, 1.0);
    // Per coverage value, the pixel it becomes.
    uint8_t table[256][4];
    for (int a = 0; a < 256; ++a) {
        // Coverage 128 with a full red at alpha 0.5 gives k of about 0.251, so red and alpha both
        // become 64.
        const double k = a / 255.0 * alpha;
        table[a][0] = static_cast<uint8_t>(std::lround(level(colour.red) * k));
        table[a][1] = static_cast<uint8_t>(std::lround(level(colour.green) * k));
        table[a][2] = static_cast<uint8_t>(std::lround(level(colour.blue) * k));
        table[a][3] = static_cast<uint8_t>(std::lround(255.0 * k));
    }
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::memcpy(&rgba[i], table[rgba[i + 3]], 4);
    }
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
