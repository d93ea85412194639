#pragma once
// The Rep2 coder on a chosen row path, so tests can hold the baseline path
// and the run-time chosen ones to the same bytes.

#include <cstdint>

namespace render::image::detail {

// The row paths, each giving the same bytes.
enum class Rep2Rows { baseline, avx2, avx512 };

// Rep2Compress on the given rows, or the best below them that this
// processor runs (cpuHasX86V4, cpuHasX86V3).
int32_t rep2CompressOn(Rep2Rows path, const uint16_t* data, uint32_t widthBits, uint32_t rows, uint16_t* out,
                       uint32_t capacity, uint32_t* size, uint8_t* work);

}  // namespace render::image::detail
