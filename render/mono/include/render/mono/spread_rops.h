#pragma once
// The mono band spread's 256 one-bit raster operations, in code order.

#include "render/core/services.h"

namespace render::mono {

// Entry c is the operation of ternary code c on eight dots at once: result
// bit = bit (4 P + 2 S + D) of c. The 256 entries are different functions,
// so a state's function compared with an entry tells whether that code is
// current. They have the gray operations' form (source, pattern,
// destination bytes) but are the spread's own. Constant.
extern const GrayRop logicalFuncTable[256];

}  // namespace render::mono
