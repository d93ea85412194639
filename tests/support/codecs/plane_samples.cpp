// Fixed-seed planes for the codec tests and benchmarks.

#include "test_codecs/plane_samples.h"

#include <algorithm>
#include <random>

namespace test_codecs {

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
                at(x, y) = static_cast<uint8_t>(((x + y) & 1) != 0 ? 0x80 + (random() & 0x3F) : random() & 0x3F);
            }
        }
        break;
    case PlaneKind::Text: {
        // White paper with horizontal and vertical strokes of glyph size.
        std::fill(plane.begin(), plane.end(), uint8_t{0});
        const size_t lineHeight = 100;
        for (size_t top = 20; top + 60 < H; top += lineHeight) {
            for (size_t x = 150; x + 40 < W - 150; x += 45 + random() % 20) {
                if (random() % 7 == 0) {
                    continue;  // word gap
                }
                const size_t strokes = 2 + random() % 4;
                for (size_t s = 0; s < strokes; ++s) {
                    const size_t sx = x + random() % 34;
                    const size_t sy = top + random() % 50;
                    const bool vertical = (random() & 1) != 0;
                    const size_t len = 10 + random() % 40;
                    for (size_t i = 0; i < len; ++i) {
                        for (size_t t = 0; t < 5; ++t) {
                            const size_t px = vertical ? sx + t : sx + i;
                            const size_t py = vertical ? sy + i : sy + t;
                            if (px < W && py < H) {
                                at(px, py) = 255;
                            }
                        }
                    }
                }
            }
        }
        break;
    }
    case PlaneKind::Photo:
        for (size_t y = 0; y < H; ++y) {
            for (size_t x = 0; x < W; ++x) {
                const double v = 128 + 60.0 * (static_cast<double>(x) / W) + 50.0 * (static_cast<double>(y) / H) -
                                 40.0 * (static_cast<double>((x * y) % 997) / 997.0);
                const int noise = static_cast<int>(random() % 5) - 2;
                int s = static_cast<int>(v) + noise;
                s = s < 0 ? 0 : (s > 255 ? 255 : s);
                at(x, y) = static_cast<uint8_t>(s);
            }
        }
        break;
    }
    return plane;
}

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
