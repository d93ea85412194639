#pragma once
// The Rep2 coder on a chosen row path, so tests can hold the baseline path
// and the run-time chosen one to the same bytes.

#include <cstdint>

namespace render::image::detail {

// Rep2Compress on the AVX2 rows when wide is true and the processor has
// them (cpuHasX86V3), else on the baseline rows.
int32_t rep2CompressOn(bool wide, const uint16_t* data, uint32_t widthBits, uint32_t rows, uint16_t* out,
                       uint32_t capacity, uint32_t* size, uint8_t* work);

}  // namespace render::image::detail
