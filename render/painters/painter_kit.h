#pragma once
// Inside the painters: the band view, the pattern cursors, the checks every
// dispatcher makes and the raster-operation shortcuts they recognise.

#include <cstdint>

#include "render/core/band.h"
#include "render/core/environment.h"
#include "render/painters/painters.h"
#include "render/painters/rops.h"

namespace render::painters::detail {

constexpr uint32_t kColourBits = 0xFFFFFFu;
constexpr uint32_t kAttributeBits = 0xFF000000u;

enum class PatternKind { Solid, TransparentBitmap, OpaqueBitmap, Image };

inline PatternKind patternKind(const CEnvironment* env)
{
    const IMImage* p = env->GetPattern();
    if (p->depth == 0) {
        return PatternKind::Solid;
    }
    if (p->depth != 1) {
        return PatternKind::Image;
    }
    return env->GetPatMode() != 0 ? PatternKind::OpaqueBitmap : PatternKind::TransparentBitmap;
}

// A pattern can be tiled: non-empty, with rows long enough for its width
// (bitsPerUnit: 32 for RGBX 1-bit rows of words, 8 for gray rows of bytes).
inline bool patternUsable(const CEnvironment* env, int bitsPerUnit)
{
    const IMImage* p = env->GetPattern();
    if (p->depth == 0) {
        return true;
    }
    if (p->data == nullptr || p->width <= 0 || p->height <= 0 || p->rowLength <= 0) {
        return false;
    }
    const int64_t rowPixels = p->depth == 1 ? int64_t{p->rowLength} * bitsPerUnit : int64_t{p->rowLength};
    return rowPixels >= p->width;
}

// The band raster as the painters see it; row length in words (RGBX) or
// bytes (gray).
inline IMImage bandView(const CGBand* band, bool colour)
{
    IMImage view{};
    view.data = band->GetBuf();
    view.width = band->GetWidth();
    view.height = band->GetHeight();
    view.rowLength = colour ? band->GetRowWords() : band->GetRowBytes();
    return view;
}

inline bool columnsInside(const IMImage& view, int64_t left, int64_t right)
{
    return left >= 0 && left <= right && right < view.width;
}

inline bool rowsInside(const IMImage& view, int64_t top, int64_t bottom)
{
    return top >= 0 && top <= bottom && bottom < view.height;
}

// Counts a refused record; a debug build stops on it unless told not to.
void reject(const PainterContext& context);

// The pattern row that band row y uses.
inline int32_t patternRow(const CEnvironment* env, int64_t y)
{
    const IMImage* p = env->GetPattern();
    if (p->depth == 0) {
        return 0;
    }
    const int64_t r = (int64_t{env->GetPatOffset()} + y) % p->height;
    return static_cast<int32_t>(r < 0 ? r + p->height : r);
}

// The codes a painter has a shortcut for, recognised by the held operation.
enum class Shortcut { None, PatternCopy, PatternXor, Whiteness, SourceCopy, SourceXor, SourceAnd };

template <class Rop>
Shortcut shortcutOf(Rop held, const Rop* table)
{
    if (held == table[0xF0]) {
        return Shortcut::PatternCopy;
    }
    if (held == table[0x5A]) {
        return Shortcut::PatternXor;
    }
    if (held == table[0xFF]) {
        return Shortcut::Whiteness;
    }
    if (held == table[0xCC]) {
        return Shortcut::SourceCopy;
    }
    if (held == table[0x66]) {
        return Shortcut::SourceXor;
    }
    if (held == table[0x88]) {
        return Shortcut::SourceAnd;
    }
    return Shortcut::None;
}

// Pattern cursors: start at a pattern row and band column, then take the
// pattern operand of one pixel (false: this pixel is not painted) and step.
template <class Pixel>
struct SolidCursor {
    Pixel fg;
    void start(int32_t, int32_t) {}
    bool take(Pixel& p) const
    {
        p = fg;
        return true;
    }
    void next() {}
    void nextRow() {}
};

template <class Pixel, bool Opaque>
struct BitCursor {
    static constexpr int kBits = sizeof(Pixel) == 4 ? 32 : 8;
    static constexpr uint32_t kTop = 1u << (kBits - 1);

    const uint8_t* data;
    int32_t rowBytes;
    int32_t width;
    int32_t height;
    Pixel fg;
    Pixel bg;
    int32_t row = 0;
    const uint8_t* rowData = nullptr;
    int32_t column = 0;
    int32_t unitIndex = 0;
    uint32_t unit = 0;
    uint32_t mask = 0;

    uint32_t load(int32_t i) const
    {
        if constexpr (kBits == 32) {
            const uint8_t* b = rowData + 4 * i;
            return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
        } else {
            return rowData[i];
        }
    }
    void start(int32_t patternRow, int32_t x)
    {
        row = patternRow;
        rowData = data + static_cast<int64_t>(patternRow) * rowBytes;
        column = x % width;
        unitIndex = column / kBits;
        mask = kTop >> (column % kBits);
        unit = load(unitIndex);
    }
    bool bit() const { return (unit & mask) != 0; }
    bool take(Pixel& p) const
    {
        if (bit()) {
            p = fg;
            return true;
        }
        p = bg;
        return Opaque;
    }
    void next()
    {
        if (++column == width) {
            column = 0;
            unitIndex = 0;
            mask = kTop;
            unit = load(0);
        } else if ((mask >>= 1) == 0) {
            mask = kTop;
            unit = load(++unitIndex);
        }
    }
};

template <class Pixel>
struct ImageCursor {
    const Pixel* data;
    int32_t rowLength;
    int32_t width;
    int32_t height;
    const Pixel* rowData = nullptr;
    int32_t column = 0;

    void start(int32_t patternRow, int32_t x)
    {
        rowData = data + static_cast<int64_t>(patternRow) * rowLength;
        column = x % width;
    }
    bool take(Pixel& p) const
    {
        p = rowData[column];
        return true;
    }
    void next()
    {
        if (++column == width) {
            column = 0;
        }
    }
};

inline int32_t nextPatternRow(const CEnvironment* env, int32_t row)
{
    const int32_t height = env->GetPattern()->height;
    return height > 0 && row + 1 < height ? row + 1 : 0;
}

template <class Pixel, bool Opaque>
BitCursor<Pixel, Opaque> bitCursor(const CEnvironment* env, Pixel fg, Pixel bg)
{
    const IMImage* p = env->GetPattern();
    const int32_t rowBytes = sizeof(Pixel) == 4 ? p->rowLength * 4 : p->rowLength;
    return BitCursor<Pixel, Opaque>{static_cast<const uint8_t*>(p->data), rowBytes, p->width, p->height, fg, bg};
}

template <class Pixel>
ImageCursor<Pixel> imageCursor(const CEnvironment* env)
{
    const IMImage* p = env->GetPattern();
    return ImageCursor<Pixel>{static_cast<const Pixel*>(p->data), p->rowLength, p->width, p->height};
}

}  // namespace render::painters::detail
