// Poly-raster painters: lists of one-row runs into RGBX and gray bands,
// under every pattern kind, and their dispatchers.

#include <type_traits>

#include "list_painting.h"
#include "named_painters.h"

namespace render::painters {

using namespace detail;

namespace {

// Grow takes inclusive edges, hence the minus one: a run at x 10 of width 4 grows the box over
// columns 10 to 13. runsUsable has already refused widths below 1, so the right edge never falls
// left of the left one.
void growRun(CEnvironment* env, const PcodeLsetData& e)
{
    env->GetBBox()->Grow(e.x, e.x + e.width - 1, e.row, e.row);
}

// Picks one of three walks by cursor type and code: block copy for an image pattern under pattern
// copy, mask pairs for bit patterns, and pixel by pixel for the rest. The cursor is taken by value
// because each run restarts it. Nothing is clipped here, so the runs must have passed runsUsable.
template <class Op, class Cursor>
void patternRuns(const PainterContext& context, const IMImage& view, CEnvironment* env, const IMCPolyRaster* p,
                 Cursor cursor, const Op& op, Shortcut shortcut, typename Op::Pixel source)
{
    using Pixel = typename Op::Pixel;
    const bool patternCopy = shortcut == Shortcut::PatternCopy;
    // Decided at compile time because copyImageRun accepts only a RowImageCursor; a bit cursor
    // would not compile in this branch.
    if constexpr (std::is_same_v<Cursor, RowImageCursor<Pixel>>) {
        if (patternCopy) {
            for (uint16_t i = 0; i < p->count; ++i) {
                const PcodeLsetData& e = p->entries[i];
                growRun(env, e);
                // The pattern is anchored to the band, not to the run: with a pattern 5 wide and a
                // row length of 8, a run at x 7 starts at pattern column 2, walks to column 7 and
                // goes on from 0. The row is looked up anew because each entry names its own.
                cursor.start(patternRow(env, e.row), e.x);
                copyImageRun(*context.routines, bandRow<Pixel>(view, e.row) + e.x, e.width, cursor, op.copy(0));
            }
            return;
        }
    }
    if constexpr (kIsBitCursor<Cursor>) {
        // Every code, pattern copy included, is one AND/XOR mask pair per
        // pattern bit value, so the walk needs no branch on the bit.
        {
            // Built once for the record, since operation, source and pattern colours are the same
            // for every run. The cursor has not been started yet and its rowData is still null, so
            // the operands can rest only on what it was constructed with.
            const BitOperands<Op> operands(op, source, cursor);
            for (uint16_t i = 0; i < p->count; ++i) {
                const PcodeLsetData& e = p->entries[i];
                growRun(env, e);
                cursor.start(patternRow(env, e.row), e.x);
                paintBitRun(bandRow<Pixel>(view, e.row) + e.x, e.width, cursor, operands);
            }
            return;
        }
    }
    // Among this file's painters, only image patterns under a code other than pattern copy get
    // this far. There the pattern operand can change with every pixel, so no mask pair can be
    // prepared ahead.
    for (uint16_t i = 0; i < p->count; ++i) {
        const PcodeLsetData& e = p->entries[i];
        growRun(env, e);
        cursor.start(patternRow(env, e.row), e.x);
        paintRun(bandRow<Pixel>(view, e.row) + e.x, e.width, cursor, op, patternCopy, source);
    }
}

// With source and foreground both fixed, the operation is the same for each pixel of the record,
// so the shortcut is chosen once, outside the loops.
template <class Op>
void solidRuns(const PainterContext& context, const IMImage& view, CEnvironment* env, const IMCPolyRaster* p,
               const Op& op, Shortcut shortcut, typename Op::Pixel source, typename Op::Pixel foreground)
{
    using Pixel = typename Op::Pixel;
    switch (shortcut) {
    case Shortcut::PatternCopy: {
        // One fill object serves the whole record so that later runs can copy from earlier ones:
        // after a run of 10 pixels, a run of 6 is copied whole, and a run of 14 copies 10 and
        // stores 4. This holds because every run here writes the same value, so an overlapping run
        // cannot spoil the reference.
        ReusingFill<Pixel> fill(*context.routines, op.copy(foreground));
        for (uint16_t i = 0; i < p->count; ++i) {
            const PcodeLsetData& e = p->entries[i];
            growRun(env, e);
            fill.run(bandRow<Pixel>(view, e.row) + e.x, e.x, e.width);
        }
        return;
    }
    // The result depends on the destination, so runs must be neither merged nor repeated: a pixel
    // shared by two runs is xored twice and gets its old value back.
    case Shortcut::PatternXor:
        for (uint16_t i = 0; i < p->count; ++i) {
            const PcodeLsetData& e = p->entries[i];
            growRun(env, e);
            xorRun(*context.routines, bandRow<Pixel>(view, e.row) + e.x, e.width, foreground);
        }
        return;
    // Any other code, the source shortcuts and whiteness included, reduces to D AND a mask, XOR a
    // mask. Source AND gives the pair S and 0; whiteness gives 0 and all ones.
    default: {
        const FixedOperands<Op> fixed(op, source, foreground);
        for (uint16_t i = 0; i < p->count; ++i) {
            const PcodeLsetData& e = p->entries[i];
            growRun(env, e);
            andXorRun(*context.routines, bandRow<Pixel>(view, e.row) + e.x, e.width, fixed);
        }
    }
    }
}

ColourOp selectedOp(const CRGBXEnvironment* env)
{
    return colourOp(env, env->GetAttribute(kAttrSelected));
}

// Checks the whole list before anything is painted, so a record with one bad run is refused
// entirely and leaves band and bounding box untouched. An empty list passes, even with null
// entries, and paints nothing.
bool runsUsable(const IMImage& view, const CEnvironment* env, const IMCPolyRaster* p, int bitsPerUnit)
{
    // The order matters: the pointer is tested before the count is read, and the count is bounded
    // before the loop below indexes the entries.
    if (p == nullptr || p->count > kLsetEntries || (p->count != 0 && p->entries == nullptr) ||
        !patternUsable(env, bitsPerUnit)) {
        return false;
    }
    for (uint16_t i = 0; i < p->count; ++i) {
        const PcodeLsetData& e = p->entries[i];
        // A run may end exactly at the band edge: in a band 100 wide, x 96 with width 4 passes and
        // x 97 with width 4 does not.
        if (!runInside(view, e.row, e.x, e.width)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void PolyRasterWithSolidPattern(const PainterContext& context, const IMImage* view, CRGBXEnvironment* env,
                                const IMCPolyRaster* p)
{
    solidRuns(context, *view, env, p, selectedOp(env), shortcutOf(env), env->GetSrcFGColorPack(),
              env->GetPatFGColorPack());
}

// The false argument makes the cursor's take report clear pattern bits as not painted; the
// background colour is passed only to fill the cursor.
void PolyRasterWithTransparentBitmapPattern(const PainterContext& context, const IMImage* view, CRGBXEnvironment* env,
                                            const IMCPolyRaster* p)
{
    patternRuns(context, *view, env, p,
                rowBitCursor<uint32_t, false>(env, env->GetPatFGColorPack(), env->GetPatBGColorPack()), selectedOp(env),
                shortcutOf(env), env->GetSrcFGColorPack());
}

// Here clear pattern bits are painted too, with the pattern background as their operand.
void PolyRasterWithOpaqueBitmapPattern(const PainterContext& context, const IMImage* view, CRGBXEnvironment* env,
                                       const IMCPolyRaster* p)
{
    patternRuns(context, *view, env, p,
                rowBitCursor<uint32_t, true>(env, env->GetPatFGColorPack(), env->GetPatBGColorPack()), selectedOp(env),
                shortcutOf(env), env->GetSrcFGColorPack());
}

void PolyRasterWithImagePattern(const PainterContext& context, const IMImage* view, CRGBXEnvironment* env,
                                const IMCPolyRaster* p)
{
    patternRuns(context, *view, env, p, rowImageCursor<uint32_t>(env), selectedOp(env), shortcutOf(env),
                env->GetSrcFGColorPack());
}

void PolyRasterWithSolidPatternGray(const PainterContext& context, const IMImage* view, CGrayEnvironment* env,
                                    const IMCPolyRaster* p)
{
    solidRuns(context, *view, env, p, grayOp(env), shortcutOf(env), env->GetSrcFGColor(), env->GetPatFGColor());
}

void PolyRasterWithTransparentBitmapPatternGray(const PainterContext& context, const IMImage* view,
                                                CGrayEnvironment* env, const IMCPolyRaster* p)
{
    patternRuns(context, *view, env, p, rowBitCursor<uint8_t, false>(env, env->GetPatFGColor(), env->GetPatBGColor()),
                grayOp(env), shortcutOf(env), env->GetSrcFGColor());
}

void PolyRasterWithOpaqueBitmapPatternGray(const PainterContext& context, const IMImage* view, CGrayEnvironment* env,
                                           const IMCPolyRaster* p)
{
    // Pattern AND destination needs no shortcut of its own: with the source
    // fixed, each pattern bit selects one AND/XOR mask pair, which for 0xA0
    // is D AND the selected gray.
    patternRuns(context, *view, env, p, rowBitCursor<uint8_t, true>(env, env->GetPatFGColor(), env->GetPatBGColor()),
                grayOp(env), shortcutOf(env), env->GetSrcFGColor());
}

void PolyRasterWithImagePatternGray(const PainterContext& context, const IMImage* view, CGrayEnvironment* env,
                                    const IMCPolyRaster* p)
{
    patternRuns(context, *view, env, p, rowImageCursor<uint8_t>(env), grayOp(env), shortcutOf(env),
                env->GetSrcFGColor());
}

// Refused and painted records return the same value, so a caller cannot tell them apart by the
// result; a refusal shows only through reject.
int32_t imPolyRasterSpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, IMCPolyRaster* p)
{
    const IMImage view = bandView(band, true);
    if (!runsUsable(view, env, p, 32)) {
        reject(context, band);
        return kListResult;
    }
    using Painter = void (*)(const PainterContext&, const IMImage*, CRGBXEnvironment*, const IMCPolyRaster*);
    // Indexed by the value of PatternKind, so the order must stay Solid, TransparentBitmap,
    // OpaqueBitmap, Image.
    constexpr Painter kPainters[4] = {PolyRasterWithSolidPattern, PolyRasterWithTransparentBitmapPattern,
                                      PolyRasterWithOpaqueBitmapPattern, PolyRasterWithImagePattern};
    kPainters[static_cast<int>(patternKind(env))](context, &view, env, p);
    return kListResult;
}

int32_t imPolyRasterSpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env, IMCPolyRaster* p)
{
    const IMImage view = bandView(band, false);
    // Gray 1-bit pattern rows are counted in bytes: a row length of 1 covers a width of at most 8,
    // where the RGBX check with 32 would accept 20.
    if (!runsUsable(view, env, p, 8)) {
        reject(context, band);
        return kListResult;
    }
    using Painter = void (*)(const PainterContext&, const IMImage*, CGrayEnvironment*, const IMCPolyRaster*);
    // Follows the order of PatternKind, as the RGBX table does; a new kind needs an entry in both.
    constexpr Painter kPainters[4] = {PolyRasterWithSolidPatternGray, PolyRasterWithTransparentBitmapPatternGray,
                                      PolyRasterWithOpaqueBitmapPatternGray, PolyRasterWithImagePatternGray};
    kPainters[static_cast<int>(patternKind(env))](context, &view, env, p);
    return kListResult;
}

}  // namespace render::painters
