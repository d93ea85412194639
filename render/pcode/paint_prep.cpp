// The colour p-code library's paint preparations: compression type and
// encoder pair by depth, placement and page.

#include "render/pcode/paint_prep.h"

#include "render/core/band.h"
#include "render/core/fill_emitters.h"
#include "render/core/image_walk.h"
#include "render/core/paint_prep.h"
#include "render/image/image_forms.h"
#include "render/pcode/encoders.h"

namespace render::pcode {

namespace {

using image::kCmpIndex;
using image::kCmpLanes2;
using image::kCmpLanes4;
using image::kCmpRgbPlanes;
using image::kCmpRgbx;

// Job flag: colour images may be tried for the colour-plane form.
constexpr uint32_t kFlagCompressionTrial = 0x20;
// 1.0 in the 16.16 form of the image matrix.
constexpr int32_t kUnit = 0x10000;
// Pages past this many pixels need the encoders' 64-bit positions.
constexpr int32_t kPlainPageLimit = 32767;

// Needs a job form that carries a table. streamForm stores only the pointer, so the table must
// outlive every device that paints through it.
const PcodeEncoders& encodersOf(const device* dev)
{
    return *dev->job->form->encoders;
}

void install(device* dev, const PcodeEmitters& pair)
{
    dev->rectEmitter = pair.block;
    dev->lineEmitter = pair.raster;
}

// One long side is enough, and the limit itself still counts as plain: 32767 takes the plain pair,
// 32768 the 64 form.
bool largePage(const device* dev)
{
    return dev->pageWidth > kPlainPageLimit || dev->pageHeight > kPlainPageLimit;
}

const PcodeEmitters& sized(const device* dev, const PcodeEmitters& plain, const PcodeEmitters& wide)
{
    return largePage(dev) ? wide : plain;
}

bool colourSpace(const device* dev)
{
    return dev->pageSpace == kPageSpaceColour;
}

// The trial needs the colour space and the flag, and page mode 9 rules it out. The flag has the
// same value as kFlagIntegerImages, so changing either one's meaning affects the other.
bool trialAllowed(const device* dev)
{
    return colourSpace(dev) && (dev->flags & kFlagCompressionTrial) != 0 && dev->pageMode != 9;
}

// The colour-compression rule. The trial reads the image as 32-bit pixels,
// so only such an image is tried.
int32_t colourCompression(const device* dev)
{
    // Reads the depth from the device, not from an argument, so start must have stored the image
    // already. With the trial allowed, a depth other than 24 settles for kCmpRgbx untested.
    if (trialAllowed(dev)) {
        return dev->image.depth == 24 ? encodersOf(dev).decideCompressType(dev) : kCmpRgbx;
    }
    return colourSpace(dev) ? kCmpRgbx : kCmpIndex;
}

int32_t alphaCompression(const device* dev)
{
    return colourSpace(dev) ? kCmpLanes4 : kCmpLanes2;
}

// The translation is not compared: an image that is only shifted still counts as identity.
bool identity(const GDMatrix& m)
{
    return m.a == kUnit && m.b == 0 && m.c == 0 && m.d == kUnit;
}

// The encoder pairs of an image preparation, by the depths they serve.
struct DepthPairs {
    const PcodeEmitters& index;     // 4, 8, 104, 108
    const PcodeEmitters& mask;      // 1
    const PcodeEmitters& colour;    // 24, 124
    const PcodeEmitters& grayPlus;  // 254
    const PcodeEmitters& gray;      // 255
};

// Any other depth keeps the pair in force.
void installByDepth(device* dev, uint8_t depth, const DepthPairs& pairs)
{
    switch (depth) {
    case 4:
    case 8:
    case 104:
    case 108:
        install(dev, pairs.index);
        break;
    case 1:
        install(dev, pairs.mask);
        break;
    case 24:
    case 124:
        install(dev, pairs.colour);
        break;
    case 254:
        install(dev, pairs.grayPlus);
        break;
    case 255:
        install(dev, pairs.gray);
        break;
    default:
        break;
    }
}

// The common start of the image preparations; true when the effective ROP
// leaves the source out and the area is painted as a plain fill.
bool start(const vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev, int32_t rop,
           bool imageColours)
{
    // The device's image and matrix are set before anything else because the compression choice
    // reads them back from the device. Only the descriptor is copied here.
    dev->image = *image;
    dev->scaleMatrix = *matrix;
    dev->scaleOrigin = GDImageOriginOf(*matrix);
    // Without imageColours the device keeps the mask control and source colours it already had.
    if (imageColours) {
        dev->maskControl = state->bkMode;
        dev->srcForeColor = deviceColour(state->srcForeColor);
        dev->srcBackColor = deviceColour(state->srcBackColor);
    }
    GDSetDevicePattern(state, dev);
    GDSetLogicalFunc(rop, dev, 1);
    // Tests the ROP as GDSetLogicalFunc left it in the device, not the rop passed in, so a code
    // reduced to one without a source also ends as a plain fill.
    if (!ropIgnoresSource(dev->rop)) {
        return false;
    }
    // The fill emitters replace the image encoders, and the callers return at once on true, so the
    // compression type keeps its earlier value.
    dev->rectEmitter = SetPCodeRectangle;
    dev->lineEmitter = SetPCodeLset;
    return true;
}

}  // namespace

// Takes foreColor and backColor, whereas start takes srcForeColor and srcBackColor. Call it before
// GDSetLogicalFunc, since the pattern kind set here is what holds back the reduction.
void GDSetDeviceColor(const gstate* state, device* dev)
{
    dev->srcForeColor = deviceColour(state->foreColor);
    dev->srcBackColor = deviceColour(state->backColor);
    dev->patternKind = kPatternOther;
}

// Works from the device's scaleMatrix, which must be set first. The match is exact: an a of
// 0x10001 is no longer unturned and falls to the arbitrary pair.
void GDSetBitmapWriteFunc(device* dev)
{
    const PcodeEncoders& e = encodersOf(dev);
    const GDMatrix& m = dev->scaleMatrix;
    const auto is = [&m](int32_t a, int32_t b, int32_t c, int32_t d) {
        return m.a == a && m.b == b && m.c == c && m.d == d;
    };
    if (dev->pageMode != 2) {
        if (is(kUnit, 0, 0, kUnit)) {
            install(dev, e.bitmap);
            return;
        }
        if (is(0, kUnit, -kUnit, 0)) {
            install(dev, e.bitmap90);
            return;
        }
        if (is(-kUnit, 0, 0, -kUnit)) {
            install(dev, e.bitmap180);
            return;
        }
        if (is(0, -kUnit, kUnit, 0)) {
            install(dev, e.bitmap270);
            return;
        }
    }
    // Page size matters only here. The right-angle pairs have no 64 form, so an unturned bitmap on
    // a page 40000 pixels wide still takes the plain unturned pair.
    install(dev, sized(dev, e.arbitraryBitmap, e.arbitraryBitmap64));
}

void GDPreparePaintBitmap(const vora::VORAImage* bitmap, const GDMatrix* matrix, const gstate* state, device* dev)
{
    dev->image = *bitmap;
    dev->scaleMatrix = *matrix;
    dev->scaleOrigin = GDImageOriginOf(*matrix);
    GDSetDevicePattern(state, dev);
    // Comes after the pattern so that the general kind is the one in force when the next call sets
    // the ROP.
    GDSetDeviceColor(state, dev);
    GDSetLogicalFunc(0xCC, dev, 1);
    GDSetBitmapWriteFunc(dev);
}

// Leaves the image, matrix and emitters of the previous paint in the device, so a fill must not
// follow without another preparation.
void GDPrepareImageCache(const gstate* state, device* dev)
{
    GDSetDevicePattern(state, dev);
    GDSetDeviceColor(state, dev);
    GDSetLogicalFunc(0xCC, dev, 1);
}

void GDPreparePaintImage(const vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                         int32_t rop)
{
    if (start(image, matrix, state, dev, rop, true)) {
        return;
    }
    const PcodeEncoders& e = encodersOf(dev);
    // Depths other than 24 and 124 leave compressType as an earlier image set it, so it says
    // nothing about them.
    if (image->depth == 24 || image->depth == 124) {
        dev->compressType = image->depth == 24 ? colourCompression(dev) : alphaCompression(dev);
    }
    // Judged for every image, but it changes only the colour pair, which serves depths 24 and 124.
    const bool exceptive = colourSpace(dev) && !largePage(dev) && identity(*matrix);
    // The pairs are matched by position, in the order of DepthPairs, with gray-plus ahead of gray;
    // swapping two would compile and install the wrong encoders.
    installByDepth(dev, image->depth,
                   {sized(dev, e.indexImage, e.indexImage64), sized(dev, e.maskImage, e.maskImage64),
                    exceptive ? e.exceptiveImage : sized(dev, e.image, e.image64),
                    sized(dev, e.grayImage2, e.grayImage2_64), sized(dev, e.grayImage, e.grayImage64)});
}

void GDPreparePaintScaleimage_I(const vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                                int32_t rop)
{
    if (start(image, matrix, state, dev, rop, true)) {
        return;
    }
    const PcodeEncoders& e = encodersOf(dev);
    if (image->depth == 24) {
        // No trial is run for this route: where one would be allowed the colour planes are taken
        // outright, else rgbx in the colour space and index in the gray.
        dev->compressType = trialAllowed(dev) ? kCmpRgbPlanes : colourSpace(dev) ? kCmpRgbx : kCmpIndex;
    } else if (image->depth == 124) {
        dev->compressType = alphaCompression(dev);
    }
    // The whole-number pairs come in one form, so page size is not asked.
    installByDepth(dev, image->depth, {e.indexImage_I, e.maskImage_I, e.image_I, e.grayImage2_I, e.grayImage_I});
}

void GDPreparePaintScaleimage(const vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                              int32_t rop)
{
    if (start(image, matrix, state, dev, rop, false)) {
        return;
    }
    // Each depth but 124 goes through the colour rule, and only depth 24 can reach the trial. A
    // depth of 8 in the colour space therefore gets kCmpRgbx.
    dev->compressType = image->depth == 124 ? alphaCompression(dev) : colourCompression(dev);
    // One pair serves every depth here, unlike the other image preparations, so the compression
    // type set above has to be right for the pixels.
    install(dev, sized(dev, encodersOf(dev).scaleImage, encodersOf(dev).scaleImage64));
}

}  // namespace render::pcode
