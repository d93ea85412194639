#pragma once
// Small integer and real routines of the statistics, parameters and tone
// tables: a gamma table, a natural cubic spline, RGB and HLS conversions,
// histogram measures and an integer square root. Their rounding is part of
// the printed result.

#include <cstdint>

#include "common/log_int.h"

namespace photo::qwd {

using numeric::LogInt;

// 256 entries close to 255 (i / 255)^(g / 2048).
void MakeGammaTable(int32_t g, int32_t* table);

// Most knots a spline takes; the tone tables use up to five.
inline constexpr int32_t kMaxSplineKnots = 5;
// Natural cubic spline through n knots (3 to kMaxSplineKnots, x strictly
// rising) into z. Other knots are refused with -1 and z cleared, which
// evaluates as straight lines between the knots.
int32_t MakeSpline(const int32_t* x, const int32_t* y, double* z, int32_t n);
// The spline at t, rounded; outside the knots the outer segments' straight
// lines in integers.
int32_t InterpolateSpline(const int32_t* x, const int32_t* y, const double* z, int32_t n, int32_t t);

// 1 for a grey (h left alone), else 0.
int32_t rgb2hls(int32_t r, int32_t g, int32_t b, int32_t* h, int32_t* l, int32_t* s);
void hls2rgb(int32_t h, int32_t l, int32_t s, int32_t* r, int32_t* g, int32_t* b);
int32_t value(int32_t p1, int32_t p2, int32_t hue);

// Measures of a 256-bin histogram holding n counts. A divisor of 0 is
// treated as never exceeded.
uint32_t ave_v(const uint32_t* hist, uint32_t n);
uint32_t min_v(const uint32_t* hist, uint32_t n, uint32_t divisor);
uint32_t max_v(const uint32_t* hist, uint32_t n, uint32_t divisor);
uint32_t med_v(const uint32_t* hist, uint32_t n);

uint32_t isqrt(uint32_t n);

// Additions of amounts wrap as 32-bit words do.
inline int32_t wrapped(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace photo::qwd
