// Sampled images of the rendering-library device: raster operation and colour keys, placement, the choice between
// the library scaling the samples and drawing them on the host, conversion to the library's pixel formats, sending.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "filter/clip/device_gstate.h"
#include "filter/drvdev/driver_graphics.h"
#include "filter/drvdev/driver_images.h"
#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/interp/gfx_image_limits.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/image_render.h"
#include "filter/pagedev/image_support.h"
#include "filter/pagelang/page_command.h"
#include "filter/pdf/pdf_stream.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"
#include "platform/base/saturate.h"

namespace filter::drvdev {

using filter::pagedev::image_detail::grayOf;
using platform::base::truncSaturated;

// The decoded image on its way from readSamples to the library. Rows are packed without padding,
// so pixel i starts at i * bytes. The bytes field must always match the layout of data, because
// every later step uses it as its stride.
struct DriverImages::Samples {
    std::vector<uint8_t> data;  // R, G, B, then the soft mask's byte when bytes is 4; one byte for kind 5
    int width = 0;
    int height = 0;
    int bytes = 3;
};

namespace {

constexpr int kBlendDarken = 4;
constexpr int kBlendLighten = 5;
// Images shrunk to this share of their samples or less are drawn on the host.
constexpr float kHostRenderShare = 0.6f;
// Images whose box passes this many inches either way are skipped.
constexpr int64_t kImageInchLimit = 50;
// Written before and after an image wider than the printable area, on page printers.
constexpr char kImageEdgeByte[] = "\x08";

// One gray byte a pixel, 0 black.
void storeGray(const uint8_t* rgbx, uint8_t* out, uint32_t pixels)
{
    for (uint32_t i = 0; i < pixels; ++i, rgbx += 4) {
        out[i] = grayOf(rgbx[0], rgbx[1], rgbx[2]);
    }
}

// Gray in an R, G, B, X word.
void storeGrayOpaque(const uint8_t* rgbx, uint8_t* out, uint32_t pixels)
{
    for (uint32_t i = 0; i < pixels; ++i, rgbx += 4, out += 4) {
        out[0] = out[1] = out[2] = grayOf(rgbx[0], rgbx[1], rgbx[2]);
        out[3] = 255;
    }
}

}  // namespace

// Converts packed pixels to a layout of 4, 2 or 1 bytes. Alpha survives only when keepAlpha is set
// and the source has four bytes; otherwise it becomes 255. The source and output must be separate
// buffers, since a wider output would overwrite samples not yet read.
void toLibraryPixels(const uint8_t* src, size_t pixels, int srcBytes, uint8_t* out, int outBytes, bool gray,
                     bool keepAlpha)
{
    if ((srcBytes == 3 || srcBytes == 4) && outBytes == 4 && !gray) {
        // The common cases, kept branch-free so they vectorise.
        if (srcBytes == 3) {
            for (size_t i = 0; i < pixels; ++i, src += 3, out += 4) {
                out[0] = src[0];
                out[1] = src[1];
                out[2] = src[2];
                out[3] = 255;
            }
            return;
        }
        for (size_t i = 0; i < pixels; ++i, src += 4, out += 4) {
            out[0] = src[0];
            out[1] = src[1];
            out[2] = src[2];
            out[3] = keepAlpha ? src[3] : 255;
        }
        return;
    }
    // The general loop covers gray output and the narrow layouts: gray, gray, gray, alpha for four
    // bytes, gray and alpha for two, and gray alone for one.
    for (size_t i = 0; i < pixels; ++i, src += srcBytes, out += outBytes) {
        const uint8_t a = keepAlpha && srcBytes == 4 ? src[3] : 255;
        const uint8_t g = grayOf(src[0], src[1], src[2]);
        if (outBytes == 4) {
            if (gray) {
                out[0] = out[1] = out[2] = g;
            } else {
                std::copy_n(src, 3, out);
            }
            out[3] = a;
        } else {
            out[0] = g;
            if (outBytes == 2) {
                out[1] = a;
            }
        }
    }
}

// Expects three-byte samples. The new buffer is filled with 255 beforehand, so copying three bytes
// a pixel leaves each alpha opaque: two pixels grow from 6 bytes to 8.
void DriverImages::widenSamples(Samples& samples)
{
    std::vector<uint8_t> wide(samples.data.size() / 3 * 4, 255);
    for (size_t i = 0, n = samples.data.size() / 3; i < n; ++i) {
        std::copy_n(&samples.data[i * 3], 3, &wide[i * 4]);
    }
    samples.data = std::move(wide);
    samples.bytes = 4;
}

// Sets the colour, opacity and write function in the status cache before any sample is read.
// Returns true when the image is drawn with a black key colour in place of the state's own colour.
// Without a cache nothing is set. The opacity and colour-key table set here are undone at the end
// of drawImage.
bool DriverImages::chooseRasterOperation(GfxState* state, GfxImageColorMap* colorMap, const int* mc, int kind)
{
    filter::renderdev::IMMDCStatus* c = cache();
    if (c == nullptr) {
        return false;
    }
    const int n = colorMap->getNumPixelComps();
    const double op = state->getFillOpacity();
    const bool alpha = graphics_.deviceGState().alphaBlend != 0;
    // A one-component image whose key range is exactly 0 to 0 takes the same path with or without
    // alpha blending.
    const bool grayKey = n == 1 && mc != nullptr && mc[0] == 0 && mc[1] == 0;
    bool keyed = false;
    if (!alpha) {
        if ((n == 3 && mc != nullptr && std::all_of(mc, mc + 6, [](int v) { return v == 255; })) || grayKey) {
            c->SetColor(RGBColor{0, 0, 0}, 3, 0, 0);
            keyed = true;
        }
    } else if (grayKey) {
        c->SetColor(RGBColor{0, 0, 0}, 3, 0, 0);
        keyed = true;
    } else if (mc != nullptr && (n == 1 || n == 3)) {
        auto byte = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
        vora::VORAColorMask masks[3] = {};  // red, green, blue
        // The key holds a low and a high value for each component in turn. For 10, 20, 30, 40, 50,
        // 60 the first pass gathers the low colour 10, 30, 50 and the second the high colour 20,
        // 40, 60.
        for (int i = 0; i < 2; ++i) {
            uint8_t rgb[3] = {};
            if (n == 1) {
                const unsigned char sample = byte(mc[i]);
                GfxRGB value;
                colorMap->getRGB(&sample, &value);
                rgb[0] = colToByte(value.r);
                rgb[1] = colToByte(value.g);
                rgb[2] = colToByte(value.b);
            } else if (grayConversion == 0) {
                rgb[0] = byte(mc[i]);
                rgb[1] = byte(mc[2 + i]);
                rgb[2] = byte(mc[4 + i]);
            } else {
                // readSamples turns the samples gray in this mode, so the key's ends go through
                // the same conversion to stay comparable with them.
                std::fill_n(rgb, 3, grayOf(byte(mc[i]), byte(mc[2 + i]), byte(mc[4 + i])));
            }
            for (int k = 0; k < 3; ++k) {
                (i == 0 ? masks[k].low : masks[k].high) = rgb[k];
            }
        }
        c->Opacity(op, 3);
        // The colour key is the image's own alpha: it goes to the library's image table.
        renderer_.VORA_SetAlphaBlendTable(masks, 0, kAlphaTableImage, job());
    }

    // The value -1 means that no operation is left to send: kinds 4 and 6 send theirs together
    // with the opacity, and kind 5 has none.
    long rop = -1;
    if (keyed) {
        // A keyed one-component image gets 0xE2. A keyed three-component image gets 0xF8 on a
        // colour page and 0x88 on any other.
        rop = (n == 1 && mc != nullptr) ? 0xE2 : colourPage() ? 0xF8 : 0x88;
    } else {
        switch (kind) {
        case 0: {
            // Only kind 0 looks at the blend mode, and modes other than darken and lighten fall
            // back to 0xCC.
            const int mode = static_cast<int>(state->getBlendMode());
            rop = mode == kBlendDarken ? 0x88 : mode == kBlendLighten ? 0xEE : 0xCC;
            break;
        }
        case 1:
            rop = 0xEE;
            break;
        case 2:
            rop = 0x99;
            break;
        case 3:
            rop = 0x66;
            break;
        case 4:
        case 6:
            c->WriteFunction(state, 5, 5, kind == 4 ? 0xA8 : 0xCC);
            c->Opacity(op, 3);
            break;
        default:
            break;
        }
    }
    if (rop >= 0) {
        c->WriteFunction(state, 5, 5, rop);
    }
    // A keyed image already has its black colour set above, and taking the state's colour here
    // would replace it.
    if (!keyed && kind != 5) {
        c->Color(state, 3, 0);
    }
    return keyed;
}

// Decodes the whole image into out. False means that it cannot be drawn: an unusable component
// count, no memory, or a cancelled job. The buffer may then be partly filled and must not be used.
bool DriverImages::readSamples(PDFStream* str, int width, int height, GfxImageColorMap* colorMap, const int* mc,
                               int kind, Samples& out)
{
    const int n = colorMap->getNumPixelComps();
    if (n <= 0 || n > gfxColorMaxComps) {
        return false;
    }
    ImagePDFStream image(str, width, n, colorMap->getBits());
    if (n == 1 && (kind == 1 || kind == 5)) {
        image.ResetWithComps();
    } else {
        image.Reset();
    }
    out.width = width;
    out.height = height;
    const bool alpha = graphics_.deviceGState().alphaBlend != 0;
    // Kind 5 keeps one raw byte a pixel. The fourth byte for the soft mask is added only to a kind
    // 6 image on a device that blends alpha.
    out.bytes = kind == 5 ? 1 : (kind == 6 && alpha) ? 4 : 3;
    const size_t pixels = size_t(width) * size_t(height);
    try {
        // Running out of memory drops this image instead of ending the job with an exception.
        out.data.assign(pixels * size_t(out.bytes), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    unsigned char pix[gfxColorMaxComps];
    if (kind == 5) {
        // Mask samples are stored as they come, without the colour map, because they serve as
        // alpha values and not as colours.
        for (size_t i = 0; i < pixels; ++i) {
            image.GetPixel(pix);
            out.data[i] = pix[0];
        }
        return true;
    }
    // A keyed one-component image is reduced to two levels: samples inside the range become 0 and
    // the others 0xFF. With a range of 0 to 0, sample 0 gives 0 and sample 1 gives 0xFF. The
    // mapped colour of the first sample outside the range is remembered.
    const bool keyedGray = n == 1 && mc != nullptr;
    // The mask left by the last kind 5 image is used only when it has a byte for every pixel, so
    // index i cannot run past its end.
    const bool haveMask = softMask.size() >= pixels;
    bool foundOutside = false;
    RGBColor outside{0, 0, 0};
    uint8_t* to = out.data.data();
    for (size_t i = 0; i < pixels; ++i, to += out.bytes) {
        // The job is asked about cancelling only at intervals, which keeps the check cheap on
        // large images.
        if (i % gfx_image::kPixelsBetweenCancelChecks == 0 && params_.isCancelJob() != 0) {
            return false;
        }
        image.GetPixel(pix);
        GfxRGB rgb;
        colorMap->getRGB(pix, &rgb);
        uint8_t r = colToByte(rgb.r);
        uint8_t g = colToByte(rgb.g);
        uint8_t b = colToByte(rgb.b);
        if (keyedGray) {
            const bool inside = mc[0] <= pix[0] && pix[0] <= mc[1];
            if (!inside && !foundOutside) {
                foundOutside = true;
                outside = RGBColor{r, g, b};
            }
            r = g = b = inside ? 0 : 0xFF;
        } else if (grayConversion != 0) {
            r = g = b = grayOf(r, g, b);
        }
        to[0] = r;
        to[1] = g;
        to[2] = b;
        if (out.bytes == 4) {
            // A missing mask leaves the image opaque.
            to[3] = haveMask ? softMask[i] : 255;
        }
    }
    // The colour can be set only after the loop, since it comes from the samples. If every sample
    // was inside the range, the cache is left alone.
    if (foundOutside && cache() != nullptr) {
        cache()->SetColor(outside, 5, 0, 0);
    }
    return true;
}

// Replaces each pixel with the screen's answer at its position. Only the first byte of a pixel is
// read, and the answer goes to its colour bytes, so the fourth byte of a wide pixel stays as it
// was. Without a cache the buffer is left unscreened.
void DriverImages::screenKind1(uint8_t* data, int w, int h, int bytes, double opacity, int x0, int y0)
{
    filter::renderdev::IMMDCStatus* c = cache();
    if (c == nullptr) {
        return;
    }
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            uint8_t* p = data + (size_t(row) * size_t(w) + size_t(col)) * size_t(bytes);
            // Opacity weakens the level before the screen is asked: a sample of 200 at opacity 0.5
            // is screened as 100.
            const auto level = static_cast<unsigned char>(truncSaturated(p[0] * opacity) & 0xFF);
            // The origin is added so that the screen is looked up by position on the page, and
            // neighbouring images continue one pattern instead of each starting afresh.
            const uint8_t bit = c->GetBit(level, long(x0) + col, long(y0) + row);
            std::fill_n(p, bytes == 1 ? 1 : 3, bit);
        }
    }
}

// Takes one image from its stream to the library. It checks the sizes, sets the operation, chooses
// who scales, reads and corrects the samples, builds the send buffer, sends it and then undoes its
// settings. Kind 5 stops after reading and leaves its samples in softMask for the kind 6 image
// after it, so the two must arrive in that order with no other drawn image between them.
void DriverImages::drawImage(GfxState* state, Object* /*ref*/, PDFStream* str, int width, int height,
                             GfxImageColorMap* colorMap, int* maskColors, int inlineImg, int kind)
{
    using namespace filter::pagedev;
    // The matrix is changed below while a drawing size is chosen. The guard keeps the one found on
    // entry, both to undo a failed try and to locate the image's corners on the page.
    image_detail::CTMGuard guard(state);
    const int64_t r = params_.getResolution();
    _ctmInfo info;
    getCTMInfo(state->getCTM(), &info);
    // An inline image's samples lie in the content stream itself. An image that is not drawn must
    // still have them passed over, or they would be read as page operators. Three components of 8
    // bits are counted as 24 bits a pixel.
    const auto skip = [&] {
        if (inlineImg != 0 && colorMap != nullptr) {
            image_detail::skipInline(
                str, image_detail::inlineBytes(width, height, colorMap->getNumPixelComps() * colorMap->getBits()));
        }
    };
    // At 600 dots an inch the limit is 30000 dots either way. The resolution is held in 64 bits so
    // that the product cannot overflow.
    if (info.boxWidth > r * kImageInchLimit || info.boxHeight > r * kImageInchLimit || colorMap == nullptr ||
        width <= 0 || height <= 0) {
        skip();
        return;
    }
    // Every buffer of this image is sized in 64 bits against the image cap before anything is drawn.
    if (!imageBufferBytes(width, height, 4) || !imageBufferBytes(info.boxWidth, info.boxHeight, 4)) {
        image_detail::droppedOverCap("image", width, height);
        skip();
        return;
    }
    imageKind = kind;
    // These flags are members that outlive the call, so they are cleared first to keep the last
    // image's choices out of this one.
    directImage = reducedImage = userSpaceImage = rotatedImage = 0;
    const bool alpha = graphics_.deviceGState().alphaBlend != 0;
    const bool colour = colourPage();
    // S04 models use the four-byte sender even for gray pages, so the layout of the buffer follows
    // this flag and not the page's colour alone.
    const bool colourSender = colour || s04();
    chooseRasterOperation(state, colorMap, maskColors, kind);

    const float angle = getRotateAngle(state);
    const int32_t mirror = filter::clip::DeviceGState::checkMirrorCTM(state);
    const ImagePosition at = imagePagePosition(state->getCTM(), info, angle, graphics_.pageHeight);
    int32_t x = at.x;
    int32_t y = at.y;
    rotatedImage = angle != 0 ? 1 : 0;
    const bool colourCondition = params_.isPDEcolor() == 0 || params_.getPDEcolorCorrectionType() != 0;
    const bool upright = angle == 0 && mirror == 0;
    // A direct image is handed over at its sample size and scaled by the library. It must be
    // neither turned nor mirrored. Kind 0 qualifies on every model, other kinds only with alpha
    // blending on a 1200 dpi model.
    if ((kind == 0 && upright && colourCondition) ||
        (alpha && params_.isDepend1200DPI() && upright && colourCondition)) {
        directImage = 1;
    }
    // Strong shrinking on either axis overrides the choice above: 1000 samples across a 500-dot
    // box give 0.5, so the host draws the image.
    if (static_cast<float>(info.boxWidth) / static_cast<float>(width) <= kHostRenderShare ||
        static_cast<float>(info.boxHeight) / static_cast<float>(height) <= kHostRenderShare) {
        directImage = 0;
    }

    // The library enlarges an image drawn at 72 or 144 dpi when that holds all its samples.
    int64_t bw = info.boxWidth;
    // bw and bh are the size the image is drawn at, dw and dh the size it covers on the page. They
    // differ only when the library has to enlarge the result.
    int64_t bh = info.boxHeight;
    int64_t dw = bw;
    int64_t dh = bh;
    const bool larger = bw > graphics_.printableWidth && bh > graphics_.printableHeight;
    if (directImage == 0) {
        bool tryReduce = false;
        if (params_.isDepend1200DPI() && params_.getPDEdrawingMode() == 3) {
            if (colour) {
                tryReduce = angle == 0 || angle == 180 || larger;
            } else if ((kind == 0 || kind == 4) && angle == 0) {
                tryReduce = true;
            } else if ((kind == 0 || kind == 4) && angle == 90) {
                tryReduce = larger;
            } else if (kind != 1 && kind != 2 && angle != 0) {
                tryReduce = larger && params_.isPDEcolor() == 0;
            }
        }
        if (tryReduce) {
            // At 600 dpi the base is about 8.33, and the tries divide the matrix by 8.33 and then
            // by 4.17. An image of 1000 samples in a box 5000 dots wide would be 600 dots at the
            // first try, too few, and 1200 at the second, which holds them all if the height fits
            // too.
            const double base = static_cast<double>(static_cast<float>(r) / 72.0f);
            for (const double factor : {1.0, 0.5}) {
                const double scale = factor * base;
                state->concatCTM(1 / scale, 0, 0, 1 / scale, 0, 0);
                _ctmInfo second;
                getCTMInfo(state->getCTM(), &second);
                if (width <= second.boxWidth && height <= second.boxHeight) {
                    // On success the matrix stays scaled down, so that the host drawing below
                    // works at the reduced size.
                    reducedImage = 1;
                    bw = second.boxWidth;
                    bh = second.boxHeight;
                    break;
                }
                // The matrix has to be put back before the next factor, or the two scales would
                // multiply.
                guard.restore();
            }
        }
        // One-row rotated images are drawn in user space and scaled by the library.
        const bool oneRow = reducedImage == 0 && angle != 0 && height == 1;
        // True when each sample covers at least as many dots as one point does, about 8.33 at 600
        // dpi. Only kind 1 on a colour page without alpha blending depends on it.
        const bool enlarged = static_cast<float>(bw) / static_cast<float>(width) >= static_cast<float>(r) / 72.0f;
        if (oneRow && (alpha || (colour && (kind != 1 || enlarged)))) {
            const double* ictm = defaultInverseCTM;
            // Applying the inverse of the default matrix without its translation leaves the
            // image's size in user space, which is then used as the drawing size.
            state->concatCTM(ictm[0], ictm[1], ictm[2], ictm[3], 0, 0);
            _ctmInfo second;
            getCTMInfo(state->getCTM(), &second);
            userSpaceImage = 1;
            bw = second.boxWidth;
            bh = second.boxHeight;
        }
    }

    // At most the samples, a widened or corrected copy of them and the
    // library's buffer live at once.
    const filter::job::JobMemory::Hold memoryHold =
        params_.memory().hold(3 * imageBufferBytes(width, height, 4).value_or(0), "an image");
    // A refused hold drops the image before any sample is read, so inline data still has to be
    // skipped.
    if (!memoryHold) {
        skip();
        return;
    }
    Samples samples;
    if (!readSamples(str, width, height, colorMap, maskColors, kind, samples)) {
        return;
    }
    if (kind == 5) {
        // Never drawn: its samples wait for the kind-6 image that follows.
        softMask = std::move(samples.data);
        return;
    }
    const bool smoothing = params_.getDependWebSmoothingMode() == 2 && params_.isPDEwebSmoothing() != 0;
    const bool correcting = kind != 1 && photo.prepare != nullptr &&
                            (params_.isPDEwebSmoothing() != 0 || params_.getPDEcolorCorrectionType() == 2);
    if (colour && (smoothing || correcting)) {
        // Direct images are smoothed and corrected as four components, like kind 6.
        if (directImage != 0 && samples.bytes == 3) {
            widenSamples(samples);
        }
        // Built after the widening, because it takes the byte count along with the samples.
        filter::pagedev::SampleImage image{samples.data, samples.width, samples.height, samples.bytes};
        filter::pagedev::smoothSamples(writer_, params_, true, image, info.pixelWidth, info.pixelHeight);
        if (correcting) {
            filter::pagedev::correctPhotoSamples(photo, params_, image);
        }
    } else if (!colour && kind != 1 && photo.countImage != nullptr &&
               (params_.isPDEwebSmoothing() != 0 || params_.getPDEcolorCorrectionType() == 2)) {
        photo.countImage(photo.context);
    }

    imageX = x;
    imageY = y;
    // Only an upright image larger than the printable area both ways gets the edge bytes, and
    // never on host-based models.
    const bool edgeBytes = larger && rotatedImage == 0 && params_.isDependHostbase() == 0;
    if (edgeBytes) {
        writer_.writeKLXPage(kImageEdgeByte);
        writer_.flushBuffer();
    }
    const bool alphaImage = alpha && kind == 6;
    // The layout follows the sender: four-byte words for VoraDoImage, one byte (two with alpha) otherwise.
    const int sendBytes = colourSender ? 4 : (alphaImage ? 2 : 1);
    LibraryBuffer out;
    int32_t sendW = 0;
    int32_t sendH = 0;
    PagePoint corners[4] = {};
    if (directImage != 0) {
        // A direct image is sized by its samples: 100 by 50 needs 20000 bytes as words, 10000 with
        // gray and alpha, and 5000 as gray alone.
        const auto bytes = imageBufferBytes(samples.width, samples.height, sendBytes);
        out = bytes ? allocLibraryBuffer(*bytes) : nullptr;
        if (!out) {
            return;
        }
        toLibraryPixels(samples.data.data(), size_t(samples.width) * size_t(samples.height), samples.bytes, out.get(),
                        sendBytes, !colour, alphaImage);
        sendW = samples.width;
        sendH = samples.height;
        dw = bw;
        dh = bh;
    } else {
        // An upright image larger than the printable area both ways is drawn only for that area,
        // which bounds the buffer whatever the scale.
        const bool cut = rotatedImage == 0 && bw > graphics_.printableWidth && bh > graphics_.printableHeight;
        // An image with alpha is drawn as four-byte words at its full size and never cut. It is
        // packed to the sender's layout afterwards.
        const bool inPlace = alphaImage;
        const int bufferBytes = inPlace ? 4 : sendBytes;
        const auto bytes = cut && !inPlace ? imageBufferBytes(graphics_.printableWidth, graphics_.printableHeight, 4)
                                           : imageBufferBytes(bw, bh, bufferBytes);
        if (!bytes) {
            image_detail::droppedOverCap("image", width, height);
            return;
        }
        out = allocLibraryBuffer(*bytes);
        if (!out) {
            return;
        }
        ImageRenderTarget target;
        if (inPlace) {
            target.source = ImageRenderTarget::Source::RGBAInPlace;
        } else if (colour) {
            // Each store function must write as many bytes a pixel as the chosen sender expects:
            // four for colour and S04, one for plain gray.
            target.store = storeRGBOpaque;
            target.storeBytes = 4;
        } else if (s04()) {
            target.store = storeGrayOpaque;
            target.storeBytes = 4;
        } else {
            target.store = storeGray;
            target.storeBytes = 1;
        }
        target.printableWidth = graphics_.printableWidth;
        target.printableHeight = graphics_.printableHeight;
        target.imageX = imageX;
        target.imageY = imageY;
        target.rotatedImage = rotatedImage != 0;
        std::vector<uint8_t> source;
        const uint8_t* src = samples.data.data();
        const size_t n = size_t(samples.width) * size_t(samples.height);
        // The drawing reads four bytes a pixel in place and three otherwise, so samples in the
        // other layout are copied first. Added alpha is 255.
        if (inPlace && samples.bytes != 4) {
            source.assign(n * 4, 255);
            for (size_t i = 0; i < n; ++i) {
                std::copy_n(&samples.data[i * 3], 3, &source[i * 4]);
            }
            src = source.data();
        } else if (!inPlace && samples.bytes == 4) {
            source.resize(n * 3);
            for (size_t i = 0; i < n; ++i) {
                std::copy_n(&samples.data[i * 4], 3, &source[i * 3]);
            }
            src = source.data();
        }
        // The size goes in as the box and is read back after the drawing, which may change it.
        uint32_t outW = uint32_t(bw);
        uint32_t outH = uint32_t(bh);
        // A failed drawing leaves the cleared buffer, which then goes out.
        rotateImageCG(state->getCTM(), src, out.get(), samples.width, samples.height, &outW, &outH, target, corners);
        // The buffer now holds just the printable area, so it is placed at the origin and its size
        // is limited to match. A width of 6000 on 4900 printable dots is sent as 4900, and a
        // negative printable size counts as 0.
        if (cut && !inPlace) {
            x = 0;
            y = 0;
            outW = std::min<uint32_t>(outW, uint32_t(std::max(graphics_.printableWidth, 0)));
            outH = std::min<uint32_t>(outH, uint32_t(std::max(graphics_.printableHeight, 0)));
        }
        if (inPlace && !colour) {
            // Gray and alpha from the drawn words: g, a pairs, or g, g, g, a words on S04 models.
            uint8_t* p = out.get();
            // Packing in the same buffer works because both values are read before the write, and
            // the write position 2i never passes the read position 4i. In the four-byte layout the
            // alpha is already in its place.
            for (size_t i = 0, n = size_t(outW) * size_t(outH); i < n; ++i) {
                const uint8_t g = grayOf(p[i * 4], p[i * 4 + 1], p[i * 4 + 2]);
                const uint8_t a = p[i * 4 + 3];
                if (sendBytes == 4) {
                    p[i * 4] = p[i * 4 + 1] = p[i * 4 + 2] = g;
                } else {
                    p[i * 2] = g;
                    p[i * 2 + 1] = a;
                }
            }
        }
        sendW = int32_t(outW);
        sendH = int32_t(outH);
        // A reduced or user-space drawing is stretched back to the original box: the 1200-dot
        // example above is sent to cover 5000 dots.
        if (reducedImage == 0 && userSpaceImage == 0) {
            dw = sendW;
            dh = sendH;
        } else {
            dw = info.boxWidth;
            dh = info.boxHeight;
        }
    }
    if (reducedImage != 0 || userSpaceImage != 0) {
        // The state's matrix is scaled at this point, so the corners on the page are computed from
        // the one saved on entry.
        getLocation(corners, guard.saved(), graphics_.pageHeight);
    }
    // A non-zero result means that a clip was pushed for the turned image. It must be popped once
    // the image is sent, or it would cut everything drawn later.
    const int32_t pushed = rotateImageClip(state, width, height, corners);

    // The screen is applied to the finished buffer and before sending, because the buffer is moved
    // away with the call. A user-space image has no dot position of its own and is screened from
    // 0, 0.
    if (kind == 1) {
        screenKind1(out.get(), sendW, sendH, colourSender ? 4 : 1, state->getFillOpacity(), userSpaceImage != 0 ? 0 : x,
                    userSpaceImage != 0 ? 0 : y);
    }
    // A soft mask marks the record's alpha form only for the image it belongs to.
    if (!alphaImage) {
        softMask.clear();
    }
    const int32_t destW = truncSaturated(double(dw));
    const int32_t destH = truncSaturated(double(dh));
    if (colourSender) {
        VoraDoImage(std::move(out), sendW, sendH, destW, destH, x, y);
    } else {
        VoraDoImageMono(std::move(out), sendW, sendH, destW, destH, x, y);
    }
    if (edgeBytes) {
        writer_.writeKLXPage(kImageEdgeByte);
        writer_.flushBuffer();
    }

    // Matches the push reported by rotateImageClip and keeps the library's clip stack level with
    // the page's saves.
    if (pushed != 0) {
        renderer_.VORA_PopClip(job());
    }
    type3ShapeOnly = 0;
    if (auto* c = cache()) {
        // Undoes the opacity that chooseRasterOperation set for these kinds, so that later objects
        // do not inherit it.
        if (kind == 4 || kind == 6) {
            c->ResetOpacity();
        }
        if (alpha && maskColors != nullptr) {
            c->ResetOpacity();
            // Takes back the colour key, which would otherwise also apply to the next image.
            renderer_.VORA_SetAlphaBlendTable(nullptr, 0, kAlphaTableImage, job());
        }
    }
    // A soft mask serves one image only. Its memory is given up here, since a page-sized mask can
    // be large.
    if (kind == 6) {
        softMask.clear();
        softMask.shrink_to_fit();
    }
}

DriverImages& DriverPageOutputDev::images()
{
    // The drawing object is made at the first image and kept, as a soft mask must last from one
    // call to the next. The device's settings are copied in again at every call, so changes made
    // between images take effect.
    if (!images_) {
        images_ = std::make_unique<DriverImages>(*renderer, *command, params_, *graphics_);
    }
    images_->printerIntersect = printerIntersect;
    images_->grayConversion = grayConversion;
    std::copy_n(getDefICTM(), 6, images_->defaultInverseCTM);
    images_->photo = photoCorrection;
    return *images_;
}

void DriverPageOutputDev::drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height,
                                    GfxImageColorMap* colorMap, int* maskColors, int inlineImg, int kind)
{
    // Without the graphics object nothing can be placed, and images() would dereference a null
    // pointer, so the image is ignored.
    if (graphics_) {
        images().drawImage(state, ref, str, width, height, colorMap, maskColors, inlineImg, kind);
    }
}

void DriverPageOutputDev::drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert,
                                        int inlineImg)
{
    if (graphics_) {
        images().drawImageMask(state, ref, str, width, height, invert, inlineImg);
    }
}

}  // namespace filter::drvdev
