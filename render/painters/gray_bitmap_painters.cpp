// Gray bitmap painters, one to one and magnified, under both source modes
// and every pattern kind, and their dispatcher.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "area_painting.h"
#include "bit_sources.h"
#include "gray_bitmap_painters.h"

namespace render::painters {

using namespace detail;

namespace {

// Gives one band pixel from source s, pattern p and band value d. The three shortcuts ignore p;
// any other code is left to the full operation, which receives all three.
uint8_t combine(Shortcut code, const GrayOp& op, uint8_t s, uint8_t p, uint8_t d)
{
    switch (code) {
    case Shortcut::SourceCopy:
        return s;
    case Shortcut::SourceXor:
        return static_cast<uint8_t>(d ^ s);
    case Shortcut::SourceAnd:
        return s == 0xFF ? d : static_cast<uint8_t>(d & s);
    default:
        return op.apply(s, p, d);
    }
}

// Eight source bits, most significant first, as eight byte masks.
constexpr std::array<uint64_t, 256> kByteMasks = [] {
    // The leftmost bit goes to the lowest byte: b = 0xA0 sets bytes 0 and 2, giving
    // 0x0000000000FF00FF.
    std::array<uint64_t, 256> masks{};
    for (uint32_t b = 0; b < 256; ++b) {
        for (int k = 0; k < 8; ++k) {
            if ((b & (0x80u >> k)) != 0) {
                masks[b] |= uint64_t{0xFF} << (8 * k);
            }
        }
    }
    return masks;
}();

// A one-to-one source copy under a solid pattern: eight pixels a step from
// the source byte at the row's bit position; the tail and the extension
// columns (the last source bit repeated) pixel by pixel.
template <bool OpaqueSource>
void copyBitRows(const IMImage& view, const CGrayEnvironment* env, DirectSource source, const IMSetBBA& at,
                 int32_t width, int32_t rows)
{
    // Little-endian storage puts the lowest byte at the lowest address, which is the leftmost
    // pixel. On a big-endian machine each group of eight would come out mirrored, so the build
    // stops instead.
    static_assert(std::endian::native == std::endian::little, "byte k of the mask is pixel k");
    const uint8_t fg = env->GetSrcFGColor();
    const uint8_t bg = env->GetSrcBGColor();
    // The multiplication copies the gray into all eight bytes: 0x80 becomes 0x8080808080808080.
    const uint64_t fgBytes = uint64_t{fg} * 0x0101010101010101u;
    const uint64_t bgBytes = uint64_t{bg} * 0x0101010101010101u;
    // Rounds down to a multiple of eight: 21 source columns in a width of 30 give 16 pixels in
    // steps and leave 14 for the loop below.
    const int32_t whole = std::min(source.columns, width) & ~7;
    for (int32_t i = 0; i < rows; ++i) {
        source.startRow(i);
        const uint8_t* row = source.at;
        uint8_t* d = bandRow<uint8_t>(view, at.y + i) + at.x;
        for (int32_t j = 0; j < whole; j += 8) {
            const int32_t bit = source.startBit + j;
            const uint8_t* byte = row + (bit >> 3);
            const int32_t shift = bit & 7;
            // An unaligned group straddles two bytes: with shift 3, five bits come from the first
            // and three from the second. The second byte is not read when shift is 0, since an
            // aligned group may end at the row's last byte.
            const auto b = static_cast<uint8_t>(shift == 0 ? byte[0] : (byte[0] << shift) | (byte[1] >> (8 - shift)));
            const uint64_t mask = kByteMasks[b];
            uint64_t out;
            if constexpr (OpaqueSource) {
                // Both colours are written, so the old band pixels need not be loaded.
                out = (bgBytes & ~mask) | (fgBytes & mask);
            } else {
                // With no bit set a transparent source changes nothing, so the load and store are
                // skipped.
                if (b == 0) {
                    continue;
                }
                // memcpy is used because d + j need not be aligned for a 64-bit access.
                std::memcpy(&out, d + j, 8);
                out = (out & ~mask) | (fgBytes & mask);
            }
            std::memcpy(d + j, &out, 8);
        }
        for (int32_t j = whole; j < width; ++j) {
            // The min repeats the last source bit: with 21 columns, pixels 16 to 20 read their own
            // bits and 21 to 29 all read bit 20.
            const int32_t bit = source.startBit + std::min(j, source.columns - 1);
            const bool set = (row[bit >> 3] & (0x80u >> (bit & 7))) != 0;
            if (OpaqueSource || set) {
                d[j] = set ? fg : bg;
            }
        }
    }
}

// stepOnSetOnly: the pattern moves on only at set source bits (magnified
// transparent sources); rows: the band rows painted, which stops short of
// the extent where a path leaves the rows below the source alone.
template <bool OpaqueSource, class Cursor, class Source>
void paintBits(const IMImage& view, const CGrayEnvironment* env, Cursor cursor, Source source, const IMSetBBA& at,
               int32_t width, int32_t rows, Shortcut code, bool stepOnSetOnly)
{
    const GrayOp op = grayOp(env);
    const uint8_t fg = env->GetSrcFGColor();
    const uint8_t bg = env->GetSrcBGColor();
    // The pattern row comes from the band row, not from the record's first row, and moves on once
    // per painted row.
    int32_t patternRowNow = patternRow(env, at.y);
    for (int32_t i = 0; i < rows; ++i) {
        source.startRow(i);
        cursor.start(patternRowNow, at.x);
        uint8_t* d = bandRow<uint8_t>(view, at.y + i) + at.x;
        for (int32_t j = 0; j < width; ++j, source.next()) {
            const bool set = source.bit();
            uint8_t p;
            // For a transparent source, take is not called at clear bits. The value p is
            // uninitialised until take supplies it, and it is used only when take returns true;
            // otherwise the band pixel stays.
            if ((OpaqueSource || set) && cursor.take(p)) {
                d[j] = combine(code, op, set ? fg : bg, p, d[j]);
            }
            // For source bits 1, 0, 1 with stepOnSetOnly, the two set pixels use pattern positions
            // 0 and 1; without it they use 0 and 2.
            if (!stepOnSetOnly || set) {
                cursor.next();
            }
        }
        patternRowNow = nextPatternRow(env, patternRowNow);
    }
}

// Reduces the raster operation to a shortcut where one applies, then runs the pixel loop with the
// cursor and source that suit the pattern kind and magnification. These choices are template
// parameters, so they are settled at compile time and not per pixel.
template <bool OpaqueSource, PatternKind Kind, bool Magnified>
void grayBitmap(const IMImage* view, CGrayEnvironment* env, const IMImage* src, const IMSetBBA* at,
                const IMSetRect* size)
{
    Shortcut code = shortcutOf(env);
    const bool solid = Kind == PatternKind::Solid;
    // A source copy keeps its shortcut under every pattern kind, xor and and keep theirs only
    // under a solid pattern. The rest fall to None and so to the full operation.
    if (code != Shortcut::SourceCopy && !(solid && (code == Shortcut::SourceXor || code == Shortcut::SourceAnd))) {
        code = Shortcut::None;
    }
    const uint8_t fg = env->GetPatFGColor();
    const uint8_t bg = env->GetPatBGColor();
    const auto* bits = static_cast<const uint8_t*>(src->data);
    const auto run = [&](auto cursor) {
        if constexpr (Magnified) {
            // The last two values say how far the clip edge lies inside the magnified image:
            // clipLeft 120 and imageLeft 100 start 20 pixels in. They are widened before the
            // subtraction so that it cannot overflow 32 bits.
            const ScaledSource source{bits,
                                      src->rowLength,
                                      src->width,
                                      src->height,
                                      stepOf(env->GetXMagnify()),
                                      stepOf(env->GetYMagnify()),
                                      int64_t{at->clipLeft} - at->imageLeft,
                                      int64_t{at->clipTop} - at->imageTop};
            paintBits<OpaqueSource>(*view, env, cursor, source, *at, size->width, size->height, code,
                                    !OpaqueSource && !solid);
        } else {
            // With 4 source rows and an extent of 10, a solid opaque source under None paints 4
            // rows, while xor and and paint all 10. A solid transparent source paints 10 for a
            // copy and 4 otherwise.
            const int32_t sourceRows = std::min(src->height, size->height);
            const DirectSource source{bits, src->rowLength, env->GetByteMask() & 7, std::min(src->width, size->width),
                                      sourceRows};
            // Which paths paint the rows below the source again.
            const bool leaveRows = solid && (OpaqueSource ? code == Shortcut::None : code != Shortcut::SourceCopy);
            // This path writes source colours straight to the band, so the cursor passed in goes
            // unused.
            if (solid && code == Shortcut::SourceCopy) {
                copyBitRows<OpaqueSource>(*view, env, source, *at, size->width, size->height);
                return;
            }
            paintBits<OpaqueSource>(*view, env, cursor, source, *at, size->width, leaveRows ? sourceRows : size->height,
                                    code, false);
        }
    };
    if constexpr (Kind == PatternKind::Solid) {
        run(SolidCursor<uint8_t>{fg});
    } else if constexpr (Kind == PatternKind::TransparentBitmap) {
        run(bitCursor<uint8_t, false>(env, fg, bg));
    } else if constexpr (Kind == PatternKind::OpaqueBitmap) {
        run(bitCursor<uint8_t, true>(env, fg, bg));
    } else {
        run(imageCursor<uint8_t>(env));
    }
}

}  // namespace

// Defines a plain painter and its magnified EXP twin over the same template. The two trailing
// integers of the twin are unnamed and ignored, as its source position comes from at.
#define VORNA_GRAY_BITMAP_PAINTER(Name, Opaque, Kind)                                                                  \
    void Name(const PainterContext&, const IMImage* view, CGrayEnvironment* env, const IMImage* src,                   \
              const IMSetBBA* at, const IMSetRect* size)                                                               \
    {                                                                                                                  \
        grayBitmap<Opaque, PatternKind::Kind, false>(view, env, src, at, size);                                        \
    }                                                                                                                  \
    void Name##EXP(const PainterContext&, const IMImage* view, CGrayEnvironment* env, const IMImage* src,              \
                   const IMSetBBA* at, const IMSetRect* size, int32_t, int32_t)                                        \
    {                                                                                                                  \
        grayBitmap<Opaque, PatternKind::Kind, true>(view, env, src, at, size);                                         \
    }
