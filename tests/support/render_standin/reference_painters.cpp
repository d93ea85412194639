// Reference painters: every pixel on its own, from the painting rules.

#include "render_standin/reference_painters.h"

#include <algorithm>

namespace render_standin::reference {

namespace {

using render::CEnvironment;
using render::CGBand;
using render::CGrayEnvironment;
using render::CRGBXEnvironment;

// Operand (0 S, 1 P) and colour (0 black, 1 white) under which the code
// keeps the destination's attribute; always for the six.
struct Keep {
    // The operation code this entry is for. It occurs once in the table, so at most one entry can
    // decide in rop.
    uint8_t code;
    // 'S' tests the source and 'P' the pattern.
    char operand;
    // True compares the operand with 0xFFFFFF, false with 0, in both cases over the 24 colour
    // bits.
    bool white;
};
// These are operations that hand the destination through, or invert it, for one colour of the
// operand. Code 0x88 is source and destination: a white source leaves the destination's colour as
// it was, so its attribute stays as well.
constexpr Keep kKeepWhen[] = {{0x05, 'P', false}, {0x0A, 'P', false}, {0x11, 'S', false}, {0x15, 'S', false},
                              {0x1D, 'S', false}, {0x22, 'S', false}, {0x44, 'S', true},  {0x47, 'S', true},
                              {0x50, 'P', true},  {0x5F, 'P', true},  {0x77, 'S', true},  {0x88, 'S', true},
                              {0xA0, 'P', true},  {0xAF, 'P', true},  {0xB8, 'S', true},  {0xBB, 'S', true},
                              {0xDD, 'S', false}, {0xE2, 'S', false}, {0xEA, 'S', false}, {0xEE, 'S', false},
                              {0xF5, 'P', false}, {0xFA, 'P', false}};

// Evaluates a three-operand raster operation on 32 bits at once. Bit i of the code is the result
// where pattern, source and destination spell i in binary: pattern 1, source 0, destination 1 is i
// = 5. Code 0xCC, with bits 2, 3, 6 and 7 set, therefore gives the source, and 0xF0 the pattern.
uint32_t bits(uint8_t code, uint32_t s, uint32_t p, uint32_t d)
{
    uint32_t out = 0;
    for (int i = 0; i < 8; ++i) {
        if (((code >> i) & 1) == 0) {
            continue;
        }
        // The term has ones exactly where the three operands match i. Terms for different i never
        // overlap, so they can simply be joined.
        out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return out;
}

// The remainder in C++ takes the sign of a, so -1 % 8 is -1; adding m gives row 7, the one before
// row 0. m must be positive.
int32_t floorMod(int64_t a, int32_t m)
{
    const int64_t r = a % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

// Row and column must already be reduced to the pattern, as no wrapping happens here. The 64-bit
// product keeps a large row offset from overflowing.
bool patternBit(const render::IMImage* p, int32_t row, int32_t col, int32_t rowBytes)
{
    const auto* bytes = static_cast<const uint8_t*>(p->data) + static_cast<int64_t>(row) * rowBytes;
    return ((bytes[col / 8] >> (7 - col % 8)) & 1) != 0;
}

// The pattern operand of band pixel (x, y); false when it is not painted.
template <class Pixel, class Env>
bool patternAt(const Env* env, int32_t x, int32_t y, Pixel fg, Pixel bg, Pixel& out)
{
    const render::IMImage* p = env->GetPattern();
    // Depth 0 marks a solid fill, and the data pointer is not touched on this road.
    if (p->depth == 0) {
        out = fg;
        return true;
    }
    // The sum is made in 64 bits and reduced with floorMod, so a negative pattern offset still
    // lands on a valid row.
    const int32_t row = floorMod(int64_t{env->GetPatOffset()} + y, p->height);
    const int32_t col = x % p->width;
    if (p->depth == 1) {
        // The size of the pixel type tells the unit of rowLength: words for colour, bytes for
        // gray.
        const int32_t rowBytes = sizeof(Pixel) == 4 ? p->rowLength * 4 : p->rowLength;
        if (patternBit(p, row, col, rowBytes)) {
            out = fg;
            return true;
        }
        // The colour is stored even when the result is false, so callers must test the result
        // before they use it.
        out = bg;
        return env->GetPatMode() != 0;
    }
    out = static_cast<const Pixel*>(p->data)[static_cast<int64_t>(row) * p->rowLength + col];
    return true;
}

// Returns a reference into the band, so a caller can read the old pixel and write the new one
// through the same name. Nothing checks the position.
uint32_t& word(CGBand* band, int32_t x, int32_t y)
{
    return reinterpret_cast<uint32_t*>(band->GetBuf())[static_cast<int64_t>(y) * band->GetRowWords() + x];
}

uint8_t& byte(CGBand* band, int32_t x, int32_t y)
{
    return band->GetBuf()[static_cast<int64_t>(y) * band->GetRowBytes() + x];
}

// Paints an inclusive rectangle, looking the pattern up afresh for every pixel. It has no band
// check, so the caller must pass a rectangle inside the band.
void area(CGBand* band, CRGBXEnvironment* env, uint8_t code, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const uint32_t attribute = env->GetAttribute(render::kAttrSelected);
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            uint32_t p = 0;
            if (patternAt(env, x, y, env->GetPatFGColorPack(), env->GetPatBGColorPack(), p)) {
                uint32_t& d = word(band, x, y);
                d = rop(code, env->GetSrcFGColorPack(), p, d, attribute);
            }
        }
    }
    // Grows by the full rectangle, whatever the pattern left unpainted.
    env->GetBBox()->Grow(x0, x1, y0, y1);
}

// The gray form has no attribute and works through grayRop.
void area(CGBand* band, CGrayEnvironment* env, uint8_t code, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            uint8_t p = 0;
            if (patternAt(env, x, y, env->GetPatFGColor(), env->GetPatBGColor(), p)) {
                uint8_t& d = byte(band, x, y);
                d = grayRop(code, env->GetSrcFGColor(), p, d);
            }
        }
    }
    env->GetBBox()->Grow(x0, x1, y0, y1);
}

