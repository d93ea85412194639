#pragma once
// The mono library's colour state: colours reduced to one gray level,
// logical functions kept in ink polarity, and the tone table built from a
// four-point Bezier curve. The entries' job handles resolve to the gstate
// and device these take.

#include <cstdint>

#include "render/core/results.h"
#include "render/mono/device.h"
#include "render/vora_records.h"

namespace render::mono {

// The colour's gray into fgGray (which 0) or bgGray.
Result SetColor(gstate* gs, const vora::VORAColor* color, uint16_t which);
// The code's dual (DualRop, through ROP_table) stored; kBadArg above 255,
// the code kept.
Result SetLogicalFunc(gstate* gs, uint16_t code);
Result SetLogicalFunc2(gstate* gs, uint16_t code);

// t with c0 + c1 t + c2 t^2 + c3 t^3 = y by Newton steps from t = y, in
// float32, ending when a step is below 1/255. At most 64 steps; a zero or
// non-finite slope ends at the t reached.
float Newton_Raphson(const float c[4], float y);

// The tone table of the Bezier curve through four control points on the
// 0..255 scale (x0 < x3) over jobTable, or over the identity when null.
void BuildToneTable(const vora::VORAPoint* points, const uint8_t* jobTable, uint8_t* out);
// Whether four control points make a curve: x0 <= x1 <= x2 <= x3 <= 255
// and x0 != x3.
bool ToneCurvePoints(const vora::VORAPoint* points);

// Builds the state's tone table from four control points on the 0..255
// scale over jobTable (or the identity when null); null points restore
// jobTable. A table built by another level is never freed. The device's
// toneTable follows. kBadArg for bad points, kMemFull (old table kept).
Result SetColorCorrection(gstate* gs, device* dev, const vora::VORAPoint* points, uint8_t* jobTable);

}  // namespace render::mono
