#pragma once
// Line and paint attributes of a page's graphics state: width, thin-line
// threshold, dash pattern, cap, join, miter limit, colours, raster
// operations and background mode, in float and, for the stroker's fast
// path, in 16.16.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/vora_records.h"

namespace render {

// Job flag that allows VORASetThresholdAsLine.
constexpr uint32_t kThresholdAsLineFlag = 0x80000;
// kBadArg for a negative width.
Result VORASetLineWidth(int32_t width, pageres* page);
// Not exported. kUnsupported unless the job allows it; kBadArg for a negative width.
Result VORASetThresholdAsLine(int32_t width, pageres* page);
// kBadArg for count > 0 with a null array, a negative length, no positive
// length, or a count whose arrays do not fit 32-bit sizes; kMemFull. A
// refused call changes nothing. The state owns the arrays it allocates.
Result VORASetLineDash(const int32_t* lengths, uint32_t count, uint32_t offset, pageres* page);
Result VORASetLineCap(uint16_t cap, pageres* page);
Result VORASetLineJoin(uint16_t join, pageres* page);
Result VORASetMiterLimit(int32_t limit, pageres* page);
// which 0 sets the foreground colour, any other the background. Always 0.
Result VORASetColor(const vora::VORAColor* color, uint16_t which, pageres* page);
Result VORASetLogicalFunc(uint16_t code, pageres* page);
Result VORASetLogicalFunc2(uint16_t code, pageres* page);
Result VORASetBackground(uint8_t mode, pageres* page);

}  // namespace render
