#pragma once
// The two mappings of magnified painting: backward resampling (each band
// pixel back to one source pixel) and forward runs (each source pixel onto
// the band pixels it covers), shared by every magnifying painter.

#include <algorithm>
#include <cfloat>
#include <cstdint>

// The step and threshold are single-precision values rounded at every
// operation; wider evaluation would change them.
static_assert(FLT_EVAL_METHOD == 0, "the resampling steps need plain single-precision evaluation");
#if defined(__FAST_MATH__)
#error "the resampling steps need IEEE single precision; build without -ffast-math"
#endif

namespace render::painters {

// The source distance of one band pixel (16.16) and the fraction above which
// an index rounds up, for one magnified axis.
struct Step {
    int32_t inverse;
    int32_t limit;
};

// m below 3 is taken as 3.
inline Step stepOf(int32_t magnification)
{
    const int32_t m = std::max(magnification, 3);
    const float scale = static_cast<float>(m) / 65536.0f;
    const auto inverse = static_cast<int32_t>((1.0f / scale) * 65536.0f);
    const uint32_t whole = static_cast<uint32_t>(m) & 0xFFFF0000u;
    uint32_t rounding = whole >= 0x7FFF0000u ? whole : whole + 0x10000u;
    if (static_cast<int32_t>(rounding) < 0x20000) {
        rounding = 0x20000;
    }
    const float r = static_cast<float>(rounding) / 65536.0f;
    const auto limit = static_cast<int32_t>((1.0f - 1.0f / r) * 65536.0f);
    return Step{inverse, limit};
}

// The source index of the product u = offset x inverse step, kept inside a
// source of count pixels. The product is 64-bit: a 32-bit one overflows at
// offsets of a few hundred for strong reductions, and a far offset clamps
// instead of wrapping.
inline int32_t sourceIndex(int64_t u, int32_t limit, int32_t count)
{
    const int64_t index = (u >> 16) + ((u & 0xFFFF) > limit ? 1 : 0);
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, int64_t{count} - 1));
}

// The source index that band offset d (counted from the image's origin) maps to.
inline int32_t resampledIndex(int64_t d, const Step& step, int32_t count)
{
    return sourceIndex(d * step.inverse, step.limit, count);
}

// The first band offset of source index i under magnification m: bits 16 and
// up of i x m, taken in 64 bits so that large images do not wrap.
inline int64_t forwardPosition(int64_t i, uint32_t magnification)
{
    return (i * int64_t{magnification}) >> 16;
}

// The band pixels source index i covers; 0 when a reduction drops it.
inline int64_t forwardCount(int64_t i, uint32_t magnification)
{
    return forwardPosition(i + 1, magnification) - forwardPosition(i, magnification);
}

}  // namespace render::painters