// Rectangles are painted in list order, so where two overlap, the second sees the result of the
// first as its destination.
template <class Env>
void polyRectangleOf(CGBand* band, Env* env, uint8_t code, const render::IMCPolyRectangle* p)
{
    for (int i = 0; i < p->count; ++i) {
        const render::PcodeRectsetData& e = p->entries[i];
        area(band, env, code, e.left, e.right, e.top, e.bottom);
    }
}

bool sourceBit(const render::SPImage* p, int32_t row, int32_t bit)
{
    const auto* bytes = static_cast<const uint8_t*>(p->data) + static_cast<int64_t>(row) * p->srcPitch;
    return ((bytes[bit / 8] >> (7 - bit % 8)) & 1) != 0;
}

// The source bit of target pixel (i, j).
bool bitmapBit(const CEnvironment* env, const render::SPImage* p, int32_t i, int32_t j)
{
    // 0x10000 is 1.0 in 16.16 fixed point. Only when both axes are unscaled is the source read
    // pixel for pixel; one scaled axis sends both through magnifiedSource.
    if (env->GetXMagnify() == 0x10000 && env->GetYMagnify() == 0x10000) {
        // Target pixels beyond the source repeat its last row or column. With srcHeight 5 and
        // height 8, rows 5 to 7 read row 4.
        const int32_t row = std::min(i, std::min(p->srcHeight, p->height) - 1);
        const int32_t col = std::min(j, std::min(p->srcWidth, p->width) - 1);
        return sourceBit(p, row, env->GetByteMask() % 8 + col);
    }
    // The carried values shift the target index before it is mapped back, [1] and [3] for rows,
    // [0] and [2] for columns. The byte mask plays no part on this road.
    const int32_t row = magnifiedSource(int64_t{i} + p->carried[3] - p->carried[1], env->GetYMagnify(), p->srcHeight);
    const int32_t col = magnifiedSource(int64_t{j} + p->carried[2] - p->carried[0], env->GetXMagnify(), p->srcWidth);
    return sourceBit(p, row, col);
}

