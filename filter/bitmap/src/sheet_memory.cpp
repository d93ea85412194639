// Clearing the sheet at a new N-up sheet, and the release callback of the
// page printers' data providers.

#include <cstring>

#include "filter/bitmap/bilevel_band.h"
#include "filter/core/gmem.h"

namespace filter::bitmap {

void firstMemset(uint8_t* buffer, unsigned long size, uint16_t /*unused*/, int index, uint16_t nUp)
{
    const uint16_t n = nUp == 0 ? 1 : nUp;
    if (buffer != nullptr && static_cast<uint16_t>(index - 1) % n == 0) {
        std::memset(buffer, 0xFF, size);
    }
}

void DataProviderReleaseDataCallback(void* /*info*/, const void* data, size_t /*size*/)
{
    if (data != nullptr) {
        gfree(const_cast<void*>(data));
    }
}

}  // namespace filter::bitmap
