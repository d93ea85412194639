// TessaHB2's round pens over the engine's disc walk.

#include "render/tessahb2/page_round_pen.h"

#include "render/core/memory.h"

namespace render::tessahb2 {

_roundshape* RoundGetShapeCache(int32_t halfWidthFixed, int32_t matrixType, _roundshape* head)
{
    // The pen serves the four unit matrix types (3, 2, -2, -3) only.
    const bool unitType = matrixType >= 2 || matrixType <= -2;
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
    const uint32_t spans = ((static_cast<uint32_t>(halfWidthFixed) + 0xFFFF) >> 16) * 32 + 16;
    auto* pen = static_cast<_roundshape*>(
        VORAMem_Alloc(static_cast<uint32_t>(sizeof(_roundshape) + static_cast<uint64_t>(spans) * sizeof(GDPoint)), 0));
    if (pen == nullptr) {
        return nullptr;
    }
    pen->next = nullptr;
    pen->widthKey = halfWidthFixed;
    pen->scaleKey = 0;
    pen->points = reinterpret_cast<GDPoint*>(pen + 1);
    RoundMakeShap(pen);
    return pen;
}

void RoundMakeShap(_roundshape* pen)
{
    RoundWalkShape(pen, pen->widthKey >> 12, 1);
}

}  // namespace render::tessahb2
