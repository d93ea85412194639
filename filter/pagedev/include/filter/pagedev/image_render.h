#pragma once
// Drawing image samples and stencil masks into a bitmap of their box with
// the platform's 2-D drawing (no antialiasing, nearest samples), and the
// row stores that turn the bitmap into the bytes a device sends. The
// device picks its row store once per image, so the rendering-library
// device reuses the same drawing with stores of its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "filter/pagedev/image_geometry.h"

namespace platform::gfx {
class Context;
}

namespace filter::pagedev {

// The largest buffer any image of a page may take, in bytes. Images whose
// samples, conversion or bitmap would need more are dropped.
constexpr uint64_t kImageByteCap = uint64_t{1} << 30;

// Bytes of a buffer of w x h pixels of bytesPerPixel, the width rounded up to
// a multiple of 8 pixels, computed in 64 bits; nullopt for a size not above 0
// or over kImageByteCap.
std::optional<size_t> imageBufferBytes(int64_t w, int64_t h, int bytesPerPixel);

// Stores one bitmap row of opaque R,G,B,X pixels as device bytes.
using RowStore = void (*)(const uint8_t* rgbx, uint8_t* out, uint32_t pixels);
// One ink byte a pixel: 255 - (0.299 R + 0.587 G + 0.114 B).
void storeInk(const uint8_t* rgbx, uint8_t* out, uint32_t pixels);
// R, G, B.
void storeRGB(const uint8_t* rgbx, uint8_t* out, uint32_t pixels);
// R, G, B, 255.
void storeRGBOpaque(const uint8_t* rgbx, uint8_t* out, uint32_t pixels);

// Colour matching of the samples before they are drawn: count pixels in
// place, R, G, B first in each, bytesPerPixel (3 or 4) apart.
using SampleMatch = void (*)(const void* context, uint8_t* pixels, size_t count, size_t bytesPerPixel);

// What the device tells the drawing about the image being drawn.
struct ImageRenderTarget {
    enum class Source {
        RGB,         // 3 bytes a sample onto white, rows stored through store
        Gray,        // 1 byte a sample (ink), drawn onto 0 straight into dst
        RGBAInPlace  // 4 bytes a sample with alpha last, drawn into dst (4 bytes a pixel, cleared)
    };
    Source source = Source::RGB;
    RowStore store = storeRGB;  // for Source::RGB
    uint32_t storeBytes = 3;    // bytes a pixel store writes
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    double imageX = 0;  // page position of the box, y from the top
    double imageY = 0;
    bool rotatedImage = false;
    // Colour samples (not gray) are matched through this first; null: none.
    SampleMatch match = nullptr;
    const void* matchContext = nullptr;
};

// Draws the w x h samples of src as they land under ctm into a bitmap of
// *bw x *bh, then into dst. An unrotated box larger than the printable area
// both ways is cut to the part on the page: *bw, *bh become the cut size and
// dst then holds rows of the page from its top-left corner. corners gets the
// page corners of the drawn image. 0, or kImageRenderFailed (dst untouched)
// when the sizes are unusable or a bitmap cannot be made.
int32_t rotateImageCG(const double ctm[6], const uint8_t* src, uint8_t* dst, int w, int h, uint32_t* bw, uint32_t* bh,
                      const ImageRenderTarget& target, PagePoint corners[4]);

// Draws a 1-bit mask of w x h (rows of (w + 7) / 8 bytes, bit 7 first) under
// ctm into *bw x *bh (bw rounded up to a multiple of 8) and stores it in dst
// as rows of *bw / 8 bytes, a bit set where the mask paints. With polarity not
// 0 a set source bit paints, else a clear one. 0 or kImageRenderFailed.
int32_t rotateImageMaskCG(const double ctm[6], const uint8_t* src, uint8_t* dst, int w, int h, uint32_t* bw,
                          uint32_t* bh, int polarity);

// A part of a mask's box: its top-left corner in the box, y counted from the
// box's top row, and its size.
struct MaskWindow {
    int64_t x0 = 0;
    int64_t y0 = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The part of a box of boxWidth x boxHeight dots at (x, y) that lies on a
// sheet of sheetWidth x sheetHeight, as a window of the box; none when no
// part does.
std::optional<MaskWindow> sheetWindow(int64_t x, int64_t y, int64_t boxWidth, int64_t boxHeight, int64_t sheetWidth,
                                      int64_t sheetHeight);

// Draws the window of the box (boxHeight rows, as rotateImageMaskCG makes it)
// that a 1-bit mask of w x h lands in under ctm, into dst: window.height rows
// of rowBytes (at least the width rounded up to 8 pixels, in bytes), a bit
// set where the mask paints, polarity as in rotateImageMaskCG. Each dot takes
// the sample under its centre, worked out from the dot's place in the whole
// box: a window holds exactly the dots of that part of the box, and a large
// box costs only its bits. False, dst then unspecified, when the sizes or
// the matrix are unusable.
bool renderMaskWindow(const double ctm[6], const uint8_t* src, int w, int h, int polarity, uint32_t boxHeight,
                      const MaskWindow& window, uint8_t* dst, size_t rowBytes);

struct MaskSize {
    int width = 0;
    int height = 0;
};

// A turned mask drawn into dst at its box: the size drawn, or the box's when
// the drawing failed (dst then keeps what it held, a blank box).
MaskSize rotateImageMaskToBox(const double ctm[6], const uint8_t* src, uint8_t* dst, int w, int h, int boxWidth,
                              int boxHeight);

// A bitmap context of premultiplied R,G,B,A over buffer (made here, filled
// with 0xFF) for the rectangle's size clamped at 0; null, with buffer empty,
// when it cannot be made.
std::unique_ptr<platform::gfx::Context> makeBitmapContext(std::vector<uint8_t>& buffer, double width, double height);

// The result of the drawing functions when a buffer, context or image could
// not be made.
constexpr int32_t kImageRenderFailed = -207;

}  // namespace filter::pagedev
