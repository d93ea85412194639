// Registration cells: a tiling pattern's cell drawn once into a bitmap
// (paths, dashes, images and masks of its content) and handed to the device.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "filter/core/gmem.h"
#include "filter/interp/drv_info.h"
#include "filter/interp/gfx.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/interp/output_dev.h"
#include "filter/pdf/pdf_stream.h"
#include "platform/gfx/context.h"

namespace {

using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::Image;
using platform::gfx::PixelLayout;
using platform::gfx::Point;
using platform::gfx::Rect;

// Pixels of one image drawn into a cell at most; larger ones are left out.
constexpr uint64_t kMaxCellImagePixels = uint64_t{1} << 24;

// Alpha is fixed at 1, so paths in a cell are painted opaque.
Color rgbOf(const GfxRGB& rgb)
{
    return {colToDbl(rgb.r), colToDbl(rgb.g), colToDbl(rgb.b), 1.0};
}

// One subpath in the cell's drawing space (the path's own coordinates).
platform::gfx::Path cellPath(const GfxSubpath* sub)
{
    platform::gfx::Path p;
    const int n = sub->getNumPoints();
    // Relies on the subpath having its start point, which the GfxSubpath constructor puts in.
    p.moveTo({sub->getX(0), sub->getY(0)});
    for (int j = 1; j < n;) {
        // Flags 0, 1, 1, 0 give a start and one curve: at j = 1 the end is point 3, inside n = 4.
        // The bound keeps a curve without all its points from reading past the end; what is left
        // of it becomes lines.
        if (sub->getCurve(j) != 0 && j + 2 < n) {
            p.curveTo({sub->getX(j), sub->getY(j)}, {sub->getX(j + 1), sub->getY(j + 1)},
                      {sub->getX(j + 2), sub->getY(j + 2)});
            j += 3;
        } else {
            p.lineTo({sub->getX(j), sub->getY(j)});
            ++j;
        }
    }
    if (sub->isClosed()) {
        p.closeSubpath();
    }
    return p;
}

// A stencil mask as one byte a pixel (255 paints), width x height; rows the
// stream does not hold stay 0.
std::vector<unsigned char> readMask(PDFStream* str, int width, int height, int invert)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // Rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2.
    const int rowBytes = (width + 7) / 8;
    str->reset();
    for (int y = 0; y < height; ++y) {
        for (int b = 0; b < rowBytes; ++b) {
            const int c = str->getChar();
            if (c < 0) {
                str->close();
                return pixels;
            }
            // Without invert, 0 bits paint, so the byte is complemented: 0xF0 becomes 0x0F, and
            // the last four of its eight pixels paint.
            const int bits = invert != 0 ? c : (~c & 0xFF);
            // The leftmost pixel is the highest bit. The width test skips the padding bits at the
            // end of a row.
            for (int k = 0; k < 8 && b * 8 + k < width; ++k) {
                if ((bits >> (7 - k)) & 1) {
                    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(b * 8 + k)] = 255;
                }
            }
        }
    }
    str->close();
    return pixels;
}

// The mask repeated by whole numbers onto cellW x cellH pixels; what the
// repetition does not reach stays 0.
std::vector<unsigned char> replicate(const std::vector<unsigned char>& mask, int width, int height, int cellW,
                                     int cellH)
{
    std::vector<unsigned char> out(static_cast<size_t>(cellW) * static_cast<size_t>(cellH), 0);
    // Whole factors only: a mask 10 wide on a cell of 64 gives 6, so 60 columns are filled and 4
    // stay 0. A mask larger than the cell gives 0, and the result stays blank. Width and height
    // must not be zero here, which cellImageFits ensures for the callers.
    const int fx = cellW / width;
    const int fy = cellH / height;
    if (fx == 0 || fy == 0) {
        return out;
    }
    for (int y = 0; y < height * fy; ++y) {
        for (int x = 0; x < width * fx; ++x) {
            out[static_cast<size_t>(y) * static_cast<size_t>(cellW) + static_cast<size_t>(x)] =
                mask[static_cast<size_t>(y / fy) * static_cast<size_t>(width) + static_cast<size_t>(x / fx)];
        }
    }
    return out;
}

