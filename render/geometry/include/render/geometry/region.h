#pragma once
// Region making: the sweep that turns the device's edge list into
// trapezoids under a fill rule and hands each to output or to clipping.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/trapezoids.h"

namespace render {

// Fill rules of the interface.
enum VORARule : int32_t {
    VORARuleEvenOdd = 0,
    VORARuleNonZero = 1,
};

using WindingRule = int (*)(int winding, int direction);
int CalcEORule(int winding, int direction);
int CalcNZRule(int winding, int direction);

// Consumes the device's edges (kept as clip edges for a visible GDFillClip
// outline). 0 or the first failure.
Result GDPaint(int32_t rule, const GClip* clip, int32_t fill, device* dev);
// Even-odd, no crossing search; always disposes of the edges.
Result GDPaintSimple(const GClip* clip, int32_t fill, device* dev);
bool isSimplePath(edge* first, edge** left, edge** right);
Result dMakeRegion(int32_t visibility, GClip* clip, int32_t fill, device* dev, WindingRule rule);
Result MakeTrapezoid(trapezoid* t, int32_t visibility, GClip* clip, int32_t fill, device* dev);
// A rectangle region in whole pixels with its two edges in one allocation
// (freed with the trapezoid); null when memory is exhausted.
trapezoid* GDSetDefaultClipTrapez(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t rule);

// One side of a small closed outline, in 16.16: the part x0,y0 -> x1,y1 of
// the digital line lx0,ly0 -> lx1,ly1 (the same four values for a plain edge).
struct OutlineSide {
    int32_t lx0, ly0, lx1, ly1;
    int32_t x0, y0, x1, y1;
};
constexpr int32_t kConvexSides = 16;

// Paints a closed outline of at most kConvexSides sides, given in order, as
// appending them and GDPaintSimple(clip, GDFillPaint) would, without the
// device's edge lists, when every event row of the outline crosses two of its
// sides at most (a convex join). False, with nothing painted, for any other
// outline; true with the paint's code in *result otherwise.
bool GDPaintConvex(const OutlineSide* sides, int32_t count, const GClip* clip, device* dev, Result* result);
// Appends the sides to the device's edge list as GDAppendJoinerEdge does;
// 0 or the first failure.
Result GDAppendOutline(const OutlineSide* sides, int32_t count, device* dev);

}  // namespace render
