// TessaHB2's glyph cache records: cells turned to the page, their numbers
// and the job's release of every cell.

#include "render/tessahb2/image_cache.h"

#include <algorithm>
#include <bit>

#include "render/core/memory.h"
#include "render/image/rotate.h"

namespace render::tessahb2 {

namespace {

// The cell's white columns and rows at each side; a white cell is blank
// across its whole width.
void findBlankSides(_IMGCell* cell)
{
    const int32_t rowBytes = cellRowBytes(cell->width);
    const uint8_t* bits = cellBits(cell);
    // Left starts past the last column and right before the first, so the first row with ink
    // replaces both.
    int32_t left = cell->width;
    int32_t right = -1;
    int32_t top = -1;
    int32_t bottom = -1;
    for (int32_t y = 0; y < cell->height; ++y) {
        const uint8_t* row = bits + static_cast<ptrdiff_t>(y) * rowBytes;
        int32_t first = 0;
        while (first < rowBytes && row[first] == 0) {
            ++first;
        }
        if (first == rowBytes) {
            continue;
        }
        int32_t last = rowBytes - 1;
        // No lower bound is needed: the row holds a nonzero byte, or the loop would have moved on
        // above.
        while (row[last] == 0) {
            --last;
        }
        // The leftmost dot is a byte's high bit. With byte 1 as 0x18 and the only ink, left is 8 +
        // 3 = 11 and right is 8 + 7 - 3 = 12; a 16-dot cell then gets blankRight 3.
        left = std::min(left, first * 8 + std::countl_zero(row[first]));
        right = std::max(right, last * 8 + 7 - std::countr_zero(row[last]));
        top = top < 0 ? y : top;
        bottom = y;
    }
    if (top < 0) {
        cell->blankLeft = cell->width;
        return;
    }
    cell->blankLeft = static_cast<int16_t>(left);
    cell->blankRight = static_cast<int16_t>(cell->width - 1 - right);
    cell->blankTop = static_cast<int16_t>(top);
    cell->blankBottom = static_cast<int16_t>(cell->height - 1 - bottom);
}

}  // namespace

// Header and rows share one block owned by the caller, so a single VORAMem_Free releases both.
// Null means a negative side or a failed allocation.
_IMGCell* RotateImageCache(int16_t width, int16_t height, const uint8_t* bitmap, const GMatrix& m)
{
    if (width < 0 || height < 0) {
        return nullptr;
    }
    // The comparison is exact: a scaled or slanted matrix matches no turn and the glyph is stored
    // unturned.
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
    // With no rows to fill, the bitmap is not read, so it may be null here.
    if (bytes == 0) {
        return cell;
    }
    uint8_t* out = cellBits(cell);
    const auto fw = static_cast<float>(width);
    const auto fh = static_cast<float>(height);
    if (is(0, 1, -1, 0)) {
        image::Rotate90(width, height, bitmap, out);
        // The origin is what placement subtracts to reach the top left. This turn sends y to -x,
        // so a 20 x 30 glyph becomes a 30 x 20 cell lying 30 dots left of its point.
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
    findBlankSides(cell);
    return cell;
}

// Numbers step by the slot count, so a number modulo that count gives its slot. With 100 slots,
// slot 5 gets 5, 105 and so on to 65505; the next sum, 65605, exceeds 16 bits and numbering
// restarts at 5.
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
            // The link is read before the free, as it lives in the freed block.
            _IMGCell* next = cell->next;
            VORAMem_Free(cell);
            cell = next;
        }
    }
    VORAMem_Free(head->slots);
    // A null table makes a second call do nothing and lets VORASetImageCacheInfo take a new count.
    head->slots = nullptr;
}

}  // namespace render::tessahb2
