// The sheet device's images, soft masks and stencil masks: samples read
// through the colour map into premultiplied RGBA and drawn into the image's
// unit square.

#include <cstdint>
#include <memory>
#include <vector>

#include "filter/bitmap/sheet_output_dev.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/interp/gfx_image_limits.h"
#include "filter/interp/gfx_state.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object.h"
#include "filter/pdf/pdf_stream.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"

namespace filter::bitmap {
namespace {

using platform::gfx::AffineTransform;
using platform::gfx::Image;
using platform::gfx::PixelLayout;
using platform::gfx::Rect;

// Sharp pixels: images are drawn without smoothing, as everything else.
void drawUnitImage(platform::gfx::Context& ctx, GfxState* state, const std::vector<uint8_t>& rgba, int width,
                   int height, double alpha)
{
    auto image = Image::fromPixels(rgba.data(), width, height, static_cast<size_t>(width) * 4,
                                   PixelLayout::RGBAPremultipliedLast, false);
    // Leaves before saveGState(), so the saves and restores stay balanced.
    if (!image) {
        return;
    }
    const double* m = state->getCTM();
    ctx.saveGState();
    // The state's matrix carries the unit square to the image's place on the page.
    ctx.concatCTM(AffineTransform{m[0], m[1], m[2], m[3], m[4], m[5]});
    ctx.setInterpolationQuality(platform::gfx::InterpolationQuality::None);
    ctx.setAlpha(alpha);
    ctx.drawImage(Rect::make(0, 0, 1, 1), std::move(image));
    ctx.restoreGState();
}

// Kinds of drawImage the interpreter hands over for a soft-masked image: the
// mask first, then the image it masks.
constexpr int kImageSoftMaskFirst = 5;
constexpr int kImageAfterSoftMask = 6;

// The mask stream's own dimension, when it states a positive one.
void maskSize(PDFStream* str, const char* key, int* value)
{
    // Without a dictionary, or with an entry that is not a positive integer, *value keeps the size
    // the caller passed in.
    Dict* dict = str->getDict();
    if (dict == nullptr) {
        return;
    }
    Object obj;
    dict->lookup(key, &obj);
    if (obj.isInt() && obj.getInt() > 0) {
        *value = obj.getInt();
    }
    // Releases whatever the lookup produced, also when it was no integer.
    obj.free();
}

uint8_t premultiply(uint8_t c, uint8_t a)
{
    // Adding 127 rounds to nearest: c = 200 and a = 128 give 25727 / 255 = 100. An alpha of 255
    // returns c unchanged, and 0 gives 0.
    return static_cast<uint8_t>((c * a + 127) / 255);
}

}  // namespace

// Without a memory account the image may proceed and hold stays as it was. The caller keeps the
// hold in a local that lasts until the image is drawn.
bool SheetOutputDev::holdImage(uint64_t bytes, filter::job::JobMemory::Hold* hold)
{
    if (memory_ == nullptr) {
        return true;
    }
    *hold = memory_->hold(bytes, "an image");
    return static_cast<bool>(*hold);
}

void SheetOutputDev::drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert,
                                   int inlineImg)
{
    // The pixels and the drawing library's copy of them.
    const uint64_t bytes = uint64_t{2} * static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    filter::job::JobMemory::Hold hold;
    // The order matters: mayDraw() first applies a pending text clip, and memory is reserved last,
    // once the size has passed. A 100 x 50 mask reserves 40,000 bytes.
    if (!mayDraw() || str == nullptr || !gfx_image::sizeAllowed(width, height, 1, 1) || !holdImage(bytes, &hold)) {
        OutputDev::drawImageMask(state, ref, str, width, height, invert, inlineImg);
        return;
    }
    GfxRGB rgb{};
    state->getFillRGB(&rgb);
    // Adding 0.5 rounds to nearest, so an opacity of 0.5 becomes 128.
    const auto alpha = static_cast<uint8_t>(state->getFillOpacity() * 255.0 + 0.5);
    const uint8_t paint[4] = {premultiply(colToByte(rgb.r), alpha), premultiply(colToByte(rgb.g), alpha),
                              premultiply(colToByte(rgb.b), alpha), alpha};
    // Zeros are transparent pixels, so samples that do not paint need no write.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    ImagePDFStream reader(str, width, 1, 1);
    reader.Reset();
    uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, out += 4) {
            unsigned char bit = 0;
            // Samples come in row order, so one must be read for every pixel, painted or not.
            reader.GetPixel(&bit);
            // A sample of 0 paints unless the decode array inverts it.
            if ((bit != 0) == (invert != 0)) {
                std::copy(paint, paint + 4, out);
            }
        }
    }
    str->close();
    // The opacity is already in the paint's alpha; passing it here again would apply it twice.
    drawUnitImage(ctx_, state, rgba, width, height, 1.0);
}