// The pattern operand of pixel k of a run from column x0 on row y: the
// column walks from x0 modulo the width and wraps at the row length.
template <class Pixel, class Env>
bool walkedPattern(const Env* env, int32_t x0, int32_t k, int32_t y, Pixel fg, Pixel bg, Pixel& out)
{
    const render::IMImage* p = env->GetPattern();
    if (p->depth == 0) {
        out = fg;
        return true;
    }
    const int32_t row = floorMod(int64_t{env->GetPatOffset()} + y, p->height);
    if (p->depth == 1) {
        const int32_t rowBytes = sizeof(Pixel) == 4 ? p->rowLength * 4 : p->rowLength;
        // Only the start is reduced by the width; the walk then runs on to the end of the stored
        // row. With width 10, rowBytes 2 and x0 12, it starts at column 2, and pixel k = 14 reads
        // column 0, where patternAt would read column 6.
        const int32_t col = floorMod(int64_t{x0 % p->width} + k, rowBytes * 8);
        if (patternBit(p, row, col, rowBytes)) {
            out = fg;
            return true;
        }
        out = bg;
        return env->GetPatMode() != 0;
    }
    // The same walk with whole pixels: it wraps after rowLength pixels, which may lie beyond the
    // pattern's width.
    const int32_t col = floorMod(int64_t{x0 % p->width} + k, p->rowLength);
    out = static_cast<const Pixel*>(p->data)[static_cast<int64_t>(row) * p->rowLength + col];
    return true;
}

// Paints n pixels of one row and leaves the extent box to the caller. An n of zero or less paints
// nothing.
void runOf(CGBand* band, CRGBXEnvironment* env, uint8_t code, int32_t x0, int32_t n, int32_t y)
{
    const uint32_t attribute = env->GetAttribute(render::kAttrSelected);
    for (int32_t k = 0; k < n; ++k) {
        uint32_t p = 0;
        if (walkedPattern(env, x0, k, y, env->GetPatFGColorPack(), env->GetPatBGColorPack(), p)) {
            uint32_t& d = word(band, x0 + k, y);
            d = rop(code, env->GetSrcFGColorPack(), p, d, attribute);
        }
    }
}

void runOf(CGBand* band, CGrayEnvironment* env, uint8_t code, int32_t x0, int32_t n, int32_t y)
{
    for (int32_t k = 0; k < n; ++k) {
        uint8_t p = 0;
        if (walkedPattern(env, x0, k, y, env->GetPatFGColor(), env->GetPatBGColor(), p)) {
            uint8_t& d = byte(band, x0 + k, y);
            d = grayRop(code, env->GetSrcFGColor(), p, d);
        }
    }
}

template <class Env>
void polyRasterOf(CGBand* band, Env* env, uint8_t code, const render::IMCPolyRaster* p)
{
    for (int i = 0; i < p->count; ++i) {
        const render::PcodeLsetData& e = p->entries[i];
        // runOf does not touch the box, so the run is booked here, with an inclusive last column.
        env->GetBBox()->Grow(e.x, e.x + e.width - 1, e.row, e.row);
        runOf(band, env, code, e.x, e.width, e.row);
    }
}

template <class Env>
void verticalOf(CGBand* band, Env* env, uint8_t code, const render::IMCVerticalLine* p)
{
    // The last row is inclusive: row 3 with 4 rows covers 3 to 6. area also grows the box, so
    // nothing is booked here.
    for (int i = 0; i < p->count; ++i) {
        const render::PcodeVsetData& e = p->entries[i];
        // A vertical line is a one-pixel area: the area rule takes the column
        // modulo the width on every row.
        area(band, env, code, e.x, e.x, e.row, e.row + e.rows - 1);
    }
}

}  // namespace

void polyRaster(CGBand* band, CRGBXEnvironment* env, uint8_t code, const render::IMCPolyRaster* p)
{
    polyRasterOf(band, env, code, p);
}

void polyRaster(CGBand* band, CGrayEnvironment* env, uint8_t code, const render::IMCPolyRaster* p)
{
    polyRasterOf(band, env, code, p);
}

void vertical(CGBand* band, CRGBXEnvironment* env, uint8_t code, const render::IMCVerticalLine* p)
{
    verticalOf(band, env, code, p);
}

void vertical(CGBand* band, CGrayEnvironment* env, uint8_t code, const render::IMCVerticalLine* p)
{
    verticalOf(band, env, code, p);
}

void cmpPolyRaster(CGBand* band, CGrayEnvironment* env, uint8_t code, const render::IMCCMPPolyRaster* p)
{
    render::CBoundingBox* box = env->GetBBox();
    // The braces turn firstRow into int32_t, because std::min needs both arguments to have the
    // same type.
    box->SetTy(std::min(box->GetTy(), int32_t{p->firstRow}));
    box->SetDy(std::max(box->GetDy(), p->firstRow + p->count - 1));
    for (int i = 0; i < p->count; ++i) {
        const render::PcodeCMPLsetData& e = p->entries[i];
        box->SetLx(std::min(box->GetLx(), int32_t{e.x}));
        box->SetRx(std::max(box->GetRx(), e.x + e.width - 1));
        // Entry i belongs to row firstRow + i. The gray form walks the pattern along the run,
        // while the colour form below uses the area rule.
        runOf(band, env, code, e.x, e.width, p->firstRow + i);
    }
}

