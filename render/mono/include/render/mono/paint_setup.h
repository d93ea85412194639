#pragma once
// The mono paint set-up: before every paint the source (solid gray,
// halftone, screen image or bitmap pattern) is registered and queued for
// download and named in the device by number, the source colour likewise,
// the logical function reduced to what the paint can use, and the emitter
// pair installed. Results: 0, kMemFull when a halftone, composite,
// registration or download entry cannot be made, kBadArg for a screen the
// halftones cannot use or an image depth that cannot be drawn.

#include <cstdint>

#include "render/mono/device.h"

namespace render::mono {

Result GDPreparePaint(gstate* gs, device* dev, uint32_t rop);
Result GDPrepareStroke(gstate* gs, device* dev, uint32_t rop);
// Images of depth 1, 4, 8 and 255.
Result GDPreparePaintImage(const vora::VORAImage* image, const GDMatrix* matrix, gstate* gs, device* dev, uint32_t rop);
// 1-bit bitmaps at device resolution.
Result GDPreparePaintBitmap(const vora::VORAImage* image, const GDMatrix* matrix, gstate* gs, device* dev);
// Cached glyph cells; no emitters.
Result GDPrepareImageCache(gstate* gs, device* dev);

// Reduces rop (ink polarity, bit 4P + 2S + D) to what the paint can use:
// without a source, and for a solid black or white pattern.
void GDSetLogicalFunc(uint32_t rop, device* dev, bool withSource);
// The same reduction for a pattern kind (0 solid black, 1 solid white).
uint32_t effectiveLogicalFunc(uint32_t rop, uint32_t patternKind, bool withSource);
// The source-independent codes that are not idempotent: a stroke's
// overlapping pieces must paint a pixel once.
bool strokeNeedsXor(uint32_t rop);
// The source colour as a registered gray halftone.
Result GDSetDeviceSrcColor(uint8_t gray, gstate* gs, device* dev);
Result GDSetDevicePGISrcColor(uint8_t gray, gstate* gs, device* dev);
// The paint's pattern, 1-bit and PGI form.
Result GDSetDevicePattern(gstate* gs, device* dev);
Result GDSetDevicePGIPattern(gstate* gs, device* dev);
// The bitmap pair for the image matrix's right-angle form; any other
// matrix draws the bitmap as a transparent mask image.
void GDSetBitmapWriteFunc(device* dev);
// The quarter turn of a 16.16 image matrix's linear terms: 0 unturned, 1,
// 2, 3 for 90, 180 and 270 degrees; kNoTurn for any other.
constexpr int32_t kNoTurn = -1;
int32_t bitmapTurn(const GDMatrix& m);

// True for the sixteen codes whose result does not depend on the source.
constexpr bool ropIgnoresSource(uint32_t rop)
{
    return (((rop >> 2) ^ rop) & 0x33) == 0;
}

}  // namespace render::mono
