// Bitmap painters, one to one and magnified, under both source modes and
// every pattern kind, and their dispatcher.

#include "area_painting.h"
#include "bit_sources.h"
#include "named_painters.h"

namespace render::painters {

using namespace detail;

namespace {

// The new pixel under the operations the bitmap painters short-cut.
template <Shortcut Code>
uint32_t combine(const ColourOp& op, uint32_t s, uint32_t p, uint32_t d)
{
    // The s passed in already holds the operation's attribute bits, merged by paintBitsShortcut,
    // so the pixel is replaced whole and neither p nor d matters.
    if constexpr (Code == Shortcut::SourceCopy) {
        return s;
    } else if constexpr (Code == Shortcut::SourceXor) {
        // Only colour bits are flipped and d keeps its own attribute, so painting the same colour
        // twice restores the pixel exactly.
        return (d & kAttributeBits) | ((d ^ s) & kColourBits);
    } else if constexpr (Code == Shortcut::SourceAnd) {
        // ANDing with a source whose colour bits are all ones would leave the colour alone, yet
        // the second branch would still overwrite the attribute. Returning d leaves such a pixel
        // wholly untouched.
        return (s & kColourBits) == kColourBits ? d : op.attribute | (d & s & kColourBits);
    } else {
        // This is the only branch that uses the pattern value; the others need the cursor merely
        // to say whether the pixel is painted.
        return op.apply(s, p, d);
    }
}

// Walks the destination rectangle with two readers in step, one for source bits and one for the
// pattern. Both are taken by value, so their running state ends with the call. Nothing is clipped
// here: the rectangle must already lie inside the view, which the dispatcher checks.
template <bool OpaqueSource, Shortcut Code, class Cursor, class Source>
void paintBits(const IMImage& view, const CRGBXEnvironment* env, Cursor cursor, Source source, const IMSetBBA& at,
               const IMSetRect& size, const ColourOp& op, uint32_t fg, uint32_t bg)
{
    int32_t patternRowNow = patternRow(env, at.y);
    for (int32_t i = 0; i < size.height; ++i) {
        source.startRow(i);
        // Restarting at the same column for each row keeps the pattern phase tied to band columns
        // instead of running on from the end of the previous row.
        cursor.start(patternRowNow, at.x);
        uint32_t* d = bandRow<uint32_t>(view, at.y + i) + at.x;
        // Both readers advance on every column, painted or not. Moving either step inside the
        // condition would shift the rest of the row after the first skipped pixel.
        for (int32_t j = 0; j < size.width; ++j, source.next(), cursor.next()) {
            const bool set = source.bit();
            uint32_t p;
            // With a transparent source a clear bit skips the pixel before the pattern is
            // consulted. Otherwise take decides, and p holds a value only when it returns true, so
            // p must not be read outside this branch.
            if ((OpaqueSource || set) && cursor.take(p)) {
                d[j] = combine<Code>(op, set ? fg : bg, p, d[j]);
            }
        }
        patternRowNow = nextPatternRow(env, patternRowNow);
    }
}

// Turns the run-time operation into a template argument, so paintBits tests no operation code per
// pixel. The solid flag says whether the cursor yields one constant colour.
template <bool OpaqueSource, class Cursor, class Source>
void paintBitsShortcut(bool solid, const IMImage& view, const CRGBXEnvironment* env, Cursor cursor, Source source,
                       const IMSetBBA& at, const IMSetRect& size)
{
    const ColourOp op = colourOp(env, env->GetAttribute(kAttrGraphics));
    // The colour's own high bits are dropped in favour of the attribute, which lets the source
    // copy path store the word as it is.
    const uint32_t fg = op.attribute | (env->GetSrcFGColorPack() & kColourBits);
    const uint32_t bg = op.attribute | (env->GetSrcBGColorPack() & kColourBits);
    switch (shortcutOf(env)) {
    // Valid for every pattern kind: the pattern value does not enter the result, though a cursor
    // can still mask pixels out through take.
    case Shortcut::SourceCopy:
        paintBits<OpaqueSource, Shortcut::SourceCopy>(view, env, cursor, source, at, size, op, fg, bg);
        return;
    case Shortcut::SourceXor:
        // The XOR and AND short cuts are taken only with a solid pattern; the other kinds leave
        // the switch and go through the general operation below.
        if (solid) {
            paintBits<OpaqueSource, Shortcut::SourceXor>(view, env, cursor, source, at, size, op, fg, bg);
            return;
        }
        break;
    case Shortcut::SourceAnd:
        if (solid) {
            paintBits<OpaqueSource, Shortcut::SourceAnd>(view, env, cursor, source, at, size, op, fg, bg);
            return;
        }
        break;
    default:
        break;
    }
    paintBits<OpaqueSource, Shortcut::None>(view, env, cursor, source, at, size, op, fg, bg);
}

// Picks the cursor type that matches the pattern kind. The transparent and opaque bitmap kinds
// differ only in the cursor's second template argument, and the image kind ignores the two colours
// read here.
template <bool OpaqueSource, PatternKind Kind, class Source>
void paintWithPattern(const IMImage& view, const CRGBXEnvironment* env, Source source, const IMSetBBA& at,
                      const IMSetRect& size)
{
    const uint32_t fg = env->GetPatFGColorPack();
    const uint32_t bg = env->GetPatBGColorPack();
    if constexpr (Kind == PatternKind::Solid) {
        paintBitsShortcut<OpaqueSource>(true, view, env, SolidCursor<uint32_t>{fg}, source, at, size);
    } else if constexpr (Kind == PatternKind::TransparentBitmap) {
        paintBitsShortcut<OpaqueSource>(false, view, env, bitCursor<uint32_t, false>(env, fg, bg), source, at, size);
    } else if constexpr (Kind == PatternKind::OpaqueBitmap) {
        paintBitsShortcut<OpaqueSource>(false, view, env, bitCursor<uint32_t, true>(env, fg, bg), source, at, size);
    } else {
        paintBitsShortcut<OpaqueSource>(false, view, env, imageCursor<uint32_t>(env), source, at, size);
    }
}

// Wraps the one-bit source in a reader, chosen at compile time, and passes it on. Both readers
// offer startRow, bit and next, which is all paintBits asks of them.
template <bool OpaqueSource, PatternKind Kind, bool Magnified>
void bitmap(const IMImage* view, CRGBXEnvironment* env, const IMImage* src, const IMSetBBA* at, const IMSetRect* size)
{
    const auto* bits = static_cast<const uint8_t*>(src->data);
    if constexpr (Magnified) {
        // The last two arguments tell the reader how far into the magnified image painting begins:
        // clipLeft 12 with imageLeft 10 gives 2. One side is widened to 64 bits first, so the
        // subtraction cannot overflow.
        const ScaledSource source{bits,
                                  src->rowLength,
                                  src->width,
                                  src->height,
                                  stepOf(env->GetXMagnify()),
                                  stepOf(env->GetYMagnify()),
                                  int64_t{at->clipLeft} - at->imageLeft,
                                  int64_t{at->clipTop} - at->imageTop};
        paintWithPattern<OpaqueSource, Kind>(*view, env, source, *at, *size);
    } else {
        // The byte mask is reduced to a bit position from 0 to 7. The extents are the smaller of
        // source and destination: a source 8 wide painted 10 wide passes 8, while paintBits still
        // asks for 10 bits a row, so the reader must answer past its limit.
        const DirectSource source{bits, src->rowLength, env->GetByteMask() & 7, std::min(src->width, size->width),
                                  std::min(src->height, size->height)};
        paintWithPattern<OpaqueSource, Kind>(*view, env, source, *at, *size);
    }
}

}  // namespace

// Each expansion is an ordinary function with one common signature, which is what lets the table
// below hold its address. The context parameter is unnamed because these painters do not use it.
#define VORNA_BITMAP_PAINTER(Name, Opaque, Kind, Magnified)                                                            \
    void Name(const PainterContext&, const IMImage* view, CRGBXEnvironment* env, const IMImage* src,                   \
              const IMSetBBA* at, const IMSetRect* size)                                                               \
    {                                                                                                                  \
        bitmap<Opaque, PatternKind::Kind, Magnified>(view, env, src, at, size);                                        \
    }
// The arguments are opaque source, pattern kind and magnified. They must agree with the slot the
// name takes in kBitmapPainters, since nothing checks the table against them.
VORNA_BITMAP_PAINTER(Bitmap_OP_WithSolidPattern, true, Solid, false)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithTransparentPattern, true, TransparentBitmap, false)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithOpaquePattern, true, OpaqueBitmap, false)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithImagePattern, true, Image, false)
VORNA_BITMAP_PAINTER(BitmapWithSolidPattern, false, Solid, false)
VORNA_BITMAP_PAINTER(BitmapWithTransparentPattern, false, TransparentBitmap, false)
VORNA_BITMAP_PAINTER(BitmapWithOpaquePattern, false, OpaqueBitmap, false)
VORNA_BITMAP_PAINTER(BitmapWithImagePattern, false, Image, false)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithSolidPatternEXP, true, Solid, true)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithTransparentPatternEXP, true, TransparentBitmap, true)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithOpaquePatternEXP, true, OpaqueBitmap, true)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithImagePatternEXP, true, Image, true)
VORNA_BITMAP_PAINTER(BitmapWithSolidPatternEXP, false, Solid, true)
VORNA_BITMAP_PAINTER(BitmapWithTransparentPatternEXP, false, TransparentBitmap, true)
VORNA_BITMAP_PAINTER(BitmapWithOpaquePatternEXP, false, OpaqueBitmap, true)
VORNA_BITMAP_PAINTER(BitmapWithImagePatternEXP, false, Image, true)
#undef VORNA_BITMAP_PAINTER

