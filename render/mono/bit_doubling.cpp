// PGI bit doubling: doubled rows and the doubled copy of a 1-bit image.

#include "render/mono/bit_doubling.h"

#include "render/core/memory.h"

namespace render::mono {

// Expands each input byte to two through the Byte2Short table, and builds on that a newly
// allocated image copy whose pixel data takes twice the bytes; out must hold 2 * count bytes.
void doubleBits(const uint8_t* in, size_t count, uint8_t* out)
{
    for (size_t j = 0; j < count; ++j) {
        out[2 * j] = Byte2Short[in[j]][0];
        out[2 * j + 1] = Byte2Short[in[j]][1];
    }
}

vora::VORAImage* bitmap2pgi(const vora::VORAImage* image)
{
    if (image == nullptr || image->rowBytes < 0 || image->height < 0) {
        return nullptr;
    }
    // Computed in 64 bits so the limit test sees the true size: 100 row bytes by 50 rows gives
    // 10000.
    const uint64_t bytes = 2 * static_cast<uint64_t>(image->rowBytes) * static_cast<uint64_t>(image->height);
    if (bytes > UINT32_MAX) {
        return nullptr;
    }
    auto* doubled = static_cast<vora::VORAImage*>(VORAMem_Alloc(sizeof(vora::VORAImage), 1));
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes), 1));
    if (doubled == nullptr || data == nullptr) {
        VORAMem_Free(doubled);
        VORAMem_Free(data);
        return nullptr;
    }
    *doubled = *image;
    // The structure copy brought the source's address along, so it must be replaced before the
    // pixels are written.
    doubled->baseAddr = data;
    doubleBits(image->baseAddr, bytes / 2, data);
    return doubled;
}

}  // namespace render::mono