void glyph(CGBand* band, CGrayEnvironment* env, const render::SPImage* p)
{
    // Only a transparent 1-bit pattern can hold back a glyph pixel, so for other patterns the
    // lookup is skipped altogether.
    const bool gated = env->GetPattern()->depth == 1 && env->GetPatMode() == 0;
    for (int32_t i = 0; i < p->height; ++i) {
        for (int32_t j = 0; j < p->width; ++j) {
            const int32_t row = std::min(i, std::min(p->srcHeight, p->height) - 1);
            const int32_t col = std::min(j, std::min(p->srcWidth, p->width) - 1);
            if (!sourceBit(p, row, env->GetByteMask() % 8 + col)) {
                continue;
            }
            uint8_t pattern = 0;
            // The two zero colours are placeholders: only the yes or no of the lookup is used.
            if (gated && !walkedPattern(env, p->x, j, p->row + i, uint8_t{0}, uint8_t{0}, pattern)) {
                continue;
            }
            // The foreground is stored directly, without a raster operation, so neither the old
            // pixel nor the pattern's colour has a say.
            byte(band, p->x + j, p->row + i) = env->GetSrcFGColor();
        }
    }
    env->GetBBox()->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
}

uint32_t rop(uint8_t code, uint32_t source, uint32_t pattern, uint32_t destination, uint32_t attribute)
{
    const uint32_t colour = bits(code, source, pattern, destination) & 0xFFFFFFu;
    // These six give the destination, its inverse, or its exclusive-or with one operand, plain or
    // inverted. They keep the attribute whatever the operands are.
    bool keep = code == 0x55 || code == 0x5A || code == 0x66 || code == 0x99 || code == 0xA5 || code == 0xAA;
    for (const Keep& k : kKeepWhen) {
        if (k.code == code) {
            // The top byte is masked off, so an attribute carried in the operand cannot spoil the
            // comparison with black or white.
            const uint32_t operand = (k.operand == 'S' ? source : pattern) & 0xFFFFFFu;
            keep = operand == (k.white ? 0xFFFFFFu : 0u);
        }
    }
    // The attribute is joined unmasked, so its low 24 bits must be zero. With code 0x88,
    // destination 0x02123456 and attribute 0x01000000, a source of 0xFFFFFF gives 0x02123456,
    // while 0x00FFFF gives 0x01003456.
    return (keep ? destination & 0xFF000000u : attribute) | colour;
}

uint8_t grayRop(uint8_t code, uint8_t source, uint8_t pattern, uint8_t destination)
{
    // The inverted operands have ones above bit 7, which the cast drops.
    return static_cast<uint8_t>(bits(code, source, pattern, destination));
}

int32_t magnifiedSource(int64_t n, int32_t m, int32_t count)
{
    // With 2 the reciprocal below would be 2 to the power 31, one more than int32_t holds; 3 is
    // the smallest value that fits.
    m = std::max(m, 3);
    // The source step per target pixel in 16.16, cut down to an integer: a magnification of 1.5
    // gives 43690.
    const auto k = static_cast<int32_t>((1.0f / (static_cast<float>(m) / 65536.0f)) * 65536.0f);
    uint32_t r = static_cast<uint32_t>(m) & 0xFFFF0000u;
    // The limit keeps the sum below 0x80000000, which would turn negative in the cast that
    // follows.
    if (r < 0x7FFF0000u) {
        r += 0x10000u;
    }
    if (static_cast<int32_t>(r) < 0x20000) {
        r = 0x20000;
    }
    // The rounding threshold is 1 - 1/r, where r is the whole part of the magnification plus one,
    // and at least 2. For 1.5 that is one half, 32768.
    const auto t = static_cast<int32_t>((1.0f - 1.0f / (static_cast<float>(r) / 65536.0f)) * 65536.0f);
    const int64_t u = n * k;
    int64_t index = u >> 16;
    // For 1.5, targets 0 to 3 read sources 0, 1, 1, 2. Target 3 comes to 131070, whose fraction
    // 65534 exceeds 32768, so the index goes from 1 to 2 and makes up for the truncated step.
    if ((u & 0xFFFF) > t) {
        ++index;
    }
    // Positions before or after the source take its first or last pixel. count must be at least 1,
    // or the bounds of the clamp would cross.
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, count - 1));
}

