// Gray glyph painters and their dispatcher: set glyph bits take the source
// foreground gray, clear bits leave the band; under a transparent bitmap
// pattern only where the pattern bit is set too.

#include "bit_sources.h"
#include "list_painting.h"
#include "named_painters.h"

namespace render::painters {

using namespace detail;

// Nibble n of glyph bits (most significant bit leftmost) as four bytes in
// memory order: 1 where the pixel is set, and its keep mask.
const uint8_t SPBP_Gray[16][4] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 1, 1}, {0, 1, 0, 0}, {0, 1, 0, 1},
                                  {0, 1, 1, 0}, {0, 1, 1, 1}, {1, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 1, 0}, {1, 0, 1, 1},
                                  {1, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 1, 0}, {1, 1, 1, 1}};
const uint8_t SPBP_MASK[16][4] = {
    {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00, 0x00},
    {0xFF, 0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF, 0x00}, {0xFF, 0x00, 0x00, 0xFF}, {0xFF, 0x00, 0x00, 0x00},
    {0x00, 0xFF, 0xFF, 0xFF}, {0x00, 0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0x00, 0x00},
    {0x00, 0x00, 0xFF, 0xFF}, {0x00, 0x00, 0xFF, 0x00}, {0x00, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0x00, 0x00}};

namespace {

uint32_t tableWord(const uint8_t (&entry)[4])
{
    uint32_t word = 0;
    std::memcpy(&word, entry, sizeof word);
    return word;
}

// Four pixels from one nibble as one read-modify-write.
void nibble(uint8_t* d, uint32_t n, uint8_t gray)
{
    uint32_t word = 0;
    std::memcpy(&word, d, sizeof word);
    word = (word & tableWord(SPBP_MASK[n])) | (gray * tableWord(SPBP_Gray[n]));
    std::memcpy(d, &word, sizeof word);
}

// n pixels from the bits of byte b starting at mask: whole bytes of ones
// and zeros without testing each bit.
void partialByte(uint8_t* d, uint8_t b, uint32_t mask, int32_t n, uint8_t gray)
{
    if (b == 0xFF) {
        std::memset(d, gray, static_cast<size_t>(n));
        return;
    }
    if (b == 0) {
        return;
    }
    for (int32_t k = 0; k < n; ++k, mask >>= 1) {
        if ((b & mask) != 0) {
            d[k] = gray;
        }
    }
}

}  // namespace

void FontWithSolidPatternGray(const PainterContext&, const IMImage* view, CGrayEnvironment* env, const IMImage* src,
                              const IMSetBBA* at, const IMSetRect* size)
{
    const uint8_t gray = env->GetSrcFGColor();
    const int32_t rows = std::min(size->height, src->height);
    const int32_t columns = std::min(size->width, src->width);
    const int32_t s = env->GetByteMask() & 7;
    const int32_t lead = std::min(s != 0 ? 8 - s : 0, columns);
    const int32_t whole = (columns - lead) / 8;
    const int32_t tail = (columns - lead) % 8;
    const int32_t lastBit = s + columns - 1;
    const auto* glyph = static_cast<const uint8_t*>(src->data);
    for (int32_t i = 0; i < size->height; ++i) {
        const uint8_t* bits = glyph + static_cast<int64_t>(std::min(i, rows - 1)) * src->rowLength;
        uint8_t* d = bandRow<uint8_t>(*view, at->y + i) + at->x;
        const uint8_t* b = bits;
        int32_t x = 0;
        if (lead != 0) {
            partialByte(d, *b++, 0x80u >> s, lead, gray);
            x = lead;
        }
        for (int32_t k = 0; k < whole; ++k, ++b, x += 8) {
            if (*b == 0xFF) {
                std::memset(d + x, gray, 8);
            } else if (*b != 0) {
                nibble(d + x, *b >> 4, gray);
                nibble(d + x + 4, *b & 0x0Fu, gray);
            }
        }
        if (tail != 0) {
            partialByte(d + x, *b, 0x80u, tail, gray);
        }
        if (size->width > columns && ((bits[lastBit >> 3] >> (7 - (lastBit & 7))) & 1) != 0) {
            std::memset(d + columns, gray, static_cast<size_t>(size->width - columns));
        }
    }
}

void FontWithTransparentPatternGray(const PainterContext&, const IMImage* view, CGrayEnvironment* env,
                                    const IMImage* src, const IMSetBBA* at, const IMSetRect* size)
{
    const uint8_t gray = env->GetSrcFGColor();
    DirectSource source{static_cast<const uint8_t*>(src->data), src->rowLength, env->GetByteMask() & 7,
                        std::min(src->width, size->width), std::min(src->height, size->height)};
    auto cursor = rowBitCursor<uint8_t, false>(env, 0, 0);
    int32_t row = patternRow(env, at->y);
    for (int32_t i = 0; i < size->height; ++i) {
        // Past the source's last row and column its last ones repeat, and the
        // pattern keeps moving with the band rows.
        source.startRow(i);
        cursor.start(row, at->x);
        uint8_t* d = bandRow<uint8_t>(*view, at->y + i) + at->x;
        for (int32_t j = 0; j < size->width; ++j, source.next(), cursor.next()) {
            if (source.bit() && cursor.bit()) {
                d[j] = gray;
            }
        }
        row = nextPatternRow(env, row);
    }
}

int32_t imFontSpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env, SPImage* p)
{
    const IMImage view = bandView(band, false);
    if (!bitmapRecordUsable(view, env, p, 8)) {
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
    const IMSetBBA at{p->x, p->row, 0, 0, 0, 0};
    const IMSetRect size{p->width, p->height};
    if (patternKind(env) == PatternKind::TransparentBitmap) {
        FontWithTransparentPatternGray(context, &view, env, &source, &at, &size);
    } else {
        FontWithSolidPatternGray(context, &view, env, &source, &at, &size);
    }
    return kImageResult;
}

}  // namespace render::painters
