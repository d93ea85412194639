#pragma once
// Small generated images for the picture tests: two photograph-like scenes
// (smooth gradients, hard and soft edges, thin text-like strokes and grain)
// and the test images of the photo correction. Integer arithmetic and
// fixed-seed generators only, so every machine makes the same bytes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace test_support {

enum class PhotoScene {
    Landscape,  // sky, sun with a soft rim, hills, a house, a fence
    Desk,       // wood grain, a printed card, a shaded ball, a pencil
};

namespace photo_scenes_detail {

struct Rgb {
    int r, g, b;
};

// Xorshift32: small, fast and the same sequence everywhere.
struct Grain {
    uint32_t state;
    explicit Grain(uint32_t seed) : state(seed != 0 ? seed : 1) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // A value in [low, high].
    int in(int low, int high) { return low + static_cast<int>(next() % static_cast<uint32_t>(high - low + 1)); }
};

inline Rgb mix(Rgb a, Rgb b, int t256)
{
    return {a.r + (b.r - a.r) * t256 / 256, a.g + (b.g - a.g) * t256 / 256, a.b + (b.b - a.b) * t256 / 256};
}

inline Rgb landscape(int x, int y, int w, int h)
{
    // Hills: a triangle wave along the horizon.
    const int period = std::max(w * 2 / 3, 2);
    const int horizon = h / 2 + std::abs(x * 3 / 2 % period - period / 2) * h / (3 * period) - h / 12;
    Rgb c = y < horizon ? Rgb{90 + 100 * y / h, 140 + 80 * y / h, 235 - 40 * y / h}
                        : Rgb{40 + 50 * (y - horizon) / h, 120 - 40 * (y - horizon) / h, 40};
    const int sunX = w * 3 / 4, sunY = h / 4, radius = h / 7, rim = 3;
    const int d2 = (x - sunX) * (x - sunX) + (y - sunY) * (y - sunY);
    if (y < horizon && d2 < (radius + rim) * (radius + rim)) {
        const int inner = radius * radius, outer = (radius + rim) * (radius + rim);
        const int t = d2 <= inner ? 0 : (d2 - inner) * 256 / (outer - inner);
        c = mix({255, 236, 160}, c, t);
    }
    // A house: wall, a roof of two slopes, a window with a dark frame.
    const int hx0 = w / 6, hx1 = w / 6 + w / 5, hy0 = h / 2, hy1 = h * 3 / 4, mid = (hx0 + hx1) / 2;
    if (x >= hx0 && x <= hx1 && y >= hy0 && y <= hy1) {
        c = {205, 192, 170};
        const int wx0 = hx0 + 3, wx1 = hx0 + 8, wy0 = hy0 + 3, wy1 = hy0 + 8;
        if (x >= wx0 && x <= wx1 && y >= wy0 && y <= wy1) {
            const bool frame = x == wx0 || x == wx1 || y == wy0 || y == wy1 || x == (wx0 + wx1) / 2;
            c = frame ? Rgb{30, 25, 20} : Rgb{120, 170, 210};
        }
    } else if (y < hy0 && y >= hy0 - (hx1 - hx0) / 2 + std::abs(x - mid) && x >= hx0 - 1 && x <= hx1 + 1) {
        c = {150, 45, 32};
    }
    // A fence: thin posts and one rail near the bottom.
    const int fy0 = h * 5 / 6;
    if (y >= fy0 && y < fy0 + 6 && (x % 4 == 0 || y == fy0 + 2)) {
        c = {235, 230, 220};
    }
    return c;
}

inline Rgb desk(int x, int y, int w, int h, uint32_t wordBits)
{
    // Wood: a diagonal ramp with soft stripes.
    const int stripe = std::abs((x + 2 * y) % 16 - 8);
    Rgb c{130 + 3 * stripe + 30 * x / w, 85 + 2 * stripe, 50 + stripe};
    // A card with a shadow and lines of printed words: 1-pixel stems and baselines.
    const int cx0 = w / 8, cx1 = w * 5 / 8, cy0 = h / 8, cy1 = h * 7 / 8;
    if (x > cx0 && x <= cx1 + 2 && y > cy0 && y <= cy1 + 2) {
        c = {c.r / 2, c.g / 2, c.b / 2};
    }
    if (x >= cx0 && x <= cx1 && y >= cy0 && y <= cy1) {
        c = {242, 238, 228};
        const int line = (y - cy0 - 4) / 6, row = (y - cy0 - 4) % 6;
        const int column = (x - cx0 - 4) / 2;
        if (y >= cy0 + 4 && y <= cy1 - 4 && x >= cx0 + 4 && x <= cx1 - 4 && row < 4 && (column + line) % 9 < 7) {
            const bool stem = (x - cx0) % 2 == 0 && ((wordBits >> ((column + 5 * line) % 32)) & 1u) != 0;
            if (stem || row == 3) {
                c = {25, 25, 40};
            }
        }
    }
    // A ball lit from the top left, with a highlight.
    const int bx = w * 13 / 16, by = h / 2, radius = h / 4;
    const int d2 = (x - bx) * (x - bx) + (y - by) * (y - by);
    if (d2 <= radius * radius) {
        const int lx = x - (bx - radius / 3), ly = y - (by - radius / 3);
        const int t = std::min(256, (lx * lx + ly * ly) * 256 / (radius * radius));
        c = mix({235, 120, 100}, {110, 20, 15}, t);
    }
    // A pencil: a diagonal band across the lower right.
    const int px0 = w * 9 / 16, py0 = h - 3, px1 = w - 3, py1 = h * 5 / 8;
    const int64_t dx = px1 - px0, dy = py1 - py0;
    const int64_t cross = (x - px0) * dy - (y - py0) * dx;
    const int64_t along = (x - px0) * dx + (y - py0) * dy;
    if (cross * cross <= 4 * (dx * dx + dy * dy) && along >= 0 && along <= dx * dx + dy * dy) {
        c = {232, 190, 40};
    }
    return c;
}

}  // namespace photo_scenes_detail

