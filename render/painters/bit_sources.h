#pragma once
// Inside the painters: walking a 1-bit source, one to one from a start bit or
// magnified by the inverse steps, with the last column and row repeated.

#include <algorithm>
#include <cstdint>

#include "render/painters/magnification.h"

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
