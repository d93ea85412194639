#pragma once
// Bit doubling of the mono libraries' PGI mode: every dot of a 1-bit row
// becomes two, the left half of a byte's dots in the first output byte.

#include <array>
#include <cstdint>

#include "render/byte_doubling.h"
#include "render/vora_records.h"

namespace render::mono {

// Entry b: the two bytes of b with every bit doubled, in raster order.
inline constexpr const std::array<std::array<uint8_t, 2>, 256>& Byte2Short = kByteDoubling;

// Doubles count bytes of in into 2 x count bytes of out.
void doubleBits(const uint8_t* in, size_t count, uint8_t* out);

// A new image (record and data from VORAMem_Alloc, both the caller's) with
// every bit of the 1-bit image doubled: rows 2 x rowBytes apart, while width,
// height, rowBytes and depth are copied unchanged. Null when memory runs out
// (nothing left allocated) or the data would pass 32 bits.
vora::VORAImage* bitmap2pgi(const vora::VORAImage* image);

}  // namespace render::mono
