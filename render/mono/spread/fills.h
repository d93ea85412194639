#pragma once
// Inside the mono spread: the fill primitives (spans, span lists, compressed
// span lists, vertical lines, rectangle sets, rectangles) over span painters
// of each worker kind, in the plain byte-at-a-time form of both libraries
// and TessaHB2's three quicker loops, which give the same bytes.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "render/mono/spread.h"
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

// Span painters, made for columns x0..x1 of a record: paint(mode, y) fills
// them on row y.
class OpaquePatternSpan {
public:
    OpaquePatternSpan(const SpreadMode& mode, int32_t x0, int32_t x1) : span_(spanBytes(x0, x1)), f_(mode.logicalFunc)
    {}
    void operator()(const SpreadMode& mode, int32_t y) const
    {
        TileBytes pattern(mode.pattern, y, span_.first);
        paintSpan(rasterRow(mode, y), span_, [&](uint8_t d) { return f_(kFillSource, pattern.next(), d); });
    }
    const SpanBytes& span() const { return span_; }

private:
    SpanBytes span_;
    GrayRop f_;
};

class TransparentPatternSpan {
public:
    TransparentPatternSpan(const SpreadMode& mode, int32_t x0, int32_t x1)
        : span_(spanBytes(x0, x1)), f_(mode.logicalFunc)
    {}
    void operator()(const SpreadMode& mode, int32_t y) const
    {
        TileBytes pattern(mode.pattern, y, span_.first);
        TileBytes mask(mode.mask, y, span_.first);
        paintSpan(rasterRow(mode, y), span_, [&](uint8_t d) {
            const uint8_t n = f_(kFillSource, pattern.next(), d);
            return merge(n, d, mask.next());
        });
    }

private:
    SpanBytes span_;
    GrayRop f_;
};

class NoPatternSpan {
public:
    NoPatternSpan(const SpreadMode& mode, int32_t x0, int32_t x1) : span_(spanBytes(x0, x1)), v_(noPatternByte(mode)) {}
    void operator()(const SpreadMode& mode, int32_t y) const
    {
        paintSpan(rasterRow(mode, y), span_, [this](uint8_t) { return v_; });
    }

private:
    SpanBytes span_;
    uint8_t v_;
};

class PatternCopySpan {
public:
    PatternCopySpan(const SpreadMode&, int32_t x0, int32_t x1) : span_(spanBytes(x0, x1)) {}
    void operator()(const SpreadMode& mode, int32_t y) const
    {
        TileBytes pattern(mode.pattern, y, span_.first);
        paintSpan(rasterRow(mode, y), span_, [&](uint8_t) { return pattern.next(); });
    }
    const SpanBytes& span() const { return span_; }

private:
    SpanBytes span_;
};

// TessaHB2: code 0xA5 (NOT (P XOR D)) over several bytes without calling
// the operation.
class QuickOpaquePatternSpan {
public:
    QuickOpaquePatternSpan(const SpreadMode& mode, int32_t x0, int32_t x1)
        : plain_(mode, x0, x1), inLine_(plain_.span().last > 0 && mode.logicalFunc == logicalFuncTable[0xA5])
    {}
    void operator()(const SpreadMode& mode, int32_t y) const
    {
        if (!inLine_) {
            plain_(mode, y);
            return;
        }
        const SpanBytes& span = plain_.span();
        TileBytes pattern(mode.pattern, y, span.first);
        const uint8_t* tile = pattern.row();
        const int32_t rowBytes = pattern.rowBytes();
        uint8_t* p = rasterRow(mode, y) + span.first;
        p[0] = merge(p[0], static_cast<uint8_t>(~(pattern.next() ^ p[0])), span.keepFirst);
        // The whole bytes a tile-row piece at a time.
        int32_t t = pattern.at();
        for (int32_t k = 1; k < span.last;) {
            const int32_t n = std::min(span.last - k, rowBytes - t);
            xnorBytes(p + k, tile + t, n);
            k += n;
            t += n;
            if (t == rowBytes) {
                t = 0;
            }
        }
        p[span.last] = merge(p[span.last], static_cast<uint8_t>(~(tile[t] ^ p[span.last])), span.keepLast);
    }

private:
    OpaquePatternSpan plain_;
    bool inLine_;
};

// TessaHB2: the whole bytes of a span over several bytes in one fill.
class QuickNoPatternSpan {
public:
    QuickNoPatternSpan(const SpreadMode& mode, int32_t x0, int32_t x1)
        : span_(spanBytes(x0, x1)), v_(noPatternByte(mode))
    {}
    // Rows first..last; rows the span covers whole are one block.
    void rows(const SpreadMode& mode, int32_t first, int32_t last) const
    {
        if (span_.first == 0 && span_.last == mode.rowBytes - 1 && span_.keepFirst == 0 && span_.keepLast == 0) {
            std::memset(rasterRow(mode, first), v_, static_cast<size_t>(last - first + 1) * mode.rowBytes);
            return;
        }
        for (int32_t y = first; y <= last; ++y) {
            (*this)(mode, y);
        }
    }
    void operator()(const SpreadMode& mode, int32_t y) const
    {
        uint8_t* p = rasterRow(mode, y) + span_.first;
        p[0] = merge(p[0], v_, span_.keepFirst);
        if (span_.last == 0) {
            return;
        }
        std::memset(p + 1, v_, static_cast<size_t>(span_.last - 1));
        p[span_.last] = merge(p[span_.last], v_, span_.keepLast);
    }

private:
    SpanBytes span_;
    uint8_t v_;
};

