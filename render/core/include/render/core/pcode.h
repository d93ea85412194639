#pragma once
// P-code records: one state change, one piece of drawing confined to a band,
// or a mark in a band's list. Records are plain data; what each kind does at
// replay is in the library's behaviour table.

#include <cstdint>

#include "render/core/primitives.h"

namespace render {

enum class PcodeKind : uint8_t {
    LogicalFunc,
    Mask1,
    Mask2,
    OffsetMask,
    ByteMask,
    PutPattern,
    ClearPattern,
    Background,
    ImageColor,
    PatternColor,
    PutIndexColor,
    ClearIndexColor,
    DeleteIndexColor,
    PageSpace,
    ClearImage,
    DeleteImage,
    AlphaBlend,
    ConstAlphaBlend,
    AlphaBlendTable,
    CodeSeparator,
    BandEnd,
    Termination,
    Image,
    ScaledImage,
    Bitmap,
    Lset,
    Vset,
    CMPLset,
    Rectset,
    Rectangle,
    Lset_L,
    Vset_L,
    CMPLset_L,
    Rectset_L,
    Rectangle_L,
    Count
};
constexpr int kPcodeKinds = static_cast<int>(PcodeKind::Count);

// Position of an image, bitmap or rectangle piece in its band.
struct PcodeSetsBBA {
    uint8_t row;
    uint16_t x;
    uint32_t words[4];  // carried only by scaled image pieces
};

struct CPcode {
    PcodeKind kind;
};

struct CPcodeLogicalFunc : CPcode {
    uint8_t rop;
};
struct CPcodeMask1 : CPcode {
    uint16_t leftMask;
};
struct CPcodeMask2 : CPcode {
    uint16_t topMask;
    int32_t leftMask;
};
struct CPcodeOffsetMask : CPcode {
    int32_t topMask;
    int32_t leftMask;
};
struct CPcodeByteMask : CPcode {
    uint16_t byteMask;
};
struct CPcodePutPattern : CPcode {
    uint16_t patternOffset;
    uint16_t patternNumber;
};
struct CPcodeBackground : CPcode {
    uint8_t bgType;   // 0xFF: the pattern's mode; 0: the source's
    uint16_t opaque;  // 0xFFFF opaque, 0 transparent
};
// Image (source) and pattern colours share one layout.
struct CPcodeColour : CPcode {
    int32_t opcode;
    IMRgbColor color;
};
struct CPcodePalette : CPcode {
    uint16_t paletteNumber;
};
struct CPcodeClearImage : CPcode {
    uint16_t imageNumber;
};
struct CPcodeDeleteImage : CPcode {
    uint64_t imageId;
};
struct CPcodeAlphaBlend : CPcode {
    uint8_t enable;
};
struct CPcodeConstAlphaBlend : CPcode {
    uint8_t alpha;
};
struct CPcodeAlphaBlendTable : CPcode {
    uint8_t opcode;
    uint8_t alpha;
    ColorMask redMask;
    ColorMask greenMask;
    ColorMask blueMask;
};
struct CPcodeCodeSeparator : CPcode {
    uint32_t subSize;
};
// Unscaled image and bitmap pieces.
struct CPcodeImage : CPcode {
    uint8_t bandRow;
    uint16_t x;
    uint16_t width;
    uint8_t height;
    uint16_t srcWidth;
    uint8_t srcHeight;
    uint16_t srcPitch;
    uint8_t dataType;
    const void* data;
};
struct CPcodeScaledImage : CPcode {
    uint8_t bandRow;
    uint16_t x;
    int32_t srcX;
    int32_t srcY;
    int32_t width;
    int32_t height;
    int32_t srcWidth;
    int32_t srcHeight;
    int32_t srcPitch;
    uint8_t dataType;
    int32_t xMagnify;
    int32_t yMagnify;
    const void* data;
    uint32_t carried[4];
};
// Line, vertical and rectangle sets and compressed line sets; each takes
// over its entry buffer.
struct CPcodeSet : CPcode {
    uint8_t opcode;
    uint8_t bandRow;  // compressed line sets only
    uint16_t count;
    void* data;
    uint32_t dataBytes;
    uint32_t bandStatus;
};
struct CPcodeRectangle : CPcode {
    uint8_t bandRow;
    uint16_t x;
    uint16_t width;
    uint8_t height;
    uint32_t bandStatus;
    uint8_t opcode;
};

// Data types of image pieces (high nibble).
constexpr uint8_t kDataBitmap = 0x00;
constexpr uint8_t kDataGray = 0x20;
constexpr uint8_t kDataGrayPlain = 0x30;
constexpr uint8_t kDataRGB = 0x40;
constexpr uint8_t kDataRGBPlain = 0x50;
constexpr uint8_t kDataIndex = 0x80;
constexpr uint8_t kDataIndexAlpha = 0x90;
constexpr uint8_t kDataRGBAlpha = 0xB0;
constexpr uint8_t kDataGrayAlpha = 0xD0;

// Band status bits the records add.
constexpr int32_t kStatusImage = 1;
constexpr int32_t kStatusFill = 2;
constexpr int32_t kStatusBitmapRecord = 4;
constexpr int32_t kStatusGrayFill = 8;
constexpr int32_t kStatusLine = 16;

// Record set-up, as the record constructors do it.
void initLogicalFunc(CPcodeLogicalFunc& r, uint8_t rop);
void initBackground(CPcodeBackground& r, uint8_t mode, uint8_t bgType);
void initImageColor(CPcodeColour& r, const IMRgbColor* color, int position, uint8_t alphaFlag);
void initPatternColor(CPcodeColour& r, const IMRgbColor* color, int position, uint8_t alphaFlag);
void initAlphaBlendTable(CPcodeAlphaBlendTable& r, uint16_t kind, const class CTableAlpha* table);
void initImage(CPcodeImage& r, const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint16_t srcWidth,
               uint8_t srcHeight, uint16_t srcPitch, uint8_t dataType, uint8_t cmpType, const void* data);
void initBitmap(CPcodeImage& r, const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint16_t srcWidth,
                uint8_t srcHeight, uint16_t srcPitch, uint8_t cmpType, const void* data);
void initScaledImage(CPcodeScaledImage& r, const PcodeSetsBBA* pos, int32_t srcX, int32_t srcY, int32_t width,
                     int32_t height, int32_t srcWidth, int32_t srcHeight, int32_t srcPitch, uint8_t dataType,
                     uint8_t cmpType, int32_t xMagnify, int32_t yMagnify, const void* data);
void initLset(CPcodeSet& r, bool line, uint16_t count, void* data);
void initVset(CPcodeSet& r, bool line, uint16_t count, void* data);
void initRectset(CPcodeSet& r, bool line, uint16_t count, void* data);
void initCMPLset(CPcodeSet& r, bool line, uint8_t row, int16_t count, PcodeCMPLsetData* entries);
void initRectangle(CPcodeRectangle& r, bool line, const PcodeSetsBBA* pos, uint16_t width, uint8_t height,
                   uint16_t bandHeight, uint32_t flags);

uint8_t GetOPcode(const CPcode* record);
uint32_t GetSize(const CPcode* record);

// 0xFFFF when the rectangle record absorbed the new rectangle (it may have
// grown), 0 when it did not (it is unchanged).
uint16_t CheckRectangle(CPcodeRectangle* record, const PcodeSetsBBA* pos, uint16_t width, uint8_t height,
                        uint16_t bandHeight);

// True for the set kinds, whose records own an entry buffer.
bool isSetRecord(PcodeKind kind);
// Frees what a record owns; a set record's buffer not yet freed by replay.
void releasePcode(CPcode* record);

}  // namespace render
