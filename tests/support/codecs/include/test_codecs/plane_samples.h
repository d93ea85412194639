#pragma once
// Fixed-seed planes for the codec tests: smooth gradients, noise and
// worst-case alternation.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace test_codecs {

enum class PlaneKind { Smooth, Noisy, Alternating };

// W x H bytes of the kind, the same for the same seed on every machine.
std::vector<uint8_t> makePlane(PlaneKind kind, uint32_t W, uint32_t H, uint32_t seed);

// Stream-order bit strings ("110 1111110", spaces ignored) packed least
// significant bit first, the last byte's unused high bits 0.
std::vector<uint8_t> bitsToBytes(std::string_view bits);

}  // namespace test_codecs
