#pragma once
// Inside the painters: rows of image words (colour in the low three bytes,
// alpha on top) blended onto opaque band words as the blender does at band
// alpha 255, the attribute's top byte written into every word.

#include <cstdint>

#include "render/core/primitives.h"

namespace render::painters {

// Source-over onto an opaque band word, as the blender does at band alpha
// 255: s holds the colour and, on top, the alpha.
inline uint32_t blendOpaque(uint32_t t, uint32_t s, uint32_t attribute)
{
    const uint32_t a = s >> 24;
    const uint32_t na = 255 - a;
    const auto channel = [&](int shift) {
        return ((a * ((s >> shift) & 0xFF) + na * ((t >> shift) & 0xFF)) * 257 + 0x8000) >> 16 << shift;
    };
    return channel(0) | channel(8) | channel(16) | (attribute & 0xFF000000u);
}

// n words from words (four bytes each, unaligned) onto to. avx2: the
// processor has AVX2.
void blendOwnRow(uint32_t* to, const uint8_t* words, int64_t n, uint32_t attribute, bool avx2);
// The same with alpha in place of every word's top byte.
void blendConstantRow(uint32_t* to, const uint8_t* words, int64_t n, uint32_t attribute, uint8_t alpha, bool avx2);
// Words gathered from a palette (entries as words) by n index bytes.
void blendPaletteRow(uint32_t* to, const IMRgbColor* palette, const uint8_t* indexes, int64_t n, uint32_t attribute,
                     bool avx2);

}  // namespace render::painters