// Whether an image of width x height may be drawn into a cell: within
// kMaxCellImagePixels, and with bytesPerPixel of buffers taken on hold.
bool cellImageFits(platform::pdf::MemoryHold& hold, int width, int height, uint64_t bytesPerPixel)
{
    // Negative sizes count as zero and are refused. The product is taken in 64 bits, where two int
    // sizes cannot overflow, and the hold is asked only once the pixel limit is met.
    const uint64_t pixels = static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0));
    return pixels > 0 && pixels <= kMaxCellImagePixels && hold.grow(pixels * bytesPerPixel, "a pattern cell's image");
}

}  // namespace

// The data must come from the allocator that gfree belongs to.
void DataProviderReleaseDataCallback(void* /*info*/, const void* data, unsigned long /*size*/)
{
    if (data != nullptr) {
        gfree(const_cast<void*>(data));
    }
}

void Gfx::PatContextDeleter::operator()(platform::gfx::Context* context) const
{
    delete context;
}

// Sets up the bitmap that the pattern's content is then drawn into, until endRegistrationPattern
// hands it over. Returns 1 for a box that is not square, leaving any earlier cell as it was, and 0
// otherwise, even if no bitmap could be made.
int Gfx::beginRegistrationPattern(GfxState* /*st*/, double* /*matrix*/, double* box)
{
    _DrvInfo info;
    out->preRegistrationPattern(&info);
    // Pixels per pattern unit, chosen by the device's resolution; some colour modes are lowered to
    // 4 below.
    double scale = info.resolution == 300 ? 4.0 : info.resolution == 600 ? 8.0 : 16.0;
    if (info.printMode == 3 && info.colorPage == 1 && info.resolution != 300 && info.extColorPattern == 0) {
        scale = 4.0;
    }
    const double w = box[2] - box[0];
    const double h = box[3] - box[1];
    // Written as a negation so that a box holding NaN is turned away too.
    if (!(w == h)) {
        return 1;
    }
    double cell = 0;
    // The cell is held to 8 units' worth of pixels. At scale 8, a box of 4 gives 32 pixels; a box
    // of 16 gives 64, with the scale lowered to 8 * 8 / 16 = 4 so that its content still fits.
    if (w > 8) {
        cell = 8 * scale;
        scale = 8 * scale / w;
    } else {
        cell = scale * w;
    }
    // The cell can be no larger than 8 units at the largest scale.
    const int side = std::isfinite(cell) ? static_cast<int>(std::clamp(cell, 0.0, double{maxPatternCellSide})) : 0;
    patWidth = side;
    patHeight = side;
    // The old context draws into patPixels, so it goes before the buffer is changed.
    patContext.reset();
    patPixels.clear();
    if (side > 0) {
        // Four bytes a pixel, all 0xFF: the cell starts out white and opaque.
        patPixels.assign(static_cast<size_t>(4) * static_cast<size_t>(side) * static_cast<size_t>(side), 0xFF);
        const PixelLayout layout = patPaintType == 1 ? PixelLayout::RGBAPremultipliedLast : PixelLayout::RGBX;
        // The context keeps drawing into this buffer, so patPixels must not be resized while the
        // context lives.
        patContext.reset(
            Context::createBitmap(patPixels.data(), side, side, static_cast<size_t>(4) * side, layout).release());
    }
    // Without a context the drawing methods below return at once, and endRegistrationPattern
    // passes null pixels.
    if (!patContext) {
        patPixels.clear();
        return 0;
    }
    // Each pixel is either painted or not, with no blended edges.
    patContext->setAllowsAntialiasing(false);
    patContext->setShouldAntialias(false);
    // From here on paths are given in the pattern's own units, and the context turns them into
    // pixels.
    patContext->scaleCTM(scale, scale);
    if (patFillBackground == 1 &&
        (info.colorPage != 0 || info.printMode == 2 || (info.printMode == 3 && info.extCommandLevel > 0))) {
        patContext->setFillColor({lastStrokeRGB[0], lastStrokeRGB[1], lastStrokeRGB[2], 1.0});
        patContext->fillRect(Rect::make(0, 0, cell, cell));
    }
    return 0;
}

