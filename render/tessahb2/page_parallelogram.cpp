// TessaHB2's parallelograms over the engine's corner sort, side walk and
// trapezoid output.

#include "render/tessahb2/page_parallelogram.h"

#include <algorithm>
#include <cmath>

#include "render/core/memory.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/parallelogram_paint.h"
#include "render/geometry/parallelogram_walk.h"
#include "render/geometry/region_sweep.h"
#include "render/geometry/trapezoids.h"
#include "render/tessahb2/page_clip.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"

namespace render::tessahb2 {

// Paints parallelograms given by four 16.16 corners. GDPaintParallelogram sorts the corners and
// compares their box with the clip. A fully visible one standing on a corner is walked row by row
// straight to the raster emitter, and the others are split into one or three trapezoids for the
// shared output. The trapezoid route also serves clipping and region building, so it takes the
// visibility, clip and fill along to each piece.
Result GDLineSpan(int32_t x0, int32_t x1, int32_t row, device* dev)
{
    return dev->rasterEmitter(x0, x1, row, dev);
}

Result GDPaintParallelogram(const GDPoint* corners, GClip* clip, int32_t fill, device* dev)
{
    // The corners are copied because the sort rearranges them in place.
    GDPoint q[4] = {corners[0], corners[1], corners[2], corners[3]};
    render::RevisedPoints(q);
    // After the sort q[0] is the top corner and q[3] the bottom one, so the y range is read
    // directly, while x still needs all four.
    const GDBox box{std::min({q[0].x, q[1].x, q[2].x, q[3].x}) >> 12, std::max({q[0].x, q[1].x, q[2].x, q[3].x}) >> 12,
                    q[0].y >> 12, q[3].y >> 12};
    const int32_t visibility = dIsVisible(box, clip->box, clip->isRect);
    // True when q[1] and q[2] lie strictly on opposite sides of the top corner: with q[0].x = 5,
    // the pair 9 and 2 passes, while 9 and 7 takes the general route.
    const bool standing = (q[2].x < q[0].x && q[0].x < q[1].x) || (q[1].x < q[0].x && q[0].x < q[2].x);
    if (visibility == GDVisibleInside && fill == GDFillPaint && q[0].y != q[1].y && q[2].y != q[3].y && standing) {
        return GDPaintParallelogramForVisible(q, fill, dev);
    }
    return GDPaintParallelogramForGeneral(q, visibility, clip, fill, dev);
}

Result GDPaintParallelogramForVisible(const GDPoint* q, int32_t /*fill*/, device* dev)
{
    // The side buffer is allocated on first use and stays with the device for later calls, until
    // the device itself is freed.
    if (dev->strokeEdges == nullptr) {
        dev->strokeEdges =
            static_cast<strokeedge*>(VORAMem_Alloc(static_cast<uint32_t>(sizeof(strokeedge) * kStrokeEdges), 1));
        if (dev->strokeEdges == nullptr) {
            return kMemFull;
        }
    }
    GDBox box{};
    parallelograms::chainSides(q, &box, dev->strokeEdges, dev->gdiRule);
    Result result = kOK;
    pgram::SpanRows<device> rows(dev, result);
    parallelograms::walkSides(dev->strokeEdges, &box, dev->gdiRule, rows);
    return result;
}

Result GDPaintParallelogramForGeneral(const GDPoint* q, int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    GDPoint s[4];
    for (int i = 0; i < 4; ++i) {
        // The trapezoid ends need sixteenths of a pixel, but the edges below are built from q,
        // because this library's dSetEdgeMember does the same shift itself; giving it s would
        // shift twice.
        s[i] = GDPoint{q[i].x >> 12, q[i].y >> 12};
    }
    const int32_t rule = dev->gdiRule;
    edge e[4]{};
    // Level sides are judged after the shift, so corners less than a sixteenth apart in y can
    // count as level.
    if (s[0].y == s[1].y && s[2].y == s[3].y) {
        if (s[0].x < s[1].x) {
            tessahb2::dSetEdgeMember(q[0].x, q[0].y, q[2].x, q[2].y, &e[0], rule);
            tessahb2::dSetEdgeMember(q[1].x, q[1].y, q[3].x, q[3].y, &e[1], rule);
            return GD1PieceParallelogram(s, e, visibility, clip, fill, dev);
        }
        tessahb2::dSetEdgeMember(q[1].x, q[1].y, q[3].x, q[3].y, &e[0], rule);
        tessahb2::dSetEdgeMember(q[0].x, q[0].y, q[2].x, q[2].y, &e[1], rule);
        // The top corners came right to left, so both pairs are swapped to match the edges: the
        // left side must come first in the trapezoid.
        const GDPoint swapped[4] = {s[1], s[0], s[3], s[2]};
        return GD1PieceParallelogram(swapped, e, visibility, clip, fill, dev);
    }
    // The edge order is fixed for the pieces: e[0] and e[1] leave the top corner towards q[2] and
    // q[1], while e[2] and e[3] arrive at the bottom one.
    tessahb2::dSetEdgeMember(q[0].x, q[0].y, q[2].x, q[2].y, &e[0], rule);
    tessahb2::dSetEdgeMember(q[0].x, q[0].y, q[1].x, q[1].y, &e[1], rule);
    tessahb2::dSetEdgeMember(q[1].x, q[1].y, q[3].x, q[3].y, &e[2], rule);
    tessahb2::dSetEdgeMember(q[2].x, q[2].y, q[3].x, q[3].y, &e[3], rule);
    return GD3PiecesParallelogram(s, e, visibility, clip, fill, dev);
}

Result GD1PieceParallelogram(const GDPoint* s, edge* e, int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    trapezoid t{nullptr, s[0].y, s[2].y, s[0].x, s[2].x, s[1].x, s[3].x, &e[0], &e[1]};
    return regions::emit(&t, visibility, clip, fill, dev);
}

Result GD3PiecesParallelogram(const GDPoint* s, edge* e, int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    const int64_t x0 = s[0].x;
    const int64_t y0 = s[0].y;
    const int64_t x1 = s[1].x;
    const int64_t y1 = s[1].y;
    const int64_t x2 = s[2].x;
    const int64_t y2 = s[2].y;
    const int64_t x3 = s[3].x;
    const int64_t y3 = s[3].y;
    // The long side at y1, through a slope in 2^-20 steps. y2 = y0 only
    // when y1 = y2 too (the corners are sorted), which takes x2 directly.
    int64_t xOn = x2;
    if (y2 != y1) {
        // From (0,0) to (30,40) the slope is 0.75, so m is 786432, and at y1 = 10 the side stands
        // at 7.5, cut to 7.
        const auto m = static_cast<int64_t>(std::trunc(1048576.0 * static_cast<double>(x2 - x0) / (y2 - y0)));
        xOn = x0 + static_cast<int64_t>(std::trunc(static_cast<double>(m) * static_cast<double>(y1 - y0) / 1048576.0));
    }
    // The signed width at y1 also holds at y2, because opposite sides are parallel. That gives the
    // side through q1 at y2 as x2 + w without a second slope.
    const int64_t w = x1 - xOn;
    // If q1 falls exactly on the long side, x2 decides which is left.
    const bool q1Left = x1 < xOn || (x1 == xOn && x2 >= x1);
    auto piece = [&](int64_t top, int64_t bottom, int64_t aTop, int64_t aBottom, edge* a, int64_t bTop, int64_t bBottom,
                     edge* b) {
        // a is the side through q1; the order of step two holds throughout.
        auto i32 = [](int64_t v) { return static_cast<int32_t>(v); };
        trapezoid t =
            q1Left ? trapezoid{nullptr, i32(top), i32(bottom), i32(aTop), i32(aBottom), i32(bTop), i32(bBottom), a, b}
                   : trapezoid{nullptr, i32(top), i32(bottom), i32(bTop), i32(bBottom), i32(aTop), i32(aBottom), b, a};
        return regions::emit(&t, visibility, clip, fill, dev);
    };
    Result result = piece(y0, y1, x0, x1, &e[1], x0, xOn, &e[0]);
    // With y1 equal to y2 the middle piece has no height and is left out. The last piece still
    // joins up, since xOn is then x2 and x2 + w is x1.
    if (result == kOK && y1 != y2) {
        result = piece(y1, y2, x1, x2 + w, &e[2], xOn, x2, &e[0]);
    }
    if (result == kOK) {
        result = piece(y2, y3, x2 + w, x3, &e[2], x2, x3, &e[3]);
    }
    return result;
}

}  // namespace render::tessahb2
