#pragma once
// Compression of packed one-bit rows into a stream of little-endian 16-bit
// words: runs that repeat the row above or a period of 1 to 3 bytes, and
// literals from a 16-entry cache of recent values or written out in full.

#include <cstdint>

namespace tindrel {

// rows rows of width / 8 bytes from source into size bytes of destination.
// 0 with the bytes written (always even) in outLength, or 1 when width is
// below 8 or the destination may be too small.
int p4_rep3_compress(const uint16_t* source, uint32_t width, uint32_t rows, uint16_t* destination, uint32_t size,
                     uint32_t* outLength);

}  // namespace tindrel
