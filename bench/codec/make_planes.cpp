// The benchmark's 600 dpi A4 planes from a fixed seed.

#include "make_planes.h"

#include <random>

namespace codec_bench {

// Synthetic 8-bit pages are drawn here, one byte a pixel in row order, the same for equal size and
// seed. The order of the random() calls is part of the image, so adding or moving one changes what
// follows. A text page with W up to 340 or H up to 80 stays blank.
std::vector<uint8_t> makeTextPlane(uint32_t W, uint32_t H, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> plane(static_cast<size_t>(W) * H, 0);
    for (size_t top = 20; top + 60 < H; top += 100) {
        for (size_t x = 150; x + 190 < W; x += 45 + random() % 20) {
            if (random() % 7 == 0) {
                continue;  // word gap
            }
            const size_t strokes = 2 + random() % 4;
            for (size_t s = 0; s < strokes; ++s) {
                const size_t sx = x + random() % 34;
                const size_t sy = top + random() % 50;
                const bool vertical = (random() & 1) != 0;
                const size_t length = 10 + random() % 40;
                for (size_t i = 0; i < length; ++i) {
                    for (size_t t = 0; t < 5; ++t) {
                        const size_t px = vertical ? sx + t : sx + i;
                        const size_t py = vertical ? sy + i : sy + t;
                        // A vertical stroke can reach top + 97 (49 + 48), while the loop only
                        // ensures top + 60 < H, so the row test protects the bottom edge.
                        if (px < W && py < H) {
                            plane[py * W + px] = 255;
                        }
                    }
                }
            }
        }
    }
    return plane;
}

std::vector<uint8_t> makePhotoPlane(uint32_t W, uint32_t H, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> plane(static_cast<size_t>(W) * H);
    for (size_t y = 0; y < H; ++y) {
        for (size_t x = 0; x < W; ++x) {
            const double v = 128 + 60.0 * (static_cast<double>(x) / W) + 50.0 * (static_cast<double>(y) / H) -
                             40.0 * (static_cast<double>((x * y) % 997) / 997.0);
            int s = static_cast<int>(v) + static_cast<int>(random() % 5) - 2;
            // With these constants s runs from about 86 to 239, so the clamp matters only if they
            // change.
            s = s < 0 ? 0 : (s > 255 ? 255 : s);
            plane[y * W + x] = static_cast<uint8_t>(s);
        }
    }
    return plane;
}

}  // namespace codec_bench
