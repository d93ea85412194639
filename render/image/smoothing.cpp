// Band smoothing by 2 x 2 and 4 x 4 blocks.

#include "render/image/smoothing.h"

#include <cstddef>
#include <cstdlib>

namespace render::image {
namespace {

// Smooths a band in place by overwriting blocks of nearly equal pixels with their top-left pixel.
// The BR_ functions forward to reduce2x2 or reduce4x4, which walk whole blocks, have checkValues
// classify each one and rewrite those that qualify. Word pixels are compared by luminance and byte
// pixels by their own value, through the valueOf overloads. Columns and rows left over at the
// right and bottom stay as they are.
int32_t checkValues(int32_t tl, int32_t tr, int32_t bl, int32_t br, int32_t threshold)
{
    if (tl == tr && tl == bl && tl == br) {
        return kBlockFlat;
    }
    // Nearness is measured from the top-left value: 100, 104, 96, 100 at threshold 4 is near,
    // though 104 and 96 are 8 apart.
    const int32_t b = std::abs(tr - tl);
    const int32_t d = std::abs(bl - tl);
    const int32_t f = std::abs(br - tl);
    const bool near = b <= threshold && d <= threshold && f <= threshold && std::abs(f - d) <= threshold &&
                      std::abs(f - b) <= threshold && std::abs(d - b) <= threshold;
    return near ? kBlockNear : kBlockDiffers;
}

inline int32_t valueOf(uint32_t word)
{
    return luminance(word);
}
inline int32_t valueOf(uint8_t byte)
{
    return byte;
}

template <class Pixel>
int32_t checkAt(const Pixel* p, size_t stride, int32_t threshold)
{
    return checkValues(valueOf(p[0]), valueOf(p[1]), valueOf(p[stride]), valueOf(p[stride + 1]), threshold);
}

template <class Pixel>
void flatten2x2(Pixel* p, size_t stride)
{
    p[1] = p[0];
    p[stride] = p[0];
    p[stride + 1] = p[0];
}

template <class Pixel>
void reduce2x2(int32_t width, int32_t height, ptrdiff_t stride, Pixel* first, int32_t threshold)
{
    if (first == nullptr || width < 2 || height < 2) {
        return;
    }
    const auto s = static_cast<size_t>(stride);
    for (int32_t y = 0; y + 1 < height; y += 2) {
        Pixel* row = first + static_cast<size_t>(y) * s;
        for (int32_t x = 0; x + 1 < width; x += 2) {
            // Flat blocks are rewritten too, because words of equal luminance can still differ,
            // for instance in their top byte.
            if (checkAt(row + x, s, threshold) != kBlockDiffers) {
                flatten2x2(row + x, s);
            }
        }
    }
}

template <class Pixel>
void reduce4x4(int32_t width, int32_t height, ptrdiff_t stride, Pixel* first, int32_t threshold)
{
    if (first == nullptr || width < 4 || height < 4) {
        return;
    }
    const auto s = static_cast<size_t>(stride);
    for (int32_t y = 0; y + 3 < height; y += 4) {
        Pixel* row = first + static_cast<size_t>(y) * s;
        for (int32_t x = 0; x + 3 < width; x += 4) {
            Pixel* block = row + x;
            Pixel* const subs[4] = {block, block + 2, block + 2 * s, block + 2 * s + 2};
            bool joinable = true;
            // The loop goes on after a sub-block that differs, since the later ones must still be
            // flattened on their own.
            for (Pixel* sub : subs) {
                const int32_t check = checkAt(sub, s, threshold);
                if (check == kBlockNear) {
                    flatten2x2(sub, s);
                } else if (check == kBlockDiffers) {
                    joinable = false;
                }
            }
            if (!joinable) {
                continue;
            }
            // flatten2x2 keeps p[0], so this compares original pixels. Four equal values give
            // kBlockFlat and need no join. A pixel can move by twice the threshold: at 4, a 108
            // beside 104 becomes 104, then 100 if the block starts with 100.
            if (checkValues(valueOf(subs[0][0]), valueOf(subs[1][0]), valueOf(subs[2][0]), valueOf(subs[3][0]),
                            threshold) != kBlockNear) {
                continue;
            }
            // Row 0 must be complete before the rows below copy it. block[1] already has
            // block[0]'s luminance, as its sub-block was flat or has just been flattened.
            block[2] = block[0];
            block[3] = block[0];
            for (size_t r = 1; r < 4; ++r) {
                for (size_t c = 0; c < 4; ++c) {
                    block[r * s + c] = block[c];
                }
            }
        }
    }
}

}  // namespace

// The weights add up to 65536, so a grey of v gives v * 65536, at most 16711680. Thresholds for
// word bands are on this scale, while those for byte bands are in plain grey levels.
int32_t luminance(uint32_t word)
{
    return static_cast<int32_t>(19595u * (word & 0xFF) + 38470u * ((word >> 8) & 0xFF) + 7471u * ((word >> 16) & 0xFF));
}

int32_t Check2x2(const int32_t* upper, const int32_t* lower, int32_t threshold)
{
    return checkValues(upper[0], upper[1], lower[0], lower[1], threshold);
}

int32_t gCheck2x2(const uint8_t* upper, const uint8_t* lower, int32_t threshold)
{
    return checkValues(upper[0], upper[1], lower[0], lower[1], threshold);
}

void BR_Reduction2x2inBand(int32_t width, int32_t height, int32_t rowWords, uint32_t* first, int32_t threshold)
{
    reduce2x2(width, height, rowWords, first, threshold);
}
void BR_Reduction4x4inBand(int32_t width, int32_t height, int32_t rowWords, uint32_t* first, int32_t threshold)
{
    reduce4x4(width, height, rowWords, first, threshold);
}
void BR_Reduction2x2GrayinBand(int32_t width, int32_t height, int32_t rowBytes, uint8_t* first, int32_t threshold)
{
    reduce2x2(width, height, rowBytes, first, threshold);
}
void BR_Reduction4x4GrayinBand(int32_t width, int32_t height, int32_t rowBytes, uint8_t* first, int32_t threshold)
{
    reduce4x4(width, height, rowBytes, first, threshold);
}
// Rows follow each other without padding here, so the width doubles as the stride.
void BR_Reduction2x2(int32_t width, int32_t height, uint32_t* first, int32_t threshold)
{
    reduce2x2(width, height, width, first, threshold);
}
void BR_Reduction4x4(int32_t width, int32_t height, uint32_t* first, int32_t threshold)
{
    reduce4x4(width, height, width, first, threshold);
}
void BR_Reduction2x2Gray(int32_t width, int32_t height, uint8_t* first, int32_t threshold)
{
    reduce2x2(width, height, width, first, threshold);
}
void BR_Reduction4x4Gray(int32_t width, int32_t height, uint8_t* first, int32_t threshold)
{
    reduce4x4(width, height, width, first, threshold);
}

}  // namespace render::image
