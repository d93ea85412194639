#pragma once
// Trapezoid output and the trapezoid fills: painting a region trapezoid's
// rows through the device's emitters or storing it in a clip region being
// made, the visibility and page-clamp tests, dots, horizontal runs, and the
// buffers freed with a band.

#include <cstdint>

#include "render/core/band_table.h"
#include "render/core/device.h"
#include "render/core/results.h"

namespace render {

enum GDFillType : int32_t {
    GDFillPaint = 0,
    GDFillClip = 2,
};

enum GDVisibility : int32_t {
    GDVisibleInside = 0,
    GDVisibleNone = 1,
    GDVisibleClip = 2,
};

// A trapezoid of the high-precision clipping path: y in 16.16.
struct DLTrapez {
    int64_t yTop, yBottom;
    int32_t xLeftTop, xLeftBottom, xRightTop, xRightBottom;
    edge* left;
    edge* right;
};

Result dOutputTrapezoid(trapezoid* t, int32_t fill, device* dev);
// Rows of y0 to y1 (1/16 dot) instead of the trapezoid's own.
Result dOutputTrapezoid2(trapezoid* t, int32_t y0, int32_t y1, int32_t fill, device* dev);
Result dOutputTrapezoid64(const DLTrapez* t, int32_t fill, device* dev);
// A 16.16-row trapezoid with its rows cut to 1/16 dot.
trapezoid dTrapezOf(const DLTrapez* t);
Result GDIFill(trapezoid* t, int32_t first, int32_t last, device* dev);
// The span a one-row trapezoid covers on row, its edges' columns held
// inside its x range and the page; false when nothing is left.
bool dOneRowSpan(const trapezoid* t, int32_t row, int32_t rule, int32_t pageWidth, int32_t* x0, int32_t* x1);
// Stores a copy in the device's trapezoid list; on kMemFull the list is freed.
Result AppendTrapezoid(const trapezoid* t, device* dev);
// The same into any list, at its end (taking the list sorts it); the box
// grows. On kMemFull the list is freed and emptied.
Result dAppendTrapezList(const trapezoid* t, DTrapezList* list);
// Clamps the span to the page; 1 when something is left.
int CheckPrintableArea(int32_t* x0, int32_t* x1, int32_t pageWidth, uint8_t exclusive);
int32_t dIsVisible(const GDBox& a, const GDBox& b, uint8_t rectFlag);
Result GDDotPaint(const GDBox& dot, const GClip* clip, int32_t visibility, device* dev);
Result dMakeHorizRegion(edge* horizontal, int32_t visibility, GClip* clip, int32_t fill, device* dev);
Result AppendEndPt(int32_t x, int16_t count, endpt** list, device* dev);
// The buffer belongs to a band from then on, or is freed at once.
Result dConstructBand(void* buffer, device* dev);
void dDisposeBuffers(BufBlock* first);

// The fills: rows y0 to y1 (whole scan lines, y0 <= y1).
Result GDITrapezoidFill(trapezoid* t, int32_t y0, int32_t y1, device* dev);
Result GDITrapezoidFillforCMPLset(trapezoid* t, int32_t y0, int32_t y1, device* dev);
Result GDILeftConstFill(trapezoid* t, int32_t y0, int32_t y1, device* dev);
Result GDIRightConstFill(trapezoid* t, int32_t y0, int32_t y1, device* dev);
Result GDIRectangleFill(trapezoid* t, int32_t y0, int32_t y1, device* dev);

void dInitTrapezList(DTrapezList* list);
// The list's trapezoids and box, the list left empty: sorted by top, then
// bottom, of two alike the one added later first (as if each had gone
// before the first one not below it as it came).
trapezoid* dTakeTrapezList(DTrapezList* list, GDBox* box);
void dUnlinkTrapezList(trapezoid* first);

inline int64_t FXFLOOR32(int64_t v)
{
    return v & ~int64_t{0xFFFF};
}
inline int64_t FXCEIL32(int64_t v)
{
    return FXFLOOR32(v + 0xFFFF);
}

// Job flag: a compressed line set of equal rows goes out as one block.
constexpr uint32_t kFlagCMPLsetBlocks = 0x8;

}  // namespace render