// Gives the finished cell and its kind to the device, then frees it. The pixels last only as long
// as the registrationPattern call, so the device cannot keep the pointer.
void Gfx::endRegistrationPattern(GfxState* st)
{
    char* pixels = patContext && !patPixels.empty() ? reinterpret_cast<char*>(patPixels.data()) : nullptr;
    out->registrationPattern(st, pixels, static_cast<unsigned long>(patWidth), static_cast<unsigned long>(patHeight),
                             static_cast<short>(patCellKind));
    patContext.reset();
    patPixels.clear();
    patPixels.shrink_to_fit();
}

// Draws the state's path into the cell: kind 0 strokes, 1 fills by the nonzero rule and 2 by the
// even-odd rule. Coordinates and line width go in as the path has them, and the context's scale
// does the rest.
void Gfx::doPathPattern(GfxState* st, int kind)
{
    if (!patContext) {
        return;
    }
    // Path drawing marks the cell as kind 0, undoing the 1 that doMaskImagePattern may have set.
    patCellKind = 0;
    patContext->setLineWidth(st->getLineWidth());
    // Through the colour space, so gray and CMYK cells keep their colours.
    GfxRGB rgb{};
    if (kind == 0) {
        st->getStrokeRGB(&rgb);
        patContext->setStrokeColor(rgbOf(rgb));
    } else {
        st->getFillRGB(&rgb);
        patContext->setFillColor(rgbOf(rgb));
    }
    const GfxPath* path = st->getPath();
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const platform::gfx::Path p = cellPath(path->getSubpath(i));
        if (kind == 0) {
            patContext->strokePath(p);
        } else {
            patContext->fillPath(p, kind == 2 ? platform::gfx::FillRule::EvenOdd : platform::gfx::FillRule::NonZero);
        }
    }
}

// Copies the state's dashes to the cell's context, where they hold for later strokes too. A state
// without dashes passes an empty list.
void Gfx::doDashPattern(GfxState* st, int /*flag*/)
{
    if (!patContext) {
        return;
    }
    double* dash = nullptr;
    int length = 0;
    double phase = 0;
    st->getLineDash(&dash, &length, &phase);
    // The platform takes single-precision lengths.
    std::vector<double> lengths;
    for (int i = 0; i < length; ++i) {
        lengths.push_back(static_cast<float>(dash[i]));
    }
    patContext->setLineDash(lengths.data(), lengths.size(), static_cast<float>(phase));
}