namespace {

using BitmapPainter = void (*)(const PainterContext&, const IMImage*, CRGBXEnvironment*, const IMImage*,
                               const IMSetBBA*, const IMSetRect*);

// By [opaque source][magnified][pattern kind].
constexpr BitmapPainter kBitmapPainters[2][2][4] = {
    {{BitmapWithSolidPattern, BitmapWithTransparentPattern, BitmapWithOpaquePattern, BitmapWithImagePattern},
     {BitmapWithSolidPatternEXP, BitmapWithTransparentPatternEXP, BitmapWithOpaquePatternEXP,
      BitmapWithImagePatternEXP}},
    {{Bitmap_OP_WithSolidPattern, Bitmap_OP_WithTransparentPattern, Bitmap_OP_WithOpaquePattern,
      Bitmap_OP_WithImagePattern},
     {Bitmap_OP_WithSolidPatternEXP, Bitmap_OP_WithTransparentPatternEXP, Bitmap_OP_WithOpaquePatternEXP,
      Bitmap_OP_WithImagePatternEXP}}};

}  // namespace

bool bitmapRecordUsable(const IMImage& view, const CEnvironment* env, const SPImage* p, int bitsPerUnit)
{
    // The null test comes first because the rest reads the record. Ranges are inclusive and summed
    // in 64 bits, so x 5 with width 3 tests columns 5 to 7 and a huge width cannot wrap round into
    // range.
    return p != nullptr && p->data != nullptr && p->srcWidth > 0 && p->srcHeight > 0 && p->width > 0 && p->height > 0 &&
           columnsInside(view, p->x, int64_t{p->x} + p->width - 1) &&
           rowsInside(view, p->row, int64_t{p->row} + p->height - 1) && patternUsable(env, bitsPerUnit);
}

