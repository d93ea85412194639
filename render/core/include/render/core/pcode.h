#pragma once
// P-code records: one state change, one piece of drawing confined to a band,
// or a mark in a band's list. Records are plain data; what each kind does at
// replay is in the library's behaviour table.

#include <cstdint>

#include "render/core/primitives.h"
#include "render/core/results.h"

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
    PutImage,
    Count
};
constexpr int kPcodeKinds = static_cast<int>(PcodeKind::Count);

// Position of an image, bitmap or rectangle piece in its band.
struct PcodeSetsBBA {
    uint8_t row;
    uint16_t x;
    uint32_t words[4];  // carried only by scaled image pieces
};

// Where a placement starts inside a downloaded image cell.
struct PcodeSetsNro {
    uint8_t rowOffset;
    uint16_t columnOffset;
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
    bool longForm;  // the 8-byte form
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
// Unscaled image and bitmap pieces. A list that is sent rather than
// replayed carries the data in the stream: dataLength bytes of it (0 for
// replayed pieces), dataType then holding the stream's type or flags byte.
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
    uint32_t dataLength;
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
    uint32_t dataLength;  // as for CPcodeImage
};
// Places part of an image cell downloaded to the printer.
struct CPcodePutImage : CPcode {
    uint8_t bandRow;
    uint16_t x;
    uint8_t width;
    uint8_t rows;
    uint8_t rowOffset;
    uint16_t columnOffset;
    uint16_t cellNumber;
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

// The records of lists that are sent as a stream. Compressed data (any
// cmpType but 0) starts with a 32-bit length word in host order that counts
// itself; kBadArg when it is below 4 or above kMaxStreamData (the record is
// then not set up). The stream form of an uncompressed image's data is
// chosen by its data type; see GetSize for what each record counts.
constexpr uint32_t kMaxStreamData = 0x7FFFFFF0;
uint32_t compressedLength(const void* data);
Result initStreamImage(CPcodeImage& r, const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint8_t dataType,
                       uint8_t cmpType, const void* data, uint8_t alpha);
Result initStreamScaledImage(CPcodeScaledImage& r, const PcodeSetsBBA* pos, uint16_t outWidth, uint8_t outRows,
                             uint16_t inWidth, uint8_t inRows, uint8_t dataType, uint8_t cmpType, int32_t xScale,
                             int32_t yScale, const void* data, uint8_t alpha, int32_t pageSpace);
Result initStreamBitmap(CPcodeImage& r, const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint8_t cmpType,
                        const void* data);
void initPutImage(CPcodePutImage& r, const PcodeSetsBBA* pos, uint8_t width, uint8_t rows, const PcodeSetsNro* offsets,
                  uint16_t cell);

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
