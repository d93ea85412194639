// Row converters of the sheet (ink gray, bi-level, inverted) and the row
// mirrors.

#include <algorithm>
#include <cstring>
#include <utility>

#include "filter/bitmap/pixel_conversion.h"

namespace filter::bitmap {

void convertRGBtoGray(const uint8_t* src, uint8_t* dst, unsigned long srcRowBytes, int w, int lines)
{
    for (int y = 0; y < lines; ++y) {
        const uint8_t* sp = src + static_cast<size_t>(y) * srcRowBytes;
        for (int i = 0; i < w; ++i, sp += 4) {
            const double l = luminance(sp[0], sp[1], sp[2]);
            *dst++ = l > 255.0 ? 0 : static_cast<uint8_t>(255.0 - l);
        }
    }
}

void convertRGBtoBit(const uint8_t* src, uint8_t* dst, unsigned long srcRowBytes, int w, int lines)
{
    const int bytes = std::max(w, 0) / 8;
    for (int y = 0; y < lines; ++y) {
        const uint8_t* sp = src + static_cast<size_t>(y) * srcRowBytes;
        for (int j = 0; j < bytes; ++j) {
            uint8_t byte = 0;
            for (int bit = 7; bit >= 0; --bit, sp += 4) {
                if (luminance(sp[0], sp[1], sp[2]) <= 127.0) {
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
        std::reverse(row, row + length);
    }
}

void makeRGBXColorFlippedData(uint8_t* row, int length)
{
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
