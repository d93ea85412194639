// Image and index-image painters, one to one and magnified, in RGBX and gray
// bands under every pattern kind, and their four dispatchers. One painter
// body serves all four source forms; only the fetch of a source pixel varies.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "area_painting.h"
#include "image_painters.h"
#include "render/painters/magnification.h"

namespace render::painters {

using namespace detail;

namespace {

// Paints a rectangle of a source image into a band, combining each source pixel with a pattern
// pixel and the band pixel. A dispatcher checks the record, grows a bounding box and picks a
// painter from a table by pattern kind and by whether either axis is magnified. That painter
// gathers its inputs into a Frame and hands it, with a pattern cursor, to paintPlain or
// paintMagnified. Plain source copies under a pattern that skips no pixels take block paths and
// leave the cursor alone; the rest goes pixel by pixel through combine.
inline uint32_t entryWord(const IMRgbColor& c)
{
    static_assert(sizeof(IMRgbColor) == 4);
    if constexpr (std::endian::native == std::endian::little) {
        return std::bit_cast<uint32_t>(c);  // one load: the entry's bytes are the word's
    } else {
        // Red goes lowest: red 0x12, green 0x34, blue 0x56 and extra 0 give 0x00563412, the same
        // word the little-endian branch loads.
        return uint32_t{c.red} | uint32_t{c.green} << 8 | uint32_t{c.blue} << 16 | uint32_t{c.extra} << 24;
    }
}

// Source forms: a source row of units and the pixel one of them gives.
struct RgbxFetch {
    using Unit = uint32_t;
    using Pixel = uint32_t;
    // True when a unit already is a pixel; paintPlain then copies rows as blocks and builds no
    // look-up table. The palette argument is ignored and may be null.
    static constexpr bool kDirect = true;
    static Pixel get(const Unit* row, int32_t c, const IMRgbColor*) { return row[c]; }
};
struct GrayByteFetch {
    using Unit = uint8_t;
    using Pixel = uint8_t;
    static constexpr bool kDirect = true;
    static Pixel get(const Unit* row, int32_t c, const IMRgbColor*) { return row[c]; }
};
// One index byte per pixel, widened to a 32-bit word through the palette. A byte cannot exceed
// 255, so the palette needs 256 entries unless the image keeps to lower indexes.
struct PaletteFetch {
    using Unit = uint8_t;
    using Pixel = uint32_t;
    static constexpr bool kDirect = false;
    static Pixel get(const Unit* row, int32_t c, const IMRgbColor* palette) { return entryWord(palette[row[c]]); }
};
struct PaletteRedFetch {
    using Unit = uint8_t;
    using Pixel = uint8_t;
    static constexpr bool kDirect = false;
    // Gray bands take the entry's red as the gray level; green and blue play no part.
    static Pixel get(const Unit* row, int32_t c, const IMRgbColor* palette) { return palette[row[c]].red; }
};

// Gives the new band pixel from source s, pattern p and band d. The two shortcuts ignore p, and
// the copy ignores d as well; any other code goes through the operation in full.
template <class Op>
typename Op::Pixel combine(Shortcut code, const Op& op, typename Op::Pixel s, typename Op::Pixel p,
                           typename Op::Pixel d)
{
    if (code == Shortcut::SourceCopy) {
        return op.copy(s);
    }
    if (code == Shortcut::SourceXor) {
        if constexpr (sizeof(typename Op::Pixel) == 4) {
            // Only the colour bits are XORed; the attribute bits stay those of the band pixel,
            // whatever the source holds there.
            return (d & kAttributeBits) | ((d ^ s) & kColourBits);
        } else {
            // The XOR is computed as int, so the result is narrowed back to a byte.
            return static_cast<uint8_t>(d ^ s);
        }
    }
    return op.apply(s, p, d);
}

// Everything a painter reads, once per primitive.
template <class Fetch, class Op>
struct Frame {
    // The pointers are borrowed: image() fills a Frame on its stack, and it must not outlive the
    // call.
    const IMImage* view;
    const CEnvironment* env;
    const typename Fetch::Unit* data;
    // Counted in units, not bytes, because it is added to a Unit pointer.
    int32_t pitch;
    int32_t sourceWidth;
    int32_t sourceHeight;
    const IMRgbColor* palette;
    IMSetBBA at;
    IMSetRect size;
    Op op;
    // Already narrowed by image(): SourceCopy, SourceXor under a solid pattern, or None.
    Shortcut code;
    const SpanRoutines* routines;
};

// Index copies of at least this many pixels look their pixels up in a table
// of the 256 finished copies, made once a piece.
constexpr int64_t kCopyTableMinimum = 2048;

// Writes count finished pixels. Indexes are bytes and the table has 256 entries, so no look-up can
// leave it. A count of 20 takes two steps of eight and four single ones.
template <class Pixel>
void lookUpRow(Pixel* d, const uint8_t* s, int32_t count, const std::array<Pixel, 256>& table)
{
    int32_t j = 0;
    // Eight a step, the stores unrolled: a copy is a load of the index, a
    // load of the pixel and a store.
    for (; j + 8 <= count; j += 8) {
        const Pixel a = table[s[j]];
        const Pixel b = table[s[j + 1]];
        const Pixel c = table[s[j + 2]];
        const Pixel e = table[s[j + 3]];
        const Pixel g = table[s[j + 4]];
        const Pixel h = table[s[j + 5]];
        const Pixel k = table[s[j + 6]];
        const Pixel m = table[s[j + 7]];
        d[j] = a;
        d[j + 1] = b;
        d[j + 2] = c;
        d[j + 3] = e;
        d[j + 4] = g;
        d[j + 5] = h;
        d[j + 6] = k;
        d[j + 7] = m;
    }
    for (; j < count; ++j) {
        d[j] = table[s[j]];
    }
}

// One to one: columns and rows past the source repeat its last ones; the
// copy paths of every pattern but the transparent one fill and copy blocks.
template <class Fetch, class Op, class Cursor>
void paintPlain(const Frame<Fetch, Op>& f, Cursor cursor, bool transparent)
{
    using Pixel = typename Op::Pixel;
    // The part of the painted box the source really covers. Both source sides and both box sides
    // must be at least 1, since columns - 1 and rows - 1 are used as indexes below.
    const int32_t columns = std::min(f.sourceWidth, f.size.width);
    const int32_t rows = std::min(f.sourceHeight, f.size.height);
    // A transparent pattern leaves some band pixels untouched, so its rows cannot be written as
    // blocks even for a plain copy.
    const bool blocks = f.code == Shortcut::SourceCopy && !transparent;
    // Left uninitialised; it may be read only once tabled is set.
    std::array<Pixel, 256> copies;
    bool tabled = false;
    if constexpr (!Fetch::kDirect) {
        // Only pixels that need a look-up count, not the repeated edges: 64 by 32 gives 2048 and
        // builds the table, 64 by 31 gives 1984 and does not. The product is taken in 64 bits so
        // that large sides cannot overflow.
        if (blocks && static_cast<int64_t>(columns) * rows >= kCopyTableMinimum) {
            // The counter is wider than a byte on purpose; a uint8_t would wrap from 255 to 0 and
            // the loop would not end.
            for (int32_t v = 0; v < 256; ++v) {
                const auto unit = static_cast<uint8_t>(v);
                copies[static_cast<size_t>(v)] = f.op.copy(Fetch::get(&unit, 0, f.palette));
            }
            tabled = true;
        }
    }
    int32_t patternRowNow = patternRow(f.env, f.at.y);
    for (int32_t i = 0; i < f.size.height; ++i) {
        Pixel* d = bandRow<Pixel>(*f.view, f.at.y + i) + f.at.x;
        // Below the source the finished band row above is copied. With 10 source rows and a height
        // of 14, rows 10 to 13 each repeat the one before and so equal row 9. As rows is at least
        // 1, the row above was painted by this same call.
        if (blocks && i >= rows) {
            std::memcpy(d, d - f.view->rowLength, sizeof(Pixel) * static_cast<size_t>(f.size.width));
            continue;
        }
        // The clamp serves the pattern path, which has no copy of the row above to fall back on;
        // the 64-bit product keeps row times pitch from overflowing.
        const typename Fetch::Unit* row = f.data + static_cast<int64_t>(std::min(i, rows - 1)) * f.pitch;
        if (blocks) {
            if constexpr (Fetch::kDirect && sizeof(Pixel) == 4) {
                f.routines->copyColour32(d, row, columns, f.op.attribute);
            } else if constexpr (Fetch::kDirect) {
                // The bytes go over without op.copy, so this path relies on the gray copy leaving
                // a value unchanged.
                std::memcpy(d, row, static_cast<size_t>(columns));
            } else if (tabled) {
                lookUpRow(d, row, columns, copies);
            } else {
                // Palette look-ups four at a time keep the loads apart.
                int32_t j = 0;
                for (; j + 4 <= columns; j += 4) {
                    const Pixel a = f.op.copy(Fetch::get(row, j, f.palette));
                    const Pixel b = f.op.copy(Fetch::get(row, j + 1, f.palette));
                    const Pixel c = f.op.copy(Fetch::get(row, j + 2, f.palette));
                    const Pixel e = f.op.copy(Fetch::get(row, j + 3, f.palette));
                    d[j] = a;
                    d[j + 1] = b;
                    d[j + 2] = c;
                    d[j + 3] = e;
                }
                for (; j < columns; ++j) {
                    d[j] = f.op.copy(Fetch::get(row, j, f.palette));
                }
            }
            // Repeats the last source pixel to the right edge; the count is zero when the source
            // covers the full width.
            fillRun(*f.routines, d + columns, f.size.width - columns,
                    f.op.copy(Fetch::get(row, columns - 1, f.palette)));
            // Skips the pattern row step at the bottom of the loop. That does no harm, because
            // blocks holds for the whole call and no later row reads the pattern.
            continue;
        }
        cursor.start(patternRowNow, f.at.x);
        // The cursor moves on for skipped pixels too, or the pattern would slip against the band.
        for (int32_t j = 0; j < f.size.width; ++j, cursor.next()) {
            Pixel p;
            // When take refuses, p is not set and the band pixel stays as it is.
            if (cursor.take(p)) {
                d[j] = combine(f.code, f.op, Fetch::get(row, std::min(j, columns - 1), f.palette), p, d[j]);
            }
        }
        patternRowNow = nextPatternRow(f.env, patternRowNow);
    }
}

// One band row of a magnified source copy from product u on. The mapping
// never decreases, so the columns before the index can reach the last
// source column need no clamp.
template <class Fetch, class Op>
void copyMappedRow(const Frame<Fetch, Op>& f, typename Op::Pixel* d, const typename Fetch::Unit* row, int64_t u,
                   const Step& across)
{
    const int64_t inverse = across.inverse;
    const int64_t room = (int64_t{f.sourceWidth - 1} << 16) - u;
    // Rounds room / inverse up, which counts the columns whose product lies below the start of the
    // last source column. Those have an index of at most sourceWidth - 2, and the carry adds at
    // most 1, so they stay inside the row. With a width of 3, inverse 0x8000 and u at 0, room is
    // 0x20000 and free is 4. A start already at or past the last column leaves none.
    const int64_t free = room <= 0 ? 0 : std::min<int64_t>(f.size.width, (room + inverse - 1) / inverse);
    // A fraction above the limit carries into the index once 0xFFFF - limit
    // is added (the limit lies in 0x8000..0xFFFF).
    const int64_t carry = 0xFFFF - across.limit;
    // With a limit of 0x8000 the carry is 0x7FFF: product 0x18000 gives index 1, while 0x18001
    // reaches 0x20000 and gives 2. This has to agree with sourceIndex, which takes over for the
    // rest of the row.
    const auto at = [&](int64_t v) {
        return f.op.copy(Fetch::get(row, static_cast<int32_t>((v + carry) >> 16), f.palette));
    };
    int32_t j = 0;
    // Four at a time: independent products keep the loads apart.
    for (; j + 4 <= free; j += 4, u += 4 * inverse) {
        const auto a = at(u);
        const auto b = at(u + inverse);
        const auto c = at(u + 2 * inverse);
        const auto e = at(u + 3 * inverse);
        d[j] = a;
        d[j + 1] = b;
        d[j + 2] = c;
        d[j + 3] = e;
    }
    for (; j < free; ++j, u += inverse) {
        d[j] = at(u);
    }
    // From here a product may point past the last source column, so the index goes through
    // sourceIndex, which is given the width.
    for (; j < f.size.width; ++j, u += inverse) {
        d[j] = f.op.copy(Fetch::get(row, sourceIndex(u, across.limit, f.sourceWidth), f.palette));
    }
}

// Magnified: every band pixel maps back to one source pixel, counted from
// the image's origin so that the pieces of consecutive bands join. A source
// copy that reads no pattern writes the mapped row straight, and a band row
// mapped to the same source row as the one above is a copy of it.
template <class Fetch, class Op, class Cursor>
void paintMagnified(const Frame<Fetch, Op>& f, Cursor cursor, bool transparent)
{
    using Pixel = typename Op::Pixel;
    const Step across = stepOf(f.env->GetXMagnify());
    const Step down = stepOf(f.env->GetYMagnify());
    // Offsets count from the image's left edge, not the piece's. A piece clipped at 110 of an
    // image starting at 100 begins at offset 10; with inverse 0x8000 the first product is 0x50000,
    // source column 5.
    const int64_t columnOffset = int64_t{f.at.clipLeft} - f.at.imageLeft;
    const int64_t rowOffset = int64_t{f.at.clipTop} - f.at.imageTop;
    const bool copyRows = f.code == Shortcut::SourceCopy && !transparent;
    // No source row has this number, so the first band row is mapped and not copied from a row
    // this call did not paint.
    int32_t previousRow = -1;
    int32_t patternRowNow = patternRow(f.env, f.at.y);
    for (int32_t i = 0; i < f.size.height; ++i) {
        Pixel* d = bandRow<Pixel>(*f.view, f.at.y + i) + f.at.x;
        const int32_t sourceRow = resampledIndex(rowOffset + i, down, f.sourceHeight);
        const typename Fetch::Unit* row = f.data + static_cast<int64_t>(sourceRow) * f.pitch;
        // Starts over for each row. Adding the inverse per column then gives the same product as
        // multiplying, with no rounding error building up.
        int64_t u = columnOffset * across.inverse;
        if (copyRows) {
            if (sourceRow == previousRow) {
                // The distance is in pixels, as d is a Pixel pointer; the row above holds the same
                // source row, already mapped and copied.
                std::memcpy(d, d - f.view->rowLength, sizeof(Pixel) * static_cast<size_t>(f.size.width));
            } else {
                copyMappedRow(f, d, row, u, across);
            }
            previousRow = sourceRow;
            continue;
        }
        cursor.start(patternRowNow, f.at.x);
        // The product advances with the cursor, also over pixels the pattern skips, so that source
        // and band columns stay matched.
        for (int32_t j = 0; j < f.size.width; ++j, cursor.next(), u += across.inverse) {
            Pixel p;
            if (cursor.take(p)) {
                const Pixel s = Fetch::get(row, sourceIndex(u, across.limit, f.sourceWidth), f.palette);
                d[j] = combine(f.code, f.op, s, p, d[j]);
            }
        }
        patternRowNow = nextPatternRow(f.env, patternRowNow);
    }
}

// The cursor is passed by value, so the painter advances a copy of its own.
template <class Fetch, class Op, class Cursor>
void paint(const Frame<Fetch, Op>& f, Cursor cursor, bool magnified, bool transparent)
{
    if (magnified) {
        paintMagnified(f, cursor, transparent);
    } else {
        paintPlain(f, cursor, transparent);
    }
}

// The two overloads choose the operation from the environment type; image() takes its Op, and
// through it the band pixel type, from their return type. The colour operation also gets the image
// attribute, which copyColour32 is handed for whole rows.
ColourOp opOf(const CRGBXEnvironment* env)
{
    return colourOp(env, env->GetAttribute(kAttrImage));
}
GrayOp opOf(const CGrayEnvironment* env)
{
    return grayOp(env);
}
// Overloaded by environment like opOf, so that image() reads the pattern colours the same way for
// both band kinds: a packed word here, a byte for gray.
uint32_t patternFg(const CRGBXEnvironment* env)
{
    return env->GetPatFGColorPack();
}
uint32_t patternBg(const CRGBXEnvironment* env)
{
    return env->GetPatBGColorPack();
}
uint8_t patternFg(const CGrayEnvironment* env)
{
    return env->GetPatFGColor();
}
uint8_t patternBg(const CGrayEnvironment* env)
{
    return env->GetPatBGColor();
}

// Joins a source form, a pattern kind and a scale into one painter. It trusts its arguments: the
// record must have passed imageRecordUsable, since neither sizes nor pointers are checked here.
template <class Fetch, PatternKind Kind, bool Magnified, class Env>
void image(const PainterContext& context, const IMImage* view, Env* env, const IMImage* src, const IMSetBBA* at,
           const IMSetRect* size)
{
    using Op = decltype(opOf(env));
    using Pixel = typename Op::Pixel;
    Shortcut code = shortcutOf(env);
    // SourceXor is kept only for a solid pattern; under the other three kinds it becomes None and
    // runs through op.apply with the pattern pixel. SourceCopy is kept under all four.
    if (code != Shortcut::SourceCopy && !(code == Shortcut::SourceXor && Kind == PatternKind::Solid)) {
        code = Shortcut::None;
    }
    const Frame<Fetch, Op> f{view,
                             env,
                             static_cast<const typename Fetch::Unit*>(src->data),
                             src->rowLength,
                             src->width,
                             src->height,
                             env->GetColorPalette(),
                             *at,
                             *size,
                             opOf(env),
                             code,
                             context.routines};
    const Pixel fg = patternFg(env);
    const Pixel bg = patternBg(env);
    if constexpr (Kind == PatternKind::Solid) {
        paint(f, SolidCursor<Pixel>{fg}, Magnified, false);
    } else if constexpr (Kind == PatternKind::TransparentBitmap) {
        // The final true turns off the block and row-copy paths, which would overwrite the pixels
        // this pattern leaves out.
        paint(f, bitCursor<Pixel, false>(env, fg, bg), Magnified, true);
    } else if constexpr (Kind == PatternKind::OpaqueBitmap) {
        paint(f, bitCursor<Pixel, true>(env, fg, bg), Magnified, false);
    } else {
        paint(f, imageCursor<Pixel>(env), Magnified, false);
    }
}

}  // namespace

// Defines the eight painters of one source form: four pattern kinds, each one to one and
// magnified. The magnified ones take two more integers and leave them unnamed, because
// paintMagnified finds its source position from the origins in the IMSetBBA.
#define VORNA_IMAGE_PAINTER_SET(Prefix, Env, Fetch)                                                                    \
    void Prefix##WithSolidPattern(const PainterContext& c, const IMImage* v, Env* e, const IMImage* s,                 \
                                  const IMSetBBA* a, const IMSetRect* r)                                               \
    {                                                                                                                  \
        image<Fetch, PatternKind::Solid, false>(c, v, e, s, a, r);                                                     \
    }                                                                                                                  \
    void Prefix##WithTransparentPattern(const PainterContext& c, const IMImage* v, Env* e, const IMImage* s,           \
                                        const IMSetBBA* a, const IMSetRect* r)                                         \
    {                                                                                                                  \
        image<Fetch, PatternKind::TransparentBitmap, false>(c, v, e, s, a, r);                                         \
    }                                                                                                                  \
    void Prefix##WithOpaquePattern(const PainterContext& c, const IMImage* v, Env* e, const IMImage* s,                \
                                   const IMSetBBA* a, const IMSetRect* r)                                              \
    {                                                                                                                  \
        image<Fetch, PatternKind::OpaqueBitmap, false>(c, v, e, s, a, r);                                              \
    }                                                                                                                  \
    void Prefix##WithImagePattern(const PainterContext& c, const IMImage* v, Env* e, const IMImage* s,                 \
                                  const IMSetBBA* a, const IMSetRect* r)                                               \
    {                                                                                                                  \
        image<Fetch, PatternKind::Image, false>(c, v, e, s, a, r);                                                     \
    }                                                                                                                  \
    void Prefix##WithSolidPatternEXP(const PainterContext& c, const IMImage* v, Env* e, const IMImage* s,              \
                                     const IMSetBBA* a, const IMSetRect* r, int32_t, int32_t)                          \
    {                                                                                                                  \
        image<Fetch, PatternKind::Solid, true>(c, v, e, s, a, r);                                                      \
    }                                                                                                                  \
    void Prefix##WithTransparentPatternEXP(const PainterContext& c, const IMImage* v, Env* e, const IMImage* s,        \
                                           const IMSetBBA* a, const IMSetRect* r, int32_t, int32_t)                    \
    {                                                                                                                  \
        image<Fetch, PatternKind::TransparentBitmap, true>(c, v, e, s, a, r);                                          \
    }                                                                                                                  \
    void Prefix##WithOpaquePatternEXP(const PainterContext& c, const IMImage* v, Env* e, const IMImage* s,             \
                                      const IMSetBBA* a, const IMSetRect* r, int32_t, int32_t)                         \
    {                                                                                                                  \
        image<Fetch, PatternKind::OpaqueBitmap, true>(c, v, e, s, a, r);                                               \
    }                                                                                                                  \
    void Prefix##WithImagePatternEXP(const PainterContext& c, const IMImage* v, Env* e, const IMImage* s,              \
                                     const IMSetBBA* a, const IMSetRect* r, int32_t, int32_t)                          \
    {                                                                                                                  \
        image<Fetch, PatternKind::Image, true>(c, v, e, s, a, r);                                                      \
    }
