// Paint preparation: pattern state, raster-operation reduction and the
// emitter pair of fills, strokes, images, bitmaps and cached glyphs.

#include "render/core/paint_prep.h"

#include "render/core/fill_emitters.h"
#include "render/core/image_emitters.h"
#include "render/core/image_sources.h"
#include "render/core/memory.h"

namespace render {

// Loads the page device with what one paint needs: colours, pattern kind, a reduced raster
// operation and a rectangle/line emitter pair. GDSetDevicePattern has to run before
// GDSetLogicalFunc, which reads the patternKind it leaves, and the image path then tests the
// reduced rop to see whether the source still matters. Fills take the plain fill emitters, strokes
// may swap them, and images take a pair by depth once their data is registered. Results are left
// in the device; the graphics state is only read.
IMRgbColor deviceColour(const vora::VORAColor& c)
{
    return IMRgbColor{c.red, c.green, c.blue, c.pad};
}

namespace {

// The pad byte takes no part, so colours differing only in pad count as the same grey.
bool grey(const vora::VORAColor& c)
{
    return c.red == c.green && c.green == c.blue;
}

int32_t kindOf(uint8_t value)
{
    return value == 0 ? kPatternBlack : value == 255 ? kPatternWhite : kPatternOther;
}

void chooseFill(device* dev)
{
    dev->rectEmitter = SetPCodeRectangle;
    dev->lineEmitter = SetPCodeLset;
}

struct EmitterPair {
    RectEmitter rect;
    LineEmitter line;
};

// The pair of an image depth; false for a depth without emitters.
bool imagePair(uint8_t depth, bool scaled, EmitterPair& pair)
{
    switch (depth) {
    case 1:
        pair = scaled ? EmitterPair{SetPCodeScaledImage1Block, SetPCodeScaledImage1Raster}
                      : EmitterPair{SetPCodeImage1Block, SetPCodeImage1Raster};
        return true;
    case 8:
    case 108:
    case 255:
        pair = scaled ? EmitterPair{SetPCodeScaledImage8Block, SetPCodeScaledImage8Raster}
                      : EmitterPair{SetPCodeImage8Block, SetPCodeImage8Raster};
        return true;
    case 24:
    case 124:
        pair = scaled ? EmitterPair{SetPCodeScaledImage24Block, SetPCodeScaledImage24Raster}
                      : EmitterPair{SetPCodeImage24Block, SetPCodeImage24Raster};
        return true;
    case 254:
        pair = scaled ? EmitterPair{SetPCodeScaledImage2Block, SetPCodeScaledImage2Raster}
                      : EmitterPair{SetPCodeImage2Block, SetPCodeImage2Raster};
        return true;
    default:
        return false;
    }
}

// Ownership of the pixels depends on the outcome: they are freed here only when the source drops
// out, and on kBadArg or a failed registration they stay with the caller. The device fields set
// before a failure are not rolled back.
Result prepareImage(vora::VORAImage* image, const gstate* state, device* dev, int32_t rop, bool scaled)
{
    dev->image = *image;
    dev->maskControl = state->bkMode;
    dev->srcForeColor = deviceColour(state->srcForeColor);
    dev->srcBackColor = deviceColour(state->srcBackColor);
    GDSetDevicePattern(state, dev);
    GDSetLogicalFunc(rop, dev, 1);
    // Tested on the reduced rop and ahead of the depth lookup, so an image of a depth without
    // emitters still succeeds as a plain fill. Both copies of the address are nulled so that
    // neither points at the freed data.
    if (ropIgnoresSource(dev->rop)) {
        chooseFill(dev);
        VORAMem_Free(image->baseAddr);
        image->baseAddr = nullptr;
        dev->image.baseAddr = nullptr;
        return kOK;
    }
    EmitterPair pair{};
    if (!imagePair(image->depth, scaled, pair)) {
        return kBadArg;
    }
    const Result result = RegistSrcAddr(image->baseAddr, dev);
    if (result == kOK) {
        dev->rectEmitter = pair.rect;
        dev->lineEmitter = pair.line;
    }
    return result;
}

}  // namespace

// For a 1-bit screen the kind comes from the colours, not from the screen's bits: if all the
// colours it can show are one black or white, the pattern is constant whatever the bits are.
void GDSetDevicePattern(const gstate* state, device* dev)
{
    dev->bgMode = state->patBgMode;
    const vora::VORAImage& screen = state->screen;
    if (screen.depth == 1) {
        dev->patForeColor = deviceColour(state->foreColor);
        dev->patBackColor = deviceColour(state->backColor);
        const vora::VORAColor& fore = state->foreColor;
        const vora::VORAColor& back = state->backColor;
        if (dev->alphaBlend != 0) {
            dev->patternKind = kPatternOther;
        } else if (dev->bgMode == 0) {
            // With background mode 0 only the foreground colour decides the kind; in the other
            // modes both colours must be the same grey.
            dev->patternKind = grey(fore) ? kindOf(fore.red) : kPatternOther;
        } else {
            const bool same = grey(fore) && grey(back) && fore.red == back.red;
            dev->patternKind = same ? kindOf(fore.red) : kPatternOther;
        }
    } else if (screen.depth == 24 || screen.depth == 8 || screen.depth == 254) {
        // This is the class VORASetScreenPage stored when the screen was installed, so the pixels
        // are not scanned again for each paint.
        dev->patternKind = state->patternType;
    } else {
        dev->patForeColor = deviceColour(state->foreColor);
        dev->patternKind = kPatternOther;
    }
    dev->patternHeight = screen.height;
}

void GDSetLogicalFunc(int32_t rop, device* dev, uint8_t isImage)
{
    dev->requestedRop = rop;
    rop &= 0xFF;
    if (isImage == 0) {
        // Copies the result bits for S = 0 over those for S = 1. For example 0xB8 keeps 0x30 and
        // 0x00, and 0x30 * 5 gives 0xF0.
        rop = ((rop & 0x30) + (rop & 0x03)) * 5;  // S taken as 0
    }
    // The low nibble holds the results for a zero pattern and the high nibble those for a one.
    // Repeating it removes the pattern: 0x5A becomes 0xAA under black and 0x55 under white.
    if (dev->patternKind == kPatternBlack) {
        rop = (rop & 0x0F) * 0x11;
    } else if (dev->patternKind == kPatternWhite) {
        rop = (rop >> 4) * 0x11;
    }
    dev->rop = rop;
}

bool ropIgnoresSource(int32_t rop)
{
    // Compares each result bit for S = 0 with its partner for S = 1. 0xF0 passes because the pairs
    // agree; 0xCC leaves 0x33 and fails.
    return (((rop >> 2) ^ rop) & 0x33) == 0;
}

bool ropPaintsOnce(int32_t rop)
{
    switch (rop) {
    case 0xA5:
    case 0x5A:
    case 0x05:
    case 0x50:
    case 0x55:
    case 0x5F:
    case 0xF5:
        return true;
    default:
        return false;
    }
}

void GDPreparePaint(const gstate* state, device* dev, int32_t rop)
{
    GDSetDevicePattern(state, dev);
    GDSetLogicalFunc(rop, dev, 0);
    chooseFill(dev);
}

void GDPrepareStroke(const gstate* state, device* dev, int32_t rop)
{
    GDPreparePaint(state, dev, rop);
    // The requested operation is tested, not the reduced one, which may have changed: 0x5A over a
    // black pattern is already 0xAA in dev->rop.
    if (ropPaintsOnce(dev->requestedRop) || dev->alphaBlend != 0) {
        dev->rectEmitter = SetPCodeXORRectangle;
        dev->lineEmitter = SetPCodeXORLset;
    }
}

Result GDPreparePaintImage(vora::VORAImage* image, const gstate* state, device* dev, int32_t rop)
{
    return prepareImage(image, state, dev, rop, false);
}

Result GDPreparePaintScaleimage(vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                                int32_t rop)
{
    dev->scaleMatrix = *matrix;
    return prepareImage(image, state, dev, rop, true);
}

Result GDPreparePaintBitmap(vora::VORAImage* image, const gstate* state, device* dev)
{
    dev->image = *image;
    GDSetDevicePattern(state, dev);
    // Bitmaps are coloured with the state's foreColor and backColor, where images use the
    // srcForeColor and srcBackColor pair.
    dev->srcForeColor = deviceColour(state->foreColor);
    dev->srcBackColor = deviceColour(state->backColor);
    dev->patternKind = kPatternOther;
    GDSetLogicalFunc(0xCC, dev, 1);
    const Result result = RegistSrcAddr(image->baseAddr, dev);
    if (result == kOK) {
        dev->rectEmitter = SetPCodeBitmapBlock;
        dev->lineEmitter = SetPCodeBitmapRaster;
    }
    return result;
}

// Neither registers the data nor sets emitters. Rows are taken as packed to whole bytes, so a
// glyph 9 pixels wide has 2 bytes a row.
void GDPrepareImageCache(int32_t width, int32_t height, const uint8_t* data, const gstate* state, device* dev)
{
    dev->image = vora::VORAImage{const_cast<uint8_t*>(data), width, height, (width + 7) / 8, 1};
    GDSetDevicePattern(state, dev);
    dev->srcForeColor = deviceColour(state->foreColor);
    dev->srcBackColor = deviceColour(state->backColor);
    dev->patternKind = kPatternOther;
    GDSetLogicalFunc(0xCC, dev, 1);
}

}  // namespace render