bool magnifiedRecordUsable(const CEnvironment* env, const SPImage* p)
{
    // At one to one on both axes the carried values are not examined, so a record may leave them
    // in any state.
    if (env->GetXMagnify() == 0x10000 && env->GetYMagnify() == 0x10000) {
        return true;
    }
    // Once either axis is magnified, both factors must be positive and neither carried pair may
    // run backwards.
    return env->GetXMagnify() > 0 && env->GetYMagnify() > 0 && p->carried[2] >= p->carried[0] &&
           p->carried[3] >= p->carried[1];
}

// Validates the record, grows the bounding box, then paints through the table. A refused record
// returns the same result as a painted one, so the caller cannot tell them apart by it.
int32_t imBitmapSpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, SPImage* p)
{
    const IMImage view = bandView(band, true);
    // The order matters: magnifiedRecordUsable reads the record without a null test and relies on
    // the first check having passed.
    if (!bitmapRecordUsable(view, env, p) || !magnifiedRecordUsable(env, p)) {
        reject(context, band);
        return kImageResult;
    }
    // These sums use plain int and must stay after the 64-bit range checks. The box takes
    // inclusive edges, hence the minus one.
    env->GetBBox()->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
    IMImage source{};
    source.data = p->data;
    source.width = p->srcWidth;
    source.height = p->srcHeight;
    source.rowLength = p->srcPitch;
    source.depth = 1;
    const IMSetBBA at{p->x, p->row, p->carried[0], p->carried[1], p->carried[2], p->carried[3]};
    const IMSetRect size{p->width, p->height};
    // Any source mode other than 1 counts as transparent.
    const bool opaque = env->GetSrcMode() == 1;
    // One magnified axis is enough to choose the scaled painter, which then handles the other axis
    // with its own step.
    const bool magnified = env->GetXMagnify() != 0x10000 || env->GetYMagnify() != 0x10000;
    // The booleans index as 0 or 1, and the pattern kind's numeric value must follow the column
    // order of the table.
    kBitmapPainters[opaque][magnified][static_cast<int>(patternKind(env))](context, &view, env, &source, &at, &size);
    return kImageResult;
}

}  // namespace render::painters