// TessaHB2's rectangles: whole bytes copied from the tile four at a time
// while four whole bytes remain before the last byte and four before the
// end of the tile row, else one at a time.
class QuickPatternCopySpan {
public:
    QuickPatternCopySpan(const SpreadMode& mode, int32_t x0, int32_t x1) : plain_(mode, x0, x1) {}
    void operator()(const SpreadMode& mode, int32_t y) const
    {
        const SpanBytes& span = plain_.span();
        if (span.last == 0) {
            plain_(mode, y);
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

private:
    PatternCopySpan plain_;
};

template <class Span>
void paintRectangle(SpreadMode* mode, const IMRectangle* r)
{
    const Span span(*mode, r->x0, r->x1);
    if constexpr (std::is_same_v<Span, QuickNoPatternSpan>) {
        span.rows(*mode, r->first, r->last);
    } else {
        for (int32_t y = r->first; y <= r->last; ++y) {
            span(*mode, y);
        }
    }
}

template <class Span>
void paintPolyRectangle(SpreadMode* mode, const IMPolyRectangle* list)
{
    for (int32_t i = 0; i < list->count; ++i) {
        const PcodeRectsetData& e = list->data[i];
        const Span span(*mode, e.left, e.right);
        for (int32_t y = e.top; y <= e.bottom; ++y) {
            span(*mode, y);
        }
    }
}

// TessaHB2's span lists of a constant: spans that cover whole rows, on rows
// one after another, are one block fill.
inline void paintQuickNoPatternSpanList(SpreadMode* mode, const _lsetdata* entries, int32_t count)
{
    const int32_t lastDot = mode->rowBytes * 8 - 1;
    const auto whole = [lastDot](const _lsetdata& e) { return e.x0 == 0 && e.x1 == lastDot; };
    for (int32_t i = 0; i < count;) {
        const _lsetdata& e = entries[i];
        if (!whole(e)) {
            QuickNoPatternSpan(*mode, e.x0, e.x1)(*mode, e.row);
            ++i;
            continue;
        }
        int32_t n = 1;
        while (i + n < count && whole(entries[i + n]) && entries[i + n].row == e.row + n) {
            ++n;
        }
        QuickNoPatternSpan(*mode, e.x0, e.x1).rows(*mode, e.row, e.row + n - 1);
        i += n;
    }
}

template <class Span>
void paintSpanList(SpreadMode* mode, const _lsetdata* entries, int32_t count)
{
    if constexpr (std::is_same_v<Span, QuickNoPatternSpan>) {
        paintQuickNoPatternSpanList(mode, entries, count);
    } else {
        for (int32_t i = 0; i < count; ++i) {
            Span(*mode, entries[i].x0, entries[i].x1)(*mode, entries[i].row);
        }
    }
}

template <class Span>
void paintCompressedSpanList(SpreadMode* mode, const IMPolyRaster2* list)
{
    for (int32_t i = 0; i < list->count; ++i) {
        Span(*mode, list->data[i].x0, list->data[i].x1)(*mode, list->first + i);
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
                    const uint8_t n =
                        Kind == FillKind::patternCopy ? pattern.next() : f(kFillSource, pattern.next(), *p);
                    *p = merge(*p, n, keep);
                }
            }
        }
    }
}

// The fill workers of the span lists, vertical sets, rectangles and
// rectangle sets, over a record of either library's layout (its data and
// count). Span is the library's painter of the worker kind: TessaPC2m's
// plain spans, or TessaHB2's quicker ones where it has them.
template <class Span, class List>
void PolyRasterWith(SpreadMode* mode, const List* list)
{
    paintSpanList<Span>(mode, list->data, list->count);
}

template <FillKind Kind, class List>
void VerticalLineWith(SpreadMode* mode, const List* list)
{
    paintVerticalLines<Kind>(mode, list->data, list->count);
}

template <class Span>
void RectangleWith(SpreadMode* mode, const IMRectangle* r)
{
    paintRectangle<Span>(mode, r);
}

template <class Span>
void PolyRectangleWith(SpreadMode* mode, const IMPolyRectangle* list)
{
    paintPolyRectangle<Span>(mode, list);
}

// A library's table rows over its record layouts, with its span painters
// for an opaque pattern, no pattern, and a rectangle's pattern copy (the
// plain ones, or TessaHB2's quicker ones); the rest are alike in both.
template <class OpaqueSpan, class NoPatternSpanKind, class RectangleCopySpan, class List, class Vertical>
constexpr SpreadTableRows<List, Vertical> spreadTableRows()
{
    return {
        {Pat_Opaque_Src_Opaque, Pat_Transparent_Src_Opaque, Pat_Opaque_Src_Transparent, Pat_Transparent_Src_Transparent,
         Src_Opaque_S, Src_Transparent_S, Src_Transparent_S_BLACK},
        {PolyRasterWith<OpaqueSpan, List>, PolyRasterWith<TransparentPatternSpan, List>,
         PolyRasterWith<NoPatternSpanKind, List>, PolyRasterWith<PatternCopySpan, List>},
        {CMPPolyRasterWithOpaquePattern, CMPPolyRasterWithTransparentPattern, CMPPolyRasterWithNoPattern,
         CMPPolyRasterWithOpaquePatternP},
        {VerticalLineWith<FillKind::opaquePattern, Vertical>, VerticalLineWith<FillKind::transparentPattern, Vertical>,
         VerticalLineWith<FillKind::noPattern, Vertical>, VerticalLineWith<FillKind::patternCopy, Vertical>},
        {RectangleWith<OpaqueSpan>, RectangleWith<TransparentPatternSpan>, RectangleWith<NoPatternSpanKind>,
         RectangleWith<RectangleCopySpan>},
        true,
    };
}

}  // namespace render::mono::spread_detail
