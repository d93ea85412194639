/*
 * Paints a rectangle of band pixels by combining a source value, a pattern and the existing pixel
 * under one raster operation. ColourOp and GrayOp give the templates a common interface, so the
 * same row loops serve 32-bit and 8-bit pixels. Patterned areas restart a cursor on each row and
 * pass it to paintRun; solid areas try a block fill or XOR first and use paintRun for the
 * remaining operations. Rectangles have inclusive edges and are not clipped here, so callers must
 * pass a non-empty one inside the view.
 */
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
    // Only the colour bits come from the pattern; the remaining bits come from the attribute.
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
    // rowLength is added after the cast, so it counts pixels, not bytes. The const_cast is needed
    // because the view holds a const pointer to the band that is painted.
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
    // Masking the value keeps the XOR off the attribute bits already stored in each pixel.
    r.xorColour32(to, n, v & kColourBits);
}
inline void xorRun(const SpanRoutines& r, uint8_t* to, int32_t n, uint8_t v)
{
    r.xor8(to, n, v);
}

// One row segment through a pattern cursor already started at its column.
template <class Op, class Cursor>
void paintRun(typename Op::Pixel* d, int32_t n, Cursor& cursor, const Op& op, bool patternCopy,
              typename Op::Pixel source)
{
    using Pixel = typename Op::Pixel;
    if (patternCopy) {
        for (int32_t x = 0; x < n; ++x, cursor.next()) {
            Pixel p;
            // When take() returns false, p holds nothing to use and the pixel stays as it was; the
            // cursor still advances, so later columns keep their place in the pattern.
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
    for (int32_t y = top; y <= bottom; ++y) {
        // Every row starts again at the left column, since paintRun leaves the cursor past the
        // right edge.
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
    // Has to be at least 1: a negative count would turn into a huge size in the memcpy below.
    const int32_t n = right - left + 1;
    // Whiteness without whitenessShortcut falls through to the per-pixel loop at the end, which
    // applies the operation itself.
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
    SolidCursor<Pixel> cursor{foreground};
    for (int32_t y = top; y <= bottom; ++y) {
        // The copy flag is false because pattern copies have already returned above. The cursor is
        // not restarted per row, as a solid colour does not depend on position.
        paintRun(bandRow<Pixel>(view, y) + left, n, cursor, op, false, source);
    }
}

}  // namespace render::painters::detail
