// The bitmap and glyph workers of the mono spread and the tile test of
// glyphs.

#include <bit>
#include <cstring>

#include "render/mono/spread.h"
#include "spread_kit.h"

namespace render::mono {

using namespace spread_detail;

int CheckPattern(const IMSrcColor* tile)
{
    if (tile == nullptr || tile->tile == nullptr) {
        return 0;
    }
    // Every byte, the ones after the last whole word included: a tile of
    // fewer than four bytes or of odd row bytes is black only when it is.
    const size_t bytes = static_cast<size_t>(tile->rowBytes) * tile->height;
    size_t i = 0;
    for (; i + 4 <= bytes; i += 4) {
        uint32_t word;
        std::memcpy(&word, tile->tile + i, 4);
        if (word != 0xFFFFFFFFu) {
            return 0;
        }
    }
    for (; i < bytes; ++i) {
        if (tile->tile[i] != 0xFF) {
            return 0;
        }
    }
    return 1;
}

namespace {

// Spans of fewer raster bytes than this go byte by byte.
constexpr int32_t kNarrowSpan = 32;

// Calls paint(y, p, span, sourceRow) for every band row y of the bitmap,
// with p the span's first raster byte.
template <class Paint>
void paintBitmapRows(const SpreadMode& mode, const IMBitmap& bitmap, const SourceLayout& layout, Paint&& paint)
{
    const SpanBytes span = spanBytes(bitmap.x0, bitmap.x1);
    for (int32_t y = bitmap.first; y <= bitmap.last; ++y) {
        paint(y, rasterRow(mode, y) + span.first, span, layout.row(y - bitmap.first));
    }
}

SourceLayout layoutOf(const SpreadMode& mode, const IMBitmap& bitmap)
{
    return sourceLayout(mode, bitmap.data, bitmap.rowBytes, bitmap.x0);
}

// Eight bytes as one word, the first byte highest.
uint64_t loadHigh(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

void orHigh(uint8_t* p, uint64_t v)
{
    uint64_t d;
    std::memcpy(&d, p, 8);
    d |= std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
    std::memcpy(p, &d, 8);
}

// Bytes j..j + 7 of a source row as one word, those past the row's
// readable bytes zero.
uint64_t sourceWord(const uint8_t* b, int32_t readable, int32_t j)
{
    if (j + 8 <= readable) {
        return loadHigh(b + j);
    }
    if (j >= readable) {
        return 0;
    }
    if (readable >= 8) {
        return loadHigh(b + readable - 8) << (8 * (j + 8 - readable));
    }
    uint64_t v = 0;
    for (int32_t i = 0; i < 8; ++i) {
        v = v << 8 | (j + i < readable ? b[j + i] : 0u);
    }
    return v;
}

// p[k] |= alignedByte(b, layout, k) for k = 0..last, the first byte under
// firstMask and the last under lastMask (firstMask alone when last is 0),
// a word at a time; room is the raster row's bytes from p on. A last part
// word is stored whole where the row goes on past it, its other bytes
// zero, else byte by byte.
void orRow(uint8_t* p, int32_t room, const uint8_t* b, const SourceLayout& layout, int32_t last, uint8_t firstMask,
           uint8_t lastMask)
{
    const int32_t n = last + 1;
    const int32_t d = layout.shift;
    const int32_t readable = layout.readable;
    const auto byteAt = [&](int32_t j) -> uint64_t { return j >= 0 && j < readable ? b[j] : 0u; };
    const auto word = [&](int32_t k) {
        const uint64_t w = sourceWord(b, readable, k);
        if (d > 0) {
            return w << d | byteAt(k + 8) >> (8 - d);
        }
        if (d < 0) {
            return w >> -d | byteAt(k - 1) << (64 + d);
        }
        return w;
    };
    const uint64_t firstWord = uint64_t{firstMask} << 56 | 0x00FFFFFFFFFFFFFFu;
    int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t w = word(k);
        if (k == 0) {
            w &= firstWord;
        }
        if (k + 8 == n) {
            w &= 0xFFFFFFFFFFFFFF00u | lastMask;
        }
        orHigh(p + k, w);
    }
    if (k == n) {
        return;
    }
    const auto rest = static_cast<uint32_t>(n - k);
    uint64_t w = word(k) & ~uint64_t{0} << (8 * (8 - rest));
    if (k == 0) {
        w &= firstWord;
    }
    if (last > 0) {
        w &= ~(uint64_t{static_cast<uint8_t>(~lastMask)} << (8 * (8 - rest)));
    }
    if (room - k >= 8) {
        orHigh(p + k, w);
        return;
    }
    for (uint32_t i = 0; i < rest; ++i) {
        p[k + static_cast<int32_t>(i)] |= static_cast<uint8_t>(w >> (56 - 8 * i));
    }
}

}  // namespace

void Pat_Opaque_Src_Opaque(SpreadMode* mode, const IMBitmap* bitmap)
{
    const GrayRop f = mode->logicalFunc;
    const SourceLayout layout = layoutOf(*mode, *bitmap);
    paintBitmapRows(*mode, *bitmap, layout, [&](int32_t y, uint8_t* p, const SpanBytes& span, const uint8_t* row) {
        TileBytes pattern(mode->pattern, y, span.first);
        paintPlanes(
            p, span, layout, [&](uint8_t d, uint8_t s) { return f(s, pattern.next(), d); }, row);
    });
}

void Pat_Transparent_Src_Opaque(SpreadMode* mode, const IMBitmap* bitmap)
{
    const GrayRop f = mode->logicalFunc;
    const SourceLayout layout = layoutOf(*mode, *bitmap);
    paintBitmapRows(*mode, *bitmap, layout, [&](int32_t y, uint8_t* p, const SpanBytes& span, const uint8_t* row) {
        TileBytes pattern(mode->pattern, y, span.first);
        TileBytes mask(mode->mask, y, span.first);
        paintPlanes(
            p, span, layout, [&](uint8_t d, uint8_t s) { return merge(f(s, pattern.next(), d), d, mask.next()); }, row);
    });
}

void Pat_Opaque_Src_Transparent(SpreadMode* mode, const IMBitmap* bitmap)
{
    const GrayRop f = mode->logicalFunc;
    const SourceLayout layout = layoutOf(*mode, *bitmap);
    paintBitmapRows(*mode, *bitmap, layout, [&](int32_t y, uint8_t* p, const SpanBytes& span, const uint8_t* row) {
        TileBytes pattern(mode->pattern, y, span.first);
        TileBytes colour(mode->srcColor, y, span.first);
        paintPlanes(
            p, span, layout, [&](uint8_t d, uint8_t s) { return merge(f(colour.next(), pattern.next(), d), d, s); },
            row);
    });
}

void Pat_Transparent_Src_Transparent(SpreadMode* mode, const IMBitmap* bitmap)
{
    const GrayRop f = mode->logicalFunc;
    const SourceLayout layout = layoutOf(*mode, *bitmap);
    paintBitmapRows(*mode, *bitmap, layout, [&](int32_t y, uint8_t* p, const SpanBytes& span, const uint8_t* row) {
        TileBytes pattern(mode->pattern, y, span.first);
        TileBytes mask(mode->mask, y, span.first);
        TileBytes colour(mode->srcColor, y, span.first);
        paintPlanes(
            p, span, layout,
            [&](uint8_t d, uint8_t s) {
                const auto t = static_cast<uint8_t>(s & mask.next());
                return merge(f(colour.next(), pattern.next(), d), d, t);
            },
            row);
    });
}

// The copy: whole bytes straight from the source into the raster.
void Src_Opaque_S(SpreadMode* mode, const IMBitmap* bitmap)
{
    const SourceLayout layout = layoutOf(*mode, *bitmap);
    paintBitmapRows(*mode, *bitmap, layout, [&](int32_t, uint8_t* p, const SpanBytes& span, const uint8_t* row) {
        p[0] = merge(p[0], alignedByte(row, layout, 0), span.keepFirst);
        if (span.last == 0) {
            return;
        }
        alignedBytes(p + 1, row, layout, 1, span.last - 1, span.last);
        p[span.last] = merge(p[span.last], alignedByte(row, layout, span.last), span.keepLast);
    });
}

void Src_Transparent_S(SpreadMode* mode, const IMBitmap* bitmap)
{
    const SourceLayout layout = layoutOf(*mode, *bitmap);
    paintBitmapRows(*mode, *bitmap, layout, [&](int32_t y, uint8_t* p, const SpanBytes& span, const uint8_t* row) {
        TileBytes colour(mode->srcColor, y, span.first);
        paintPlanes(
            p, span, layout, [&](uint8_t d, uint8_t s) { return merge(colour.next(), d, s); }, row);
    });
}

void Src_Transparent_S_BLACK(SpreadMode* mode, const IMBitmap* bitmap)
{
    const SourceLayout layout = layoutOf(*mode, *bitmap);
    const SpanBytes span = spanBytes(bitmap->x0, bitmap->x1);
    if (span.last >= kNarrowSpan) {
        paintBitmapRows(*mode, *bitmap, layout, [&](int32_t, uint8_t* p, const SpanBytes& s, const uint8_t* row) {
            paintPlanes(
                p, s, layout, [](uint8_t d, uint8_t b) { return static_cast<uint8_t>(d | b); }, row);
        });
        return;
    }
    // A glyph's rows are a few bytes: each is or-ed in directly, without
    // the chunked planes.
    const auto first = static_cast<uint8_t>(~span.keepFirst);
    const auto last = static_cast<uint8_t>(~span.keepLast);
    for (int32_t y = bitmap->first; y <= bitmap->last; ++y) {
        orRow(rasterRow(*mode, y) + span.first, mode->rowBytes - span.first, layout.row(y - bitmap->first), layout,
              span.last, first, last);
    }
}

}  // namespace render::mono
