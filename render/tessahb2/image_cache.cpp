// TessaHB2's glyph cache records: cells turned to the page, their numbers
// and the job's release of every cell.

#include "render/tessahb2/image_cache.h"

#include "render/core/memory.h"
#include "render/image/rotate.h"

namespace render::tessahb2 {

_IMGCell* RotateImageCache(int16_t width, int16_t height, const uint8_t* bitmap, const GMatrix& m)
{
    if (width < 0 || height < 0) {
        return nullptr;
    }
    const auto is = [&](float a, float b, float c, float d) { return m.a == a && m.b == b && m.c == c && m.d == d; };
    const bool quarter = is(0, 1, -1, 0) || is(0, -1, 1, 0);
    const int16_t w = quarter ? height : width;
    const int16_t h = quarter ? width : height;
    const size_t bytes = static_cast<size_t>(cellRowBytes(w)) * static_cast<size_t>(h);
    auto* cell = static_cast<_IMGCell*>(VORAMem_Alloc(static_cast<uint32_t>(sizeof(_IMGCell) + bytes), 1));
    if (cell == nullptr) {
        return nullptr;
    }
    cell->width = w;
    cell->height = h;
    if (bytes == 0) {
        return cell;
    }
    uint8_t* out = cellBits(cell);
    const auto fw = static_cast<float>(width);
    const auto fh = static_cast<float>(height);
    if (is(0, 1, -1, 0)) {
        image::Rotate90(width, height, bitmap, out);
        cell->originX = fh;
    } else if (is(-1, 0, 0, -1)) {
        image::Rotate180(width, height, bitmap, out);
        cell->originX = fw;
        cell->originY = fh;
    } else if (is(0, -1, 1, 0)) {
        image::Rotate270(width, height, bitmap, out);
        cell->originY = fw;
    } else {
        image::Rotate0(width, height, bitmap, out);
    }
    return cell;
}

uint16_t nextCellNumber(const IMGhead& head, uint16_t slot)
{
    const _IMGCell* newest = head.slots[slot].cell;
    if (newest == nullptr) {
        return slot;
    }
    const uint32_t sum = uint32_t{newest->number} + head.slotCount;
    return sum > UINT16_MAX ? slot : static_cast<uint16_t>(sum);
}

void dTerminateImageCache(IMGhead* head)
{
    if (head->slots == nullptr) {
        return;
    }
    for (uint16_t i = 0; i < head->slotCount; ++i) {
        for (_IMGCell* cell = head->slots[i].cell; cell != nullptr;) {
            _IMGCell* next = cell->next;
            VORAMem_Free(cell);
            cell = next;
        }
    }
    VORAMem_Free(head->slots);
    head->slots = nullptr;
}

}  // namespace render::tessahb2
