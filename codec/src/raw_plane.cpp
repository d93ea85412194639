// The raw plane of the wrappers' fallback.

#include "raw_plane.h"

#include <cstring>

namespace codec::detail {

// Repeating the sample's bits maps zero to 0 and the largest sample to 255. For bits = 3, byte
// 0xA0 holds 5, which widens to 160 + 20 + 2 = 182. bits must not exceed 8, or the shift is
// undefined.
uint8_t widenSample(uint8_t byte, unsigned bits)
{
    const unsigned s = byte >> (8 - bits);
    unsigned wide = 0;
    switch (bits) {
    case 1:
        wide = s != 0 ? 0xFF : 0;
        break;
    case 2:
        wide = s * 0x55;
        break;
    case 3:
        wide = s << 5 | s << 2 | s >> 1;
        break;
    case 4:
        wide = s * 0x11;
        break;
    case 5:
        wide = s << 3 | s >> 2;
        break;
    case 6:
        wide = s << 2 | s >> 4;
        break;
    case 7:
        wide = s << 1 | s >> 6;
        break;
    default:
        wide = byte;
        break;
    }
    return static_cast<uint8_t>(wide);
}

void writeRawPlane(const uint8_t* source, unsigned stride, uint32_t W, uint32_t H, unsigned bits, bool reverse,
                   uint8_t* out)
{
    const size_t count = static_cast<size_t>(W) * H;
    // Samples that need no widening, stepping or reversal can be copied as one block.
    if (bits == 8 && stride == 1 && !reverse) {
        std::memcpy(out, source, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        // Counts samples, not bytes; the stride is applied when reading.
        const size_t from = reverse ? count - 1 - i : i;
        out[i] = widenSample(source[from * stride], bits);
    }
}

}  // namespace codec::detail