// The Fetch pixel must fit the band pixel of the environment: 32-bit words for RGBX, bytes for
// gray.
VORNA_IMAGE_PAINTER_SET(Image, CRGBXEnvironment, RgbxFetch)
VORNA_IMAGE_PAINTER_SET(GrayImage, CGrayEnvironment, GrayByteFetch)
VORNA_IMAGE_PAINTER_SET(Index, CRGBXEnvironment, PaletteFetch)
VORNA_IMAGE_PAINTER_SET(GrayIndex, CGrayEnvironment, PaletteRedFetch)
#undef VORNA_IMAGE_PAINTER_SET

namespace {

// The painters of one source form. Two pointer types are needed because the magnified painters
// take two extra integers.
template <class Env>
struct PainterSet {
    using Plain = void (*)(const PainterContext&, const IMImage*, Env*, const IMImage*, const IMSetBBA*,
                           const IMSetRect*);
    using Magnified = void (*)(const PainterContext&, const IMImage*, Env*, const IMImage*, const IMSetBBA*,
                               const IMSetRect*, int32_t, int32_t);
    // Indexed by the numeric value of PatternKind, in the order solid, transparent, opaque, image.
    // Reordering either the enum or the tables alone would paint with the wrong pattern.
    Plain plain[4];
    Magnified magnified[4];
};

// Lists the painters in the index order PainterSet expects. It serves colour and gray sets alike,
// as the function types follow from the prefix.
#define VORNA_PAINTER_SET(Prefix)                                                                                      \
    {                                                                                                                  \
        {Prefix##WithSolidPattern, Prefix##WithTransparentPattern, Prefix##WithOpaquePattern,                          \
         Prefix##WithImagePattern},                                                                                    \
        {                                                                                                              \
            Prefix##WithSolidPatternEXP, Prefix##WithTransparentPatternEXP, Prefix##WithOpaquePatternEXP,              \
                Prefix##WithImagePatternEXP                                                                            \
        }                                                                                                              \
    }
constexpr PainterSet<CRGBXEnvironment> kImagePainters = VORNA_PAINTER_SET(Image);
constexpr PainterSet<CGrayEnvironment> kGrayImagePainters = VORNA_PAINTER_SET(GrayImage);
constexpr PainterSet<CRGBXEnvironment> kIndexPainters = VORNA_PAINTER_SET(Index);
constexpr PainterSet<CGrayEnvironment> kGrayIndexPainters = VORNA_PAINTER_SET(GrayIndex);
#undef VORNA_PAINTER_SET

constexpr uint32_t kImageBoxCapability = 0x20000;

// The shared body of the four dispatchers. The environment type fixes the band format, painters
// the source form; index asks for a palette, and a negative depth keeps the record's own.
template <class Env>
int32_t dispatch(const PainterContext& context, CGBand* band, Env* env, SPImage* p, uint32_t capabilities,
                 const PainterSet<Env>& painters, bool index, int32_t depth)
{
    constexpr bool kColour = std::is_same_v<Env, CRGBXEnvironment>;
    const IMImage view = bandView(band, kColour);
    // The unit size follows the band, not the source, so an index image in an RGBX band is checked
    // with 32 too. The check comes before anything is changed: a refused record leaves the box
    // alone and returns the same result as a painted one.
    if (!imageRecordUsable(view, env, p, kColour ? 32 : 8, index)) {
        reject(context, band);
        return kImageResult;
    }
    CBoundingBox* box = (capabilities & kImageBoxCapability) != 0 ? env->GetImageBBox() : env->GetBBox();
    // The box takes inclusive edges: x 10 with width 5 covers 10 to 14. It grows by the whole
    // painted rectangle, even if a transparent pattern leaves parts of it untouched.
    box->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
    IMImage source{};
    source.data = p->data;
    source.width = p->srcWidth;
    source.height = p->srcHeight;
    source.rowLength = p->srcPitch;
    source.depth = depth < 0 ? p->depth : depth;
    // Position and carried values go into locals whose addresses the painter receives; it copies
    // them into its Frame, so nothing refers to them after the return.
    const IMSetBBA at{p->x, p->row, p->carried[0], p->carried[1], p->carried[2], p->carried[3]};
    const IMSetRect size{p->width, p->height};
    const int kind = static_cast<int>(patternKind(env));
    // Both factors must be exactly 0x10000 to paint one to one; if a single axis differs, both are
    // resampled.
    if (env->GetXMagnify() == 0x10000 && env->GetYMagnify() == 0x10000) {
        painters.plain[kind](context, &view, env, &source, &at, &size);
    } else {
        painters.magnified[kind](context, &view, env, &source, &at, &size, p->srcX, p->srcY);
    }
    return kImageResult;
}

}  // namespace

// Runs the general bitmap checks first, then those special to images, and stops at the first
// failure. The painters rely on it and do no checking of their own.
bool imageRecordUsable(const IMImage& view, const CEnvironment* env, const SPImage* p, int bitsPerUnit, bool index)
{
    // A row must hold all its pixels: a width of 100 with a pitch of 96 is refused, while a pitch
    // equal to the width passes. Both are counted in source units.
    if (!bitmapRecordUsable(view, env, p, bitsPerUnit) || p->srcPitch < p->srcWidth) {
        return false;
    }
    // Only index forms read the palette, so direct images pass without one.
    if (index && env->GetColorPalette() == nullptr) {
        return false;
    }
    return magnifiedRecordUsable(env, p);
}

int32_t imImageSpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, SPImage* p,
                      uint32_t capabilities)
{
    // The -1 keeps the depth given in the record; the other three forms put a fixed one in its
    // place.
    return dispatch(context, band, env, p, capabilities, kImagePainters, false, -1);
}

