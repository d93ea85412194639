#pragma once
// The walk of page rows over the bands that the encoders and emitters share.

#include <algorithm>
#include <cstdint>

#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

inline bool pageRow(const device* dev, int32_t y)
{
    return y >= 0 && dev->bandHeight > 0 && y / dev->bandHeight < dev->bandCount;
}

// Calls paint(band, first row, last row) for each band of rows y0..y1 until
// one answers non-zero; its answer, or kVoraBadArgument for rows off the page.
template <class Paint>
uint16_t forEachBand(int32_t y0, int32_t y1, const device* dev, Paint paint)
{
    if (y0 > y1 || !pageRow(dev, y0) || !pageRow(dev, y1)) {
        return vora::kVoraBadArgument;
    }
    const int32_t H = dev->bandHeight;
    for (int32_t y = y0; y <= y1;) {
        const int32_t band = y / H;
        const int32_t last = std::min(y1, band * H + H - 1);
        const uint16_t result = paint(band, static_cast<uint8_t>(y - band * H), static_cast<uint8_t>(last - band * H));
        if (result != 0) {
            return result;
        }
        y = last + 1;
    }
    return 0;
}

}  // namespace render::tessahb2
