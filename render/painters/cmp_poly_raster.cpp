// Compressed poly-raster painters: one span a row from a first row, under
// every pattern kind, and their dispatcher.

#include <cstring>

#include "area_painting.h"
#include "named_painters.h"

namespace render::painters {

using namespace detail;

namespace {

// A span clipped to the band row; empty when it starts past the row.
struct Span {
    // Taken from the entry unchanged; only the right end is clipped.
    int32_t x;
    int32_t n;
};

// In a band 100 wide, an entry at 95 with width 10 ends at min(105, 100), giving 5 pixels. One at
// 120 gives 100 - 120 = -20, which is raised to 0.
Span clipped(const IMImage& view, const PcodeCMPLsetData& e)
{
    const int32_t x = e.x;
    const int32_t end = std::min<int32_t>(x + e.width, view.width);
    return Span{x, std::max(end - x, 0)};
}

// Rows first..first+count-1 are grown once, then each span's columns.
void growRows(CEnvironment* env, const IMCCMPPolyRaster* p)
{
    // Without this return an empty list at row 10 would still pull the box's top to 10 and push
    // its bottom to 9.
    if (p->count == 0) {
        return;
    }
    CBoundingBox* box = env->GetBBox();
    box->SetTy(std::min(box->GetTy(), int32_t{p->firstRow}));
    box->SetDy(std::max(box->GetDy(), p->firstRow + p->count - 1));
}

// Call only with a non-empty span: the inclusive right edge is x + n - 1, and an empty span
// starting past the band would stretch the box outside it.
void growColumns(CEnvironment* env, const Span& s)
{
    CBoundingBox* box = env->GetBBox();
    box->SetLx(std::min(box->GetLx(), s.x));
    box->SetRx(std::max(box->GetRx(), s.x + s.n - 1));
}

// Paints one span per row for the patterned kinds. Entry i belongs to row firstRow + i, and the
// cursor is restarted at each span's own column.
template <class Cursor>
void spans(const IMImage& view, CRGBXEnvironment* env, const IMCCMPPolyRaster* p, Cursor cursor)
{
    growRows(env, p);
    const ColourOp op = colourOp(env, env->GetAttribute(kAttrSelected));
    const bool patternCopy = shortcutOf(env) == Shortcut::PatternCopy;
    const uint32_t source = env->GetSrcFGColorPack();
    int32_t row = patternRow(env, p->firstRow);
    // Resolved at compile time, so the operand pairs are built only for cursors that read pattern
    // bits. They are prepared once, as the operation, source and pattern colours stay the same for
    // the whole list.
    if constexpr (kIsBitCursor<Cursor>) {
        if (!patternCopy) {
            const BitOperands<ColourOp> operands(op, source, cursor);
            for (uint16_t i = 0; i < p->count; ++i) {
                const Span s = clipped(view, p->entries[i]);
                if (s.n > 0) {
                    growColumns(env, s);
                    cursor.start(row, s.x);
                    paintBitRun(bandRow<uint32_t>(view, p->firstRow + i) + s.x, s.n, cursor, operands);
                }
                // Advances even when the span was empty; otherwise the following rows would use
                // the wrong pattern row.
                row = nextPatternRow(env, row);
            }
            // Leaving here keeps the general loop below from painting the same spans a second
            // time.
            return;
        }
    }
    // Reached by bit cursors under pattern copy and by other cursors under every operation.
    for (uint16_t i = 0; i < p->count; ++i) {
        const Span s = clipped(view, p->entries[i]);
        if (s.n > 0) {
            growColumns(env, s);
            cursor.start(row, s.x);
            paintRun(bandRow<uint32_t>(view, p->firstRow + i) + s.x, s.n, cursor, op, patternCopy, source);
        }
        row = nextPatternRow(env, row);
    }
}

// Stores value into n words: word by word when short, else an odd leading
// column alone, pairs of pixels as 64-bit stores, and an even last column
// alone. Band rows are whole 8-byte units, so the pairs are aligned.
void storeValue(uint32_t* d, int32_t column, int32_t n, uint32_t value)
{
    if (n < 3) {
        for (int32_t k = 0; k < n; ++k) {
            d[k] = value;
        }
        return;
    }
    // With column 5 and n 6, column 5 is stored alone, 6-7 and 8-9 go as pairs, and 10 is left for
    // the final store. The column must be the true band column, as its parity stands for the
    // alignment of d.
    if ((column & 1) != 0) {
        *d++ = value;
        --n;
    }
    const uint64_t pair = uint64_t{value} << 32 | value;
    // The memcpy writes eight bytes without accessing the pixels through a pointer of another
    // type. Both halves are equal, so byte order does not matter.
    for (; n >= 2; n -= 2, d += 2) {
        std::memcpy(d, &pair, sizeof pair);
    }
    if (n != 0) {
        *d = value;
    }
}

// Pattern copy of the solid colour: later spans copy what an earlier span
// already holds as one block, and store only the pixels beyond it.
void solidCopySpans(const IMImage& view, CRGBXEnvironment* env, const IMCCMPPolyRaster* p)
{
    growRows(env, p);
    const uint32_t value = env->GetAttribute(kAttrSelected) | (env->GetPatFGColorPack() & kColourBits);
    // The first known pixels at reference already hold value. It points at the longest span
    // painted so far.
    const uint32_t* reference = nullptr;
    int32_t known = 0;
    for (uint16_t i = 0; i < p->count; ++i) {
        const Span s = clipped(view, p->entries[i]);
        if (s.n == 0) {
            continue;
        }
        growColumns(env, s);
        uint32_t* d = bandRow<uint32_t>(view, p->firstRow + i) + s.x;
        // For widths 4, 10 and 6, the first span stores 4, the second copies those 4 and stores 6
        // more, and the third copies 6 from the second. Each span has its own row, so the blocks
        // never overlap.
        if (s.n <= known) {
            std::memcpy(d, reference, sizeof(uint32_t) * static_cast<size_t>(s.n));
            continue;
        }
        // Until a span has been painted reference is null, which memcpy must not be given even for
        // a zero length.
        if (known > 0) {
            std::memcpy(d, reference, sizeof(uint32_t) * static_cast<size_t>(known));
        }
        storeValue(d + known, s.x + known, s.n - known, value);
        // Moved only after the row is completely filled, and only to a longer span, so known never
        // shrinks.
        reference = d;
        known = s.n;
    }
}

}  // namespace

// A solid colour has no phase, so no pattern row is tracked. Copy reuses finished spans, while XOR
// and the remaining operations run the context's routines over each span.
void cmpPolyRasterWithSolidPattern(const PainterContext& context, const IMImage* view, CRGBXEnvironment* env,
                                   const IMCCMPPolyRaster* p)
{
    switch (shortcutOf(env)) {
    case Shortcut::PatternCopy:
        solidCopySpans(*view, env, p);
        return;
    case Shortcut::PatternXor: {
        growRows(env, p);
        const uint32_t colour = env->GetPatFGColorPack();
        for (uint16_t i = 0; i < p->count; ++i) {
            const Span s = clipped(*view, p->entries[i]);
            if (s.n > 0) {
                growColumns(env, s);
                xorRun(*context.routines, bandRow<uint32_t>(*view, p->firstRow + i) + s.x, s.n, colour);
            }
        }
        return;
    }
    default: {
        growRows(env, p);
        // With source and pattern constant, the result depends only on the destination pixel, so
        // the operands are worked out once for the whole list.
        const FixedOperands<ColourOp> fixed(colourOp(env, env->GetAttribute(kAttrSelected)), env->GetSrcFGColorPack(),
                                            env->GetPatFGColorPack());
        for (uint16_t i = 0; i < p->count; ++i) {
            const Span s = clipped(*view, p->entries[i]);
            if (s.n > 0) {
                growColumns(env, s);
                andXorRun(*context.routines, bandRow<uint32_t>(*view, p->firstRow + i) + s.x, s.n, fixed);
            }
        }
    }
    }
}

void cmpPolyRasterWithTransparentBitmapPattern(const PainterContext&, const IMImage* view, CRGBXEnvironment* env,
                                               const IMCCMPPolyRaster* p)
{
    // The false argument makes this the transparent cursor; the opaque painter below differs only
    // in passing true.
    spans(*view, env, p, bitCursor<uint32_t, false>(env, env->GetPatFGColorPack(), env->GetPatBGColorPack()));
}

void cmpPolyRasterWithOpaqueBitmapPattern(const PainterContext&, const IMImage* view, CRGBXEnvironment* env,
                                          const IMCCMPPolyRaster* p)
{
    spans(*view, env, p, bitCursor<uint32_t, true>(env, env->GetPatFGColorPack(), env->GetPatBGColorPack()));
}

void cmpPolyRasterWithImagePattern(const PainterContext&, const IMImage* view, CRGBXEnvironment* env,
                                   const IMCCMPPolyRaster* p)
{
    spans(*view, env, p, imageCursor<uint32_t>(env));
}

// Checks the list and hands it to the painter for the pattern kind. Refusal and success return the
// same result.
int32_t imCmpPolyRasterSpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, IMCCMPPolyRaster* p)
{
    const IMImage view = bandView(band, true);
    // An empty list is accepted even with null entries, and its first row is not tested. Otherwise
    // every row must lie in the band; columns are not checked here because each span is clipped as
    // it is painted.
    if (p == nullptr || !patternUsable(env, 32) || (p->count != 0 && p->entries == nullptr) ||
        (p->count != 0 && !rowsInside(view, p->firstRow, int64_t{p->firstRow} + p->count - 1))) {
        reject(context, band);
        return kListResult;
    }
    using Painter = void (*)(const PainterContext&, const IMImage*, CRGBXEnvironment*, const IMCCMPPolyRaster*);
    // The order must match the numeric values of PatternKind, which index this array directly.
    constexpr Painter kPainters[4] = {cmpPolyRasterWithSolidPattern, cmpPolyRasterWithTransparentBitmapPattern,
                                      cmpPolyRasterWithOpaqueBitmapPattern, cmpPolyRasterWithImagePattern};
    kPainters[static_cast<int>(patternKind(env))](context, &view, env, p);
    return kListResult;
}

}  // namespace render::painters