// The scene as 3-byte pixels red, green, blue, row after row; `seed` steers
// the grain and the printed words.
inline std::vector<unsigned char> makePhotoScene(PhotoScene scene, int width, int height, uint32_t seed)
{
    photo_scenes_detail::Grain grain(seed);
    const uint32_t wordBits = grain.next();
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const photo_scenes_detail::Rgb c = scene == PhotoScene::Landscape
                                                   ? photo_scenes_detail::landscape(x, y, width, height)
                                                   : photo_scenes_detail::desk(x, y, width, height, wordBits);
            // Grain: mostly in luminance, a little in each channel.
            const uint32_t noise = grain.next();
            const int common = static_cast<int>(noise % 11) - 5;
            const int channel[3] = {static_cast<int>((noise >> 8) % 5) - 2, static_cast<int>((noise >> 16) % 5) - 2,
                                    static_cast<int>((noise >> 24) % 5) - 2};
            const int values[3] = {c.r, c.g, c.b};
            for (int i = 0; i < 3; ++i) {
                rgb.push_back(static_cast<unsigned char>(std::clamp(values[i] + common + channel[i], 0, 255)));
            }
        }
    }
    return rgb;
}

// Small images for the photo-correction statistics and amounts, each with
// its own fixed seed.
enum class CorrectionImage {
    GrayRamp,       // a gray ramp 0 to 255 over flat patches
    UnderExposed,   // every channel within 20 to 120
    RedCast,        // grey cards on a grey surround, red 25 above green and blue (warm)
    MemoryColours,  // skin, sky and foliage patches
    Backlit,        // a dark skin-toned subject in the centre of a bright surround
    Tiny,           // 10 x 10 colour gradients
};

struct TestImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // red, green, blue, row after row
};

inline TestImage makeCorrectionImage(CorrectionImage kind)
{
    using photo_scenes_detail::Grain;
    using photo_scenes_detail::Rgb;
    struct Shape {
        int width, height;
        uint32_t seed;
    };
    static constexpr Shape kShapes[] = {{128, 48, 1}, {160, 120, 11}, {160, 120, 9},
                                        {150, 50, 5}, {200, 200, 7},  {10, 10, 3}};
    const Shape shape = kShapes[static_cast<int>(kind)];
    const int w = shape.width, h = shape.height;
    Grain grain(shape.seed);
    const auto pixel = [&](int x, int y) -> Rgb {
        switch (kind) {
        case CorrectionImage::GrayRamp: {
            static constexpr int kPatches[] = {16, 64, 112, 160, 208, 240};
            const int v = y < h / 2 ? x * 255 / (w - 1) : kPatches[x * 6 / w];
            return {v, v, v};
        }
        case CorrectionImage::UnderExposed: {
            const int v = 20 + 100 * (x + y) / (w + h - 2) + grain.in(-8, 8);
            return {std::clamp(v + grain.in(-2, 2), 20, 120), std::clamp(v + grain.in(-2, 2), 20, 120),
                    std::clamp(v + grain.in(-2, 2), 20, 120)};
        }
        case CorrectionImage::RedCast: {
            const bool card = x % 40 < 30 && y % 40 < 30;
            const int v = card ? 40 + 30 * ((x / 40 + y / 40) % 6) + grain.in(-2, 2) : grain.in(60, 200);
            // A warm cast: red 25 above the mean of green and blue.
            return {v + 25, v + 1, v - 1};
        }
        case CorrectionImage::MemoryColours: {
            static constexpr Rgb kPatches[] = {{225, 172, 140}, {105, 160, 230}, {70, 130, 45}};
            const Rgb c = kPatches[x * 3 / w];
            const int common = grain.in(-6, 6);
            return {c.r + common + grain.in(-2, 2), c.g + common + grain.in(-2, 2), c.b + common + grain.in(-2, 2)};
        }
        case CorrectionImage::Backlit: {
            if (x > w / 5 && x < w * 4 / 5 && y > h / 5 && y < h * 4 / 5) {
                const int k = grain.in(75, 150);
                return {90 * k / 100, 60 * k / 100, 45 * k / 100};
            }
            const int v = grain.next() % 10 < 6 ? grain.in(2, 50) : grain.in(205, 250);
            return {v, v, v};
        }
        case CorrectionImage::Tiny:
            return {25 * x + grain.in(0, 5), 25 * y + grain.in(0, 5), 128 + grain.in(-20, 20)};
        }
        return {0, 0, 0};
    };
    TestImage image{w, h, {}};
    image.rgb.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = pixel(x, y);
            for (const int v : {c.r, c.g, c.b}) {
                image.rgb.push_back(static_cast<unsigned char>(std::clamp(v, 0, 255)));
            }
        }
    }
    return image;
}

}  // namespace test_support
