#pragma once
// Fixed-seed 1-bit rasters for the mono coder tests: random bytes, text-like
// strokes on white, and halftone-like ordered dots with tone changes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace render::mono::samples {

enum class RasterKind { random, text, halftone };

inline std::vector<uint8_t> makeRaster(RasterKind kind, size_t rowBytes, size_t rows, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> raster(rowBytes * rows, 0);
    switch (kind) {
    case RasterKind::random:
        for (auto& b : raster) {
            b = static_cast<uint8_t>(rng());
        }
        break;
    case RasterKind::text:
        // Short horizontal strokes and vertical stems, repeated for a few rows.
        for (size_t y = 0; y < rows; ++y) {
            uint8_t* row = raster.data() + y * rowBytes;
            if (y > 0 && rng() % 3 != 0) {
                std::copy(row - rowBytes, row, row);
                continue;
            }
            for (size_t x = 0; x < rowBytes; ++x) {
                const unsigned pick = rng() % 16;
                row[x] = pick < 9    ? 0x00
                         : pick < 11 ? 0xFF
                                     : static_cast<uint8_t>(0x80u >> (rng() % 8) | 0x01u << (rng() % 8));
            }
        }
        break;
    case RasterKind::halftone: {
        // An 8 x 8 ordered screen under a tone that changes every few columns and rows.
        static constexpr uint8_t kScreen[8] = {0x88, 0x22, 0x55, 0xAA, 0x11, 0x44, 0xCC, 0x33};
        size_t tone = rng() % 8;
        for (size_t y = 0; y < rows; ++y) {
            if (rng() % 16 == 0) {
                tone = rng() % 8;
            }
            for (size_t x = 0; x < rowBytes; ++x) {
                const size_t level = (tone + x / 24) % 8;
                raster[y * rowBytes + x] = static_cast<uint8_t>(kScreen[(y + level) % 8] & (0xFFu << (7 - level)));
            }
        }
        break;
    }
    }
    return raster;
}

}  // namespace render::mono::samples
