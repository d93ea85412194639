#pragma once
// A 16.16 curve halved at t = 1/2 by de Casteljau, each mean an arithmetic
// shift of a 64-bit sum: the left half is p0, m01, l, mid and the right
// half mid, r, m23, p3.

#include <cstdint>

#include "render/geometry/fill.h"

namespace render {

struct FixedHalves {
    GDPoint m01, m12, m23, l, r, mid;
};

inline GDPoint fixedMean(GDPoint a, GDPoint b)
{
    return GDPoint{static_cast<int32_t>((int64_t{a.x} + b.x) >> 1), static_cast<int32_t>((int64_t{a.y} + b.y) >> 1)};
}

inline FixedHalves halveFixed(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3)
{
    FixedHalves h{};
    h.m01 = fixedMean(p0, p1);
    h.m12 = fixedMean(p1, p2);
    h.m23 = fixedMean(p2, p3);
    h.l = fixedMean(h.m01, h.m12);
    h.r = fixedMean(h.m12, h.m23);
    h.mid = fixedMean(h.l, h.r);
    return h;
}

}  // namespace render
