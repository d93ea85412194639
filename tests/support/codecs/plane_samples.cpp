// Fixed-seed planes for the codec tests.

#include "test_codecs/plane_samples.h"

#include <algorithm>
#include <random>

namespace test_codecs {

// Builds repeatable test planes and turns written bit patterns into bytes. The C++ standard fixes
// the sequence of mt19937, so the order and number of draws shape the plane; changing either
// changes the data a test sees for a given seed.
std::vector<uint8_t> makePlane(PlaneKind kind, uint32_t W, uint32_t H, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> plane(static_cast<size_t>(W) * H);
    const auto at = [&](size_t x, size_t y) -> uint8_t& { return plane[y * W + x]; };
    switch (kind) {
    case PlaneKind::Smooth: {
        const uint32_t a = random() % 5;
        const uint32_t b = random() % 3;
        for (size_t y = 0; y < H; ++y) {
            for (size_t x = 0; x < W; ++x) {
                // The sum wraps modulo 256, and about one sample in 16 is raised by 1.
                at(x, y) = static_cast<uint8_t>(a * x / 3 + b * y + ((random() & 15) == 0 ? 1 : 0));
            }
        }
        break;
    }
    case PlaneKind::Noisy:
        for (uint8_t& b : plane) {
            b = static_cast<uint8_t>(random());
        }
        break;
    case PlaneKind::Alternating:
        // Neighbours far apart and no value repeating soon: every sample a literal.
        for (size_t y = 0; y < H; ++y) {
            for (size_t x = 0; x < W; ++x) {
                // The two ranges, 0x80 to 0xBF and 0 to 0x3F, keep neighbours at least 65 apart.
                at(x, y) = static_cast<uint8_t>(((x + y) & 1) != 0 ? 0x80 + (random() & 0x3F) : random() & 0x3F);
            }
        }
        break;
    }
    return plane;
}

// The first digit becomes the lowest bit, and other characters merely separate: "1100 0000 1"
// gives 0x03, 0x01.
std::vector<uint8_t> bitsToBytes(std::string_view bits)
{
    std::vector<uint8_t> bytes;
    size_t n = 0;
    for (char c : bits) {
        if (c != '0' && c != '1') {
            continue;
        }
        if (n % 8 == 0) {
            bytes.push_back(0);
        }
        if (c == '1') {
            bytes.back() = static_cast<uint8_t>(bytes.back() | 1u << (n % 8));
        }
        ++n;
    }
    return bytes;
}

}  // namespace test_codecs