void SheetOutputDev::drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height,
                               GfxImageColorMap* colorMap, int* maskColors, int inlineImg, int kind)
{
    const uint64_t bytes = uint64_t{2} * static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    filter::job::JobMemory::Hold hold;
    if (!mayDraw() || str == nullptr || colorMap == nullptr ||
        !gfx_image::sizeAllowed(width, height, colorMap->getNumPixelComps(), colorMap->getBits()) ||
        !holdImage(bytes, &hold)) {
        OutputDev::drawImage(state, ref, str, width, height, colorMap, maskColors, inlineImg, kind);
        return;
    }
    const int comps = colorMap->getNumPixelComps();
    // A soft mask draws nothing itself. Its samples wait in softMask_ for the image handed over
    // next.
    if (kind == kImageSoftMaskFirst) {
        readSoftMask(str, width, height, colorMap);
        return;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    ImagePDFStream reader(str, width, comps, colorMap->getBits());
    if (comps == 1) {
        reader.ResetWithComps();
    } else {
        reader.Reset();
    }
    unsigned char pixel[gfxColorMaxComps] = {};
    uint8_t* out = rgba.data();
    uint64_t converted = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, out += 4) {
            // The count starts at 0, so a stop is noticed before the first pixel and then at
            // regular intervals. A stopped image is not drawn even in part.
            if (converted++ % gfx_image::kPixelsBetweenCancelChecks == 0 && askStop()) {
                str->close();
                return;
            }
            reader.GetPixel(pixel);
            // maskColors holds an inclusive low and high for each component, compared with the raw
            // samples before colour conversion. With 250 to 255 for three components, the pixel
            // 252, 251, 249 fails on the last and is painted.
            bool masked = maskColors != nullptr;
            for (int c = 0; masked && c < comps; ++c) {
                masked = pixel[c] >= maskColors[2 * c] && pixel[c] <= maskColors[2 * c + 1];
            }
            if (masked) {
                // The colours must be zero as well, because premultiplied colours may not exceed
                // their alpha.
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            GfxRGB rgb{};
            colorMap->getRGB(pixel, &rgb);
            out[0] = colToByte(rgb.r);
            out[1] = colToByte(rgb.g);
            out[2] = colToByte(rgb.b);
            // At full alpha, plain and premultiplied colours are the same, so no scaling is
            // needed.
            out[3] = 255;
        }
    }
    str->close();
    if (kind == kImageAfterSoftMask) {
        applySoftMask(rgba, width, height);
    }
    // Here the pixels do not carry the opacity, so it is applied while drawing.
    drawUnitImage(ctx_, state, rgba, width, height, state->getFillOpacity());
}

void SheetOutputDev::readSoftMask(PDFStream* str, int width, int height, GfxImageColorMap* colorMap)
{
    // The interpreter hands over the image's size; the mask may have its own.
    maskSize(str, "Width", &width);
    maskSize(str, "Height", &height);
    // The mask's own size has not been checked yet; drawImage() tested only the size it was given.
    if (!gfx_image::sizeAllowed(width, height, colorMap->getNumPixelComps(), colorMap->getBits())) {
        // An empty mask makes applySoftMask() leave the image as it is.
        softMask_.clear();
        str->close();
        return;
    }
    // Filled row by row in the reader's order; applySoftMask() needs the width stored below to
    // find a row.
    softMask_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    softMaskWidth_ = width;
    softMaskHeight_ = height;
    const int comps = colorMap->getNumPixelComps();
    ImagePDFStream reader(str, width, comps, colorMap->getBits());
    if (comps == 1) {
        reader.ResetWithComps();
    } else {
        reader.Reset();
    }
    unsigned char pixel[gfxColorMaxComps] = {};
    for (uint8_t& a : softMask_) {
        reader.GetPixel(pixel);
        int gray = 0;
        colorMap->getGray(pixel, &gray);
        a = colToByte(gray);
    }
    str->close();
}

// The mask's own size need not be the image's: each image pixel takes the
// mask sample over its centre.
void SheetOutputDev::applySoftMask(std::vector<uint8_t>& rgba, int width, int height)
{
    // No mask was read, or it was refused for its size.
    if (softMask_.empty()) {
        return;
    }
    uint8_t* px = rgba.data();
    for (int y = 0; y < height; ++y) {
        // Doubled coordinates keep the pixel centre a whole number. For 4 image rows over 2 mask
        // rows, y = 1 gives 6 / 8 = 0 and y = 2 gives 10 / 8 = 1. The result stays below
        // softMaskHeight_, as 2y + 1 is less than 2 * height.
        const auto my = static_cast<size_t>((static_cast<int64_t>(2 * y + 1) * softMaskHeight_) / (2 * height));
        for (int x = 0; x < width; ++x, px += 4) {
            const auto mx = static_cast<size_t>((static_cast<int64_t>(2 * x + 1) * softMaskWidth_) / (2 * width));
            const uint8_t a = softMask_[my * static_cast<size_t>(softMaskWidth_) + mx];
            for (int c = 0; c < 4; ++c) {
                // Alpha is scaled along with the colours, so the pixel stays premultiplied and
                // colour-masked pixels stay transparent.
                px[c] = premultiply(px[c], a);
            }
        }
    }
    // A mask serves one image; left in place, it could be applied to a later one.
    softMask_.clear();
}

}  // namespace filter::bitmap
