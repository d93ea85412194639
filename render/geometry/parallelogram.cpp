// This engine's parallelograms (parallelogram_paint.h): rows batched into
// the band's line set, rectangles to the block emitter; and image corners.

#include "render/geometry/parallelogram.h"

#include <cmath>

#include "render/core/arith.h"
#include "render/geometry/parallelogram_paint.h"
#include "render/geometry/path.h"
#include "render/geometry/region.h"
#include "render/geometry/round_pen.h"
#include "render/geometry/trapezoid_clip.h"
#include "row_batch.h"

namespace render {

// The device's own emitter does the drawing, so what happens to the block depends on which
// function rectEmitter points to.
Result GDRectSpan(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return dev->rectEmitter(x0, x1, y0, y1, dev);
}

}  // namespace render

namespace render::pgram {

// Selects RowBatch as the row collector at compile time when the shared parallelogram code runs on
// this device type. The specialization has to stand before any use that would instantiate
// Rows<device>.
template <>
struct Rows<device> {
    using type = RowBatch;
};

}  // namespace render::pgram

namespace render {

// The sorted corners overwrite q, so a caller that still needs the original order must keep a
// copy.
void RevisedPoints(GDPoint* q)
{
    pgram::sortCorners(q).store(q);
}

Result GDPaintParallelogram(const GDPoint* corners, GClip* clip, int32_t fill, device* dev)
{
    return pgram::common(corners, clip, fill, dev, 0);
}

// Differs from GDPaintParallelogram only in the last argument, 1 for corners in 1/16 dot;
// GDPaintCorners scales by 16 to suit it.
Result GDPaintParallelogram4(const GDPoint* corners, GClip* clip, int32_t fill, device* dev)
{
    return pgram::common(corners, clip, fill, dev, 1);
}

// Corner 1 lies along the image's width from the origin, corner 3 along its height, and corner 2
// is opposite the origin, in all three forms.
ImageCorners gImageCorners(const DRMatrix& m, float w, float h, int32_t width, int32_t height, bool extentForms)
{
    ImageCorners p{};
    const DRPoint o{m.tx, m.ty};
    p.corners[0] = o;
    // Here w and h are taken as page lengths, and the matrix gives only their signs: w = 40 with a
    // = -0.5 yields dx = -40. A zero among the needed terms leads to the general form.
    if (extentForms && m.a != 0 && m.d != 0 && m.b == 0 && m.c == 0) {
        const float dx = std::copysign(w, m.a);
        const float dy = std::copysign(h, m.d);
        p.corners[1] = {o.x + dx, o.y};
        p.corners[2] = {o.x + dx, o.y + dy};
        p.corners[3] = {o.x, o.y + dy};
    } else if (extentForms && m.a == 0 && m.d == 0 && m.b != 0 && m.c != 0) {
        // In a quarter turn the width runs along y, so w goes with b and h with c.
        const float dy = std::copysign(w, m.b);
        const float dx = std::copysign(h, m.c);
        p.corners[1] = {o.x, o.y + dy};
        p.corners[2] = {o.x + dx, o.y + dy};
        p.corners[3] = {o.x + dx, o.y};
    } else {
        const auto fw = static_cast<float>(width);
        const auto fh = static_cast<float>(height);
        // The general form multiplies the pixel counts by the matrix: an origin of (10, 10), width
        // 4, a = 2 and b = 1 put corner 1 at (18, 14).
        p.corners[1] = {o.x + fw * m.a, o.y + fw * m.b};
        p.corners[3] = {o.x + fh * m.c, o.y + fh * m.d};
        p.corners[2] = {p.corners[1].x + p.corners[3].x - o.x, p.corners[1].y + p.corners[3].y - o.y};
        // The box starts as the single point o because gEncloseWithBox needs a box whose minimum
        // doesn't exceed its maximum.
        p.box = GBox{o.x, o.x, o.y, o.y};
        for (int i = 1; i < 4; ++i) {
            gEncloseWithBox(&p.box, p.corners[i].x, p.corners[i].y);
        }
        return p;
    }
    // For upright rectangles two opposite corners give the whole box; dx and dy may be negative,
    // hence the minimum and maximum.
    p.box = GBox{std::fmin(o.x, p.corners[2].x), std::fmax(o.x, p.corners[2].x), std::fmin(o.y, p.corners[2].y),
                 std::fmax(o.y, p.corners[2].y)};
    return p;
}

Result GDPaintCorners(const DRPoint corners[4], const GBox& box, GClip* clip, device* dev)
{
    // A box wholly inside needs no edge clipping and goes straight to the parallelogram painter.
    // Otherwise each side passes through gPreClip and the outline is painted as a region.
    if (gIsVisible(box, FIXED_AREA) == GDVisibleInside) {
        GDPoint fixed[4];
        for (int i = 0; i < 4; ++i) {
            // Cut toward zero to 1/16 dot: 2.99 becomes 47.84, then 47. Values beyond int32_t
            // saturate.
            fixed[i] = {truncToInt32(corners[i].x * 16.0F), truncToInt32(corners[i].y * 16.0F)};
        }
        return GDPaintParallelogram4(fixed, clip, GDFillPaint, dev);
    }
    for (int i = 0; i < 4; ++i) {
        // The index wraps so that the last side runs from corner 3 back to corner 0, closing the
        // outline.
        const Result result = gPreClip(corners[i], corners[(i + 1) % 4], dev);
        if (result != kOK) {
            // Edges from the sides already done are disposed of before the error is returned, so
            // GDCloseEdge and GDPaintSimple don't run on a partial outline.
            GDDisposeEdge(dev);
            return result;
        }
    }
    GDCloseEdge(dev);
    return GDPaintSimple(clip, GDFillPaint, dev);
}

Result GDPaintParallelogramCommon(const GDPoint* corners, GClip* clip, int32_t fill, device* dev, int32_t in16ths)
{
    return pgram::common(corners, clip, fill, dev, in16ths);
}

Result GDPaintParallelogramInside(const GDPoint* corners, GClip* clip, device* dev)
{
    return pgram::inside(corners, clip, dev);
}

Result GDPaintParallelogramForVisible(const GDPoint* q, device* dev)
{
    return pgram::forVisible(q, dev);
}

Result GDPaintRectParallelogram(const GDPoint* q, device* dev, int32_t in16ths)
{
    return pgram::rect(q, dev, in16ths);
}

Result GetEdgeParallelogram(const GDPoint* q, GDBox* box, device* dev)
{
    return pgram::strokeEdges(q, box, dev);
}

Result GDIParallelogram(strokeedge* first, const GDBox* box, device* dev)
{
    return pgram::walkEdges(first, box, dev);
}

Result GDPaintParallelogramForGeneral(const GDPoint* q, int32_t visibility, GClip* clip, int32_t fill, device* dev,
                                      int32_t in16ths)
{
    return pgram::general(q, visibility, clip, fill, dev, in16ths);
}

Result GD1PieceParallelogram(const GDPoint* q, edge* edges, int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    return pgram::onePiece(q, edges, visibility, clip, fill, dev);
}

Result GD3PiecesParallelogram(const GDPoint* q, edge* edges, int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    return pgram::threePieces(q, edges, visibility, clip, fill, dev);
}

}  // namespace render
