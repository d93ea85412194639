// TessaHB2's fill outline: the shared outline steps with this library's
// fixed-point curve flattening (halving until the midpoint is near the
// chord's) and its pre-clip.

#include "render/tessahb2/page_outline.h"

#include "render/core/arith.h"
#include "render/geometry/bezier_halves.h"
#include "render/geometry/fill_outline.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_preclip.h"

namespace render::tessahb2 {

namespace {

// Half of a + b, truncated toward zero.
int32_t chordHalf(int32_t a, int32_t b)
{
    return static_cast<int32_t>((int64_t{a} + b) / 2);
}

int32_t difference(int32_t a, int32_t b)
{
    // The difference is clamped, not wrapped: INT32_MAX minus -1 stays INT32_MAX, so two far ends
    // cannot look close together.
    const int64_t d = int64_t{a} - b;
    return d > INT32_MAX ? INT32_MAX : (d < INT32_MIN ? INT32_MIN : static_cast<int32_t>(d));
}

// The policy that the shared FillOutline template is built with: it supplies the device and state
// types and the static steps for lines, pre-clipping and curves.
struct Hb2 {
    using Device = device;
    using State = gstate;
    static Result append(GDPoint a, GDPoint b, device* dev) { return GDAppendEdge(a.x, a.y, b.x, b.y, dev); }
    static Result preClip(DRPoint a, DRPoint b, device* dev) { return gPreClip(&a, &b, dev); }
    static void closeEdge(device* dev) { GDCloseEdge(dev); }
    static Result fixedFill(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int32_t flatness, device* dev)
    {
        return FixedBezier3Fill(p0, p1, p2, p3, 0, flatness, dev);
    }
    static Result fixedBezier(GDPoint from, const GDPoint* p, const gstate& state, device* dev)
    {
        // A flatness of -1 turns flattening off: the curve becomes one line to its end point p[2],
        // and both control points are ignored.
        if (state.flatnessFixed == -1) {
            return append(from, p[2], dev);
        }
        return fixedFill(from, p[0], p[1], p[2], state.flatnessFixed, dev);
    }
};

using Outline = outline::FillOutline<Hb2>;

}  // namespace

Result gMakeFillOutline(const GBox& visible, const gstate* state, device* dev)
{
    return Outline::gMakeFillOutline(visible, &state->path, state, dev);
}

Result FixedBezier3(_pre_info* info, const DRPoint* p, const gstate* state, device* dev)
{
    return Outline::FixedBezier3(info, p, state, dev);
}

// Halves the curve until its midpoint lies within tolerance of the chord's midpoint, then appends
// the chord as an edge. Level 0 splits regardless, because an S-shaped curve can pass through the
// chord's midpoint while bending away on both sides. The depth limit ends the recursion even if
// the tolerance is not met.
Result FixedBezier3Fill(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t level, int32_t tolerance, device* dev)
{
    const FixedHalves h = halveFixed(p0, p1, p2, p3);
    const GDPoint mid = h.mid;
    // For points (0,0), (0,4), (4,4), (4,0) the midpoint is (2,3) and the chord's is (2,0), so d
    // is about 3 and a tolerance of 1 splits again.
    const int32_t d = CORDIC_HYPOT(difference(mid.y, chordHalf(p0.y, p3.y)), difference(mid.x, chordHalf(p0.x, p3.x)));
    if ((d > tolerance || level == 0) && level < kMaxFlattenDepth) {
        const auto next = static_cast<int16_t>(level + 1);
        // The first half goes first so that edges are appended in path order; its failure skips
        // the second half.
        const Result r = FixedBezier3Fill(p0, h.m01, h.l, mid, next, tolerance, dev);
        return r != kOK ? r : FixedBezier3Fill(mid, h.r, h.m23, p3, next, tolerance, dev);
    }
    return GDAppendEdge(p0.x, p0.y, p3.x, p3.y, dev);
}

}  // namespace render::tessahb2
