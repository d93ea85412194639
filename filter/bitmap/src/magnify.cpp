// 2 x 2 magnification of 1-bit bands.

#include <cstring>

#include "filter/bitmap/bilevel_band.h"
#include "render/vora_records.h"

namespace filter::bitmap {

// Doubles a 1-bit band in both directions: Byte2Short widens a source byte to two, and the widened
// row is stored twice, so dst needs four times src.rowBytes * src.height bytes.
void Interpolation(const vora::DSMImage& src, const vora::DSMImage& dst)
{
    if (src.baseAddr == nullptr || dst.baseAddr == nullptr || src.height <= 0 || src.rowBytes <= 0) {
        return;
    }
    const auto rowBytes = static_cast<size_t>(src.rowBytes);
    for (int32_t i = 0; i < src.height; ++i) {
        const uint8_t* in = src.baseAddr + static_cast<size_t>(i) * rowBytes;
        uint8_t* out = dst.baseAddr + static_cast<size_t>(i) * 4 * rowBytes;
        for (size_t j = 0; j < rowBytes; ++j) {
            out[2 * j] = Byte2Short[in[j]][0];
            out[2 * j + 1] = Byte2Short[in[j]][1];
        }
        // Source row i fills output rows 2i and 2i + 1.
        std::memcpy(out + 2 * rowBytes, out, 2 * rowBytes);
    }
}

}  // namespace filter::bitmap
