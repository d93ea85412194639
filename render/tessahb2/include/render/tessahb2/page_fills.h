#pragma once
// TessaHB2's trapezoid output: a trapezoid's rows under the device's pixel
// rule, filled through the device's emitters with no page clamp (the
// emitters hold spans to their bands), or collected into the region of a
// clip being made.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

enum GDFillType : int32_t {
    GDFillPaint = 0,
    GDFillBitmap = 1,  // painted as GDFillPaint
    GDFillClip = 2,    // collected into regionList
};

// Types 0 and 1 fill the rows (nothing when none is covered); type 2
// appends a copy to regionList; other types do nothing. 0 or the first
// failure of the emitters (kMemFull also when the region's copy fails: the
// region is freed and emptied).
Result dOutputTrapezoid(trapezoid* t, int32_t fill, device* dev);
Result AppendTrapezoid(const trapezoid* t, device* dev);

// Rows first..last of t (inclusive) by the fill its sides call for. Every
// row is tried even after an emitter fails; the first failure is answered.
Result GDIFill(trapezoid* t, int32_t first, int32_t last, device* dev);
Result GDITrapezoidFill(trapezoid* t, int32_t first, int32_t last, device* dev);
Result GDILeftConstFill(trapezoid* t, int32_t first, int32_t last, device* dev);
Result GDIRightConstFill(trapezoid* t, int32_t first, int32_t last, device* dev);
// One block emitter call for the rows.
Result GDIRectangleFill(trapezoid* t, int32_t first, int32_t last, device* dev);

}  // namespace render::tessahb2
