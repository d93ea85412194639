// Sampled images of the page-language device: raster operation and colour
// keys, placement, reduced rendering, buffers, drawing and sending.

#include "filter/pagedev/image_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "filter/clip/device_gstate.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/image_render.h"
#include "filter/pagelang/image_commands.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"
#include "image_output_internal.h"
#include "platform/base/saturate.h"

namespace filter::pagedev {

using image_detail::command;
using platform::base::truncSaturated;

namespace image_detail {

// Puts a sampled image on the page, either by sending its samples directly for the printer to
// scale or by drawing them into a bitmap of the box's size first. drawImage runs the whole path:
// size checks, raster operation and colour key, placement, buffers, reading, drawing, clip,
// command, and then the reset of opacity and key. The flags directImage, reducedImage,
// userSpaceImage and rotatedImage are members that this path sets early and reads in its later
// steps. The matrix is scaled along the way for some images, so a guard keeps the caller's six
// values and puts them back on leaving. A colour space takes effect on rendered images if
// setColorSpace was called before drawImage.
CTMGuard::CTMGuard(GfxState* state) : state_(state)
{
    std::copy_n(state->getCTM(), 6, saved_);
}

// Runs on every way out of drawImage, early returns included, so a matrix scaled for reduced
// rendering does not reach the caller.
CTMGuard::~CTMGuard()
{
    restore();
}

// The saved copy stays valid after a restore, so this can run repeatedly: drawImage calls it after
// a resolution that did not fit, and the destructor calls it once more.
void CTMGuard::restore()
{
    state_->setCTM(saved_[0], saved_[1], saved_[2], saved_[3], saved_[4], saved_[5]);
}

// Sends the values as integer parameters in list order. A list may hold at most 12 values, the
// size of params; the longest one here, lopE with its colour range, has 11.
void command(KLXPageCommand& writer, const char* mnemonic, std::initializer_list<int32_t> values)
{
    _KLXPAGEParams params[12]{};
    int count = 0;
    for (int32_t v : values) {
        params[count].kind = 0;
        params[count++].value.i = v;
    }
    writer.writeKLXPAGE(mnemonic, params, count);
}

// Reports on stderr and changes nothing; the caller does the dropping. The size given is that of
// the samples, although it may be the box that is too large.
void droppedOverCap(const char* what, int width, int height)
{
    std::fprintf(stderr, "DEBUG: %s %dx%d dropped: its buffers would pass the %llu-byte image cap\n", what, width,
                 height, static_cast<unsigned long long>(kImageByteCap));
}

// The sum is narrowed to float before it is cut to an integer: a double a hair under 255 would be
// cut to 254, while as a float it rounds to 255. Colour (100, 150, 200) sums to 140.75 and gives
// 140.
uint8_t grayOf(uint8_t r, uint8_t g, uint8_t b)
{
    const double v = 0.299 * r + 0.587 * g + 0.114 * b;
    return static_cast<uint8_t>(static_cast<int>(static_cast<float>(v)));
}

// The inverse scale: white gives 0 and black 255. Since both functions cut fractions, ink is not
// exactly 255 minus grayOf: the sum 140.75 gives gray 140 but ink 114. storeInk does the same
// arithmetic, so a change to one would make equal colours differ between the two.
uint8_t inkOf(uint8_t r, uint8_t g, uint8_t b)
{
    const double v = 0.299 * r + 0.587 * g + 0.114 * b;
    return static_cast<uint8_t>(static_cast<int>(255.0f - static_cast<float>(v)));
}

}  // namespace image_detail

namespace {

// The two blend modes, as integers of the state's enumeration, that get a raster operation of
// their own in chooseRasterOperation; the other modes share the default.
constexpr int kBlendDarken = 4;
constexpr int kBlendLighten = 5;

// Both sides must exceed the printable area; with 4800 x 6600 printable, a 5000 x 6000 box gives
// false and keeps its full size. rotateImageCG repeats this test to decide on cutting, and the two
// must agree, or a page-sized buffer would receive a whole box.
bool largerThanPrintable(int64_t bw, int64_t bh, const ImagePage& page)
{
    return bw > page.printableWidth && bh > page.printableHeight;
}

}  // namespace

KLXImageOutput::KLXImageOutput(KLXPageCommand& command, filter::clip::DeviceGState& gstate, Clip& clip,
                               PrinterCStatus& stateCache, filter::job::GlobalVPParams& params,
                               const codec::HuffmanTable* huffman)
    : command_(command), gstate_(gstate), clip_(clip), stateCache_(stateCache), params_(params), huffman_(huffman)
{}

// The old matcher goes first, so an empty space means that samples are drawn unmatched instead of
// through the matcher of an earlier image.
void KLXImageOutput::setColorSpace(const std::optional<platform::gfx::ColorSpace>& space)
{
    matcher_.reset();
    if (space) {
        matcher_ = platform::gfx::RGBMatcher::toSRGB(*space);
    }
}

// Settles three things in turn: the colour key, the raster operation and the fill colour. A set
// keyed means that the raster operation alone handles the mask, and colour says whether the fill
// colour is still to be written. The opacity and key set here are withdrawn at the end of
// drawImage, so a new case here needs its counterpart there.
void KLXImageOutput::chooseRasterOperation(GfxState* state, GfxImageColorMap* colorMap, const int* mc, int kind)
{
    const int n = colorMap->getNumPixelComps();
    const double op = state->getFillOpacity();
    const bool alpha = gstate_.alphaBlend != 0;
    const bool colourJob = params_.isPDEcolor() != 0;
    bool keyed = false;
    if (!alpha) {
        // Without alpha just two masks count as keys: all six bounds 255 for three components, and
        // the range 0 to 0 for one. Black is set here and stays current, because a keyed image
        // skips the colour step at the end.
        if (n == 3 && mc != nullptr && std::all_of(mc, mc + 6, [](int v) { return v == 255; })) {
            stateCache_.SetColor(RGBColor{0, 0, 0}, 3, 0, 0);
            keyed = true;
        } else if (n == 1 && mc != nullptr && mc[0] == 0 && mc[1] == 0) {
            keyed = true;
        }
    } else if (mc != nullptr) {
        // The raster operation can stand in for this key at full opacity alone; at 0.5, say, the
        // same mask goes on to the lopE range below, which is sent along with the opacity.
        if (n == 1 && mc[0] == 0 && mc[1] == 0 && op == 1.0) {
            keyed = true;
        } else if (n == 1 || n == 3) {
            // Mask bounds are plain integers, and a bare cast would wrap 256 to 0; clamping keeps
            // it at 255.
            auto byte = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
            int32_t range[6] = {};  // rmin, rmax, gmin, gmax, bmin, bmax
            // One-component bounds are sample values, so the colour map turns them into RGB first.
            // Lower and upper bounds alternate in range, hence the slots i, 2 + i and 4 + i.
            if (n == 1) {
                for (int i = 0; i < 2; ++i) {
                    const unsigned char sample = byte(mc[i]);
                    GfxRGB rgb;
                    colorMap->getRGB(&sample, &rgb);
                    range[i] = colToByte(rgb.r);
                    range[2 + i] = colToByte(rgb.g);
                    range[4 + i] = colToByte(rgb.b);
                }
            } else if (!page_.grayConversion) {
                for (int i = 0; i < 6; ++i) {
                    range[i] = byte(mc[i]);
                }
            } else {
                // Under gray conversion both bounds shrink to one gray value repeated for the
                // three channels. Lower bounds of 200, 100 and 50 sum to 59.8 + 58.7 + 5.7 =
                // 124.2, so 124 is stored as rmin, gmin and bmin.
                for (int i = 0; i < 2; ++i) {
                    const float g = static_cast<float>(0.299 * mc[i] + 0.587 * mc[2 + i] + 0.114 * mc[4 + i]);
                    const int32_t v = std::min(truncSaturated(g), 255);
                    range[i] = range[2 + i] = range[4 + i] = v;
                }
            }
            stateCache_.Opacity(op, 5);
            command(command_, "lopE", {1, 2, 0, 2, 3, range[0], range[1], range[2], range[3], range[4], range[5]});
        }
    }

    bool colour = true;
    // The blend mode of the graphics state matters just for an unkeyed image of kind 0; for the
    // rest the key or the kind picks the operation.
    if (!keyed && kind == 0) {
        const int mode = static_cast<int>(state->getBlendMode());
        const long rop = mode == kBlendDarken ? 0x88 : mode == kBlendLighten ? 0xEE : 0xCC;
        stateCache_.WriteFunction(state, 5, 5, rop);
    } else {
        long rop = 0xCC;
        if (keyed) {
            // A keyed image ignores its kind here: job type and component count pick one of four
            // codes.
            const bool grayKey = n == 1 && mc != nullptr;
            rop = colourJob ? (grayKey ? 0xE2 : 0xF8) : (grayKey ? 0xB8 : 0x88);
        } else {
            switch (kind) {
            case 1:
                rop = 0xEE;
                break;
            case 2:
                rop = (!colourJob && params_.getDependExtendCommandLevel() == 0) ? 0x66 : 0x99;
                break;
            case 3:
                rop = 0x66;
                break;
            case 4:
                rop = 0xA8;
                break;
            default:
                rop = 0xCC;
                break;
            }
        }
        if (!alpha) {
            stateCache_.WriteFunction(state, 5, 5, rop);
            colour = !keyed;
        } else if (keyed) {
            stateCache_.WriteFunction(state, 5, 5, rop);
            colour = false;
        } else if (kind == 4 || kind == 6) {
            stateCache_.WriteFunction(state, 5, 5, kind == 4 ? 0xA8 : 0xCC);
            stateCache_.Opacity(op, 5);
        } else if (kind == 5) {
            // With alpha, kind 5 writes neither operation nor colour, since drawImage merely
            // stores its samples as the soft mask.
            colour = false;
        } else {
            stateCache_.WriteFunction(state, 5, 5, rop);
        }
    }
    // Keyed images skip this, which keeps the black set for the white key from being overwritten
    // by the fill colour.
    if (colour && kind != 5) {
        stateCache_.Color(state, 3, 0);
        if (!alpha && kind == 4) {
            stateCache_.Opacity(op, 5);
        }
    }
}

// The kind steers much of the path: 5 stores a soft mask and sends nothing, 6 with alpha frees
// that mask when done, and 1 also hands its data to the screen pattern. maskColors may be null,
// meaning no key; a null colorMap drops the image.
void KLXImageOutput::drawImage(GfxState* state, Object* /*ref*/, PDFStream* str, int width, int height,
                               GfxImageColorMap* colorMap, int* maskColors, int inlineImg, int kind)
{
    using filter::clip::DeviceGState;
    image_detail::CTMGuard guard(state);
    const int32_t r = params_.getResolution();
    _ctmInfo info;
    getCTMInfo(state->getCTM(), &info);
    // Fifty inches at the job's resolution, so 30000 dots at 600 dpi; a box longer than that on
    // either side is dropped.
    const int64_t limit = int64_t{r} * 50;
    if (info.boxWidth > limit || info.boxHeight > limit || colorMap == nullptr || width <= 0 || height <= 0) {
        // The data of an inline image sits in the content stream itself, so a dropped image must
        // still be read past, or its bytes would be parsed as operators. Its length depends on the
        // colour map, hence the null test.
        if (inlineImg != 0 && colorMap != nullptr) {
            image_detail::skipInline(
                str, image_detail::inlineBytes(width, height, colorMap->getNumPixelComps() * colorMap->getBits()));
        }
        return;
    }
    const bool grayMode = gstate_.IsSupportMonoGrayMode();
    // A box larger than the page on both sides is cut later, so it counts here with no more than
    // the printable area.
    const int64_t boxBytes = largerThanPrintable(info.boxWidth, info.boxHeight, page_)
                                 ? std::min<int64_t>(int64_t{page_.printableWidth} * page_.printableHeight,
                                                     int64_t{info.boxWidth} * info.boxHeight)
                                 : int64_t{info.boxWidth} * info.boxHeight;
    // Tested before the raster operation is written, so an image dropped here leaves no printer
    // state to undo. The test for a positive boxBytes comes before the cast, which would turn a
    // negative value into a huge one.
    if (!imageBufferBytes(width, height, 4) || (boxBytes > 0 && uint64_t(boxBytes) * 4 > kImageByteCap)) {
        image_detail::droppedOverCap("image", width, height);
        if (inlineImg != 0) {
            image_detail::skipInline(
                str, image_detail::inlineBytes(width, height, colorMap->getNumPixelComps() * colorMap->getBits()));
        }
        return;
    }
    // These are members and still hold the values of the previous image, so they must be cleared
    // before the decisions below.
    directImage = 0;
    imageKind = kind;
    reducedImage = 0;
    userSpaceImage = 0;
    rotatedImage = 0;
    const bool alpha = gstate_.alphaBlend != 0;
    const bool colourJob = params_.isPDEcolor() != 0;

    chooseRasterOperation(state, colorMap, maskColors, kind);

    // Position and the direct decision.
    getCTMInfo(state->getCTM(), &info);
    const float angle = getRotateAngle(state->getCTM());
    const int32_t mirror = DeviceGState::checkMirrorCTM(state);
    const ImagePosition at = imagePagePosition(state->getCTM(), info, angle, page_.pageHeight);
    int32_t x = at.x;
    int32_t y = at.y;
    rotatedImage = angle != 0 ? 1 : 0;
    const int32_t correction = params_.getPDEcolorCorrectionType();
    // A direct image leaves the scaling to the printer. The image call carries sizes and a
    // position but no matrix, so the image has to be upright and unmirrored.
    if (kind == 0 && angle == 0 && mirror == 0 && correction != 0) {
        directImage = 1;
    }
    if (alpha && params_.isDepend1200DPI() && angle == 0 && mirror == 0 && correction != 0) {
        directImage = 1;
    }

    // Reduced rendering: the printer enlarges an image rendered at 72 or
    // 144 dpi when it has no more samples than that.
    int64_t bw = info.boxWidth;
    int64_t bh = info.boxHeight;
    int64_t dw = bw;
    int64_t dh = bh;
    // The box at full resolution, kept because info no longer describes what is drawn once the
    // matrix is scaled. bw and bh become the size rendered, dw and dh the size printed.
    const _ctmInfo first = info;
    if (directImage == 0) {
        const bool larger = largerThanPrintable(info.boxWidth, info.boxHeight, page_);
        bool tryReduce = false;
        // A mono job tries upright images of kinds 0 and 4 whatever their size, turned ones just
        // when the box exceeds the page, and kinds 1 and 2 not at all. A colour job goes by angle
        // and size alone.
        if (params_.isDepend1200DPI() && params_.getPDEdrawingMode() == 3) {
            if (!colourJob) {
                if ((kind == 0 || kind == 4) && angle == 0) {
                    tryReduce = true;
                } else if ((kind == 0 || kind == 4) && angle == 90) {
                    tryReduce = larger;
                } else if (kind != 1 && kind != 2 && angle != 0) {
                    tryReduce = larger;
                }
            } else {
                tryReduce = angle == 0 || angle == 180 || larger;
            }
        }
        if (tryReduce) {
            const float s = static_cast<float>(r) / 72.0f;
            // At 600 dpi s is 8.33, so a box 2400 dots wide shrinks to about 288 in the first try
            // and 576 in the second. An image 200 samples wide fits the first, one of 400 the
            // second, and one of 700 is rendered at full size.
            for (const double factor : {1.0, 0.5}) {
                const double scale = factor * s;
                state->concatCTM(1 / scale, 0, 0, 1 / scale, 0, 0);
                _ctmInfo second;
                getCTMInfo(state->getCTM(), &second);
                if (width <= second.boxWidth && height <= second.boxHeight) {
                    reducedImage = 1;
                    bw = second.boxWidth;
                    bh = second.boxHeight;
                    dw = first.boxWidth;
                    dh = first.boxHeight;
                    break;
                }
                // Takes back this try's scale. Without it the second factor would multiply onto
                // the first, and an image that fits neither would be drawn shrunken.
                guard.restore();
            }
        }
        const bool oneRow = reducedImage == 0 && angle != 0 && height == 1;
        // In a colour job without alpha, kind 1 qualifies if a sample covers at least one point:
        // at 600 dpi that is 8.33 dots, so 100 samples need a box at least 834 dots wide.
        if (oneRow && (alpha || (colourJob && kind != 1) ||
                       (colourJob && kind == 1 &&
                        static_cast<float>(bw) / static_cast<float>(width) >= static_cast<float>(r) / 72.0f))) {
            const double* ictm = page_.defaultInverseCTM;
            // The translation is left at zero because the position was already taken from the full
            // matrix above.
            state->concatCTM(ictm[0], ictm[1], ictm[2], ictm[3], 0, 0);
            _ctmInfo second;
            getCTMInfo(state->getCTM(), &second);
            userSpaceImage = 1;
            bw = second.boxWidth;
            bh = second.boxHeight;
            dw = first.boxWidth;
            dh = first.boxHeight;
        }
    }

    // Buffers.
    imageX = x;
    imageY = y;
    // Declared outside the block so that the memory stays reserved until drawImage returns, not
    // just while the buffer is sized.
    filter::job::JobMemory::Hold memoryHold;
    std::vector<uint8_t> destination;
    bool cutToPage = false;
    {
        std::optional<size_t> bytes;
        if (kind == 5) {
            bytes = imageBufferBytes(width, height, 1);
        } else if (directImage == 0) {
            if (rotatedImage == 0 && largerThanPrintable(bw, bh, page_)) {
                // In-place drawing in rotateImageCG does not cut, so kind 6 in a colour job gets
                // room for the whole box and keeps its position.
                if (kind == 6 && colourJob) {
                    bytes = imageBufferBytes(bw, bh, 4);
                } else {
                    bytes = imageBufferBytes(page_.printableWidth, page_.printableHeight, grayMode ? 1 : 4);
                    // A cut buffer begins at the page origin, with the box's offset worked into
                    // its contents, so adding x and y again would shift the image twice.
                    x = 0;
                    y = 0;
                    cutToPage = true;
                }
            } else {
                bytes = imageBufferBytes(bw, bh, grayMode ? 1 : 4);
            }
        }
        if ((kind == 5 || directImage == 0) && !bytes) {
            image_detail::droppedOverCap("image", width, height);
            return;
        }
        // At most the destination, the samples, a working copy of them and
        // their coded form live at once; the samples' size passed the cap
        // check above.
        const uint64_t sampleBytes = imageBufferBytes(width, height, 4).value_or(0);
        // Reserved before the large buffers are allocated. Samples of 1000 x 1000 count as
        // 4,000,000 bytes, so 12,000,000 are added to the destination's size.
        memoryHold = params_.memory().hold(bytes.value_or(0) + 3 * sampleBytes, "an image");
        if (!memoryHold) {
            if (inlineImg != 0) {
                image_detail::skipInline(
                    str, image_detail::inlineBytes(width, height, colorMap->getNumPixelComps() * colorMap->getBits()));
            }
            return;
        }
        if (bytes) {
            // In-place RGBA and uncut gray are drawn straight into this buffer, so dots the image
            // does not cover keep this zero.
            destination.assign(*bytes, 0);
        }
    }

    Samples samples;
    if (!readSamples(str, width, height, colorMap, maskColors, kind, samples)) {
        return;
    }
    if (kind == 5) {
        // The soft mask's samples as they are; a soft mask is never printed.
        std::copy(samples.data.begin(), samples.data.end(), destination.begin());
        // The mask outlives this call as a member, until a kind 6 image with alpha clears it.
        softMask = std::move(destination);
        return;
    }
    if (kind != 5) {
        // smooth gets the full-resolution box, not the reduced one. Drawing and sending below take
        // their size from samples, not from the width and height arguments.
        smooth(samples, first, kind);
        correctPhoto(samples, kind);
    }

    // Drawing and sending.
    uint32_t outW = static_cast<uint32_t>(std::max<int64_t>(bw, 0));
    uint32_t outH = static_cast<uint32_t>(std::max<int64_t>(bh, 0));
    PagePoint corners[4] = {};
    if (directImage == 0) {
        ImageRenderTarget target;
        // The order of the tests matters: in-place RGBA wins over gray, and gray over ink.
        // storeBytes must equal what store writes for a pixel, since rotateImageCG spaces its
        // output by it.
        if (kind == 6 && colourJob && alpha) {
            target.source = ImageRenderTarget::Source::RGBAInPlace;
        } else if (grayMode) {
            target.source = ImageRenderTarget::Source::Gray;
        } else if (!colourJob) {
            target.store = storeInk;
            target.storeBytes = 1;
        } else if (alpha) {
            target.store = storeRGBOpaque;
            target.storeBytes = 4;
        }
        target.printableWidth = page_.printableWidth;
        target.printableHeight = page_.printableHeight;
        target.imageX = imageX;
        target.imageY = imageY;
        target.rotatedImage = rotatedImage != 0;
        if (matcher_) {
            // Without captures the lambda converts to a plain function pointer. matchContext
            // points into matcher_, which therefore must stay unchanged while rotateImageCG runs.
            target.match = [](const void* context, uint8_t* pixels, size_t count, size_t bytes) {
                static_cast<const platform::gfx::RGBMatcher*>(context)->apply(pixels, count, bytes);
            };
            target.matchContext = &*matcher_;
        }
        // A failed drawing leaves the cleared buffer, which then goes out.
        const int32_t drawn = rotateImageCG(state->getCTM(), samples.data.data(), destination.data(), samples.width,
                                            samples.height, &outW, &outH, target, corners);
        // A nonzero result means failure, and then outW and outH still hold the whole box while
        // the buffer has page size; sent as they are, they would make the command read past its
        // end. On success rotateImageCG has set the cut size itself.
        if (drawn != 0 && cutToPage) {
            // The buffer holds the printable area only.
            outW = std::min<uint32_t>(outW, uint32_t(std::max(page_.printableWidth, 0)));
            outH = std::min<uint32_t>(outH, uint32_t(std::max(page_.printableHeight, 0)));
        }
        if (cutToPage && kind != 6) {
            dw = outW;
            dh = outH;
        }
    }
    // The corners returned by the drawing belong to the shrunken box, so they are worked out again
    // from the matrix saved on entry.
    if (reducedImage != 0 || userSpaceImage != 0) {
        getLocation(corners, guard.saved(), page_.pageHeight);
    }
    // A nonzero result is matched by pushPopMode after the image is sent, so the clip must stay in
    // force until then.
    const int32_t pushed = rotateImageClip(state, width, height, corners);

    if (directImage != 0 && colourJob) {
        // The command's alpha form reads four bytes a pixel, the plain one
        // three, whatever the kind gave.
        const bool alphaForm = alpha && kind != 0 && kind != 4;
        widenOrNarrow(samples, alphaForm ? 4 : 3);
    }
    uint8_t* data = directImage != 0 ? samples.data.data() : destination.data();
    int32_t sendW = directImage != 0 ? samples.width : static_cast<int32_t>(outW);
    int32_t sendH = directImage != 0 ? samples.height : static_cast<int32_t>(outH);
    // Send size and printed size differ if the printer does the scaling: the 2400-dot box rendered
    // at 72 dpi goes out 288 wide with destW 2400. Otherwise the bitmap prints dot for dot.
    int32_t destW = directImage != 0                             ? truncSaturated(double(bw))
                    : (reducedImage != 0 || userSpaceImage != 0) ? truncSaturated(double(dw))
                                                                 : sendW;
    int32_t destH = directImage != 0                             ? truncSaturated(double(bh))
                    : (reducedImage != 0 || userSpaceImage != 0) ? truncSaturated(double(dh))
                                                                 : sendH;
    if (kind == 1) {
        const int32_t x0 = userSpaceImage != 0 ? 0 : x;
        const int32_t y0 = userSpaceImage != 0 ? 0 : y;
        if (!alpha) {
            gstate_.putScreenPattern(kind, uint32_t(sendW), uint32_t(sendH), state->getFillOpacity(), data, x0, y0);
        } else {
            gstate_.putScreenPatternOpacity(kind, uint32_t(sendW), uint32_t(sendH), state->getFillOpacity(), data, x0,
                                            y0);
        }
    }
    klxpage::ImageFormats formats;
    formats.colorFormat = params_.getColorFormat();
    formats.monoFormat = params_.getMonoFormat();
    formats.pgiQuality = params_.getPDEPGIQuality();
    formats.huffman = huffman_;
    if (colourJob) {
        klxpage::ImageDrawState draw;
        draw.alphaBlend = gstate_.alphaBlend;
        draw.directImage = directImage != 0;
        draw.imageKind = kind;
        klxpage::doImageKLXPage(command_, formats, draw, data, sendW, sendH, destW, destH, x, y);
    } else {
        klxpage::doImageKLXPageMono(command_, formats, data, sendW, sendH, destW, destH, x, y);
    }
    if (pushed != 0) {
        gstate_.pushPopMode(2);
    }
    // Withdraws what chooseRasterOperation set: opacity for kind 4, with alpha also for kind 6 or
    // a mask, and the lopE key for a mask. The inner test keeps the opacity from being reset
    // twice.
    if (!alpha) {
        if (kind == 4) {
            stateCache_.ResetOpacity();
        }
    } else {
        if (kind == 4 || kind == 6) {
            stateCache_.ResetOpacity();
        }
        if (maskColors != nullptr) {
            if (kind != 4 && kind != 6) {
                stateCache_.ResetOpacity();
            }
            command(command_, "lopE", {0});
        }
    }
    if (kind == 6 && alpha) {
        softMask.clear();
        // clear alone keeps the capacity; this asks the vector to give the memory back.
        softMask.shrink_to_fit();
    }
}

}  // namespace filter::pagedev
