#pragma once
// TessaHB2's band tables and span encoders: a table per band holds the
// band's block, the state last sent to it (a state record goes out only on a
// change) and its pending line and vertical sets; XOR strokes collect their
// spans per row as a union and paint it once. Results are 0 or
// kVoraNoMemory unless noted.

#include <cstdint>

#include "render/core/device.h"
#include "render/tessahb2/pcode_writer.h"

namespace render::tessahb2 {

// Pending sets: the count, then the entries (bandHeight line-set entries,
// 128 vertical ones) in the same block.
struct VORALsetBlock {
    uint16_t count;
    _lsetdata* data;
};
struct VORAVsetBlock {
    uint16_t count;
    PcodeVsetData* data;
};
constexpr uint16_t kVsetEntries = 128;

struct DBandTbl {
    _IMCode* block;
    int32_t logicalFunc;
    VORALsetBlock* lsetBuf;
    VORAVsetBlock* vsetBuf;
    uint8_t sourceOpaque;
    vora::VORAImage sourceTile;  // tiles are compared by their data alone
    uint8_t patternOpaque;
    vora::VORAImage patternTile;
    vora::VORAImage patternMaskTile;
    int32_t bandTop;  // first page row of the band
};

// A span of an XOR row and the row (rows sorted by y, spans by x, neither
// overlapping nor touching).
struct XorSpan {
    XorSpan* next;
    uint16_t x0;
    uint16_t x1;
};
struct _xorlset {
    _xorlset* next;
    XorSpan* spans;
    int32_t y;
    int32_t count;
};

// The compressed line set: entry i is a span of row firstY + i.
struct IMMDCMPLsetBlock {
    int16_t count;
    uint16_t firstY;
    uint16_t lastY;
    _cmplsetdata* data;
    uint16_t capacity;  // entries the area holds
};

struct device;

// A band table as a new device makes it: ROP 0xEA, both opaque flags, no tiles.
DBandTbl initialBandTbl();
// Frees a table's block and pending sets (unpainted).
void dFreeBandTbl(DBandTbl* tbl, device* dev);
// Frees the tables' blocks, pending sets and XOR rows (unpainted); the
// device's tables stay the caller's.
void dFreeBandTables(device* dev);

uint16_t newPCodeBlock(DBandTbl* tbl, int32_t band, device* dev);

// Band controls: bring the block's state up to date (only what differs).
void PcodeControl(DBandTbl* tbl, int32_t bandTop, device* dev);
void PcodeControlImage(DBandTbl* tbl, int32_t bandTop, int32_t mask, device* dev);
void PcodeControlMaskImage(DBandTbl* tbl, int32_t bandTop, int32_t mask, device* dev);
void PcodeControlBitmap(DBandTbl* tbl, int32_t bandTop, int32_t mask, device* dev);
void PcodeControlRop4Image(DBandTbl* tbl, int32_t bandTop, int32_t mask, device* dev);
void PcodeControlRop4MaskImage(DBandTbl* tbl, int32_t bandTop, int32_t mask, device* dev);
void setPcodeFunc(DBandTbl* tbl, device* dev);
void setPcodePattern(DBandTbl* tbl, int32_t bandTop, device* dev);
void setPcodeSRCcolor(DBandTbl* tbl, int32_t bandTop, device* dev);
void setPcodeMaskControl(DBandTbl* tbl, int32_t bandTop, device* dev);

// Encoders: page rows and device columns, inclusive.
uint16_t SetPCodeRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
uint16_t SetPCodeLset(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeVset(int32_t x, int32_t y0, int32_t y1, device* dev);
uint16_t SetPCodeXORLset(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeXORRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

// Line and vertical sets of one band.
uint16_t SecureRaster(DBandTbl* tbl, int32_t bandTop, device* dev);
uint16_t Lset(DBandTbl* tbl, int32_t bandTop, const _lsetdata& entry, device* dev);
uint16_t dFlushLset(DBandTbl* tbl, device* dev);
uint16_t SecureVRaster(DBandTbl* tbl, int32_t bandTop, device* dev);
uint16_t Vset(DBandTbl* tbl, int32_t bandTop, const PcodeVsetData& entry, device* dev);
uint16_t dFlushVset(DBandTbl* tbl, device* dev);
// Paints runs of neighbouring entries of equal rows over touching columns
// as rectangles and keeps the rest, in order; buffer->count becomes theirs.
void dCheckVset(DBandTbl* tbl, VORAVsetBlock* buffer, device* dev);

// Flushes at the end of a paint; the band ranges are reset.
uint16_t dEncodeRemainedLset(device* dev);
uint16_t dEncodeRemainedVset(device* dev);
// Both, the first failure answered.
uint16_t dEncodeRemainedSets(device* dev);
// Unions x0..x1 into the row. kVoraBadArgument for a row without spans.
uint16_t PutXORLSet(_xorlset* row, int32_t x0, int32_t x1);
// Paints every XOR row, a line-set record per band, and frees them all;
// kVoraNoMemory when any band could not be painted.
uint16_t dFlushXORLset(device* dev);

// The compressed line set (nothing in the library draws through it): an
// area of (width + 7) / 8 + 1 entries; a span per row, rows in sequence
// (another span of the last row replaces it when it starts further right).
// CMPLsetSetData answers kVoraBadArgument, recording nothing, once the area
// is full. SetPCodeCMPLset paints it (as XOR spans under the XOR codes) and
// frees the area; CMPLsetClearData drops it, freeing it when free is set.
uint16_t CMPLsetInitArea(int32_t width, device* dev);
uint16_t CMPLsetSetData(uint16_t x0, uint16_t x1, uint16_t y, device* dev);
uint16_t SetPCodeCMPLset(IMMDCMPLsetBlock* block, device* dev);
void CMPLsetClearData(uint16_t free, IMMDCMPLsetBlock* block);

}  // namespace render::tessahb2
