// The bitmap and glyph workers of the mono spread and the tile test of
// glyphs.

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
    paintBitmapRows(*mode, *bitmap, layout, [&](int32_t, uint8_t* p, const SpanBytes& span, const uint8_t* row) {
        paintPlanes(
            p, span, layout, [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(d | s); }, row);
    });
}

}  // namespace render::mono
