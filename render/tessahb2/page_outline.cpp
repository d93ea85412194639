// TessaHB2's fixed-point curve flattening.

#include "render/tessahb2/page_outline.h"

#include "render/core/arith.h"
#include "render/geometry/bezier_halves.h"
#include "render/tessahb2/page_edges.h"

namespace render::tessahb2 {

namespace {

// Half of a + b, truncated toward zero.
int32_t chordHalf(int32_t a, int32_t b)
{
    return static_cast<int32_t>((int64_t{a} + b) / 2);
}

int32_t difference(int32_t a, int32_t b)
{
    const int64_t d = int64_t{a} - b;
    return d > INT32_MAX ? INT32_MAX : (d < INT32_MIN ? INT32_MIN : static_cast<int32_t>(d));
}

}  // namespace

Result FixedBezier3Fill(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t level, int32_t tolerance, device* dev)
{
    const FixedHalves h = halveFixed(p0, p1, p2, p3);
    const GDPoint mid = h.mid;
    const int32_t d = CORDIC_HYPOT(difference(mid.y, chordHalf(p0.y, p3.y)), difference(mid.x, chordHalf(p0.x, p3.x)));
    if ((d > tolerance || level == 0) && level < kMaxFlattenDepth) {
        const auto next = static_cast<int16_t>(level + 1);
        const Result r = FixedBezier3Fill(p0, h.m01, h.l, mid, next, tolerance, dev);
        return r != kOK ? r : FixedBezier3Fill(mid, h.r, h.m23, p3, next, tolerance, dev);
    }
    return GDAppendEdge(p0.x, p0.y, p3.x, p3.y, dev);
}

}  // namespace render::tessahb2
