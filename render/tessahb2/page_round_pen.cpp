// TessaHB2's round pens over the engine's disc walk.

#include "render/tessahb2/page_round_pen.h"

#include <cmath>

#include "render/core/memory.h"
#include "render/geometry/trapezoids.h"
#include "render/tessahb2/page_paint.h"

namespace render::tessahb2 {

_roundshape* RoundGetShapeCache(int32_t halfWidthFixed, int32_t matrixType, _roundshape* head)
{
    // The pen serves the four unit matrix types (3, 2, -2, -3) only.
    const bool unitType = matrixType >= 2 || matrixType <= -2;
    // The answer here differs from the null below: RoundNoShape() means no pen can serve this
    // stroke, while null means the pen is merely not in the list yet and may be built.
    if (halfWidthFixed < 0 || halfWidthFixed >= kRoundNoPenWidth || !unitType) {
        return RoundNoShape();
    }
    for (_roundshape* pen = head; pen != nullptr; pen = pen->next) {
        if (pen->widthKey == halfWidthFixed) {
            return pen;
        }
    }
    return nullptr;
}

_roundshape* RoundGetShape(int32_t halfWidthFixed)
{
    if (halfWidthFixed < 0 || halfWidthFixed >= kRoundNoPenWidth) {
        return nullptr;
    }
    // The half-width is rounded up to whole dots before the room is sized: 0x18000 (1.5) becomes
    // 2, giving 2 * 32 + 16 = 80 points.
    const uint32_t spans = ((static_cast<uint32_t>(halfWidthFixed) + 0xFFFF) >> 16) * 32 + 16;
    auto* pen = static_cast<_roundshape*>(
        VORAMem_Alloc(static_cast<uint32_t>(sizeof(_roundshape) + static_cast<uint64_t>(spans) * sizeof(GDPoint)), 0));
    if (pen == nullptr) {
        return nullptr;
    }
    pen->next = nullptr;
    pen->widthKey = halfWidthFixed;
    pen->scaleKey = 0;
    // The points lie in the same block, right behind the header, so the pen is one allocation and
    // must not have its points freed separately.
    pen->points = reinterpret_cast<GDPoint*>(pen + 1);
    RoundMakeShap(pen);
    return pen;
}

void RoundMakeShap(_roundshape* pen)
{
    // Shifting by 12 turns 16.16 into sixteenths of a dot: 0x18000 becomes 24, which is 1.5 * 16.
    RoundWalkShape(pen, pen->widthKey >> 12, 1);
}

namespace {

constexpr float kHalfDot = 0.5f;
constexpr float kCentreLimit = 16383.0f;

}  // namespace

Result chooseRoundPen(const gstate* state, device* dev, _roundshape** pen)
{
    *pen = nullptr;
    // Negated so that a NaN half-width also leaves without a pen. The caller sees kOK and a null
    // pen, which stampRoundPen accepts.
    if (!(state->halfWidth >= kHalfDot)) {
        return kOK;
    }
    _roundshape* found = RoundGetShapeCache(state->halfWidthFixed, state->matrix.type, dev->roundShapes);
    if (found == RoundNoShape()) {
        return kOK;
    }
    if (found == nullptr) {
        found = RoundGetShape(state->halfWidthFixed);
        if (found == nullptr) {
            return kMemFull;
        }
        // The new pen goes to the head of the device's list only once it is built, so a failed
        // allocation leaves the list unchanged and later strokes of this width find the pen.
        found->next = dev->roundShapes;
        dev->roundShapes = found;
    }
    *pen = found;
    return kOK;
}

Result stampRoundPen(const RectAngle* piece, int32_t position, const _roundshape* pen, gstate* state, device* dev)
{
    GDPoint centre{};
    if (piece->isFloat != 0) {
        const DRPoint p = position == CapAtEnd ? piece->flt.end : piece->flt.start;
        // The negated test also rejects NaN. A centre beyond the limit draws nothing and is no
        // error; within it, the product with 16 stays at or below 262128.
        if (!(std::fabs(p.x) <= kCentreLimit && std::fabs(p.y) <= kCentreLimit)) {
            return kOK;
        }
        centre = GDPoint{truncToInt32(p.x * 16.0f), truncToInt32(p.y * 16.0f)};
    } else {
        const GDPoint p = position == CapAtEnd ? piece->fixed.end : piece->fixed.start;
        // The shift brings the fixed centre to the same sixteenths of a dot as the float branch,
        // the unit in which the box is built from the pen's extents.
        centre = GDPoint{p.x >> 12, p.y >> 12};
    }
    if (pen == nullptr) {
        return kOK;
    }
    const GDBox box{centre.x - pen->xExtent, centre.x + pen->xExtent, centre.y - pen->yExtent, centre.y + pen->yExtent};
    // A box wholly inside the clip takes the unclipped routine, a partly covered one the clipping
    // routine, and the rest is skipped as a success.
    switch (dIsVisible(box, state->clip.box, state->clip.isRect)) {
    case GDVisibleInside:
        return GDRoundLset(&centre, pen, dev);
    case GDVisibleClip:
        return GDClipedRoundLset(&centre, pen, &state->clip, dev);
    default:
        return kOK;
    }
}

}  // namespace render::tessahb2
