#pragma once
// Inside the painters: filling one rectangular area of the band under the
// held raster operation, for every pattern kind, in RGBX and gray. The
// rectangle, poly-rectangle and span painters are built on it.

#include <cstring>

#include "painter_kit.h"

namespace render::painters::detail {

struct ColourOp {
    using Pixel = uint32_t;
    ColourRop rop;
    uint32_t attribute;
    uint32_t apply(uint32_t s, uint32_t p, uint32_t d) const { return rop(s, p, d, attribute); }
    uint32_t copy(uint32_t p) const { return attribute | (p & kColourBits); }
    uint32_t white() const { return attribute | kColourBits; }
};

struct GrayOp {
    using Pixel = uint8_t;
    GrayRop rop;
    uint8_t apply(uint8_t s, uint8_t p, uint8_t d) const { return rop(s, p, d); }
    static uint8_t copy(uint8_t p) { return p; }
    static uint8_t white() { return 0xFF; }
};

inline ColourOp colourOp(const CRGBXEnvironment* env, uint32_t attribute)
{
    return ColourOp{env->GetLogicalFunc(), attribute};
}

inline GrayOp grayOp(const CGrayEnvironment* env)
{
    return GrayOp{env->GetLogicalFunc()};
}

inline Shortcut shortcutOf(const CRGBXEnvironment* env)
{
    return shortcutOf(env->GetLogicalFunc(), logicalFuncTable);
}

inline Shortcut shortcutOf(const CGrayEnvironment* env)
{
    return shortcutOf(env->GetLogicalFunc(), graylogicalFuncTable);
}

template <class Pixel>
Pixel* bandRow(const IMImage& view, int32_t y)
{
    return static_cast<Pixel*>(const_cast<void*>(view.data)) + static_cast<int64_t>(y) * view.rowLength;
}

inline void fillRun(const SpanRoutines& r, uint32_t* to, int32_t n, uint32_t v)
{
    r.fill32(to, n, v);
}
inline void fillRun(const SpanRoutines& r, uint8_t* to, int32_t n, uint8_t v)
{
    r.fill8(to, n, v);
}
inline void xorRun(const SpanRoutines& r, uint32_t* to, int32_t n, uint32_t v)
{
    r.xorColour32(to, n, v & kColourBits);
}
inline void xorRun(const SpanRoutines& r, uint8_t* to, int32_t n, uint8_t v)
{
    r.xor8(to, n, v);
}

// Over a run with fixed source and pattern operands every raster operation
// is (D AND keep) XOR flip bit by bit, and the attribute byte is either the
// run's or D's: the two results at D = 0 and D = all ones give both masks.
template <class Op>
struct FixedOperands {
    typename Op::Pixel keep;
    typename Op::Pixel flip;
    FixedOperands(const Op& op, typename Op::Pixel source, typename Op::Pixel pattern)
    {
        using Pixel = typename Op::Pixel;
        const Pixel zero = op.apply(source, pattern, 0);
        const Pixel ones = op.apply(source, pattern, static_cast<Pixel>(~Pixel{0}));
        keep = static_cast<Pixel>(zero ^ ones);
        flip = zero;
    }
};

inline void andXorRun(const SpanRoutines& r, uint32_t* to, int32_t n, const FixedOperands<ColourOp>& f)
{
    r.andXor32(to, n, f.keep, f.flip);
}
inline void andXorRun(const SpanRoutines& r, uint8_t* to, int32_t n, const FixedOperands<GrayOp>& f)
{
    r.andXor8(to, n, f.keep, f.flip);
}

// A 1-bit pattern holds two pattern values, so with the source fixed each
// pixel takes one of two mask pairs by its pattern bit; a transparent
// pattern's clear bits keep D.
template <class Op>
struct BitOperands {
    using Pixel = typename Op::Pixel;
    Pixel keep[2];
    Pixel flip[2];
    template <class Cursor>
    BitOperands(const Op& op, Pixel source, const Cursor& cursor)
    {
        const FixedOperands<Op> on(op, source, cursor.fg);
        keep[1] = on.keep;
        flip[1] = on.flip;
        if constexpr (Cursor::kOpaque) {
            const FixedOperands<Op> off(op, source, cursor.bg);
            keep[0] = off.keep;
            flip[0] = off.flip;
        } else {
            keep[0] = static_cast<Pixel>(~Pixel{0});
            flip[0] = 0;
        }
    }
};

template <class Cursor, class Pixel, class Op>
void paintBitRun(Pixel* d, int32_t n, Cursor& cursor, const BitOperands<Op>& operands)
{
    for (int32_t x = 0; x < n; ++x, cursor.next()) {
        const int b = cursor.bit() ? 1 : 0;
        d[x] = static_cast<Pixel>((d[x] & operands.keep[b]) ^ operands.flip[b]);
    }
}

template <class Cursor>
inline constexpr bool kIsBitCursor = false;
template <class Pixel, bool Opaque>
inline constexpr bool kIsBitCursor<BitCursor<Pixel, Opaque>> = true;

// One row segment through a pattern cursor already started at its column.
template <class Op, class Cursor>
void paintRun(typename Op::Pixel* d, int32_t n, Cursor& cursor, const Op& op, bool patternCopy,
              typename Op::Pixel source)
{
    using Pixel = typename Op::Pixel;
    if (patternCopy) {
        for (int32_t x = 0; x < n; ++x, cursor.next()) {
            Pixel p;
            if (cursor.take(p)) {
                d[x] = op.copy(p);
            }
        }
        return;
    }
    for (int32_t x = 0; x < n; ++x, cursor.next()) {
        Pixel p;
        if (cursor.take(p)) {
            d[x] = op.apply(source, p, d[x]);
        }
    }
}

// Rows top..bottom, columns left..right through a pattern cursor.
template <class Op, class Cursor>
void paintPatternArea(const IMImage& view, const CEnvironment* env, Cursor cursor, const Op& op, Shortcut shortcut,
                      typename Op::Pixel source, int32_t top, int32_t bottom, int32_t left, int32_t right)
{
    using Pixel = typename Op::Pixel;
    int32_t row = patternRow(env, top);
    const int32_t n = right - left + 1;
    if constexpr (kIsBitCursor<Cursor>) {
        if (shortcut != Shortcut::PatternCopy) {
            const BitOperands<Op> operands(op, source, cursor);
            for (int32_t y = top; y <= bottom; ++y) {
                cursor.start(row, left);
                paintBitRun(bandRow<Pixel>(view, y) + left, n, cursor, operands);
                row = nextPatternRow(env, row);
            }
            return;
        }
    }
    for (int32_t y = top; y <= bottom; ++y) {
        cursor.start(row, left);
        paintRun(bandRow<Pixel>(view, y) + left, n, cursor, op, shortcut == Shortcut::PatternCopy, source);
        row = nextPatternRow(env, row);
    }
}

// The solid-colour area: pattern copies (and whiteness where allowed) fill
// the first row and copy it down; XOR goes through the block routine.
template <class Op>
void paintSolidArea(const IMImage& view, const SpanRoutines& routines, const Op& op, Shortcut shortcut,
                    bool whitenessShortcut, typename Op::Pixel source, typename Op::Pixel foreground, int32_t top,
                    int32_t bottom, int32_t left, int32_t right)
{
    using Pixel = typename Op::Pixel;
    const int32_t n = right - left + 1;
    if (shortcut == Shortcut::PatternCopy || (whitenessShortcut && shortcut == Shortcut::Whiteness)) {
        const Pixel value = shortcut == Shortcut::PatternCopy ? op.copy(foreground) : op.white();
        Pixel* first = bandRow<Pixel>(view, top) + left;
        fillRun(routines, first, n, value);
        for (int32_t y = top + 1; y <= bottom; ++y) {
            std::memcpy(bandRow<Pixel>(view, y) + left, first, sizeof(Pixel) * static_cast<size_t>(n));
        }
        return;
    }
    if (shortcut == Shortcut::PatternXor) {
        for (int32_t y = top; y <= bottom; ++y) {
            xorRun(routines, bandRow<Pixel>(view, y) + left, n, foreground);
        }
        return;
    }
    const FixedOperands<Op> fixed(op, source, foreground);
    for (int32_t y = top; y <= bottom; ++y) {
        andXorRun(routines, bandRow<Pixel>(view, y) + left, n, fixed);
    }
}

}  // namespace render::painters::detail
