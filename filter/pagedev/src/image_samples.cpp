// Reading and converting the samples of an image: colour map, colour keys,
// ink and gray forms, soft masks, web smoothing and photo correction.

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "filter/clip/device_gstate.h"
#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/interp/gfx_image_limits.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/image_output.h"
#include "filter/pagedev/image_render.h"
#include "filter/pagelang/image_scaling.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pdf/pdf_stream.h"
#include "image_output_internal.h"

namespace filter::pagedev {

namespace image_detail {

// Rounds each row up to whole bytes before multiplying by the height: 10 pixels of 1 bit over 3
// rows take 2 bytes a row, 6 in all. A side or depth of zero or less gives 0, and a size that does
// not fit gives LLONG_MAX, so the result is never negative.
long long inlineBytes(long long width, long long height, long long bitsPerPixel)
{
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0) {
        return 0;
    }
    long long bits = 0;
    long long total = 0;
    // The second product reads the bits that the first one stored, so the order of the two tests
    // matters. Rounding by division and remainder avoids adding 7 to a value that may already be
    // near the limit.
    if (__builtin_mul_overflow(width, bitsPerPixel, &bits) ||
        __builtin_mul_overflow(bits / 8 + (bits % 8 != 0), height, &total)) {
        return LLONG_MAX;
    }
    return total;
}

// Stops at the end of the data as well as at count, so even a count of LLONG_MAX ends with the
// stream. The stream is reset first and closed afterwards; a null stream or a count of zero or
// less leaves it untouched.
void skipInline(PDFStream* str, long long count)
{
    if (str == nullptr || count <= 0) {
        return;
    }
    str->reset();
    for (long long i = 0; i < count; ++i) {
        if (str->getChar() == EOF) {
            break;
        }
    }
    str->close();
}

}  // namespace image_detail

using image_detail::grayOf;
using image_detail::inkOf;

