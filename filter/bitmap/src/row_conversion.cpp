// Row converters of the sheet (ink gray, bi-level, inverted) and the row
// mirrors.

#include <algorithm>
#include <cstring>
#include <utility>

#include "filter/bitmap/pixel_conversion.h"

namespace filter::bitmap {

// Turns rows of four-byte pixels into inverted gray or packed bits, packs gray into bits,
// complements bytes, and mirrors rows in place. Both colour converters take their weights from the
// tables built here and test for white first, so white paper skips the weighted sum. The
// converters step the source by srcRowBytes but write the output without gaps between rows. In
// packed bytes the leftmost pixel is the top bit, and a set bit means dark.
const LuminanceTables& luminanceTables()
{
    // Built on the first call only; C++ makes that initialization safe between threads.
    static const LuminanceTables tables = [] {
        LuminanceTables t{};
        for (int v = 0; v < 256; ++v) {
            t.r[v] = 0.299 * v;
            t.g[v] = 0.587 * v;
            t.b[v] = 0.114 * v;
        }
        return t;
    }();
    return tables;
}

namespace {

uint8_t inkGray(double l)
{
    // Rounding can push the sum of the weights past 255, and a negative double must not be cast to
    // uint8_t. Pure red has luminance 76.245 and gives 178.
    return l > 255.0 ? 0 : static_cast<uint8_t>(255.0 - l);
}

}  // namespace

namespace {

// Whether the eight R, G, B, X pixels at p are white.
bool eightWhite(const uint8_t* p)
{
    // Each word holds two pixels; on a little-endian machine the mask leaves out their X bytes, so
    // the padding does not matter.
    constexpr uint64_t kColours = 0x00FFFFFF00FFFFFFull;
    uint64_t words[4];
    std::memcpy(words, p, sizeof words);
    return ((words[0] & words[1] & words[2] & words[3]) & kColours) == kColours;
}

}  // namespace

void convertRGBtoGray(const uint8_t* src, uint8_t* dst, unsigned long srcRowBytes, int w, int lines)
{
    const LuminanceTables& t = luminanceTables();
    static const uint8_t white = inkGray(luminance(255, 255, 255));
    for (int y = 0; y < lines; ++y) {
        const uint8_t* sp = src + static_cast<size_t>(y) * srcRowBytes;
        int i = 0;
        // Most of a sheet is white paper: eight pixels of it at a time.
        for (; i + 8 <= w; i += 8, sp += 32, dst += 8) {
            if (eightWhite(sp)) {
                std::memset(dst, white, 8);
                continue;
            }
            for (int k = 0; k < 8; ++k) {
                dst[k] = whitePixel(sp + 4 * k) ? white : inkGray(t.of(sp + 4 * k));
            }
        }
        // The last w % 8 pixels: a width of 21 leaves five after two groups.
        for (; i < w; ++i, sp += 4) {
            *dst++ = whitePixel(sp) ? white : inkGray(t.of(sp));
        }
    }
}

void convertRGBtoBit(const uint8_t* src, uint8_t* dst, unsigned long srcRowBytes, int w, int lines)
{
    const LuminanceTables& t = luminanceTables();
    // Only whole bytes are written: 20 pixels give 2 bytes, and the last 4 pixels are left out.
    const int bytes = std::max(w, 0) / 8;
    for (int y = 0; y < lines; ++y) {
        const uint8_t* sp = src + static_cast<size_t>(y) * srcRowBytes;
        for (int j = 0; j < bytes; ++j) {
            uint8_t byte = 0;
            for (int bit = 7; bit >= 0; --bit, sp += 4) {
                if (!whitePixel(sp) && t.of(sp) <= 127.0) {
                    byte |= static_cast<uint8_t>(1u << bit);
                }
            }
            *dst++ = byte;
        }
    }
}

void convertGrayToBit(const uint8_t* src, uint8_t* dst, unsigned long srcRowBytes, int dstBytesPerRow, int lines)
{
    for (int y = 0; y < lines; ++y) {
        const uint8_t* sp = src + static_cast<size_t>(y) * srcRowBytes;
        for (int j = 0; j < dstBytesPerRow; ++j) {
            uint8_t byte = 0;
            for (int bit = 7; bit >= 0; --bit) {
                // 127 sets the bit and 128 does not. This takes gray with white at 255, the
                // opposite of what convertRGBtoGray writes.
                if (*sp++ < 128) {
                    byte |= static_cast<uint8_t>(1u << bit);
                }
            }
            *dst++ = byte;
        }
    }
}

void beforeCompressTrans(const uint8_t* src, uint8_t* dst, unsigned long srcRowBytes, int bytesPerRow, int lines)
{
    for (int y = 0; y < lines; ++y) {
        const uint8_t* sp = src + static_cast<size_t>(y) * srcRowBytes;
        for (int j = 0; j < bytesPerRow; ++j) {
            *dst++ = static_cast<uint8_t>(~sp[j]);
        }
    }
}

void flipData(uint8_t* buffer, int lines, int rowBytes, unsigned char fourBytePixels)
{
    for (int y = 0; y < lines; ++y) {
        uint8_t* row = buffer + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
        if (fourBytePixels != 0) {
            makeRGBXColorFlippedData(row, rowBytes);
        } else {
            makeMonoFlippedData(row, rowBytes);
        }
    }
}

void makeMonoFlippedData(uint8_t* row, int length)
{
    if (length > 1) {
        // A byte counts as one pixel; the bits inside it keep their order.
        std::reverse(row, row + length);
    }
}

void makeRGBXColorFlippedData(uint8_t* row, int length)
{
    // Bytes past the last whole pixel stay put. With n = 5, pixels 0 and 4 and then 1 and 3 change
    // places, and 2 stays.
    const int n = length / 4;
    for (int i = 0; i < n / 2; ++i) {
        uint8_t tmp[4];
        std::memcpy(tmp, row + 4 * i, 4);
        std::memcpy(row + 4 * i, row + 4 * (n - 1 - i), 4);
        std::memcpy(row + 4 * (n - 1 - i), tmp, 4);
    }
}

void makeRGBColorFlippedData(uint8_t* row, int length)
{
    const int n = length / 4;
    for (int i = 0; i < n / 2; ++i) {
        for (int c = 0; c < 4; ++c) {
            std::swap(row[4 * i + c], row[4 * (n - 1 - i) + c]);
        }
    }
}

}  // namespace filter::bitmap
