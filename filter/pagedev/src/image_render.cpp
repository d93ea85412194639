// Image samples and stencil masks drawn into box-sized bitmaps through the
// platform's 2-D drawing, and the row stores of the page-language device.

#include "filter/pagedev/image_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/base/saturate.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"

namespace filter::pagedev {
namespace {

using platform::gfx::AffineTransform;
using platform::gfx::Context;
using platform::gfx::Image;
using platform::gfx::PixelLayout;

// The image's unit square under the matrix, moved so that its lowest corner
// sits at the bitmap origin; image pixels (w x h) drawn into (0, 0, w, h).
AffineTransform placement(const double ctm[6], int w, int h)
{
    const double a = ctm[0];
    const double b = ctm[1];
    const double c = ctm[2];
    const double d = ctm[3];
    // The unit square's corners lie at 0, a, c and a + c, so the smallest of these is the left
    // edge. For a quarter turn with a = 0, b = 200, c = -100 and d = 0, tx is 100 and ty 0. ctm[4]
    // and ctm[5] are not used: the page position travels separately in imageX and imageY.
    const double tx = -std::min({0.0, a, c, a + c});
    const double ty = -std::min({0.0, b, d, b + d});
    // Dividing by w and h makes the matrix take pixel coordinates instead of unit ones, so both
    // must be nonzero; the callers check this first.
    return AffineTransform{a / w, b / w, c / h, d / h, tx, ty};
}

bool drawInto(Context& context, const AffineTransform& place, std::shared_ptr<const Image> image)
{
    if (!image) {
        return false;
    }
    // With smoothing and interpolation off, a dot takes the colour of one sample and no mixed
    // colours appear at edges. renderMaskWindow follows the same rule for masks.
    context.setShouldAntialias(false);
    context.setAllowsAntialiasing(false);
    context.setInterpolationQuality(platform::gfx::InterpolationQuality::None);
    context.concatCTM(place);
    // Measured in image pixels, as placement expects, and read from the image before the pointer
    // is moved away.
    const platform::gfx::Rect into{{0, 0}, {static_cast<double>(image->width()), static_cast<double>(image->height())}};
    context.drawImage(into, std::move(image));
    return true;
}

// Page corners of the drawn rectangle, pixel centres as the printer takes them.
void pageCorners(const AffineTransform& m, int w, int h, uint32_t bh, double imageX, double imageY,
                 PagePoint corners[4])
{
    // In order around the rectangle, so the four points form a closed outline.
    const double pts[4][2] = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
    for (int i = 0; i < 4; ++i) {
        const double x = m.a * pts[i][0] + m.c * pts[i][1] + m.tx;
        const double y = m.b * pts[i][0] + m.d * pts[i][1] + m.ty;
        corners[i].x = static_cast<float>(static_cast<float>(x + 0.5) + imageX);
        // Turns y from upwards to downwards: with a box 100 high, y = 0 becomes 99.5 plus imageY.
        // bh therefore has to be the height of the whole box, not that of a cut one.
        corners[i].y = static_cast<float>(static_cast<float>(double(bh) - (y + 0.5)) + imageY);
    }
}

// Where a box that starts at page offset start (y from the top, x from the
// left) meets a printable length: the page-aligned output size, and the
// source index of output index 0 (negative: the box starts that far inside
// the page, and the output begins with background).
struct Span {
    int64_t source0 = 0;
    uint32_t size = 0;
};

// With start -30, length 200 and printable 100, source0 is 30 and size 100, so the output takes
// source 30 to 129. With start 20, source0 is -20 and the first 20 places are background. A box
// wholly before the page, such as start -300, gives size 0.
Span pageSpan(double start, uint32_t length, int32_t printable)
{
    const int64_t offset = platform::base::truncSaturated(start);
    Span s;
    s.source0 = -offset;
    const int64_t end = std::min<int64_t>(printable, offset + int64_t{length});
    s.size = end > 0 ? static_cast<uint32_t>(end) : 0;
    return s;
}

}  // namespace

// The width is rounded up to a multiple of 8, so 10 x 5 at 4 bytes gives 16 * 5 * 4 = 320. With
// both sides limited to INT32_MAX and at most 4 bytes a pixel, the product fits 64 bits. An empty
// result stands for an empty size as well as one over the cap.
std::optional<size_t> imageBufferBytes(int64_t w, int64_t h, int bytesPerPixel)
{
    if (w <= 0 || h <= 0 || bytesPerPixel <= 0 || w > INT32_MAX || h > INT32_MAX) {
        return std::nullopt;
    }
    const uint64_t rounded = (static_cast<uint64_t>(w) + 7) / 8 * 8;
    const uint64_t bytes = rounded * static_cast<uint64_t>(h) * static_cast<uint64_t>(bytesPerPixel);
    if (bytes > kImageByteCap) {
        return std::nullopt;
    }
    return static_cast<size_t>(bytes);
}

// Writes one byte a pixel and ignores the fourth input byte. Pure red sums to 76.245, leaving
// 178.755, stored as 178; white gives 0, so white background becomes no ink.
void storeInk(const uint8_t* rgbx, uint8_t* out, uint32_t pixels)
{
    for (uint32_t i = 0; i < pixels; ++i, rgbx += 4) {
        const double g = 0.299 * rgbx[0] + 0.587 * rgbx[1] + 0.114 * rgbx[2];
        out[i] = static_cast<uint8_t>(static_cast<int>(255.0f - static_cast<float>(g)));
    }
}

// Reads four bytes a pixel and writes three, so it belongs with a storeBytes of 3; another value
// would make rows overlap or leave gaps.
void storeRGB(const uint8_t* rgbx, uint8_t* out, uint32_t pixels)
{
    for (uint32_t i = 0; i < pixels; ++i, rgbx += 4, out += 3) {
        out[0] = rgbx[0];
        out[1] = rgbx[1];
        out[2] = rgbx[2];
    }
}

// The fourth input byte is padding, so alpha is set to opaque instead of being copied; goes with a
// storeBytes of 4.
void storeRGBOpaque(const uint8_t* rgbx, uint8_t* out, uint32_t pixels)
{
    for (uint32_t i = 0; i < pixels; ++i, rgbx += 4, out += 4) {
        out[0] = rgbx[0];
        out[1] = rgbx[1];
        out[2] = rgbx[2];
        out[3] = 255;
    }
}

// Takes the box size in *bw and *bh, draws the samples through the matrix, and converts the rows
// to the target's form. In-place RGBA and uncut gray are drawn straight into dst; the other forms
// go through a bitmap of their own and are copied row by row. After a cut *bw and *bh hold the
// size on the page; on failure they keep the box size.
int32_t rotateImageCG(const double ctm[6], const uint8_t* src, uint8_t* dst, int w, int h, uint32_t* bw, uint32_t* bh,
                      const ImageRenderTarget& target, PagePoint corners[4])
{
    const uint32_t boxW = *bw;
    const uint32_t boxH = *bh;
    const bool inPlace = target.source == ImageRenderTarget::Source::RGBAInPlace;
    const bool gray = target.source == ImageRenderTarget::Source::Gray;
    const int bytes = gray ? 1 : 4;
    if (src == nullptr || dst == nullptr || w <= 0 || h <= 0 || !imageBufferBytes(boxW, boxH, bytes) ||
        !imageBufferBytes(w, h, 4)) {
        return kImageRenderFailed;
    }
    const size_t rowBytes = size_t{boxW} * bytes;
    // A rotated box is not cut, whatever its size. Negative printable sizes become 0 first, as the
    // unsigned cast would make them huge.
    const bool cut = !target.rotatedImage && boxW > uint32_t(std::max(target.printableWidth, 0)) &&
                     boxH > uint32_t(std::max(target.printableHeight, 0));

    std::vector<uint8_t> own;
    uint8_t* bitmap = dst;
    if (!inPlace && (!gray || cut)) {
        try {
            // The bitmap starts white for colour and at 0 for gray, which is what dots outside the
            // image keep. Running out of memory here is turned into the failure result.
            own.assign(rowBytes * boxH, gray ? 0 : 0xFF);
        } catch (const std::bad_alloc&) {
            return kImageRenderFailed;
        }
        bitmap = own.data();
    }
    const PixelLayout layout = inPlace ? PixelLayout::RGBAPremultipliedLast
                               : gray  ? PixelLayout::Gray8
                                       : PixelLayout::RGBX;
    auto context = Context::createBitmap(bitmap, int(boxW), int(boxH), rowBytes, layout);
    if (!context) {
        return kImageRenderFailed;
    }

    std::shared_ptr<const Image> image;
    if (inPlace && target.match != nullptr) {
        std::vector<uint8_t> matched;
        try {
            // The matcher changes pixels in place and src is const, so it works on a copy.
            matched.assign(src, src + size_t(w) * size_t(h) * 4);
        } catch (const std::bad_alloc&) {
            return kImageRenderFailed;
        }
        target.match(target.matchContext, matched.data(), size_t(w) * size_t(h), 4);
        image = Image::fromPixels(matched.data(), w, h, size_t(w) * 4, PixelLayout::RGBAPremultipliedLast, false);
    } else if (inPlace) {
        image = Image::fromPixels(src, w, h, size_t(w) * 4, PixelLayout::RGBAPremultipliedLast, false);
    } else if (gray) {
        image = Image::fromPixels(src, w, h, size_t(w), PixelLayout::Gray8, false);
    } else {
        // Three-byte samples widened to the platform's four-byte form.
        std::vector<uint8_t> rgbx;
        try {
            rgbx.resize(size_t(w) * size_t(h) * 4);
        } catch (const std::bad_alloc&) {
            return kImageRenderFailed;
        }
        // src is read as packed pixels of three bytes, w * h * 3 bytes in all, with no padding
        // between rows.
        for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
            std::memcpy(&rgbx[i * 4], &src[i * 3], 3);
            rgbx[i * 4 + 3] = 255;
        }
        if (target.match != nullptr) {
            target.match(target.matchContext, rgbx.data(), size_t(w) * size_t(h), 4);
        }
        image = Image::fromPixels(rgbx.data(), w, h, size_t(w) * 4, PixelLayout::RGBX, false);
    }
    const AffineTransform place = placement(ctm, w, h);
    if (!drawInto(*context, place, std::move(image))) {
        return kImageRenderFailed;
    }
    context.reset();
    // Uses the height of the whole box, even if the output is cut below, because the drawing is
    // placed from the box's bottom.
    pageCorners(place, w, h, boxH, target.imageX, target.imageY, corners);