// The names must match the list in the header. One declared there but not defined here would fail
// to link, because the tables below take its address.
VORNA_GRAY_BITMAP_PAINTER(GrayBitmap_OP_WithSolidPattern, true, Solid)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmap_OP_WithTransparentPattern, true, TransparentBitmap)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmap_OP_WithOpaquePattern, true, OpaqueBitmap)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmap_OP_WithImagePattern, true, Image)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmapWithSolidPattern, false, Solid)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmapWithTransparentPattern, false, TransparentBitmap)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmapWithOpaquePattern, false, OpaqueBitmap)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmapWithImagePattern, false, Image)
#undef VORNA_GRAY_BITMAP_PAINTER

namespace {

using Plain = void (*)(const PainterContext&, const IMImage*, CGrayEnvironment*, const IMImage*, const IMSetBBA*,
                       const IMSetRect*);
using Magnified = void (*)(const PainterContext&, const IMImage*, CGrayEnvironment*, const IMImage*, const IMSetBBA*,
                           const IMSetRect*, int32_t, int32_t);

// By [opaque source][pattern kind].
constexpr Plain kPlain[2][4] = {{GrayBitmapWithSolidPattern, GrayBitmapWithTransparentPattern,
                                 GrayBitmapWithOpaquePattern, GrayBitmapWithImagePattern},
                                {GrayBitmap_OP_WithSolidPattern, GrayBitmap_OP_WithTransparentPattern,
                                 GrayBitmap_OP_WithOpaquePattern, GrayBitmap_OP_WithImagePattern}};
// Rows and columns must keep the order of kPlain, as the dispatcher uses the same two indices for
// both tables.
constexpr Magnified kMagnified[2][4] = {{GrayBitmapWithSolidPatternEXP, GrayBitmapWithTransparentPatternEXP,
                                         GrayBitmapWithOpaquePatternEXP, GrayBitmapWithImagePatternEXP},
                                        {GrayBitmap_OP_WithSolidPatternEXP, GrayBitmap_OP_WithTransparentPatternEXP,
                                         GrayBitmap_OP_WithOpaquePatternEXP, GrayBitmap_OP_WithImagePatternEXP}};

}  // namespace

