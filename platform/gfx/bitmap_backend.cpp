// Bitmap contexts over caller memory. Four-byte layouts whose rows cairo can
// address are drawn in place (R,G,B,A memory seen by cairo as B,G,R,A, with
// colours swapped to match). Gray and unaligned memory go through a cairo
// surface of our own: the pixels an operation can touch are read from the
// caller's memory before it and written back after it, so the caller may
// change its memory between calls, as with the original platform.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "cairo_backend.h"
#include "pixels.h"

namespace platform::gfx {
namespace {

// Lets cairo draw into pixel memory that belongs to the caller. The factory checks the memory and
// picks one of two ways: a surface directly on it, or a shadow surface with cairo's own row
// length. The base class calls beforeDraw() and afterDraw() with the box an operation touches; in
// the shadow case these copy that box in and out. Direct contexts need no copies, only the calls
// that keep cairo and the memory in step.
static_assert(std::endian::native == std::endian::little, "R,G,B,A memory is drawn as cairo's B,G,R,A words");

class BitmapBackend final : public CairoBackend {
public:
    BitmapBackend(uint8_t* pixels, int width, int height, size_t bytesPerRow, PixelLayout layout, bool direct)
        : CairoBackend(direct), pixels_(pixels), width_(width), height_(height), bytesPerRow_(bytesPerRow),
          layout_(layout), direct_(direct)
    {
        // Turns the y axis over, as row 0 is the top row in memory: with a height of 100, y = 0
        // maps to 100 and y = 100 to 0.
        setBase({1, 0, 0, -1, 0, static_cast<double>(height)});
    }

    // Kept apart from the constructor because making the surface can fail; the backend must not be
    // used after false.
    bool open()
    {
        // RGB24 ignores the highest byte of each word, which suits the layouts without alpha, gray
        // among them.
        const cairo_format_t format =
            layout_ == PixelLayout::RGBAPremultipliedLast ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
        if (direct_) {
            // The surface uses the caller's memory itself, so that memory must outlive the
            // backend. The cast to int fits because the factory limits bytesPerRow.
            return attach(
                cairo_image_surface_create_for_data(pixels_, format, width_, height_, static_cast<int>(bytesPerRow_)));
        }
        return attach(cairo_image_surface_create(format, width_, height_));
    }

    // A second call clears the flags. An empty vector means that tracking is off, which is what
    // tracksDrawing() tests.
    void trackDrawnRows() override { drawnRows_.assign(static_cast<size_t>(height_), 0); }
    std::span<uint8_t> drawnRows() override { return drawnRows_; }

protected:
    // Only the shadow surface needs the extents, to know which pixels to copy.
    bool wantsExtents() const override { return !direct_; }
    bool tracksDrawing() const override { return !drawnRows_.empty(); }

    void drawnOn(const DeviceBox& box) override
    {
        const DeviceBox b = clamp(box);
        if (!b.empty()) {
            std::fill(drawnRows_.begin() + b.y0, drawnRows_.begin() + b.y1, uint8_t{1});
        }
    }

    void beforeDraw(const DeviceBox& box) override
    {
        if (direct_) {
            // The caller may have written to the memory since the last operation, so cairo must
            // drop what it remembers of it.
            cairo_surface_mark_dirty(surface());
            return;
        }
        const DeviceBox b = clamp(box);
        if (b.empty()) {
            return;
        }
        // Cairo asks for a flush before its pixels are changed from outside and for a dirty mark
        // afterwards; the copy has to stay between the two.
        cairo_surface_flush(surface());
        copyIn(b);
        cairo_surface_mark_dirty_rectangle(surface(), b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }

    void afterDraw(const DeviceBox& box) override
    {
        // Needed in both cases: until the flush, drawing may not have reached the pixel memory
        // that the caller or copyOut() reads.
        cairo_surface_flush(surface());
        if (!direct_) {
            const DeviceBox b = clamp(box);
            if (!b.empty()) {
                copyOut(b);
            }
        }
    }

private:
    DeviceBox clamp(const DeviceBox& box) const
    {
        // A box wholly outside turns inside out: with a width of 50, x from 60 to 70 becomes 60 to
        // 50. The callers therefore test empty() before they use the result.
        return {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width_), std::min(box.y1, height_)};
    }

    uint32_t* shadowRow(int y) const
    {
        uint8_t* data = cairo_image_surface_get_data(surface());
        const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface()));
        // The stride counts bytes, so it is added before the cast. It is cairo's own and may
        // differ from bytesPerRow_.
        return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    }

    void copyIn(const DeviceBox& b)
    {
        const size_t bpp = bytesPerPixel(layout_);
        for (int y = b.y0; y < b.y1; ++y) {
            const uint8_t* src = pixels_ + static_cast<size_t>(y) * bytesPerRow_;
            uint32_t* dst = shadowRow(y);
            for (int x = b.x0; x < b.x1; ++x) {
                uint8_t rgba[4];
                pixelToRGBA(src + static_cast<size_t>(x) * bpp, layout_, rgba);
                // Alpha goes into the highest byte, then red, green and blue: 11, 22, 33 with
                // alpha FF becomes 0xFF112233, which lies in memory as 33 22 11 FF.
                dst[x] = uint32_t{rgba[3]} << 24 | uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
            }
        }
    }

    void copyOut(const DeviceBox& b)
    {
        const size_t bpp = bytesPerPixel(layout_);
        const bool hasAlpha = layout_ == PixelLayout::RGBAPremultipliedLast;
        for (int y = b.y0; y < b.y1; ++y) {
            uint8_t* dst = pixels_ + static_cast<size_t>(y) * bytesPerRow_;
            const uint32_t* src = shadowRow(y);
            for (int x = b.x0; x < b.x1; ++x) {
                const uint32_t v = src[x];
                // In an RGB24 surface the highest byte has no defined value, so the other layouts
                // get full alpha instead of it.
                const uint8_t alpha = hasAlpha ? static_cast<uint8_t>(v >> 24) : uint8_t{255};
                const uint8_t rgba[4] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                         static_cast<uint8_t>(v), alpha};
                rgbaToPixel(rgba, layout_, dst + static_cast<size_t>(x) * bpp);
            }
        }
    }

    uint8_t* pixels_;
    int width_;
    int height_;
    size_t bytesPerRow_;
    PixelLayout layout_;
    bool direct_;
    // One flag a row once tracking began.
    std::vector<uint8_t> drawnRows_;
};

}  // namespace

std::unique_ptr<Backend> makeBitmapBackend(void* pixels, int width, int height, size_t bytesPerRow, PixelLayout layout)
{
    // Cairo takes the row length as an int, hence the upper limit on bytesPerRow.
    if (pixels == nullptr || !checkedImageBytes(width, height, bytesPerRow, layout) ||
        bytesPerRow > static_cast<size_t>(INT32_MAX)) {
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(pixels);
    // Cairo reads whole 32-bit words, so both the start and every row must lie on a multiple of 4.
    // A row length of 202 bytes goes through the shadow surface even when the start is aligned.
    const bool direct = layout != PixelLayout::Gray8 && bytesPerRow % 4 == 0 &&
                        reinterpret_cast<uintptr_t>(bytes) % alignof(uint32_t) == 0;
    auto backend = std::make_unique<BitmapBackend>(bytes, width, height, bytesPerRow, layout, direct);
    if (!backend->open()) {
        return nullptr;
    }
    return backend;
}

}  // namespace platform::gfx