    // The drawing already lies in dst in its final form, and *bw and *bh are right as they stand.
    if (inPlace || (gray && !cut)) {
        return 0;
    }
    // Without a cut both spans start at 0 and cover the box, so the loop below is a plain
    // conversion of each row.
    Span xs{0, boxW};
    Span ys{0, boxH};
    if (cut) {
        xs = pageSpan(target.imageX, boxW, target.printableWidth);
        ys = pageSpan(target.imageY, boxH, target.printableHeight);
    }
    const uint32_t outW = xs.size;
    const uint32_t outH = ys.size;
    const size_t outBytes = gray ? 1 : target.storeBytes;
    // Background for the part of the page before the box starts.
    const std::vector<uint8_t> background(size_t(outW) * bytes, gray ? 0 : 0xFF);
    for (uint32_t row = 0; row < outH; ++row) {
        // pageSpan limits the size to offset plus length, so this stays below boxH and just the
        // negative side needs a test.
        const int64_t from = ys.source0 + row;
        const uint8_t* line = from >= 0 ? bitmap + size_t(from) * rowBytes : background.data();
        uint8_t* to = dst + size_t(row) * outW * outBytes;
        uint32_t lead = 0;
        if (xs.source0 < 0) {
            // If the box starts 20 dots inside the page, source0 is -20: 20 background dots come
            // first and the image follows from its column 0. The limit outW covers a box that
            // starts beyond the row.
            lead = static_cast<uint32_t>(std::min<int64_t>(-xs.source0, outW));
            if (gray) {
                std::memset(to, 0, lead);
            } else {
                target.store(background.data(), to, lead);
            }
        }
        const uint8_t* first = line + size_t(std::max<int64_t>(xs.source0, 0)) * bytes;
        // The background holds outW pixels. If the box starts left of the page, source0 is
        // positive and the offset added above could run past its end, so reading begins at its
        // start.
        if (from < 0) {
            first = background.data();
        }
        if (gray) {
            std::memcpy(to + lead, first, outW - lead);
        } else {
            target.store(first, to + size_t(lead) * outBytes, outW - lead);
        }
    }
    *bw = outW;
    *bh = outH;
    return 0;
}

