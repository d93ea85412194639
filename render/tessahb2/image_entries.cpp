// TessaHB2's image entry points on the open page.

#include "entry_points.h"
#include "render/core/memory.h"

namespace render::tessahb2::built {

namespace {

constexpr size_t kPaletteSize = 256;

}  // namespace

uint16_t VORASetImageTable(int16_t count, vora::VORAColor* entries, uint32_t* out, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr || entries == nullptr || (count != 2 && count != 16 && count != 256)) {
        return kBadArg;
    }
    // Each entry's first byte is its gray.
    if (count == 2) {
        page->state->setBitGray = entries[1].red;
        page->state->clearBitGray = entries[0].red;
        return kOK;
    }
    device* dev = page->dev;
    if (dev->palette == nullptr) {
        dev->palette = static_cast<uint8_t*>(VORAMem_Alloc(kPaletteSize, 1));
        if (dev->palette == nullptr) {
            return kMemFull;
        }
    }
    for (int16_t i = 0; i < count; ++i) {
        dev->palette[i] = entries[i].red;
    }
    if (out != nullptr) {
        *out = 0;
    }
    return kOK;
}

}  // namespace render::tessahb2::built
