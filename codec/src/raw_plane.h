#pragma once
// The raw plane of the wrappers' fallback: samples widened to 8 bits.

#include <cstddef>
#include <cstdint>

namespace codec::detail {

// An N-bit sample (the byte's top N bits) widened to 8 bits by replication.
uint8_t widenSample(uint8_t byte, unsigned bits);

// Writes W x H widened samples read at stride bytes from source (reverse:
// from the last sample back) into out, which holds W x H bytes.
void writeRawPlane(const uint8_t* source, unsigned stride, uint32_t W, uint32_t H, unsigned bits, bool reverse,
                   uint8_t* out);

}  // namespace codec::detail