// Draws a whole box at one bit a dot. The width is rounded up to full bytes and returned in *bw,
// so 100 becomes 104. On failure *bw and *bh stay unchanged.
int32_t rotateImageMaskCG(const double ctm[6], const uint8_t* src, uint8_t* dst, int w, int h, uint32_t* bw,
                          uint32_t* bh, int polarity)
{
    // Widened to 64 bits before the addition, so a width near the 32-bit limit does not wrap to a
    // small one.
    const uint64_t roundedW = (uint64_t{*bw} + 7) / 8 * 8;
    const uint32_t boxH = *bh;
    if (roundedW > INT32_MAX || !imageBufferBytes(int64_t(roundedW), boxH, 1)) {
        return kImageRenderFailed;
    }
    const MaskWindow whole{0, 0, static_cast<uint32_t>(roundedW), boxH};
    if (!renderMaskWindow(ctm, src, w, h, polarity, boxH, whole, dst, size_t(roundedW / 8))) {
        if (dst != nullptr) {
            // renderMaskWindow can refuse before it writes a row, so the bitmap is blanked here.
            // The size failure above returns with dst untouched.
            std::memset(dst, 0, size_t(roundedW / 8) * boxH);
        }
        return kImageRenderFailed;
    }
    *bw = static_cast<uint32_t>(roundedW);
    *bh = boxH;
    return 0;
}

