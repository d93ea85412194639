#pragma once
// Small arithmetic helpers of the stroke geometry: an integer hypotenuse by
// CORDIC vectoring, and integer absolute value, minimum and maximum.

#include <cstdint>

namespace render {

// About sqrt(a^2 + b^2) in the unit of a and b, with shifts and adds only;
// small values lose up to about one unit to truncation. Magnitudes are taken
// in 64 bits, so INT32_MIN is fine, and a result past INT32_MAX saturates.
int32_t CORDIC_HYPOT(int32_t a, int32_t b);
// -v for negative v, else v; -32768 answers 32767, the nearest value a short holds.
int16_t absCaloc(int16_t v);
// The smaller and the larger; on equality a.
int64_t minCaloc(int64_t a, int64_t b);
int64_t maxCaloc(int64_t a, int64_t b);
// The float hypotenuse; infinite when either side is.
float hypotCaloc(float a, float b);

}  // namespace render