void Gfx::doImagePattern(GfxState* /*st*/, Object* /*ref*/, PDFStream* str, int width, int height,
                         GfxImageColorMap* colorMap, int* /*maskColors*/, int /*inlineImg*/, int /*kind*/)
{
    // The samples, and the image made of them.
    platform::pdf::MemoryHold hold(jobMemory());
    // Eight bytes a pixel: four for the samples below and four for the image made from them.
    if (!patContext || str == nullptr || colorMap == nullptr || !cellImageFits(hold, width, height, 8)) {
        return;
    }
    // Only three bytes of each pixel are written below, so the fourth keeps its 0xFF.
    std::vector<unsigned char> rgbx(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xFF);
    const int comps = colorMap->getNumPixelComps();
    ImagePDFStream reader(str, width, comps, colorMap->getBits());
    // Gray JPEG data is read as gray samples.
    if (comps == 1) {
        reader.ResetWithComps();
    } else {
        reader.Reset();
    }
    unsigned char pixel[gfxColorMaxComps] = {};
    unsigned char* p = rgbx.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 4) {
            reader.GetPixel(pixel);
            GfxRGB rgb{};
            colorMap->getRGB(pixel, &rgb);
            p[0] = colToByte(rgb.r);
            p[1] = colToByte(rgb.g);
            p[2] = colToByte(rgb.b);
        }
    }
    str->close();
    auto image = Image::fromPixels(rgbx.data(), width, height, static_cast<size_t>(width) * 4, PixelLayout::RGBX);
    if (!image) {
        return;
    }
    // Saved and restored around the drawing, so that this scale does not affect what is drawn into
    // the cell next. The divisions are by nonzero sizes, since a context exists only for a side
    // above 0.
    patContext->saveGState();
    patContext->scaleCTM(static_cast<double>(width) / patWidth, static_cast<double>(height) / patHeight);
    patContext->drawImage(Rect::make(0, 0, patWidth, patHeight), image);
    patContext->restoreGState();
}

void Gfx::doMaskImagePattern(GfxState* /*st*/, PDFStream* str, int width, int height, int invert, int /*inlineImg*/)
{
    // The mask read a byte a pixel.
    platform::pdf::MemoryHold hold(jobMemory());
    if (!patContext || str == nullptr || !cellImageFits(hold, width, height, 1)) {
        return;
    }
    patCellKind = 1;
    // The mask skips the context and goes into the buffer at one byte a pixel. A cell of 64 by 64
    // takes the first 4096 of its 16384 bytes, and kind 1, set above, tells the device that the
    // cell came from a mask.
    const std::vector<unsigned char> cell =
        replicate(readMask(str, width, height, invert), width, height, patWidth, patHeight);
    std::copy(cell.begin(), cell.end(), patPixels.begin());
}

// Paints the mask in the colour kept by doFillColorPattern, through the context, so earlier
// content stays visible where the mask does not paint.
void Gfx::doMaskImagePatternType1(GfxState* /*st*/, PDFStream* str, int width, int height, int invert,
                                  int /*inlineImg*/)
{
    // The mask read a byte a pixel.
    platform::pdf::MemoryHold hold(jobMemory());
    if (!patContext || str == nullptr || !cellImageFits(hold, width, height, 1)) {
        return;
    }
    unsigned char paint[3];
    for (int i = 0; i < 3; ++i) {
        // Scaled to a byte and cut, not rounded: 0.5 gives 127. NaN passes through the clamp and
        // becomes 0 on the next line, as converting it to a byte would be undefined.
        const double v = std::clamp(lastFillRGB[i] * 255, 0.0, 255.0);
        paint[i] = std::isfinite(v) ? static_cast<unsigned char>(v) : 0;
    }
    const std::vector<unsigned char> cell =
        replicate(readMask(str, width, height, invert), width, height, patWidth, patHeight);
    // Premultiplied: a pixel that does not paint is transparent.
    std::vector<unsigned char> rgba(cell.size() * 4, 0);
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != 0) {
            // At alpha 255 the premultiplied colour equals the plain one, so it is stored
            // unchanged.
            rgba[4 * i] = paint[0];
            rgba[4 * i + 1] = paint[1];
            rgba[4 * i + 2] = paint[2];
            rgba[4 * i + 3] = 255;
        }
    }
    auto image = Image::fromPixels(rgba.data(), patWidth, patHeight, static_cast<size_t>(patWidth) * 4,
                                   PixelLayout::RGBAPremultipliedLast);
    if (!image) {
        return;
    }
    patContext->saveGState();
    patContext->scaleCTM(static_cast<double>(width) / patWidth, static_cast<double>(height) / patHeight);
    patContext->drawImage(Rect::make(0, 0, patWidth, patHeight), image);
    patContext->restoreGState();
}
