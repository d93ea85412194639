#pragma once
// The batch interpolation kernel: a handle's LUT with its four planes
// interleaved per node, converted many pixels at a time by a scalar, an SSE2
// or an AVX2 routine chosen once at run time. Bit-exact with PixelPath::tetra.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cm_control.h"

namespace colour {

enum class KernelPath : uint8_t { kScalar, kSse2, kAvx2 };

class KernelLut {
public:
    // Copies the handle's LUT; the handle may change afterwards.
    explicit KernelLut(const CMControl& h);

    // Converts `n` words (red in bits 0 to 7, green 8 to 15, blue 16 to 23,
    // the top byte ignored) into packed inks (plane p in bits 8p to 8p + 7)
    // with the fastest routine this processor runs. `rgb` may be unaligned.
    void convert(const uint32_t* rgb, std::size_t n, uint32_t* ink) const { convert(best(), rgb, n, ink); }
    // The same through a chosen routine, which must be supported().
    void convert(KernelPath path, const uint32_t* rgb, std::size_t n, uint32_t* ink) const;

    static bool supported(KernelPath path);
    static KernelPath best();

    // Node words at cell offsets; weights and offsets of every level per axis.
    std::vector<uint32_t> nodes;
    std::array<int32_t, 256> weight{};
    std::array<int32_t, 256> offsetRed{};
    std::array<int32_t, 256> offsetGreen{};
    std::array<int32_t, 256> offsetBlue{};
    int32_t strideRed = 0;
    int32_t strideGreen = 0;
    int32_t diagonal = 0;
};

}  // namespace colour
