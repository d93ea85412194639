#pragma once
// The primitive records the band replay hands to the painters, and the entry
// layouts of the set records. Their layouts are shared with the painters.

#include <cstddef>
#include <cstdint>

namespace render {

// A colour as four bytes in memory order: red (or gray), green, blue, fourth byte.
struct IMRgbColor {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t extra;
};
static_assert(sizeof(IMRgbColor) == 4);

// Inclusive range of one channel of an alpha table.
struct ColorMask {
    uint8_t low;
    uint8_t high;
};
static_assert(sizeof(ColorMask) == 2);

// Head of a line-, vertical- or rectangle-set buffer.
struct PcodeSetHeader {
    uint8_t narrow;  // 0xFF: every span narrower than 256 and narrow spans allowed
    int16_t count;
};
static_assert(sizeof(PcodeSetHeader) == 4 && offsetof(PcodeSetHeader, count) == 2);

struct PcodeLsetData {
    uint8_t row;
    uint16_t x;
    uint16_t width;
};
static_assert(sizeof(PcodeLsetData) == 6 && offsetof(PcodeLsetData, x) == 2 && offsetof(PcodeLsetData, width) == 4);

struct PcodeVsetData {
    uint8_t row;
    uint8_t rows;
    uint16_t x;
};
static_assert(sizeof(PcodeVsetData) == 4 && offsetof(PcodeVsetData, x) == 2);

struct PcodeRectsetData {
    uint16_t left;
    uint16_t right;  // inclusive
    uint8_t top;
    uint8_t bottom;  // inclusive
};
static_assert(sizeof(PcodeRectsetData) == 6 && offsetof(PcodeRectsetData, top) == 4);

struct PcodeCMPLsetData {
    uint16_t x;
    uint16_t width;
};
static_assert(sizeof(PcodeCMPLsetData) == 4);

// Capacities of the set buffers.
constexpr int kLsetEntries = 64;
constexpr int kVsetEntries = 128;
constexpr int kRectsetEntries = 64;

struct IMCRectangle {
    uint8_t unused0;
    uint8_t top;
    uint16_t left;
    uint8_t unused1;
    uint8_t bottom;  // inclusive
    uint16_t right;  // inclusive
};
static_assert(sizeof(IMCRectangle) == 8 && offsetof(IMCRectangle, left) == 2 && offsetof(IMCRectangle, bottom) == 5 &&
              offsetof(IMCRectangle, right) == 6);

struct IMCPolyRectangle {
    uint16_t unused;
    uint16_t count;
    const PcodeRectsetData* entries;
};
static_assert(offsetof(IMCPolyRectangle, count) == 2 && offsetof(IMCPolyRectangle, entries) == 8);

struct IMCPolyRaster {
    uint16_t unused;
    uint16_t count;
    const PcodeLsetData* entries;
};
static_assert(offsetof(IMCPolyRaster, count) == 2 && offsetof(IMCPolyRaster, entries) == 8);

struct IMCCMPPolyRaster {
    uint8_t unused;
    uint8_t firstRow;
    uint16_t count;
    PcodeCMPLsetData* entries;  // painters may rewrite run lengths while painting
};
static_assert(offsetof(IMCCMPPolyRaster, firstRow) == 1 && offsetof(IMCCMPPolyRaster, count) == 2 &&
              offsetof(IMCCMPPolyRaster, entries) == 8);

struct IMCVerticalLine {
    uint8_t unused;
    uint8_t count;
    const PcodeVsetData* entries;
};
static_assert(offsetof(IMCVerticalLine, count) == 1 && offsetof(IMCVerticalLine, entries) == 8);

// The image, bitmap and glyph primitive.
struct SPImage {
    int32_t row;
    int32_t x;
    int32_t srcX;
    int32_t srcY;
    const void* data;
    int32_t height;
    int32_t width;
    int32_t srcHeight;
    int32_t srcWidth;
    int32_t srcPitch;
    uint8_t depth;
    int32_t carried[4];  // origin x, origin y, first x, first y of a scaled piece
};
static_assert(offsetof(SPImage, data) == 16 && offsetof(SPImage, height) == 24 && offsetof(SPImage, srcPitch) == 40 &&
              offsetof(SPImage, depth) == 44 && offsetof(SPImage, carried) == 48 && sizeof(SPImage) == 64);

}  // namespace render
