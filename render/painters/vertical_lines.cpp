// Vertical-line painters: lists of one-column lines into RGBX and gray
// bands, under every pattern kind, and their dispatchers.

#include "list_painting.h"
#include "named_painters.h"

namespace render::painters {

using namespace detail;

namespace {

// The box takes inclusive edges, hence the minus one: row 10 with 5 rows grows it to rows 10 to
// 14, in a single column.
void growLine(CEnvironment* env, const PcodeVsetData& e)
{
    env->GetBBox()->Grow(e.x, e.x, e.row, e.row + e.rows - 1);
}

// The pattern operand of one band row at a fixed pattern column.
template <class Pixel, bool Opaque>
struct ColumnBits {
    // Start of the pattern's first row. The struct only borrows it, so the pattern must stay in
    // place while the line is painted.
    const uint8_t* data;
    int32_t rowBytes;
    int32_t unitOffset;  // byte offset of the column's unit within a row
    // A single set bit that picks the column out of its unit, the leftmost column being the
    // highest bit.
    uint32_t mask;
    Pixel fg;
    Pixel bg;
    static constexpr bool kOpaque = Opaque;
    static constexpr int kBits = sizeof(Pixel) == 4 ? 32 : 8;

    // Only the row varies along a vertical line, so each call needs one row offset and one mask
    // test. The row must already lie within the pattern, since nothing wraps it here.
    bool bit(int32_t patternRow) const
    {
        const uint8_t* b = data + static_cast<int64_t>(patternRow) * rowBytes + unitOffset;
        uint32_t unit = b[0];
        // The four bytes are joined with the first one highest, so the result doesn't depend on
        // the byte order of the machine.
        if constexpr (kBits == 32) {
            unit = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
        }
        return (unit & mask) != 0;
    }
};

// Finds the unit and bit for a band column, repeating the pattern across the band. Column 45 in a
// pattern 100 wide gives, for RGBX, byte offset 4 and mask 0x80000000 >> 13; for gray, offset 5
// and mask 0x80 >> 5. Both name the same bit. The pattern must exist and have a width above zero,
// because the column is taken modulo that width.
template <class Pixel, bool Opaque>
ColumnBits<Pixel, Opaque> columnBits(const CEnvironment* env, int32_t column, Pixel fg, Pixel bg)
{
    const IMImage* p = env->GetPattern();
    constexpr int kBits = sizeof(Pixel) == 4 ? 32 : 8;
    const int32_t c = column % p->width;
    // rowLength counts 32-bit words for an RGBX band's pattern and bytes for a gray one; the
    // offsets in ColumnBits are in bytes.
    const int32_t rowBytes = kBits == 32 ? p->rowLength * 4 : p->rowLength;
    const int32_t unitOffset = (c / kBits) * (kBits / 8);
    const uint32_t mask = (1u << (kBits - 1)) >> (c % kBits);
    return ColumnBits<Pixel, Opaque>{static_cast<const uint8_t*>(p->data), rowBytes, unitOffset, mask, fg, bg};
}

// Every row of every line through one pixel rule, chosen once a record.
template <class Pixel, class Rule>
void eachLinePixel(const IMImage& view, CEnvironment* env, const IMCVerticalLine* p, Rule rule)
{
    for (uint8_t i = 0; i < p->count; ++i) {
        const PcodeVsetData& e = p->entries[i];
        growLine(env, e);
        // rowLength of the view counts pixels here, so adding it to d moves one row down in the
        // same column.
        Pixel* d = bandRow<Pixel>(view, e.row) + e.x;
        for (int32_t t = 0; t < e.rows; ++t, d += view.rowLength) {
            *d = rule(*d);
        }
    }
}

template <class Op>
void solidLines(const IMImage& view, CEnvironment* env, const IMCVerticalLine* p, const Op& op, Shortcut shortcut,
                typename Op::Pixel source, typename Op::Pixel foreground)
{
    using Pixel = typename Op::Pixel;
    if (shortcut == Shortcut::PatternCopy) {
        // The result does not depend on the band, so it is worked out once and stored in every
        // pixel without reading the old value for the calculation.
        const Pixel copy = op.copy(foreground);
        eachLinePixel<Pixel>(view, env, p, [copy](Pixel) { return copy; });
        return;
    }
    if (shortcut == Shortcut::PatternXor) {
        // RGBX keeps the band's attribute byte.
        const Pixel flip = sizeof(Pixel) == 4 ? static_cast<Pixel>(foreground & kColourBits) : foreground;
        eachLinePixel<Pixel>(view, env, p, [flip](Pixel d) { return static_cast<Pixel>(d ^ flip); });
        return;
    }
    // With source and pattern fixed, a bitwise operation can do four things to a band bit, and one
    // pair of bits states each: keep 0 flip 0 clears it, keep 0 flip 1 sets it, keep 1 flip 0
    // leaves it and keep 1 flip 1 inverts it. The pair is computed once for the whole record.
    const FixedOperands<Op> fixed(op, source, foreground);
    eachLinePixel<Pixel>(view, env, p, [&fixed](Pixel d) { return static_cast<Pixel>((d & fixed.keep) ^ fixed.flip); });
}

template <class Op, bool Opaque>
void bitLines(const IMImage& view, CEnvironment* env, const IMCVerticalLine* p, const Op& op, Shortcut shortcut,
              typename Op::Pixel source, typename Op::Pixel fg, typename Op::Pixel bg)
{
    using Pixel = typename Op::Pixel;
    // Only the copy has its own path here. An XOR shortcut goes through the general keep and flip
    // operands.
    const bool patternCopy = shortcut == Shortcut::PatternCopy;
    for (uint8_t i = 0; i < p->count; ++i) {
        const PcodeVsetData& e = p->entries[i];
        growLine(env, e);
        // The column is the same for the whole line, so the unit, the mask and the operands are
        // prepared once per line and only the pattern row moves.
        const auto bits = columnBits<Pixel, Opaque>(env, e.x, fg, bg);
        const BitOperands<Op> operands(op, source, bits);
        int32_t row = patternRow(env, e.row);
        Pixel* d = bandRow<Pixel>(view, e.row) + e.x;
        for (int32_t t = 0; t < e.rows; ++t, d += view.rowLength) {
            const bool set = bits.bit(row);
            // Advanced before the branch below, because its continue would otherwise skip the step
            // and the line would repeat one pattern row.
            row = nextPatternRow(env, row);
            if (patternCopy) {
                // A clear bit paints the background when opaque and leaves the pixel untouched
                // when transparent.
                if (set || Opaque) {
                    *d = op.copy(set ? fg : bg);
                }
                continue;
            }
            // Index 1 holds the operands for set bits and index 0 those for clear bits.
            const int b = set ? 1 : 0;
            *d = static_cast<Pixel>((*d & operands.keep[b]) ^ operands.flip[b]);
        }
    }
}

template <class Op>
void imageLines(const IMImage& view, CEnvironment* env, const IMCVerticalLine* p, const Op& op, Shortcut shortcut,
                typename Op::Pixel source)
{
    using Pixel = typename Op::Pixel;
    const IMImage* pattern = env->GetPattern();
    const auto* data = static_cast<const Pixel*>(pattern->data);
    // The pattern value can change on every row, so no keep and flip pair is prepared; anything
    // but a copy applies the full operation to each pixel.
    const bool patternCopy = shortcut == Shortcut::PatternCopy;
    for (uint8_t i = 0; i < p->count; ++i) {
        const PcodeVsetData& e = p->entries[i];
        growLine(env, e);
        // The image repeats across the band: x 37 in a pattern 16 wide reads column 5 on every
        // row.
        const int32_t column = e.x % pattern->width;
        int32_t row = patternRow(env, e.row);
        Pixel* d = bandRow<Pixel>(view, e.row) + e.x;
        for (int32_t t = 0; t < e.rows; ++t, d += view.rowLength) {
            const Pixel value = data[static_cast<int64_t>(row) * pattern->rowLength + column];
            *d = patternCopy ? op.copy(value) : op.apply(source, value, *d);
            row = nextPatternRow(env, row);
        }
    }
}

ColourOp selectedOp(const CRGBXEnvironment* env)
{
    return colourOp(env, env->GetAttribute(kAttrSelected));
}

// Checks the whole record before anything is painted, so a bad last line can't leave the earlier
// ones in the band. An empty record passes even with null entries. The painters repeat none of
// these checks and rely on them.
bool linesUsable(const IMImage& view, const CEnvironment* env, const IMCVerticalLine* p, int bitsPerUnit)
{
    if (p == nullptr || p->count > kVsetEntries || (p->count != 0 && p->entries == nullptr) ||
        !patternUsable(env, bitsPerUnit)) {
        return false;
    }
    for (uint8_t i = 0; i < p->count; ++i) {
        const PcodeVsetData& e = p->entries[i];
        // A line is a run down its column.
        if (e.rows < 1 || !runInside(view, e.row, e.x, 1) || int32_t{e.row} + e.rows > view.height) {
            // The line must have at least one row, start inside the band and end by its last row:
            // in a band of 256 rows, row 250 allows 6 rows but not 7.
            return false;
        }
    }
    return true;
}

}  // namespace

// The context goes unused, but the parameter gives all four RGBX painters the one signature the
// dispatcher's table needs.
void VerticalWithSolidPattern(const PainterContext&, const IMImage* view, CRGBXEnvironment* env,
                              const IMCVerticalLine* p)
{
    solidLines(*view, env, p, selectedOp(env), shortcutOf(env), env->GetSrcFGColorPack(), env->GetPatFGColorPack());
}

void VerticalWithTransparentBitmapPattern(const PainterContext&, const IMImage* view, CRGBXEnvironment* env,
                                          const IMCVerticalLine* p)
{
    bitLines<ColourOp, false>(*view, env, p, selectedOp(env), shortcutOf(env), env->GetSrcFGColorPack(),
                              env->GetPatFGColorPack(), env->GetPatBGColorPack());
}

void VerticalWithOpaqueBitmapPattern(const PainterContext&, const IMImage* view, CRGBXEnvironment* env,
                                     const IMCVerticalLine* p)
{
    bitLines<ColourOp, true>(*view, env, p, selectedOp(env), shortcutOf(env), env->GetSrcFGColorPack(),
                             env->GetPatFGColorPack(), env->GetPatBGColorPack());
}

void VerticalWithImagePattern(const PainterContext&, const IMImage* view, CRGBXEnvironment* env,
                              const IMCVerticalLine* p)
{
    imageLines(*view, env, p, selectedOp(env), shortcutOf(env), env->GetSrcFGColorPack());
}

// The gray painters share the templates above; they differ in the operation, which takes no
// selected attribute, and in using plain colours in place of packed ones.
void VerticalWithSolidPatternGray(const PainterContext&, const IMImage* view, CGrayEnvironment* env,
                                  const IMCVerticalLine* p)
{
    solidLines(*view, env, p, grayOp(env), shortcutOf(env), env->GetSrcFGColor(), env->GetPatFGColor());
}

void VerticalWithTransparentBitmapPatternGray(const PainterContext&, const IMImage* view, CGrayEnvironment* env,
                                              const IMCVerticalLine* p)
{
    bitLines<GrayOp, false>(*view, env, p, grayOp(env), shortcutOf(env), env->GetSrcFGColor(), env->GetPatFGColor(),
                            env->GetPatBGColor());
}

void VerticalWithOpaqueBitmapPatternGray(const PainterContext&, const IMImage* view, CGrayEnvironment* env,
                                         const IMCVerticalLine* p)
{
    bitLines<GrayOp, true>(*view, env, p, grayOp(env), shortcutOf(env), env->GetSrcFGColor(), env->GetPatFGColor(),
                           env->GetPatBGColor());
}

void VerticalWithImagePatternGray(const PainterContext&, const IMImage* view, CGrayEnvironment* env,
                                  const IMCVerticalLine* p)
{
    imageLines(*view, env, p, grayOp(env), shortcutOf(env), env->GetSrcFGColor());
}

int32_t imVerticalSpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, IMCVerticalLine* p)
{
    const IMImage view = bandView(band, true);
    if (!linesUsable(view, env, p, 32)) {
        reject(context, band);
        // The result is the same for painted and refused records, so a caller learns of a refusal
        // only through what reject() notes.
        return kListResult;
    }
    using Painter = void (*)(const PainterContext&, const IMImage*, CRGBXEnvironment*, const IMCVerticalLine*);
    // Indexed by patternKind(), so the order must follow the enumerator values: solid, transparent
    // bits, opaque bits, image.
    constexpr Painter kPainters[4] = {VerticalWithSolidPattern, VerticalWithTransparentBitmapPattern,
                                      VerticalWithOpaqueBitmapPattern, VerticalWithImagePattern};
    kPainters[static_cast<int>(patternKind(env))](context, &view, env, p);
    return kListResult;
}

int32_t imVerticalSpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env, IMCVerticalLine* p)
{
    const IMImage view = bandView(band, false);
    // Gray patterns are laid out in units of 8 bits, where the RGBX dispatcher asks for 32.
    if (!linesUsable(view, env, p, 8)) {
        reject(context, band);
        return kListResult;
    }
    using Painter = void (*)(const PainterContext&, const IMImage*, CGrayEnvironment*, const IMCVerticalLine*);
    constexpr Painter kPainters[4] = {VerticalWithSolidPatternGray, VerticalWithTransparentBitmapPatternGray,
                                      VerticalWithOpaqueBitmapPatternGray, VerticalWithImagePatternGray};
    kPainters[static_cast<int>(patternKind(env))](context, &view, env, p);
    return kListResult;
}

}  // namespace render::painters
