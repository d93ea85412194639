// Halftone patterns of the mono library: gray levels, gray screen images
// and two-gray composites turned into dots through the job's screen.
#include "render/mono/halftone.h"

#include <cstring>
#include <numeric>

#include "render/core/memory.h"

namespace render::mono {

namespace {

// A plane past this is a screen the printer cannot take either; a pattern's
// width in pixels goes to the printer in 16 bits.
constexpr int64_t kMaxPlaneBytes = int64_t(16) << 20;
// This gives 8191 bytes, or 65528 pixels, the widest whole-byte row whose pixel count still fits
// 16 bits.
constexpr int32_t kMaxRowBytes = 0xFFFF / 8;

// Divides by two up to the given number of times and stops early at an odd number: halve(48, 5)
// goes 24, 12, 6, 3 and ends at 3.
int32_t halve(int32_t n, int times)
{
    for (; times > 0 && n % 2 == 0 && n != 0; --times) {
        n /= 2;
    }
    return n;
}

// The record's planes sized and cleared; false (nothing left) when memory
// runs out or a plane would pass the limit.
bool allocatePlanes(int64_t rowBytes, int64_t height, uint8_t** first, uint8_t** second)
{
    // The zero that LCM gives for an overflow is refused here too, which the composites rely on.
    // The product is taken in 64 bits, so it can't wrap before the compare.
    if (rowBytes <= 0 || height <= 0 || rowBytes > kMaxRowBytes || rowBytes * height > kMaxPlaneBytes) {
        return false;
    }
    const auto size = static_cast<uint32_t>(rowBytes * height);
    *first = static_cast<uint8_t*>(VORAMem_Alloc(size, 1));
    if (*first == nullptr) {
        return false;
    }
    // A null second pointer asks for a single plane.
    if (second != nullptr) {
        *second = static_cast<uint8_t*>(VORAMem_Alloc(size, 1));
        if (*second == nullptr) {
            // The caller gets both planes or neither, so it has just its record left to free.
            VORAMem_Free(*first);
            *first = nullptr;
            return false;
        }
    }
    return true;
}

// The fields both record forms share.
template <class Record>
Record* sized(Record* record, int64_t rowBytes, int64_t height, uint8_t depth)
{
    // The width is that of the whole padded row, not of the screen or image that was asked for, so
    // the dot loops fill every bit of it.
    record->rowBytes = static_cast<int32_t>(rowBytes);
    record->width = static_cast<int32_t>(rowBytes * 8);
    record->height = static_cast<int32_t>(height);
    record->depth = depth;
    return record;
}

vora::VORAImage* newImage(int64_t rowBytes, int64_t height, uint8_t depth)
{
    auto* record = static_cast<vora::VORAImage*>(VORAMem_Alloc(sizeof(vora::VORAImage), 0));
    // The record is tested before its plane field is touched; when the planes fail, the record is
    // given back and the caller sees null.
    if (record == nullptr || !allocatePlanes(rowBytes, height, &record->baseAddr, nullptr)) {
        VORAMem_Free(record);
        return nullptr;
    }
    return sized(record, rowBytes, height, depth);
}

// Like newImage, with two planes of equal size, one for each bit of a pixel's level.
IMMDPGIImage* newPGIImage(int64_t rowBytes, int64_t height, uint8_t depth)
{
    auto* record = static_cast<IMMDPGIImage*>(VORAMem_Alloc(sizeof(IMMDPGIImage), 0));
    if (record == nullptr || !allocatePlanes(rowBytes, height, &record->data, &record->data2)) {
        VORAMem_Free(record);
        return nullptr;
    }
    return sized(record, rowBytes, height, depth);
}

void setBit(uint8_t* row, int32_t x)
{
    // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
    row[x >> 3] |= static_cast<uint8_t>(0x80u >> (x & 7));
}

// The PGI level of a pixel: how many of its three thresholds reach the gray.
int pgiLevel(const uint8_t* thresholds, uint8_t level)
{
    return int(thresholds[0] >= level) + int(thresholds[1] >= level) + int(thresholds[2] >= level);
}

// Splits a level of 0 to 3 into its two bits, the low one in data and the high one in data2. Level
// 2 marks data2 alone and level 3 marks both. Bits are or-ed in, so the planes must start cleared.
void setPGI(const IMMDPGIImage& out, int32_t y, int32_t x, int n)
{
    if ((n & 1) != 0) {
        setBit(out.data + int64_t(y) * out.rowBytes, x);
    }
    if (n >= 2) {
        setBit(out.data2 + int64_t(y) * out.rowBytes, x);
    }
}

bool imageUsable(const vora::VORAImage* image)
{
    // A row must hold a byte for each pixel, as the samples are read as 8-bit gray.
    return image != nullptr && image->baseAddr != nullptr && image->width > 0 && image->height > 0 &&
           image->rowBytes >= image->width;
}

}  // namespace

// The 32-bit words a row needs so that a pattern of n pixels ends on a word boundary. For n = 48
// it gives 3 words, 96 pixels, which is two whole patterns; an odd n needs n words.
int32_t LCM32(int32_t n)
{
    return halve(n, 5);
}

// The same count in bytes: a pattern of 12 pixels needs 3 bytes, 24 pixels.
int32_t LCM8(int32_t n)
{
    return halve(n, 3);
}

// Least common multiple, with 0 for a bad argument or a result past 32 bits; callers must treat 0
// as a refusal.
int32_t LCM(int32_t a, int32_t b)
{
    // The subtraction loop of old never ends for a non-positive argument.
    if (a <= 0 || b <= 0) {
        return 0;
    }
    // Dividing before multiplying keeps the product within 64 bits: 6 and 4 give 6 / 2 * 4 = 12.
    const int64_t result = int64_t(a) / std::gcd(a, b) * b;
    return result > INT32_MAX ? 0 : static_cast<int32_t>(result);
}

// Tells whether a screen can be tiled into a printable row. It is checked before each pattern is
// built, so the loops can take the width, the height and the thresholds as present.
bool screenUsable(const VORADither& dither, bool pgi)
{
    if (dither.width == 0 || dither.height == 0 || dither.thresholds == nullptr) {
        return false;
    }
    // Each PGI pixel eats three thresholds in a row, so a width that isn't a multiple of 3 would
    // leave a pixel cut at the wrap.
    if (pgi && dither.width % 3 != 0) {
        return false;
    }
    const int32_t pixels = pgi ? dither.width / 3 : dither.width;
    // An odd period needs as many words as it has pixels: 2047 pixels make 8188 bytes and pass,
    // 2049 make 8196 and fail.
    return int64_t(LCM32(pixels)) * 4 <= kMaxRowBytes;
}

// Builds one tile of dots for a flat gray. The gray goes through the table first, if there is one,
// and a dot is set where the threshold reaches the resulting level, so lower levels give more
// dots. The caller frees the tile with freeHalftone.
vora::VORAImage* MakeHalftoneFromGray(uint8_t gray, const VORADither* dither, const uint8_t* table)
{
    if (dither == nullptr || !screenUsable(*dither, false)) {
        return nullptr;
    }
    // The row holds whole screen periods, so tiles laid side by side continue the screen without a
    // seam.
    vora::VORAImage* out = newImage(int64_t(LCM32(dither->width)) * 4, dither->height, 255);
    if (out == nullptr) {
        return nullptr;
    }
    const uint8_t level = table != nullptr ? table[gray] : gray;
    // The ends are settled after the table lookup. Level 0 is solid; level 255 leaves the cleared
    // plane alone, where the compare would still set dots at thresholds of 255.
    if (level == 0) {
        std::memset(out->baseAddr, 0xFF, size_t(out->rowBytes) * size_t(out->height));
    } else if (level != 255) {
        for (int32_t y = 0; y < out->height; ++y) {
            const uint8_t* screen = dither->thresholds + size_t(y) * dither->width;
            uint8_t* row = out->baseAddr + size_t(y) * size_t(out->rowBytes);
            for (int32_t x = 0, t = 0; x < out->width; ++x) {
                if (screen[t] >= level) {
                    setBit(row, x);
                }
                // The screen index wraps by a compare, which spares a division on each pixel.
                t = t + 1 == dither->width ? 0 : t + 1;
            }
        }
    }
    return out;
}

// The two-plane form of MakeHalftoneFromGray. The screen is a third as many pixels wide as it has
// thresholds, and the row is sized from that pixel count.
IMMDPGIImage* MakeHalftoneFromGrayPGI(uint8_t gray, const VORADither* dither, const uint8_t* table)
{
    if (dither == nullptr || !screenUsable(*dither, true)) {
        return nullptr;
    }
    IMMDPGIImage* out = newPGIImage(int64_t(LCM32(dither->width / 3)) * 4, dither->height, 255);
    if (out == nullptr) {
        return nullptr;
    }
    const uint8_t level = table != nullptr ? table[gray] : gray;
    const size_t plane = size_t(out->rowBytes) * size_t(out->height);
    // Level 0 is the full level 3 at each pixel, hence both planes filled.
    if (level == 0) {
        std::memset(out->data, 0xFF, plane);
        std::memset(out->data2, 0xFF, plane);
    } else if (level != 255) {
        for (int32_t y = 0; y < out->height; ++y) {
            const uint8_t* screen = dither->thresholds + size_t(y) * dither->width;
            for (int32_t x = 0, t = 0; x < out->width; ++x) {
                // With thresholds 40, 120 and 200 and level 100, two reach the gray, so n is 2 and
                // just data2 gets a bit.
                setPGI(*out, y, x, pgiLevel(screen + t, level));
                t = t + 3 == dither->width ? 0 : t + 3;
            }
        }
    }
    return out;
}

// Repeats a gray image over the screen until both end together, both across and down, so the
// result can itself be tiled.
vora::VORAImage* MakeHalftoneFromImage(const vora::VORAImage* image, const VORADither* dither, const uint8_t* table)
{
    if (dither == nullptr || !screenUsable(*dither, false) || !imageUsable(image)) {
        return nullptr;
    }
    // An image 24 wide gives 3 words and a screen 16 wide gives 1, so the row is 3 words: 96
    // pixels, four images and six screen periods.
    const int32_t words = LCM(LCM32(image->width), LCM32(dither->width));
    const int32_t height = LCM(image->height, dither->height);
    // Zero means the common size doesn't fit 32 bits; sizes that fit but are too large are refused
    // by newImage.
    if (words == 0 || height == 0) {
        return nullptr;
    }
    vora::VORAImage* out = newImage(int64_t(words) * 4, height, 8);
    if (out == nullptr) {
        return nullptr;
    }
    for (int32_t y = 0; y < out->height; ++y) {
        const uint8_t* screen = dither->thresholds + size_t(y % dither->height) * dither->width;
        const uint8_t* pixels = image->baseAddr + size_t(y % image->height) * size_t(image->rowBytes);
        uint8_t* row = out->baseAddr + size_t(y) * size_t(out->rowBytes);
        for (int32_t x = 0, t = 0, s = 0; x < out->width; ++x) {
            const uint8_t level = table != nullptr ? table[pixels[s]] : pixels[s];
            // Level 0 needs no case of its own, since each threshold is at least 0; 255 is shut
            // out because a threshold of 255 would reach it.
            if (level != 255 && screen[t] >= level) {
                setBit(row, x);
            }
            t = t + 1 == dither->width ? 0 : t + 1;
            s = s + 1 == image->width ? 0 : s + 1;
        }
    }
    return out;
}

// The two-plane form of MakeHalftoneFromImage: the screen index moves three thresholds for each
// single step of the image index.
IMMDPGIImage* MakeHalftoneFromImagePGI(const vora::VORAImage* image, const VORADither* dither, const uint8_t* table)
{
    if (dither == nullptr || !screenUsable(*dither, true) || !imageUsable(image)) {
        return nullptr;
    }
    // The screen's width is turned into pixels before the two are matched, as the image width is
    // already in pixels.
    const int32_t words = LCM(LCM32(image->width), LCM32(dither->width / 3));
    const int32_t height = LCM(image->height, dither->height);
    if (words == 0 || height == 0) {
        return nullptr;
    }
    IMMDPGIImage* out = newPGIImage(int64_t(words) * 4, height, 8);
    if (out == nullptr) {
        return nullptr;
    }
    for (int32_t y = 0; y < out->height; ++y) {
        const uint8_t* screen = dither->thresholds + size_t(y % dither->height) * dither->width;
        const uint8_t* pixels = image->baseAddr + size_t(y % image->height) * size_t(image->rowBytes);
        for (int32_t x = 0, t = 0, s = 0; x < out->width; ++x) {
            const uint8_t level = table != nullptr ? table[pixels[s]] : pixels[s];
            setPGI(*out, y, x, level == 0 ? 3 : level == 255 ? 0 : pgiLevel(screen + t, level));
            t = t + 3 == dither->width ? 0 : t + 3;
            s = s + 1 == image->width ? 0 : s + 1;
        }
    }
    return out;
}

namespace {

// Copying the bytes out avoids a misaligned or wrongly typed read, and the word keeps the memory
// order of its bytes.
uint32_t wordAt(const uint8_t* row, int32_t w)
{
    uint32_t word;
    std::memcpy(&word, row + size_t(w) * 4, 4);
    return word;
}

// One plane of a composite: fg where the mask is set, bg elsewhere, a word at a time.
void composePlane(uint8_t* out, int32_t rowBytes, int32_t height, const uint8_t* fg, const uint8_t* bg,
                  int32_t halftoneRowBytes, int32_t halftoneHeight, const vora::VORAImage& mask)
{
    // The row sizes are multiples of 4, as compositeUsable demands of the sources and LCM keeps
    // for the result, so no bytes are left over.
    const int32_t words = rowBytes / 4;
    const int32_t fgWords = halftoneRowBytes / 4;
    const int32_t maskWords = mask.rowBytes / 4;
    for (int32_t y = 0; y < height; ++y) {
        // Mask and halftones wrap on their own heights; the output height is a multiple of both,
        // so each ends on a whole repeat.
        const uint8_t* m = mask.baseAddr + size_t(y % mask.height) * size_t(mask.rowBytes);
        const uint8_t* f = fg + size_t(y % halftoneHeight) * size_t(halftoneRowBytes);
        const uint8_t* b = bg + size_t(y % halftoneHeight) * size_t(halftoneRowBytes);
        uint8_t* row = out + size_t(y) * size_t(rowBytes);
        for (int32_t w = 0; w < words; ++w) {
            const uint32_t mw = wordAt(m, w % maskWords);
            const int32_t at = w % fgWords;
            // Solid mask words, all set or all clear, need one source read instead of two. The
            // mixing is bitwise, so the byte order of the machine doesn't matter.
            const uint32_t word = mw == ~0u ? wordAt(f, at)
                                  : mw == 0 ? wordAt(b, at)
                                            : (wordAt(f, at) & mw) | (wordAt(b, at) & ~mw);
            std::memcpy(row + size_t(w) * 4, &word, 4);
        }
    }
}

// Both halftones must have the same size because one word index and one row index serve them both.
// The height and row size tests also keep the modulo operations in composePlane from dividing by
// zero.
template <class Halftone>
bool compositeUsable(const Halftone* fg, const Halftone* bg, const vora::VORAImage* mask)
{
    return fg != nullptr && bg != nullptr && mask != nullptr && mask->baseAddr != nullptr && fg->rowBytes > 0 &&
           fg->rowBytes % 4 == 0 && fg->height > 0 && bg->rowBytes == fg->rowBytes && bg->height == fg->height &&
           mask->rowBytes > 0 && mask->rowBytes % 4 == 0 && mask->height > 0;
}

}  // namespace

// Mixes two ready halftones through a 1-bit mask, repeating both until their sizes meet. The
// inputs stay the caller's and the result is a new image.
vora::VORAImage* MakeCompositeHalftone(const vora::VORAImage* fg, const vora::VORAImage* bg,
                                       const vora::VORAImage* mask)
{
    if (!compositeUsable(fg, bg, mask)) {
        return nullptr;
    }
    // A halftone row of 12 bytes and a mask row of 8 give 24: two halftones against three masks.
    // An overflow gives 0, which newImage refuses.
    const int32_t rowBytes = LCM(fg->rowBytes, mask->rowBytes);
    const int32_t height = LCM(fg->height, mask->height);
    vora::VORAImage* out = newImage(rowBytes, height, 0);
    if (out == nullptr) {
        return nullptr;
    }
    composePlane(out->baseAddr, rowBytes, height, fg->baseAddr, bg->baseAddr, fg->rowBytes, fg->height, *mask);
    return out;
}

IMMDPGIImage* MakeCompositeHalftonePGI(const IMMDPGIImage* fg, const IMMDPGIImage* bg, const vora::VORAImage* mask)
{
    if (!compositeUsable(fg, bg, mask)) {
        return nullptr;
    }
    const int32_t rowBytes = LCM(fg->rowBytes, mask->rowBytes);
    const int32_t height = LCM(fg->height, mask->height);
    IMMDPGIImage* out = newPGIImage(rowBytes, height, 0);
    if (out == nullptr) {
        return nullptr;
    }
    composePlane(out->data, rowBytes, height, fg->data, bg->data, fg->rowBytes, fg->height, *mask);
    // The second plane goes through the same mask, so both bits of a pixel come from the same
    // source.
    composePlane(out->data2, rowBytes, height, fg->data2, bg->data2, fg->rowBytes, fg->height, *mask);
    return out;
}

// Takes images made here, whose plane is a separate allocation; it must go before the record that
// points to it. Null is accepted.
void freeHalftone(vora::VORAImage* image)
{
    if (image != nullptr) {
        VORAMem_Free(image->baseAddr);
        VORAMem_Free(image);
    }
}

// The same for the two-plane record: both planes, then the record.
void freeHalftone(IMMDPGIImage* image)
{
    if (image != nullptr) {
        VORAMem_Free(image->data);
        VORAMem_Free(image->data2);
        VORAMem_Free(image);
    }
}

}  // namespace render::mono
