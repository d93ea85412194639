#pragma once
// The run-length row coders by instruction set, so tests can hold the
// baseline path and the run-time chosen one to the same bytes.

#include <cstdint>

namespace render::image::detail {

// The row coder built for popcount, count-leading-zeros and BMI is there
// and this processor runs it.
bool runLengthFastRows();

// Codes one row as PutRunLength does (out null: counts only), on the fast
// path when fast is true and runLengthFastRows(), else on the baseline one.
uint64_t codeRunLengthRow(bool fast, uint8_t* out, const uint8_t* row, uint32_t width);

}  // namespace render::image::detail
