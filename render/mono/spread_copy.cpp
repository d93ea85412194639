// The copy of a spread state with its own raster.

#include <cstring>
#include <limits>

#include "render/core/memory.h"
#include "render/mono/spread_mode.h"

namespace render::mono {

// Both blocks stay with their owners until every check has passed, so an early return hands
// nothing out and the caller gets one complete struct.
SpreadMode* VORAExpandCopyArea(const SpreadMode* area)
{
    if (area == nullptr || area->rowBytes < 0 || area->height < 0) {
        return nullptr;
    }
    uint64_t bytes = 0;
    // The product is capped at 32 bits because the allocator is given a uint32_t; a null raster
    // passes only when there are no bytes to copy.
    if (__builtin_mul_overflow(static_cast<uint64_t>(area->rowBytes), static_cast<uint64_t>(area->height), &bytes) ||
        bytes > std::numeric_limits<uint32_t>::max() || (bytes != 0 && area->raster == nullptr)) {
        return nullptr;
    }
    OwnedBlock<SpreadMode> copy(static_cast<SpreadMode*>(VORAMem_Alloc(sizeof(SpreadMode), 1)));
    OwnedBlock<uint8_t> raster(static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes), 1)));
    if (!copy || !raster) {
        return nullptr;
    }
    *copy = *area;
    if (bytes != 0) {
        std::memcpy(raster.get(), area->raster, static_cast<size_t>(bytes));
    }
    // The struct assignment brought over the source's raster pointer, so it is replaced here.
    copy->raster = raster.release();
    return copy.release();
}

}  // namespace render::mono
