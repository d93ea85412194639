#pragma once
// Inside the painters: what the list painters (poly-rasters, vertical lines,
// compressed poly-rasters) share: pattern cursors that wrap at the pattern's
// row length, solid fills in wide stores with reuse of earlier runs, and the
// checks of a list record.

#include <cstring>

#include "area_painting.h"

namespace render::painters::detail {

// A 1-bit pattern walked along a run: the start bit comes from the column
// modulo the width, and the walk wraps at the row length in whole units (32
// bits RGBX, 8 gray), whatever the width.
template <class Pixel, bool Opaque>
struct RowBitCursor : BitCursor<Pixel, Opaque> {
    using Base = BitCursor<Pixel, Opaque>;
    int32_t units;  // the row length in units

    void next()
    {
        if ((this->mask >>= 1) == 0) {
            this->mask = Base::kTop;
            if (++this->unitIndex == units) {
                this->unitIndex = 0;
            }
            this->unit = this->load(this->unitIndex);
        }
    }
};

template <class Pixel, bool Opaque>
RowBitCursor<Pixel, Opaque> rowBitCursor(const CEnvironment* env, Pixel fg, Pixel bg)
{
    return RowBitCursor<Pixel, Opaque>{bitCursor<Pixel, Opaque>(env, fg, bg), env->GetPattern()->rowLength};
}

// An image pattern walked along a run: the column starts at the band column
// modulo the width and wraps at the row length.
template <class Pixel>
struct RowImageCursor : ImageCursor<Pixel> {
    void next()
    {
        if (++this->column == this->rowLength) {
            this->column = 0;
        }
    }
};

template <class Pixel>
RowImageCursor<Pixel> rowImageCursor(const CEnvironment* env)
{
    return RowImageCursor<Pixel>{imageCursor<Pixel>(env)};
}

template <class Pixel, bool Opaque>
inline constexpr bool kIsBitCursor<RowBitCursor<Pixel, Opaque>> = true;

// Stores value into n words from an even or odd band column: single words
// when short, else an odd first column alone, 64-bit pixel pairs, and an
// even last column alone.
inline void storePairs(uint32_t* d, int32_t column, int32_t n, uint32_t value)
{
    if (n < 3) {
        for (int32_t k = 0; k < n; ++k) {
            d[k] = value;
        }
        return;
    }
    if ((column & 1) != 0) {
        *d++ = value;
        --n;
    }
    const uint64_t pair = uint64_t{value} << 32 | value;
    for (; n >= 2; n -= 2, d += 2) {
        std::memcpy(d, &pair, sizeof pair);
    }
    if (n != 0) {
        *d = value;
    }
}

// Stores value into n bytes: byte by byte below 5, else bytes up to a
// column that is a multiple of 4, 32-bit quads, and the last bytes.
inline void storeQuads(uint8_t* d, int32_t column, int32_t n, uint8_t value)
{
    if (n < 5) {
        std::memset(d, value, static_cast<size_t>(n));
        return;
    }
    int32_t k = 0;
    for (; ((column + k) & 3) != 0; ++k) {
        d[k] = value;
    }
    const uint32_t quad = 0x01010101u * value;
    for (; k + 4 <= n; k += 4) {
        std::memcpy(d + k, &quad, sizeof quad);
    }
    for (; k < n; ++k) {
        d[k] = value;
    }
}

inline void storeWide(uint32_t* d, int32_t column, int32_t n, uint32_t value)
{
    storePairs(d, column, n, value);
}
inline void storeWide(uint8_t* d, int32_t column, int32_t n, uint8_t value)
{
    storeQuads(d, column, n, value);
}

// Pattern copy of one value over a record's runs: a short run takes as
// many leading pixels as an earlier run already holds by one block copy,
// and stores only the rest; a long one is filled by the block routine (a
// copy reads as much as it writes). Every run ends as a plain fill would
// leave it; runs of one record may share pixels, so the copy allows overlap.
template <class Pixel>
class ReusingFill {
public:
    ReusingFill(const SpanRoutines& routines, Pixel value) : routines_(routines), value_(value) {}
    void run(Pixel* d, int32_t column, int32_t n)
    {
        if (n * static_cast<int32_t>(sizeof(Pixel)) >= kLongRunBytes) {
            fillRun(routines_, d, n, value_);
            return;
        }
        const int32_t copied = std::min(known_, n);
        if (copied > 0) {
            std::memmove(d, reference_, sizeof(Pixel) * static_cast<size_t>(copied));
        }
        if (copied == n) {
            return;
        }
        storeWide(d + copied, column + copied, n - copied, value_);
        reference_ = d;
        known_ = n;
    }

private:
    static constexpr int32_t kLongRunBytes = 512;
    const SpanRoutines& routines_;
    Pixel value_;
    const Pixel* reference_ = nullptr;
    int32_t known_ = 0;
};

// Pattern copy of an image pattern along a run: whole segments of the
// pattern row from the start column up to the row length, then from 0.
inline void copySegment(const SpanRoutines& r, uint32_t* d, const uint32_t* from, int32_t n, uint32_t attribute)
{
    r.copyColour32(d, from, n, attribute);
}
inline void copySegment(const SpanRoutines&, uint8_t* d, const uint8_t* from, int32_t n, uint8_t)
{
    std::memcpy(d, from, static_cast<size_t>(n));
}

template <class Pixel>
void copyImageRun(const SpanRoutines& r, Pixel* d, int32_t n, const RowImageCursor<Pixel>& cursor, Pixel attribute)
{
    int32_t column = cursor.column;
    while (n > 0) {
        const int32_t k = std::min(n, cursor.rowLength - column);
        copySegment(r, d, cursor.rowData + column, k, attribute);
        d += k;
        n -= k;
        column = 0;
    }
}

// A list record's elements lie in the band when each one does; the count is
// bounded by the record kind, so the check is of constant cost.
inline bool runInside(const IMImage& view, int64_t row, int64_t left, int64_t length)
{
    return length >= 1 && row >= 0 && row < view.height && left >= 0 && left + length <= view.width;
}

}  // namespace render::painters::detail
