#pragma once
// Inside the mono spread: the fill primitives (spans, span lists, compressed
// span lists, vertical lines, rectangle sets, rectangles) over span painters
// of each worker kind, in the plain byte-at-a-time form of both libraries
// and TessaHB2's three quicker loops, which give the same bytes.

#include <cstring>

#include "render/mono/spread_records.h"
#include "render/mono/spread_rops.h"
#include "spread_kit.h"

namespace render::mono::spread_detail {

// A fill's source operand: all dots set.
constexpr uint8_t kFillSource = 0xFF;

// The no-pattern workers' byte: codes 0x00 and 0xFF give constants.
inline uint8_t noPatternByte(const SpreadMode& mode)
{
    return mode.logicalFunc == logicalFuncTable[0x00] ? uint8_t{0x00} : uint8_t{0xFF};
}

// Span painters: paint(mode, y, x0, x1) fills columns x0..x1 of row y.
struct OpaquePatternSpan {
    void operator()(const SpreadMode& mode, int32_t y, int32_t x0, int32_t x1) const
    {
        const SpanBytes span = spanBytes(x0, x1);
        const GrayRop f = mode.logicalFunc;
        TileBytes pattern(mode.pattern, y, span.first);
        paintSpan(rasterRow(mode, y), span, [&](uint8_t d) { return f(kFillSource, pattern.next(), d); });
    }
};

struct TransparentPatternSpan {
    void operator()(const SpreadMode& mode, int32_t y, int32_t x0, int32_t x1) const
    {
        const SpanBytes span = spanBytes(x0, x1);
        const GrayRop f = mode.logicalFunc;
        TileBytes pattern(mode.pattern, y, span.first);
        TileBytes mask(mode.mask, y, span.first);
        paintSpan(rasterRow(mode, y), span, [&](uint8_t d) {
            const uint8_t n = f(kFillSource, pattern.next(), d);
            return merge(n, d, mask.next());
        });
    }
};

struct NoPatternSpan {
    void operator()(const SpreadMode& mode, int32_t y, int32_t x0, int32_t x1) const
    {
        const uint8_t v = noPatternByte(mode);
        paintSpan(rasterRow(mode, y), spanBytes(x0, x1), [v](uint8_t) { return v; });
    }
};

struct PatternCopySpan {
    void operator()(const SpreadMode& mode, int32_t y, int32_t x0, int32_t x1) const
    {
        const SpanBytes span = spanBytes(x0, x1);
        TileBytes pattern(mode.pattern, y, span.first);
        paintSpan(rasterRow(mode, y), span, [&](uint8_t) { return pattern.next(); });
    }
};

// TessaHB2: code 0xA5 (NOT (P XOR D)) over several bytes without calling
// the operation.
struct QuickOpaquePatternSpan {
    void operator()(const SpreadMode& mode, int32_t y, int32_t x0, int32_t x1) const
    {
        const SpanBytes span = spanBytes(x0, x1);
        if (span.last == 0 || mode.logicalFunc != logicalFuncTable[0xA5]) {
            OpaquePatternSpan{}(mode, y, x0, x1);
            return;
        }
        TileBytes pattern(mode.pattern, y, span.first);
        paintSpan(rasterRow(mode, y), span, [&](uint8_t d) { return static_cast<uint8_t>(~(pattern.next() ^ d)); });
    }
};

// TessaHB2: the whole bytes of a span over several bytes in one fill.
struct QuickNoPatternSpan {
    void operator()(const SpreadMode& mode, int32_t y, int32_t x0, int32_t x1) const
    {
        const SpanBytes span = spanBytes(x0, x1);
        const uint8_t v = noPatternByte(mode);
        uint8_t* p = rasterRow(mode, y) + span.first;
        p[0] = merge(p[0], v, span.keepFirst);
        if (span.last == 0) {
            return;
        }
        std::memset(p + 1, v, static_cast<size_t>(span.last - 1));
        p[span.last] = merge(p[span.last], v, span.keepLast);
    }
};

// TessaHB2's rectangles: whole bytes copied from the tile four at a time
// while four whole bytes remain before the last byte and four before the
// end of the tile row, else one at a time.
struct QuickPatternCopySpan {
    void operator()(const SpreadMode& mode, int32_t y, int32_t x0, int32_t x1) const
    {
        const SpanBytes span = spanBytes(x0, x1);
        if (span.last == 0) {
            PatternCopySpan{}(mode, y, x0, x1);
            return;
        }
        TileBytes pattern(mode.pattern, y, span.first);
        const uint8_t* tile = pattern.row();
        const int32_t rowBytes = pattern.rowBytes();
        uint8_t* p = rasterRow(mode, y) + span.first;
        p[0] = merge(p[0], pattern.next(), span.keepFirst);
        int32_t t = pattern.at();
        int32_t k = 1;
        while (k < span.last) {
            if (span.last - k >= 4 && rowBytes - t >= 4) {
                std::memcpy(p + k, tile + t, 4);
                k += 4;
                t += 4;
            } else {
                p[k++] = tile[t++];
            }
            if (t == rowBytes) {
                t = 0;
            }
        }
        p[span.last] = merge(p[span.last], tile[t], span.keepLast);
    }
};

template <class Span>
void paintRectangle(SpreadMode* mode, const IMRectangle* r, Span span)
{
    for (int32_t y = r->first; y <= r->last; ++y) {
        span(*mode, y, r->x0, r->x1);
    }
}

template <class Span>
void paintPolyRectangle(SpreadMode* mode, const IMPolyRectangle* list, Span span)
{
    for (int32_t i = 0; i < list->count; ++i) {
        const PcodeRectsetData& e = list->data[i];
        for (int32_t y = e.top; y <= e.bottom; ++y) {
            span(*mode, y, e.left, e.right);
        }
    }
}

template <class Span>
void paintSpanList(SpreadMode* mode, const _lsetdata* entries, int32_t count, Span span)
{
    for (int32_t i = 0; i < count; ++i) {
        span(*mode, entries[i].row, entries[i].x0, entries[i].x1);
    }
}

template <class Span>
void paintCompressedSpanList(SpreadMode* mode, const IMPolyRaster2* list, Span span)
{
    for (int32_t i = 0; i < list->count; ++i) {
        span(*mode, list->first + i, list->data[i].x0, list->data[i].x1);
    }
}

enum class FillKind { opaquePattern, transparentPattern, noPattern, patternCopy };

// Column x of rows row .. row + length - 1 of every entry.
template <FillKind Kind>
void paintVerticalLines(SpreadMode* mode, const PcodeVsetData* entries, int32_t count)
{
    const GrayRop f = mode->logicalFunc;
    for (int32_t i = 0; i < count; ++i) {
        const PcodeVsetData& e = entries[i];
        if (e.rows == 0) {
            continue;
        }
        const int32_t byte = e.x >> 3;
        const uint8_t keep = verticalMask[e.x & 7];
        uint8_t* p = rasterRow(*mode, e.row) + byte;
        if constexpr (Kind == FillKind::noPattern) {
            const uint8_t v = noPatternByte(*mode);
            for (int32_t r = 0; r < e.rows; ++r, p += mode->rowBytes) {
                *p = merge(*p, v, keep);
            }
        } else {
            TileColumn pattern(mode->pattern, e.row, byte);
            if constexpr (Kind == FillKind::transparentPattern) {
                TileColumn mask(mode->mask, e.row, byte);
                for (int32_t r = 0; r < e.rows; ++r, p += mode->rowBytes) {
                    const uint8_t n = f(kFillSource, pattern.next(), *p);
                    *p = merge(*p, merge(n, *p, mask.next()), keep);
                }
            } else {
                for (int32_t r = 0; r < e.rows; ++r, p += mode->rowBytes) {
                    const uint8_t n = Kind == FillKind::patternCopy ? pattern.next() : f(kFillSource, pattern.next(), *p);
                    *p = merge(*p, n, keep);
                }
            }
        }
    }
}

}  // namespace render::mono::spread_detail