// Fills out with width x height pixels of 1, 3 or 4 bytes, top row first. It returns false for an
// unusable component count, for lack of memory or for a cancelled job, and out may then be sized
// but only partly filled. The width must be above zero, because the cancel interval below is
// divided by it.
bool KLXImageOutput::readSamples(PDFStream* str, int width, int height, GfxImageColorMap* colorMap, const int* mc,
                                 int kind, Samples& out)
{
    const int n = colorMap->getNumPixelComps();
    // The fixed sample buffer further down holds gfxColorMaxComps entries, so this bound has to
    // come before any pixel is read.
    if (n <= 0 || n > gfxColorMaxComps) {
        return false;
    }
    const bool colourJob = params_.isPDEcolor() != 0;
    const bool grayMode = gstate_.IsSupportMonoGrayMode();
    ImagePDFStream image(str, width, n, colorMap->getBits());
    if (n == 1 && (kind == 1 || kind == 5)) {
        image.ResetWithComps();
    } else {
        image.Reset();
    }
    out.width = width;
    out.height = height;
    const bool alpha = gstate_.alphaBlend != 0;
    // The first case that fits sets the pixel size, and the row loop, smooth and correctPhoto go
    // by it. A kind 6 image gets its fourth byte only in a colour job with alpha blending;
    // otherwise it falls through to 1 or 3 bytes and the soft mask is not used here.
    if (kind == 5) {
        out.bytes = 1;
    } else if (kind == 6 && colourJob && alpha) {
        out.bytes = 4;
    } else if (directImage != 0 && !colourJob && (kind == 0 || kind == 4)) {
        out.bytes = 1;
    } else {
        out.bytes = grayMode ? 1 : 3;
    }
    const size_t pixels = size_t(width) * size_t(height);
    try {
        out.data.assign(pixels * size_t(out.bytes), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Kind 5 keeps the raw sample values: it returns before the colour map, the colour keys and
    // the gray conversion come into play.
    if (kind == 5) {
        // One byte a sample, the first component; a line the stream cannot
        // hold reads as 255s rather than past its end.
        unsigned char sample[gfxColorMaxComps];
        for (size_t i = 0; i < pixels; ++i) {
            image.GetPixel(sample);
            out.data[i] = sample[0];
        }
        return true;
    }

    // Colour keys count only for one-component images. With more components mc is ignored in this
    // method.
    const bool keyedGray = n == 1 && mc != nullptr;
    const bool monoKind2 = kind == 2 && !colourJob && directImage == 0;
    const bool extended = params_.getDependExtendCommandLevel() != 0;
    // The mask needs a byte for each pixel of the image. A shorter one counts as missing, which
    // keeps softMask[i] within its bounds.
    const bool haveMask = softMask.size() >= pixels;
    bool foundOutside = false;
    uint8_t outside[3] = {};
    // A row of samples at a time, converted in one call through the map's
    // tables.
    std::vector<unsigned char> row;
    std::vector<GfxRGB> rgbRow;
    try {
        row.resize(size_t(width) * size_t(n));
        rgbRow.resize(size_t(width));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The common case, colours as they are: a row at a time.
    const bool plain = out.bytes == 3 && !monoKind2 && !keyedGray && !page_.grayConversion;
    const size_t rowPixels = size_t(width);
    // The + 1 keeps the interval at one row or more when a single row is wider than the check
    // distance; without it the modulo below would divide by zero.
    const size_t rowsBetweenChecks = gfx_image::kPixelsBetweenCancelChecks / rowPixels + 1;
    uint8_t* to = out.data.data();
    for (size_t y = 0; y < size_t(height); ++y) {
        if (y % rowsBetweenChecks == 0 && params_.isCancelJob() != 0) {
            return false;
        }
        image.GetPixels(row.data(), width);
        // If the map cannot write bytes directly, to has not moved yet, so the slower path below
        // fills the same row.
        if (plain && colorMap->getRGBBytesLine(row.data(), to, width)) {
            to += 3 * rowPixels;
            continue;
        }
        colorMap->getRGBLine(row.data(), rgbRow.data(), width);
        if (plain) {
            for (size_t x = 0; x < rowPixels; ++x, to += 3) {
                to[0] = colToByte(rgbRow[x].r);
                to[1] = colToByte(rgbRow[x].g);
                to[2] = colToByte(rgbRow[x].b);
            }
            continue;
        }
        for (size_t x = 0; x < rowPixels; ++x) {
            const size_t i = y * rowPixels + x;
            const unsigned char* pix = &row[x * size_t(n)];
            const GfxRGB& rgb = rgbRow[x];
            const uint8_t r = colToByte(rgb.r);
            const uint8_t g = colToByte(rgb.g);
            const uint8_t b = colToByte(rgb.b);
            // Both ends of the key range belong to it: with keys 10 and 20, the samples 10 and 20
            // are inside and 21 is outside.
            const bool inside = keyedGray && mc[0] <= pix[0] && pix[0] <= mc[1];
            // Only the first sample outside the range, in row order, gives its colour; it is
            // handed to the state cache after the loop.
            if (keyedGray && !inside && !foundOutside) {
                foundOutside = true;
                outside[0] = r;
                outside[1] = g;
                outside[2] = b;
            }
            if (out.bytes == 4) {
                if (page_.grayConversion) {
                    to[0] = to[1] = to[2] = grayOf(r, g, b);
                } else {
                    to[0] = r;
                    to[1] = g;
                    to[2] = b;
                }
                // A missing mask leaves the image opaque.
                to[3] = haveMask ? softMask[i] : 255;
            } else if (out.bytes == 1 && directImage != 0 && !colourJob) {
                // With colour keys the pixel is no longer a tone but a shape: 0 inside the range,
                // 0xFF outside.
                to[0] = keyedGray ? (inside ? 0 : 0xFF) : inkOf(r, g, b);
            } else if (monoKind2) {
                // The extended command level decides the sense of the values. Without it,
                // three-byte pixels are sent as complements, so a red of 200 becomes 55; with it
                // they stay as they are.
                if (out.bytes == 1) {
                    to[0] = extended ? inkOf(r, g, b) : grayOf(r, g, b);
                } else if (extended) {
                    to[0] = r;
                    to[1] = g;
                    to[2] = b;
                } else {
                    to[0] = uint8_t(255 - r);
                    to[1] = uint8_t(255 - g);
                    to[2] = uint8_t(255 - b);
                }
            } else if (out.bytes == 1) {
                to[0] = inkOf(r, g, b);
            } else if (keyedGray) {
                std::memset(to, inside ? 0 : 0xFF, 3);
            } else if (page_.grayConversion) {
                to[0] = to[1] = to[2] = grayOf(r, g, b);
            } else {
                to[0] = r;
                to[1] = g;
                to[2] = b;
            }
            to += out.bytes;
        }
    }
    // Where the loop reduced keyed pixels to 0 and 0xFF, the colour survives only through this
    // call. When each sample lies inside the range, or no keys apply, the state cache is left
    // alone.
    if (foundOutside) {
        stateCache_.SetColor(RGBColor{outside[0], outside[1], outside[2]}, 5, 0, 0);
    }
    return true;
}

// Enlarges the samples towards the target size in three steps of the writer: describe the source,
// split the magnification, interpolate. Any step that refuses gives false before the image's data
// and size are replaced.
bool smoothSamples(PageCommand& writer, filter::job::GlobalVPParams& params, bool colour, SampleImage image,
                   int32_t targetWidth, int32_t targetHeight)
{
    if (params.getDependWebSmoothingMode() != 2 || !colour || params.isPDEwebSmoothing() == 0) {
        return false;
    }
    const int c = image.components;
    const uint32_t form = c == 4 ? 5 : 1;
    _ScaleImage source{};
    // The row length is rounded up to bytes, which for 8-bit components is simply width times
    // components: 100 pixels of 3 components give 300.
    if (writer.LppSetDimensions(&source, image.width, image.height, form, (image.width * 8 * c + 7) / 8,
                                image.data.data()) == klxpage::kDimensionsRefused) {
        return false;
    }
    _MagnificationBalance balance{};
    balance.targetWidth = targetWidth;
    balance.targetHeight = targetHeight;
    // Only a split result goes on. The first size in the balance, not the target size itself, is
    // what gets interpolated here.
    if (writer.LppDivideMagnification(&source, &balance) != klxpage::kMagnificationSplit) {
        return false;
    }
    const int32_t w2 = balance.firstWidth;
    const int32_t h2 = balance.firstHeight;
    // The buffer size is tested before the plain size_t product below is used to allocate, so that
    // product never works on a refused size.
    const auto bytes = imageBufferBytes(w2, h2, c);
    if (w2 <= 0 || h2 <= 0 || !bytes) {
        return false;
    }
    std::vector<uint8_t> result;
    try {
        result.assign(size_t(w2) * size_t(h2) * size_t(c), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    _ScaleImage target{};
    if (writer.LppBiLinearInterpolate(&source, &target, result.data(), (w2 * 8 * c + 7) / 8, w2, h2) !=
        klxpage::kScaleDone) {
        return false;
    }
    // Data and size change together, after the last step that can fail, so they always describe
    // the same picture.
    image.data = std::move(result);
    image.width = w2;
    image.height = h2;
    return true;
}

// Asks prepare for a whole enlargement factor, then has convert fill a buffer enlarged by it on
// both sides. With a factor of 2, an image of 200 x 100 with 3 components becomes 400 x 200 and
// needs 240000 bytes.
bool correctPhotoSamples(const PhotoCorrection& photo, filter::job::GlobalVPParams& params, SampleImage image)
{
    if (photo.prepare == nullptr || photo.convert == nullptr) {
        return false;
    }
    if (params.isPDEwebSmoothing() == 0 && params.getPDEcolorCorrectionType() != 2) {
        return false;
    }
    const int c = image.components;
    unsigned long k = 1;
    // The factor starts at 1, so a prepare that succeeds without setting it keeps the size. Zero
    // and anything above 16 are refused, as is any nonzero return.
    if (photo.prepare(photo.context, image.width, image.height, &k) != 0 || k == 0 || k > 16) {
        return false;
    }
    // Widened to 64 bits before multiplying, since an int side times 16 need not fit an int.
    const int64_t w2 = int64_t(image.width) * int64_t(k);
    const int64_t h2 = int64_t(image.height) * int64_t(k);
    if (!imageBufferBytes(w2, h2, c)) {
        return false;
    }
    std::vector<uint8_t> result;
    try {
        result.assign(size_t(w2) * size_t(h2) * size_t(c), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (photo.convert(photo.context, c == 4 ? 5 : 1, image.width, image.height, long(w2), long(h2),
                      reinterpret_cast<char*>(image.data.data()), reinterpret_cast<char*>(result.data())) != 0) {
        return false;
    }
    image.data = std::move(result);
    image.width = int(w2);
    image.height = int(h2);
    return true;
}

// Works only on samples whose pixel size fits the kind, 4 bytes for kind 6 and 3 for the others,
// so one-byte samples pass unchanged. The result of smoothSamples is ignored on purpose of this
// contract: a refusal just keeps the samples as read.
void KLXImageOutput::smooth(Samples& samples, const _ctmInfo& info, int kind)
{
    const int c = kind == 6 ? 4 : 3;
    if (samples.bytes != c) {
        return;
    }
    smoothSamples(command_, params_, params_.isPDEcolor() != 0, {samples.data, samples.width, samples.height, c},
                  info.pixelWidth, info.pixelHeight);
}

// Has the same pixel size rule as smooth, and also leaves kinds 1 and 5 alone. A refused
// correction keeps the samples.
void KLXImageOutput::correctPhoto(Samples& samples, int kind)
{
    const int c = kind == 6 ? 4 : 3;
    if (kind == 1 || kind == 5 || samples.bytes != c) {
        return;
    }
    correctPhotoSamples(photo_, params_, {samples.data, samples.width, samples.height, c});
}

// Changes between 3 and 4 bytes a pixel. Widening 10, 20, 30 gives 10, 20, 30, 255, the last byte
// coming from the buffer's initial fill; narrowing drops the fourth byte. The target must be at
// least 3, because three bytes are copied for each pixel, and one-byte samples are left as they
// are.
void KLXImageOutput::widenOrNarrow(Samples& samples, int bytes)
{
    if (samples.bytes == bytes || (samples.bytes != 3 && samples.bytes != 4)) {
        return;
    }
    const size_t pixels = size_t(samples.width) * size_t(samples.height);
    std::vector<uint8_t> out(pixels * size_t(bytes), 255);
    for (size_t i = 0; i < pixels; ++i) {
        std::memcpy(&out[i * size_t(bytes)], &samples.data[i * size_t(samples.bytes)], 3);
    }
    samples.data = std::move(out);
    samples.bytes = bytes;
}

}  // namespace filter::pagedev