void rectangle(CGBand* band, CRGBXEnvironment* env, uint8_t code, const render::IMCRectangle* r)
{
    area(band, env, code, r->left, r->right, r->top, r->bottom);
}

void rectangle(CGBand* band, CGrayEnvironment* env, uint8_t code, const render::IMCRectangle* r)
{
    area(band, env, code, r->left, r->right, r->top, r->bottom);
}

void polyRectangle(CGBand* band, CRGBXEnvironment* env, uint8_t code, const render::IMCPolyRectangle* p)
{
    polyRectangleOf(band, env, code, p);
}

void polyRectangle(CGBand* band, CGrayEnvironment* env, uint8_t code, const render::IMCPolyRectangle* p)
{
    polyRectangleOf(band, env, code, p);
}

void cmpPolyRaster(CGBand* band, CRGBXEnvironment* env, uint8_t code, const render::IMCCMPPolyRaster* p)
{
    // Without this return an empty list would still pull the top of the box up to firstRow.
    if (p->count == 0) {
        return;
    }
    render::CBoundingBox* box = env->GetBBox();
    box->SetTy(std::min(box->GetTy(), int32_t{p->firstRow}));
    box->SetDy(std::max(box->GetDy(), p->firstRow + p->count - 1));
    for (int i = 0; i < p->count; ++i) {
        const int32_t x0 = p->entries[i].x;
        // Cuts the run at the right edge of the band: x 95 with width 10 in a band 100 wide ends
        // at 99.
        const int32_t x1 = std::min(x0 + p->entries[i].width, band->GetWidth()) - 1;
        // A run that is empty after the cut paints nothing, though its row already counts in the
        // box through the lines above.
        if (x1 >= x0) {
            const int32_t y = p->firstRow + i;
            area(band, env, code, x0, x1, y, y);
        }
    }
}

void bitmap(CGBand* band, CRGBXEnvironment* env, uint8_t code, const render::SPImage* p)
{
    const uint32_t attribute = env->GetAttribute(render::kAttrGraphics);
    for (int32_t i = 0; i < p->height; ++i) {
        for (int32_t j = 0; j < p->width; ++j) {
            const bool set = bitmapBit(env, p, i, j);
            // Clear bits take part only in source mode 1, and then paint with the background
            // colour.
            if (!set && env->GetSrcMode() != 1) {
                continue;
            }
            uint32_t pattern = 0;
            if (!patternAt(env, p->x + j, p->row + i, env->GetPatFGColorPack(), env->GetPatBGColorPack(), pattern)) {
                continue;
            }
            // The attribute in the top byte does not affect the outcome, since rop looks at the
            // operand's 24 colour bits alone.
            const uint32_t s = attribute | ((set ? env->GetSrcFGColorPack() : env->GetSrcBGColorPack()) & 0xFFFFFFu);
            uint32_t& d = word(band, p->x + j, p->row + i);
            d = rop(code, s, pattern, d, attribute);
        }
    }
    env->GetBBox()->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
}

void glyph(CGBand* band, CRGBXEnvironment* env, const render::SPImage* p)
{
    // Glyph pixels share one finished word, so it is put together once before the loops.
    const uint32_t colour = env->GetAttribute(render::kAttrText) | (env->GetSrcFGColorPack() & 0xFFFFFFu);
    const bool gated = env->GetPattern()->depth == 1 && env->GetPatMode() == 0;
    for (int32_t i = 0; i < p->height; ++i) {
        for (int32_t j = 0; j < p->width; ++j) {
            const int32_t row = std::min(i, std::min(p->srcHeight, p->height) - 1);
            const int32_t col = std::min(j, std::min(p->srcWidth, p->width) - 1);
            if (!sourceBit(p, row, env->GetByteMask() % 8 + col)) {
                continue;
            }
            uint32_t pattern = 0;
            // Uses the area rule for the pattern column, where the gray glyph walks along the row.
            if (gated && !patternAt(env, p->x + j, p->row + i, 0u, 0u, pattern)) {
                continue;
            }
            // Replaces the whole word, attribute byte included, whatever was there before.
            word(band, p->x + j, p->row + i) = colour;
        }
    }
    env->GetBBox()->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
}

}  // namespace render_standin::reference
