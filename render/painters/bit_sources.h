#pragma once
// Inside the painters: walking a 1-bit source, one to one from a start bit or
// magnified by the inverse steps, with the last column and row repeated.

#include <algorithm>
#include <cstdint>

namespace render::painters::detail {

// One to one: rows and columns past the source repeat its last ones.
struct DirectSource {
    const uint8_t* data;
    int32_t pitch;
    int32_t startBit;  // 0 is the byte's leftmost (most significant) bit
    int32_t columns;   // min(source width, target width)
    int32_t rows;      // min(source height, target height)
    const uint8_t* at = nullptr;
    uint32_t mask = 0;
    int32_t column = 0;

    void startRow(int32_t i)
    {
        at = data + static_cast<int64_t>(std::min(i, rows - 1)) * pitch;
        mask = 0x80u >> startBit;
        column = 0;
    }
    bool bit() const { return (*at & mask) != 0; }
    void next()
    {
        if (column + 1 < columns) {
            ++column;
            if ((mask >>= 1) == 0) {
                mask = 0x80;
                ++at;
            }
        }
    }
};

// The inverse step and rounding limit of one magnified axis.
struct Step {
    int32_t inverse;
    int32_t limit;
};

inline Step stepOf(int32_t magnification)
{
    const int32_t m = std::max(magnification, 3);
    const float scale = static_cast<float>(m) / 65536.0f;
    const auto inverse = static_cast<int32_t>((1.0f / scale) * 65536.0f);
    const uint32_t whole = static_cast<uint32_t>(m) & 0xFFFF0000u;
    uint32_t rounding = whole >= 0x7FFF0000u ? whole : whole + 0x10000u;
    if (static_cast<int32_t>(rounding) < 0x20000) {
        rounding = 0x20000;
    }
    const float r = static_cast<float>(rounding) / 65536.0f;
    const auto limit = static_cast<int32_t>((1.0f - 1.0f / r) * 65536.0f);
    return Step{inverse, limit};
}

// The source index of a product offset x inverse step, kept inside the
// source: the product is taken in 64 bits, so a far offset clamps instead of
// wrapping.
inline int32_t sourceIndex(int64_t u, int32_t limit, int32_t count)
{
    const int64_t index = (u >> 16) + ((u & 0xFFFF) > limit ? 1 : 0);
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, count - 1));
}

struct ScaledSource {
    const uint8_t* data;
    int32_t pitch;
    int32_t width;
    int32_t height;
    Step x;
    Step y;
    int64_t columnOffset;  // clip left - image left
    int64_t rowOffset;     // clip top - image top
    const uint8_t* row = nullptr;
    int64_t u = 0;

    void startRow(int32_t i)
    {
        row = data + static_cast<int64_t>(sourceIndex((rowOffset + i) * y.inverse, y.limit, height)) * pitch;
        u = columnOffset * x.inverse;
    }
    bool bit() const
    {
        const int32_t c = sourceIndex(u, x.limit, width);
        return ((row[c >> 3] >> (7 - (c & 7))) & 1) != 0;
    }
    void next() { u += x.inverse; }
};

}  // namespace render::painters::detail