int32_t imImageSpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env, SPImage* p,
                          uint32_t capabilities)
{
    return dispatch(context, band, env, p, capabilities, kGrayImagePainters, false, 255);
}

int32_t imIndexImageSpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, SPImage* p,
                           uint32_t capabilities)
{
    // The true makes a missing palette a reason for refusal, because the painters look up entries
    // without testing the pointer.
    return dispatch(context, band, env, p, capabilities, kIndexPainters, true, 8);
}

int32_t imIndexImageSpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env, SPImage* p,
                               uint32_t capabilities)
{
    return dispatch(context, band, env, p, capabilities, kGrayIndexPainters, true, 8);
}

// The overloads without a context forward to the ones above with the default context, so both
// forms paint alike.
int32_t imImageSpread(CGBand* band, CRGBXEnvironment* env, SPImage* p, uint32_t capabilities)
{
    return imImageSpread(defaultContext(), band, env, p, capabilities);
}

int32_t imImageSpreadGray(CGBand* band, CGrayEnvironment* env, SPImage* p, uint32_t capabilities)
{
    return imImageSpreadGray(defaultContext(), band, env, p, capabilities);
}

int32_t imIndexImageSpread(CGBand* band, CRGBXEnvironment* env, SPImage* p, uint32_t capabilities)
{
    return imIndexImageSpread(defaultContext(), band, env, p, capabilities);
}

int32_t imIndexImageSpreadGray(CGBand* band, CGrayEnvironment* env, SPImage* p, uint32_t capabilities)
{
    return imIndexImageSpreadGray(defaultContext(), band, env, p, capabilities);
}

}  // namespace render::painters
