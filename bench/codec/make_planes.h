#pragma once
// The benchmark's 600 dpi A4 planes from a fixed seed.

#include <cstdint>
#include <vector>

namespace codec_bench {

constexpr uint32_t kPageWidth = 4960;
constexpr uint32_t kPageHeight = 7040;

// Lines of glyph-like strokes on white (0 no ink).
std::vector<uint8_t> makeTextPlane(uint32_t W, uint32_t H, uint32_t seed);
// Smooth gradients with small noise.
std::vector<uint8_t> makePhotoPlane(uint32_t W, uint32_t H, uint32_t seed);

}  // namespace codec_bench