// The result is in box coordinates, from the box's top left. With x = -30, a box 200 wide and a
// sheet of 150, x0 is 30 and x1 is min(200, 180) = 180, giving a width of 150. An empty result
// means that no part of the box meets the sheet.
std::optional<MaskWindow> sheetWindow(int64_t x, int64_t y, int64_t boxWidth, int64_t boxHeight, int64_t sheetWidth,
                                      int64_t sheetHeight)
{
    const int64_t x0 = std::max<int64_t>(0, -x);
    const int64_t y0 = std::max<int64_t>(0, -y);
    const int64_t x1 = std::min<int64_t>(boxWidth, sheetWidth - x);
    const int64_t y1 = std::min<int64_t>(boxHeight, sheetHeight - y);
    if (x1 <= x0 || y1 <= y0) {
        return std::nullopt;
    }
    return MaskWindow{x0, y0, uint32_t(x1 - x0), uint32_t(y1 - y0)};
}

// Works backwards, from the dot to its sample, through the inverse of the placement matrix.
// boxHeight is that of the whole box, not of the window, so a box can be drawn in bands if it
// stays the same for each. A false result means that dst was not touched.
bool renderMaskWindow(const double ctm[6], const uint8_t* src, int w, int h, int polarity, uint32_t boxHeight,
                      const MaskWindow& window, uint8_t* dst, size_t rowBytes)
{
    const uint64_t roundedW = (uint64_t{window.width} + 7) / 8 * 8;
    if (src == nullptr || dst == nullptr || w <= 0 || h <= 0 || window.width == 0 || window.height == 0 ||
        rowBytes < roundedW / 8 || window.x0 < 0 || window.y0 < 0) {
        return false;
    }
    // Each dot takes the sample under its centre (nearest sample, no
    // smoothing), as the platform draws images without anti-aliasing; the
    // sample is found from the dot's place in the whole box, so any window
    // of a box holds the dots of that part of the whole.
    const AffineTransform place = placement(ctm, w, h);
    const double det = place.a * place.d - place.b * place.c;
    // A matrix that flattens the image to a line or point has no inverse, and one holding
    // infinities or NaN has no usable one.
    if (!std::isfinite(det) || det == 0) {
        return false;
    }
    // Box (y up from its bottom) to image pixels (y up, rows from the bottom).
    const double ia = place.d / det;
    const double ib = -place.b / det;
    const double ic = -place.c / det;
    const double id = place.a / det;
    const double itx = -(ia * place.tx + ic * place.ty);
    const double ity = -(ib * place.tx + id * place.ty);
    // Source rows are padded to full bytes: 10 samples take 2.
    const size_t srcRow = (size_t(w) + 7) / 8;
    // The bit value that gets a dot: set bits for a nonzero polarity, clear bits for zero.
    const uint8_t paint = polarity != 0 ? 1 : 0;
    for (uint32_t y = 0; y < window.height; ++y) {
        uint8_t* out = dst + size_t(y) * rowBytes;
        // The bits set below are merely ORed in, so the row must start at zero. Bytes between the
        // rounded width and rowBytes are left alone.
        std::memset(out, 0, size_t(roundedW / 8));
        // Rows run down from the top while box y runs up: in a box 100 high, row 0 has its centre
        // at 99.5 and row 99 at 0.5.
        const double by = double(boxHeight) - double(window.y0 + y) - 0.5;
        const double rowU = ic * by + itx;
        const double rowV = id * by + ity;
        for (uint32_t x = 0; x < window.width; ++x) {
            // From the dot's own place, not stepped along the row, so that
            // every window computes a dot alike.
            const double bx = double(window.x0 + x) + 0.5;
            const double u = ia * bx + rowU;
            const double v = ib * bx + rowV;
            // Written as a negated test so that NaN is skipped too, and it keeps the casts below
            // within the source.
            if (!(u >= 0 && v >= 0 && u < w && v < h)) {
                continue;
            }
            const size_t col = size_t(u);
            // v counts from the bottom and the stored rows from the top: with h = 10, v = 0.5
            // reads row 9.
            const size_t row = size_t(h - 1) - size_t(v);
            // The leftmost sample is the highest bit: column 10 is in byte 1, shifted down by 5.
            // The output bit is placed in the same order.
            if (((src[row * srcRow + col / 8] >> (7 - col % 8)) & 1) == paint) {
                out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return true;
}

// Paints set bits and returns the size of the bitmap, with the width rounded up on success. On
// failure it returns the size it was given, so the result does not tell the two apart. A negative
// size becomes huge as unsigned and is refused.
MaskSize rotateImageMaskToBox(const double ctm[6], const uint8_t* src, uint8_t* dst, int w, int h, int boxWidth,
                              int boxHeight)
{
    uint32_t bw = uint32_t(boxWidth);
    uint32_t bh = uint32_t(boxHeight);
    if (rotateImageMaskCG(ctm, src, dst, w, h, &bw, &bh, 1) == 0) {
        return {int(bw), int(bh)};
    }
    return {boxWidth, boxHeight};
}

// Gives a white RGBA context that draws into buffer's own storage, so buffer must outlive the
// context and not be resized meanwhile. Returns null for an empty size, one over the cap, or a
// failed allocation.
std::unique_ptr<Context> makeBitmapContext(std::vector<uint8_t>& buffer, double width, double height)
{
    // The comparison is false for NaN as well, which gives 0 and so a null result; fractions are
    // cut, so 612.9 becomes 612.
    const auto side = [](double v) { return v > 0 ? platform::base::truncSaturated(v) : 0; };
    const int32_t w = side(width);
    const int32_t h = side(height);
    buffer.clear();
    const auto bytes = imageBufferBytes(w, h, 4);
    if (!bytes) {
        return nullptr;
    }
    try {
        buffer.assign(size_t(w) * size_t(h) * 4, 0xFF);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    auto context = Context::createBitmap(buffer.data(), w, h, size_t(w) * 4, PixelLayout::RGBAPremultipliedLast);
    if (!context) {
        buffer.clear();
    }
    return context;
}

}  // namespace filter::pagedev
