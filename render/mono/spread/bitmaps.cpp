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

// Calls paint(row, span, source) for every band row of the bitmap, with the
// source cursor of its row.
template <class Paint>
void paintBitmapRows(const SpreadMode& mode, const IMBitmap& bitmap, Paint&& paint)
{
    const SpanBytes span = spanBytes(bitmap.x0, bitmap.x1);
    const SourceLayout layout = sourceLayout(mode, bitmap.data, bitmap.rowBytes, bitmap.x0);
    forSourceRows(
        bitmap.last - bitmap.first + 1, [&](int32_t i, auto&& source) { paint(bitmap.first + i, span, source); },
        layout);
}

}  // namespace

void Pat_Opaque_Src_Opaque(SpreadMode* mode, const IMBitmap* bitmap)
{
    const GrayRop f = mode->logicalFunc;
    paintBitmapRows(*mode, *bitmap, [&](int32_t y, const SpanBytes& span, auto& source) {
        TileBytes pattern(mode->pattern, y, span.first);
        paintSpan(rasterRow(*mode, y), span, [&](uint8_t d) { return f(source.next(), pattern.next(), d); });
    });
}

void Pat_Transparent_Src_Opaque(SpreadMode* mode, const IMBitmap* bitmap)
{
    const GrayRop f = mode->logicalFunc;
    paintBitmapRows(*mode, *bitmap, [&](int32_t y, const SpanBytes& span, auto& source) {
        TileBytes pattern(mode->pattern, y, span.first);
        TileBytes mask(mode->mask, y, span.first);
        paintSpan(rasterRow(*mode, y), span, [&](uint8_t d) {
            const uint8_t s = source.next();
            return merge(f(s, pattern.next(), d), d, mask.next());
        });
    });
}

void Pat_Opaque_Src_Transparent(SpreadMode* mode, const IMBitmap* bitmap)
{
    const GrayRop f = mode->logicalFunc;
    paintBitmapRows(*mode, *bitmap, [&](int32_t y, const SpanBytes& span, auto& source) {
        TileBytes pattern(mode->pattern, y, span.first);
        TileBytes colour(mode->srcColor, y, span.first);
        paintSpan(rasterRow(*mode, y), span, [&](uint8_t d) {
            const uint8_t s = source.next();
            return merge(f(colour.next(), pattern.next(), d), d, s);
        });
    });
}

void Pat_Transparent_Src_Transparent(SpreadMode* mode, const IMBitmap* bitmap)
{
    const GrayRop f = mode->logicalFunc;
    paintBitmapRows(*mode, *bitmap, [&](int32_t y, const SpanBytes& span, auto& source) {
        TileBytes pattern(mode->pattern, y, span.first);
        TileBytes mask(mode->mask, y, span.first);
        TileBytes colour(mode->srcColor, y, span.first);
        paintSpan(rasterRow(*mode, y), span, [&](uint8_t d) {
            const auto t = static_cast<uint8_t>(source.next() & mask.next());
            return merge(f(colour.next(), pattern.next(), d), d, t);
        });
    });
}

// The copy: whole bytes straight from the source, shifted by a block
// routine where the source is not aligned to the raster.
void Src_Opaque_S(SpreadMode* mode, const IMBitmap* bitmap)
{
    const int32_t shift = sourceLayout(*mode, bitmap->data, bitmap->rowBytes, bitmap->x0).shift;
    paintBitmapRows(*mode, *bitmap, [&](int32_t y, const SpanBytes& span, auto& source) {
        uint8_t* p = rasterRow(*mode, y) + span.first;
        p[0] = merge(p[0], source.at(0), span.keepFirst);
        if (span.last == 0) {
            return;
        }
        const int32_t whole = span.last - 1;
        const uint8_t* b = source.bytes();
        if (whole > 0) {
            if (shift == 0) {
                copyBytes(p + 1, b + 1, whole);
            } else if (shift > 0) {
                funnelBytes(p + 1, b + 1, whole, shift);
            } else {
                funnelBytes(p + 1, b, whole, 8 + shift);
            }
        }
        p[span.last] = merge(p[span.last], source.at(span.last), span.keepLast);
    });
}

void Src_Transparent_S(SpreadMode* mode, const IMBitmap* bitmap)
{
    paintBitmapRows(*mode, *bitmap, [&](int32_t y, const SpanBytes& span, auto& source) {
        TileBytes colour(mode->srcColor, y, span.first);
        paintSpan(rasterRow(*mode, y), span, [&](uint8_t d) { return merge(colour.next(), d, source.next()); });
    });
}

void Src_Transparent_S_BLACK(SpreadMode* mode, const IMBitmap* bitmap)
{
    paintBitmapRows(*mode, *bitmap, [&](int32_t y, const SpanBytes& span, auto& source) {
        paintSpan(rasterRow(*mode, y), span, [&](uint8_t d) { return static_cast<uint8_t>(d | source.next()); });
    });
}

}  // namespace render::mono
