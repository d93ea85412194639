#pragma once
// Paint preparation: the page device takes the pattern state of the graphics
// state, reduces the raster operation to what pattern and source contribute,
// and gets the emitter pair of the paint.

#include <cstdint>

#include "render/core/device.h"
#include "render/geometry/gstate.h"

namespace render {

// Pattern kinds: all zero (black), all ones (white), anything else.
constexpr int32_t kPatternBlack = 0;
constexpr int32_t kPatternWhite = 1;
constexpr int32_t kPatternOther = 2;

// A state colour in the device's form.
IMRgbColor deviceColour(const vora::VORAColor& c);

void GDSetDevicePattern(const gstate* state, device* dev);
void GDSetLogicalFunc(int32_t rop, device* dev, uint8_t isImage);
// True for the raster operations that do not read the source.
bool ropIgnoresSource(int32_t rop);
// True for the requested operations whose result changes when a pixel is painted twice.
bool ropPaintsOnce(int32_t rop);

void GDPreparePaint(const gstate* state, device* dev, int32_t rop);
void GDPrepareStroke(const gstate* state, device* dev, int32_t rop);
// Images: kBadArg for a depth without emitters (the caller keeps and frees
// the data), kMemFull when the data cannot be registered (likewise). When the
// operation ignores the source the data is freed and image->baseAddr nulled.
Result GDPreparePaintImage(vora::VORAImage* image, const gstate* state, device* dev, int32_t rop);
Result GDPreparePaintScaleimage(vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                                int32_t rop);
Result GDPreparePaintBitmap(vora::VORAImage* image, const gstate* state, device* dev);
// A cached glyph of width x height 1-bit pixels; the caller chooses the emitters.
void GDPrepareImageCache(int32_t width, int32_t height, const uint8_t* data, const gstate* state, device* dev);

}  // namespace render
