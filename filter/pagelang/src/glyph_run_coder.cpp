// The pair-plus-count run coder of glyph bitmaps.

#include "filter/pagelang/raster_coders.h"

namespace klxpage {

uint64_t klxpageDataRoom(uint64_t n)
{
    // Runs of exactly two bytes grow to three.
    return n / 2 * 3 + n % 2;
}

// A lone byte is written as it is; a run of 2 to 255 becomes the byte twice and then the count.
// 300 equal bytes give b b 255 b b 45. On failure length stays 0, though destination may already
// hold part of the code.
bool compressKlxpageData(int16_t rows, int16_t rowBytes, int16_t widthBits, int16_t stride, const uint8_t* source,
                         uint8_t* destination, size_t capacity, int* length)
{
    if (length == nullptr) {
        return false;
    }
    *length = 0;
    if (rows < 1 || rowBytes < 1 || (rows > 1 && stride < rowBytes) || widthBits < 0 || source == nullptr ||
        destination == nullptr) {
        return false;
    }
    // Unused bits at the end of a row are cleared: 2 bytes for 13 bits leave a pad of 3 and a mask
    // of 0xF8. A pad of 8 or more clears the whole last byte.
    const int pad = rowBytes * 8 - widthBits;
    // The pad bits are masked on the fly: glyph bitmaps are often shared.
    const uint8_t lastMask = pad <= 0 ? 0xFF : pad < 8 ? static_cast<uint8_t>(0xFF << pad) : 0;
    const size_t total = static_cast<size_t>(rows) * static_cast<size_t>(rowBytes);
    // Reads the rows as one packed sequence without the stride gaps, so a run may continue from
    // one row into the next.
    auto at = [&](size_t k) -> uint8_t {
        const size_t r = k / static_cast<size_t>(rowBytes);
        const size_t c = k % static_cast<size_t>(rowBytes);
        const uint8_t b = source[r * static_cast<size_t>(stride) + c];
        return c + 1 == static_cast<size_t>(rowBytes) ? static_cast<uint8_t>(b & lastMask) : b;
    };
    size_t pos = 0;
    auto put = [&](uint8_t b) {
        if (pos >= capacity) {
            return false;
        }
        destination[pos++] = b;
        return true;
    };
    size_t k = 0;
    while (k < total) {
        const uint8_t b = at(k);
        size_t n = 1;
        // The limit of 255 keeps the count within its single byte; the rest of a longer run starts
        // a new one.
        while (k + n < total && n < 255 && at(k + n) == b) {
            ++n;
        }
        bool ok = put(b);
        if (n >= 2) {
            ok = ok && put(b) && put(static_cast<uint8_t>(n));
        }
        if (!ok || pos > static_cast<size_t>(INT32_MAX)) {
            return false;
        }
        k += n;
    }
    *length = static_cast<int>(pos);
    return true;
}

}  // namespace klxpage
