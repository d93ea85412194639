#pragma once
// Pattern cells as the interpreter hands them to both vector devices: the device facts that size a cell, the cell's
// size limit, the gray of an RGB pixel and the packing of a cell into 1 bit a pixel.

#include <cstdint>
#include <vector>

#include "filter/interp/drv_info.h"
#include "filter/job/global_vp_params.h"

namespace filter::pagedev {

// The facts the interpreter sizes a cell by; the two devices differ in the colour and host-based flags only.
inline void describePatternDevice(const filter::job::GlobalVPParams& params, int16_t resolution, int32_t colorPage,
                                  int32_t hostBased, _DrvInfo* info)
{
    info->printMode = static_cast<int16_t>(params.getCurrentPrintMode());
    info->resolution = resolution;
    info->colorPage = colorPage;
    info->extColorPattern = params.isDependExtendColorPattern();
    info->hostBased = hostBased;
    info->colorModel = params.isDependColor();
    info->extCommandLevel = static_cast<int16_t>(params.getDependExtendCommandLevel());
}

// A cell whose 4-byte-a-pixel buffer would pass this is not registered.
inline constexpr uint64_t kPatternCellCap = uint64_t{1} << 30;

// The cell's pixel count, or 0 when it is empty or its 4-byte buffer would pass the cap (no 64-bit wrap).
inline uint64_t patternCellPixels(uint64_t width, uint64_t height)
{
    if (width == 0 || height == 0 || height > kPatternCellCap / width) {
        return 0;
    }
    const uint64_t pixels = width * height;
    return pixels * 4 > kPatternCellCap ? 0 : pixels;
}

// Gray of one RGB pixel, computed in doubles, then as a float, truncated and held at 255.
inline uint8_t patternGray(const uint8_t* rgb)
{
    const double gray = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
    const auto value = static_cast<float>(gray);
    return value > 255.0f ? 255 : static_cast<uint8_t>(value);
}

// Rows of width pixels (pixelBytes each) packed into rowBytes bytes, bit 7 first, a bit set where painted(pixel)
// holds. Pixels past rowBytes x 8 are dropped; bits past width stay clear.
template <typename Painted>
std::vector<uint8_t> packPatternBits(const uint8_t* cell, uint64_t width, uint64_t height, uint64_t pixelBytes,
                                     uint64_t rowBytes, Painted painted)
{
    std::vector<uint8_t> out(rowBytes * height, 0);
    const uint64_t used = rowBytes * 8 < width ? rowBytes * 8 : width;
    for (uint64_t y = 0; y < height; ++y) {
        const uint8_t* row = cell + y * width * pixelBytes;
        uint8_t* packed = out.data() + y * rowBytes;
        for (uint64_t x = 0; x < used; ++x) {
            if (painted(row + x * pixelBytes)) {
                packed[x / 8] = static_cast<uint8_t>(packed[x / 8] | (0x80u >> (x % 8)));
            }
        }
    }
    return out;
}

}  // namespace filter::pagedev
