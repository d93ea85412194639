// Glyph painters and their dispatcher: set bits take the glyph colour,
// clear bits leave the band, whatever the raster operation.

#include "area_painting.h"
#include "bit_sources.h"
#include "named_painters.h"

namespace render::painters {

using namespace detail;

namespace {

// Pixels [0, n) of d from the top n bits of bits, all-set and all-clear
// groups without testing each bit.
inline void glyphGroup(uint32_t* d, uint32_t bits, int32_t n, uint32_t colour)
{
    // Builds n ones from bit 7 downwards: for n = 3, 0xFF00 >> 3 is 0x1FE0 and the low byte is
    // 0xE0. For n = 8 it gives 0xFF.
    const uint32_t all = (0xFF00u >> n) & 0xFFu;
    // Bits past the group are dropped first, so they cannot spoil the all-set or all-clear test.
    bits &= all;
    if (bits == all) {
        for (int32_t k = 0; k < n; ++k) {
            d[k] = colour;
        }
    } else if (bits != 0) {
        for (int32_t k = 0; k < n; ++k) {
            if ((bits & (0x80u >> k)) != 0) {
                d[k] = colour;
            }
        }
    }
}

}  // namespace

// Paints glyph rows in byte-sized groups and repeats the last source row and column where the
// extent is larger than the source. It relies on at least one source row and column, since rows -
// 1 and lastBit index them.
void FontWithSolidPattern(const PainterContext& context, const IMImage* view, CRGBXEnvironment* env, const IMImage* src,
                          const IMSetBBA* at, const IMSetRect* size)
{
    const uint32_t colour = env->GetAttribute(kAttrText) | (env->GetSrcFGColorPack() & kColourBits);
    const int32_t startBit = env->GetByteMask() & 7;
    const int32_t columns = std::min(src->width, size->width);
    const int32_t rows = std::min(src->height, size->height);
    // Position of the last used bit counted from the row's first byte: startBit 3 and 20 columns
    // give 22, which is byte 2, bit 6 from the left.
    const int32_t lastBit = startBit + columns - 1;
    for (int32_t i = 0; i < size->height; ++i) {
        const uint8_t* bits =
            static_cast<const uint8_t*>(src->data) + static_cast<int64_t>(std::min(i, rows - 1)) * src->rowLength;
        uint32_t* d = bandRow<uint32_t>(*view, at->y + i) + at->x;
        // Head: what is left of the first byte; then whole bytes; then the tail.
        int32_t done = 0;
        const int32_t shift = startBit;
        const uint8_t* at8 = bits;
        if (shift != 0 && done < columns) {
            // With startBit 3 and 20 columns the head takes 5 pixels, one whole byte follows and
            // the tail takes 7. The min covers a glyph that ends inside its first byte.
            const int32_t n = std::min(8 - shift, columns - done);
            glyphGroup(d, static_cast<uint32_t>(*at8 << shift) & 0xFFu, n, colour);
            done += n;
            ++at8;
        }
        const int32_t whole = (columns - done) / 8;
        context.routines->setBits32(d + done, at8, whole, colour);
        done += 8 * whole;
        at8 += whole;
        // The next byte is read only when pixels remain, so a row ending on a byte boundary is not
        // read beyond its end.
        if (done < columns) {
            glyphGroup(d + done, *at8, columns - done, colour);
        }
        if (size->width > columns && ((bits[lastBit >> 3] >> (7 - (lastBit & 7))) & 1) != 0) {
            for (int32_t j = columns; j < size->width; ++j) {
                d[j] = colour;
            }
        }
    }
}

void FontWithTransparentPattern(const PainterContext&, const IMImage* view, CRGBXEnvironment* env, const IMImage* src,
                                const IMSetBBA* at, const IMSetRect* size)
{
    const uint32_t colour = env->GetAttribute(kAttrText) | (env->GetSrcFGColorPack() & kColourBits);
    DirectSource source{static_cast<const uint8_t*>(src->data), src->rowLength, env->GetByteMask() & 7,
                        std::min(src->width, size->width), std::min(src->height, size->height)};
    auto cursor = bitCursor<uint32_t, false>(env, 0, 0);
    int32_t row = patternRow(env, at->y);
    for (int32_t i = 0; i < size->height; ++i) {
        source.startRow(i);
        cursor.start(row, at->x);
        uint32_t* d = bandRow<uint32_t>(*view, at->y + i) + at->x;
        // Source and pattern both advance at unpainted pixels too, which keeps them aligned with
        // the band columns.
        for (int32_t j = 0; j < size->width; ++j, source.next(), cursor.next()) {
            if (source.bit() && cursor.bit()) {
                d[j] = colour;
            }
        }
        row = nextPatternRow(env, row);
    }
}

int32_t imFontSpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, SPImage* p)
{
    const IMImage view = bandView(band, true);
    if (!bitmapRecordUsable(view, env, p)) {
        reject(context, band);
        return kImageResult;
    }
    // The bounds are inclusive: x = 10 and width 5 grow the box over 10 to 14.
    env->GetBBox()->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
    IMImage source{};
    source.data = p->data;
    source.width = p->srcWidth;
    source.height = p->srcHeight;
    source.rowLength = p->srcPitch;
    source.depth = 1;
    const IMSetBBA at{p->x, p->row, 0, 0, 0, 0};
    const IMSetRect size{p->width, p->height};
    // Opaque bitmap and image patterns also go to the solid painter, which never looks at the
    // pattern.
    if (patternKind(env) == PatternKind::TransparentBitmap) {
        FontWithTransparentPattern(context, &view, env, &source, &at, &size);
    } else {
        FontWithSolidPattern(context, &view, env, &source, &at, &size);
    }
    return kImageResult;
}

}  // namespace render::painters
