// The index-colour registry: palettes registered by number, found again by
// their colours. Each node holds its own copy of the colours, so a caller's
// array may go as soon as the call returns.

#include <algorithm>
#include <cstring>

#include "render/core/band_table.h"
#include "render/core/memory.h"
#include "render/core/pcode_global.h"

namespace render {

Result PcodeRegisterIndexColor(uint16_t number, uint8_t count, const vora::VORAColor* colors, PcodeGlobal* global)
{
    auto* node = newObject<_indexcolor>();
    if (node == nullptr) {
        return kMemFull;
    }
    _gband* band = global->GetGBand();
    node->next = band->indexColors;
    node->count = count;
    node->number = number;
    std::copy(colors, colors + count + 1, node->colors);
    band->indexColors = node;
    return kOK;
}

int32_t PcodeCheckIndexColor(uint8_t count, const vora::VORAColor* colors, PcodeGlobal* global)
{
    for (const _indexcolor* node = global->GetGBand()->indexColors; node != nullptr; node = node->next) {
        if (node->count == count &&
            std::memcmp(node->colors, colors, sizeof(vora::VORAColor) * (static_cast<size_t>(count) + 1)) == 0) {
            return node->number;
        }
    }
    return kNoPalette;
}

uint16_t PcodeGetIndexColorNo(PcodeGlobal* global)
{
    const _indexcolor* head = global->GetGBand()->indexColors;
    return head == nullptr ? 0 : static_cast<uint16_t>(head->number + 1);
}

void gTerminateColorIndex(_gband* band)
{
    while (band->indexColors != nullptr) {
        _indexcolor* next = band->indexColors->next;
        deleteObject(band->indexColors);
        band->indexColors = next;
    }
}

}  // namespace render
