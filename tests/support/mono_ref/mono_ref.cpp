// The dot-by-dot painter of the mono band spread.

#include "mono_ref/mono_ref.h"

namespace mono_ref {

// The three inputs form an index into the eight bits of code: pattern weighs 4, source 2,
// destination 1. With code 0xEE, p=0, s=1, d=0 reads bit 2 and gives 1, while s=0, d=0 reads bit 0
// and gives 0, so 0xEE is source OR destination whatever the pattern.
bool ropBit(uint8_t code, bool s, bool p, bool d)
{
    return ((code >> (4 * p + 2 * s + d)) & 1) != 0;
}

// The leftmost dot is the high bit of its byte: x=10 is bit 5 of byte 1. No bounds are checked, so
// y and x must lie inside the raster.
bool dot(const Raster& raster, int y, int x)
{
    return ((raster.bytes[y * raster.rowBytes + x / 8] >> (7 - x % 8)) & 1) != 0;
}

void setDot(Raster& raster, int y, int x, bool black)
{
    uint8_t& byte = raster.bytes[y * raster.rowBytes + x / 8];
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = static_cast<uint8_t>(black ? byte | bit : byte & ~bit);
}

bool tileDot(const Tile& tile, int pageRow, int x)
{
    // An empty tile reads as all zeros, which also keeps the two modulo operations below from
    // dividing by zero.
    if (tile.bytes == nullptr || tile.height <= 0 || tile.rowBytes <= 0) {
        return false;
    }
    const int row = pageRow % tile.height;
    const int column = x % (tile.rowBytes * 8);
    return ((tile.bytes[row * tile.rowBytes + column / 8] >> (7 - column % 8)) & 1) != 0;
}

namespace {

bool sourceDot(const uint8_t* data, int rowBytes, int row, int bit)
{
    return ((data[row * rowBytes + bit / 8] >> (7 - bit % 8)) & 1) != 0;
}

// The new dot from the source bit and the operation(s) the mask bit picks.
bool paintedDot(const Raster& raster, const Paint& paint, int y, int x, bool s, bool transparentSource, uint8_t code)
{
    // Tiles are anchored to the page, so the raster's top row is added before the tile wraps.
    const int pageRow = raster.top + y;
    const bool d = dot(raster, y, x);
    if (transparentSource && !s) {
        return d;
    }
    // A zero mask dot keeps the destination, but the mask counts only while the pattern is not
    // opaque.
    if (!paint.patternOpaque && !tileDot(paint.mask, pageRow, x)) {
        return d;
    }
    // Under a transparent source the bitmap merely selects dots, and the colour tile supplies the
    // operand.
    const bool operand = transparentSource ? tileDot(paint.srcColor, pageRow, x) : s;
    return ropBit(code, operand, tileDot(paint.pattern, pageRow, x), d);
}

}  // namespace

void bitmap(Raster& raster, const Paint& paint, const uint8_t* data, int rowBytes, int first, int last, int x0, int x1,
            bool glyph)
{
    const bool transparent = glyph || !paint.srcOpaque;
    for (int y = first; y <= last; ++y) {
        const int sourceRow = y - first + paint.srcRowOffset;
        for (int x = x0; x <= x1; ++x) {
            const bool s = sourceDot(data, rowBytes, sourceRow, paint.srcColumnOffset + x - x0);
            setDot(raster, y, x, paintedDot(raster, paint, y, x, s, transparent, paint.code));
        }
    }
}

void rop4Bitmap(Raster& raster, const Paint& paint, const uint8_t* data, const uint8_t* maskData, int rowBytes,
                int first, int last, int x0, int x1)
{
    for (int y = first; y <= last; ++y) {
        const int sourceRow = y - first + paint.srcRowOffset;
        for (int x = x0; x <= x1; ++x) {
            const int bit = paint.srcColumnOffset + x - x0;
            const bool s = sourceDot(data, rowBytes, sourceRow, bit);
            // With equal codes the test short-circuits and maskData is not read.
            const uint8_t code =
                paint.code == paint.code2 || sourceDot(maskData, rowBytes, sourceRow, bit) ? paint.code : paint.code2;
            setDot(raster, y, x, paintedDot(raster, paint, y, x, s, !paint.srcOpaque, code));
        }
    }
}

void span(Raster& raster, const Paint& paint, int row, int x0, int x1)
{
    // Lines act as an opaque source of ones, so the source colour tile plays no part; x1 is
    // included.
    for (int x = x0; x <= x1; ++x) {
        setDot(raster, row, x, paintedDot(raster, paint, row, x, true, false, paint.code));
    }
}

void verticalLine(Raster& raster, const Paint& paint, int x, int row, int length)
{
    for (int y = row; y < row + length; ++y) {
        setDot(raster, y, x, paintedDot(raster, paint, y, x, true, false, paint.code));
    }
}

}  // namespace mono_ref