// Checks the record, grows the bounding box, and picks a painter from the tables. A refused record
// returns the same kImageResult as a painted one, so callers cannot tell them apart by the result.
int32_t imBitmapSpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env, SPImage* p)
{
    const IMImage view = bandView(band, false);
    // One axis differing from 0x10000 is enough to take the magnified painters for both.
    const bool magnified = env->GetXMagnify() != 0x10000 || env->GetYMagnify() != 0x10000;
    if (!bitmapRecordUsable(view, env, p, 8) || !magnifiedRecordUsable(env, p)) {
        reject(context, band);
        return kImageResult;
    }
    env->GetBBox()->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
    IMImage source{};
    source.data = p->data;
    source.width = p->srcWidth;
    source.height = p->srcHeight;
    source.rowLength = p->srcPitch;
    source.depth = 1;
    // The carried values fill the clip and image position fields, which the painters read only
    // when magnified.
    const IMSetBBA at{p->x, p->row, p->carried[0], p->carried[1], p->carried[2], p->carried[3]};
    const IMSetRect size{p->width, p->height};
    // Source modes other than 1 count as transparent. The bool then serves as row index 0 or 1.
    const bool opaque = env->GetSrcMode() == 1;
    // The enumerator's number is used as a column without a range check, so a new PatternKind
    // needs a column in both tables.
    const int kind = static_cast<int>(patternKind(env));
    if (magnified) {
        kMagnified[opaque][kind](context, &view, env, &source, &at, &size, p->srcX, p->srcY);
    } else {
        kPlain[opaque][kind](context, &view, env, &source, &at, &size);
    }
    return kImageResult;
}

int32_t imBitmapSpreadGray(CGBand* band, CGrayEnvironment* env, SPImage* p)
{
    return imBitmapSpreadGray(defaultContext(), band, env, p);
}

}  // namespace render::painters
