#pragma once
// The mono p-code records: what one band of a page draws, kept as plain data
// in the band's list until the band ends. Then each record is either written
// into the mono p-code stream (BlockCode) or painted into the band's 1-bit
// raster (SpreadCode), through the library's behaviour table.
//
// Coordinates: x is a page column (inclusive ranges), y a row of the band.
// Data buffers are VORAMem_Alloc blocks; compressed data starts with a
// 32-bit host-order length that counts itself. Set records own their
// element buffer and free it when written, painted or released; every
// other buffer is freed by a release-area record or stays the caller's.

#include <cstddef>
#include <cstdint>

#include "render/core/pcode.h"
#include "render/core/results.h"
#include "render/mono/spread_records.h"

namespace render::mono {

class CMonoPcodeGlobal;
class CPcodeManager;

enum class MonoKind : uint8_t {
    LogicalFunc,
    Mask,
    PatternMask,
    Background,
    PutPattern,
    PGIPattern,
    ClearPattern,
    ClearPGIPattern,
    ClearImage,
    ReleaseArea,
    Char,
    Bitmap,
    PGIBitmap,
    Lset,
    Vset,
    CMPLset,
    Rectset,
    Lset_L,
    Vset_L,
    CMPLset_L,
    Rectset_L,
    BitmapCache,
    Rectangle1,
    Rectangle2,
    BandEnd,
    CodeSeparator,
    Termination,
    Count
};
constexpr int kMonoKinds = static_cast<int>(MonoKind::Count);

// Mono records live in the core's block chain under a kind the core does not
// use, so that the chain leaves their buffers to the mono manager.
constexpr PcodeKind kMonoChainKind = PcodeKind::Count;

struct CPcode : render::CPcode {
    MonoKind monoKind;
};

struct CPcodeLogicalFunc : CPcode {
    uint8_t rop;  // as recorded; the stream carries its dual
};
struct CPcodeMask : CPcode {
    uint32_t first;  // low 24 bits written
    uint32_t second;
};
struct CPcodePatternMask : CPcode {
    uint16_t phase;
    uint16_t number;
};
struct CPcodeBackground : CPcode {
    uint8_t bgType;  // PcodeBGtype: 1 pattern, else source
    uint16_t value;  // 0xFFFF opaque, 0 transparent
};
// Also the PGI pattern records (opcodes 0xA6 and 0xA7).
struct CPcodePutPattern : CPcode {
    uint8_t opcode;  // 0xA4 pattern, 0xA5 source colour
    int16_t phase;
    uint16_t number;
};
using CPcodePGIPattern = CPcodePutPattern;
struct CPcodeClearImage : CPcode {
    uint16_t number;
};
struct CPcodeReleaseArea : CPcode {
    void* buffer;
};
// Characters (compression 0 or 3) and bitmaps (0 or 8).
struct CPcodeChar : CPcode {
    uint8_t y0;
    uint16_t x0;
    uint16_t x1;
    uint8_t y1;
    uint8_t compression;
    uint16_t rowBytes;
    const uint8_t* data;
};
using CPcodeBitmap = CPcodeChar;
struct CPcodePGIBitmap : CPcode {
    uint8_t y0;
    uint16_t x0;
    uint16_t x1;
    uint8_t y1;
    uint16_t rowBytes;
    uint8_t compression;  // high nibble the first plane's, low the second's
    const uint8_t* data;
    const uint8_t* data2;
};
// Line, vertical, compressed line and rectangle sets. Line, vertical and
// rectangle sets' buffers start with a 4-byte header (byte 1 the short-form
// marker, bytes 2 and 3 the count) before the elements; compressed line
// sets' hold elements only.
struct CPcodeSet : CPcode {
    uint8_t opcode;
    uint8_t row;  // compressed line sets: the first element's row
    uint16_t count;
    uint8_t* data;
    uint32_t elementBytes;
    uint8_t dataInArena;  // 1: data is a copy in the band's arena, not a block of its own
};
using CPcodeLset = CPcodeSet;
using CPcodeVset = CPcodeSet;
using CPcodeCMPLset = CPcodeSet;
using CPcodeRectset = CPcodeSet;
struct CPcodeBitmapCache : CPcode {
    uint8_t y0;
    uint16_t x0;
    uint16_t x1;
    uint8_t y1;
    uint8_t srcRow;
    uint16_t srcColumn;
    uint16_t number;
};
struct CPcodeRectangle1 : CPcode {
    uint8_t y0;
    uint16_t x0;
    uint16_t x1;
    uint8_t y1;
};
struct CPcodeRectangle2 : CPcode {
    uint8_t width;  // 1 to 255 columns over the whole band
    uint16_t x0;
};
struct CPcodeCodeSeparator : CPcode {
    uint32_t size;  // the block's bytes + 4, filled in when it closes
};

// Stream sizes of the fixed-size kinds.
constexpr uint32_t kSizeWord = 4;
constexpr uint32_t kSizeLongPattern = 8;
constexpr uint32_t kSizeMask = 8;
constexpr uint32_t kSizeRectangle1 = 8;
constexpr uint32_t kSizeBitmapCache = 12;
constexpr uint32_t kSizeTermination = 5;
constexpr uint32_t kCharHeader = 12;
constexpr uint32_t kBitmapHeader = 8;

constexpr uint8_t kCompressNone = 0;
constexpr uint8_t kCompressRunLength = 3;
constexpr uint8_t kCompressREP3 = 8;

constexpr uint8_t kOpLset = 0xC5;
constexpr uint8_t kOpPattern = 0xA4;
constexpr uint8_t kOpSrcColor = 0xA5;
constexpr uint8_t kOpPGIPattern = 0xA6;
constexpr uint8_t kOpPGISrcColor = 0xA7;

// A record's set-up; the fields not named keep their zero.
template <class Record>
Record makeRecord(MonoKind kind)
{
    Record r{};
    r.render::CPcode::kind = kMonoChainKind;
    r.monoKind = kind;
    return r;
}

// n rounded up to a multiple of 4 (64 bits: sums of sizes do not wrap).
constexpr uint64_t r4(uint64_t n)
{
    return (n + 3) & ~uint64_t{3};
}

// The nibble table of the dual and the dual itself: bit i of the result is
// the complement of bit 7 - i of rop.
extern const uint8_t ROP_table[16];
uint8_t DualRop(uint8_t rop);

// The data length L of one plane as the stream counts it: the stored length
// word of compressed data, else rows x row bytes.
uint32_t PlaneLength(const uint8_t* data, uint8_t compression, uint32_t rows, uint32_t rowBytes);

uint8_t GetOPcode(const CPcode* record);
uint32_t GetSize(const CPcode* record);
uint8_t GetCType(const CPcodeChar* record);

// Writes the record into the job's stream: 0, a spool failure, or kEndOfList
// for the termination record.
Result BlockCode(CPcode* record, CMonoPcodeGlobal* global);
// Paints the record into the manager's spread states: 0, 0xFF02 for a
// pattern or image not registered (or a cache record outside its cell),
// 0xFF01, or kEndOfList for the termination and band-end records.
Result SpreadCode(CPcode* record, CPcodeManager* manager);
// Offers a rectangle to a rectangle record: 0 when the record now covers
// both (it may have grown), 0xFFFF when it does not (it is unchanged).
Result SetRect(CPcode* record, uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1, int32_t bandHeight);

// Frees what a record still owns (a set's element buffer not yet written or
// painted, a release area's block).
void ReleasePcode(CPcode* record);

// The library's table: what each kind does when its band is written or painted.
struct PcodeBehaviour {
    using Spread = Result (*)(CPcode* record, CPcodeManager* manager);
    using Code = Result (*)(CPcode* record, CMonoPcodeGlobal* global);
    Spread spreadCode[kMonoKinds];
    Code blockCode[kMonoKinds];
};
const PcodeBehaviour& pcodeBehaviour();

}  // namespace render::mono
