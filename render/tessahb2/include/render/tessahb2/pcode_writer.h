#pragma once
// TessaHB2's p-code writer: the job's writer context, the per-band block
// (_IMCode) whose raster every record call paints at once through the band
// spread, and the band end that thins, scales, codes and sends each band.
//
// Every buffer here comes from VORAMem_Alloc and is owned by the context or
// the block that holds it; tiles and span data stay the caller's.

#include <cstddef>
#include <cstdint>

#include "render/mono/spread_mode.h"
#include "render/mono/spread_records.h"
#include "render/vora_records.h"

namespace render::tessahb2 {

using mono::_cmplsetdata;
using mono::_lsetdata;
using mono::PcodeVsetData;
using mono::SpreadMode;

// Type flag: toner-save edge thinning at band end.
constexpr uint32_t kTonerSave = 0x10000;

// Scale modes: 0 as drawn, 1 the 2 x 2 filter, 2 every dot doubled.
constexpr uint32_t kScaleNone = 0;
constexpr uint32_t kScaleFilter = 1;
constexpr uint32_t kScaleDouble = 2;

// PcodeBGtype: kind 1 sets the pattern's opaque flag, any other the source's.
constexpr uint8_t kBackgroundPattern = 1;

// The writer context of one job.
struct PcodeGlobal {
    int32_t resolution;
    int32_t mxtType;
    int32_t printType;
    uint8_t* bandBuffer;  // the work size: R x H, four times that in scale mode 2
    int32_t width;        // these four are -1 between pages
    int32_t rowBytes;
    int32_t bandHeight;
    int32_t bandCount;
    vora::VORAOutputProc callback;
    uint64_t userValue;
    uint8_t* whiteBand;  // the page's white band, as sent
    uint32_t whiteLength;
    uint16_t whiteKind;
    uint8_t* edgeRow;  // the last group row of the band before thinning (toner save)
    uint32_t typeFlags;
    uint32_t memoryField;
    uint32_t scaleMode;
    // Band rasters the job keeps for its pages, white, chained through
    // their first bytes; all of spareSize bytes.
    uint8_t* spareRasters;
    size_t spareSize;
};

// One band's block: its raster and painting state.
struct _IMCode {
    int32_t width;
    int32_t bandHeight;
    int32_t rowBytes;
    int32_t bandNumber;
    uint32_t length;  // of the data last sent (R x H while the band is drawn)
    uint16_t kind;    // kVoraKindRawBand, or kVoraKindRep3Band once sent coded
    SpreadMode mode;  // mode.raster: the work size, zero at creation
    // The band rows the record calls painted: the rows to clear before the
    // raster serves another band (first above last: none).
    int32_t drawnFirst;
    int32_t drawnLast;
};

// A new context (free with VORAPcodeEnd); null when memory runs out.
PcodeGlobal* VORAPcodeInit(int32_t resolution, int32_t mxtType, int32_t printType, vora::VORAOutputProc callback,
                           uint64_t userValue, uint32_t typeFlags, uint32_t memoryField, uint32_t scaleMode);
// Starts a page: the work buffer, the edge row under toner save, and the
// page's white band, made here so that no band can be dropped when the page
// closes. 0; kVoraNoMemory (the caller ends the writer's page, which frees
// what was made); kVoraBadArgument for a geometry the spread cannot hold
// (band height outside 1..255, row bytes outside 1..32767 once doubled, a
// width past the row, a band count under 1).
uint16_t VORAPcodeStartPage(int32_t width, int32_t rowBytes, int32_t bandHeight, int32_t bandCount,
                            PcodeGlobal* global);
// Frees the page's buffers (any of them may be missing); the geometry reads -1.
void VORAPcodeEndPage(PcodeGlobal* global);
// Frees the page's buffers, the kept band rasters and the context; null is
// ignored.
void VORAPcodeEnd(PcodeGlobal* global);

// A block for band bandNumber with a zero raster (one the job kept, or a
// new one), both raster operations 0xEA, both opaque flags set and empty
// slots; null when memory runs out (nothing left allocated) or outside a
// page.
_IMCode* VORAPcodeNewBlock(int16_t bandNumber, PcodeGlobal* global);
// Frees the block; its raster, cleared in the rows the block drew (all of
// it once the band end exchanged it), is kept for the job's next blocks.
// Null is ignored. Always 0.
int16_t VORAPcodeFreeBlock(_IMCode* block, PcodeGlobal* global);

// Record calls: state changes and primitives painted at once. Always 0.
int16_t VORAPcodeLogicalFunc(_IMCode* block, uint8_t code, PcodeGlobal* global);
int16_t VORAPcodeLogicalFunc2(_IMCode* block, uint8_t code, PcodeGlobal* global);
int16_t VORAPcodeMask1(_IMCode* block, int32_t value, PcodeGlobal* global);
int16_t VORAPcodeMask2(_IMCode* block, int32_t first, int32_t second, PcodeGlobal* global);
int16_t VORAPcodeBackground(_IMCode* block, uint8_t value, uint8_t kind, PcodeGlobal* global);
int16_t VORAPcodeImageColor(_IMCode* block, uint16_t rowBytes, uint16_t height, uint8_t* tile, uint16_t phase,
                            PcodeGlobal* global);
int16_t VORAPcodePatternColor(_IMCode* block, uint16_t rowBytes, uint16_t height, uint8_t* tile, uint16_t phase,
                              PcodeGlobal* global);
int16_t VORAPcodePatternMask(_IMCode* block, uint16_t rowBytes, uint16_t height, uint8_t* tile, uint16_t phase,
                             PcodeGlobal* global);
int16_t VORAPcodeRectangle(_IMCode* block, uint16_t x0, uint16_t x1, uint8_t first, uint8_t last, PcodeGlobal* global);
int16_t VORAPcodeVset(_IMCode* block, const PcodeVsetData* entries, uint16_t count, PcodeGlobal* global);
int16_t VORAPcodeLset(_IMCode* block, const _lsetdata* entries, uint16_t count, PcodeGlobal* global);
int16_t VORAPcodeCompressLset(_IMCode* block, uint8_t row, const _cmplsetdata* entries, uint16_t count,
                              PcodeGlobal* global);
int16_t VORAPcodeBitmap(_IMCode* block, uint16_t x0, uint16_t x1, uint8_t first, uint8_t last, const uint8_t* data,
                        uint16_t rowBytes, PcodeGlobal* global);
int16_t VORAPcodeChar(_IMCode* block, uint16_t x0, uint16_t x1, uint8_t first, uint8_t last, const uint8_t* data,
                      uint16_t rowBytes, PcodeGlobal* global);
int16_t VORAPcodeBitmapWithMask(_IMCode* block, uint16_t x0, uint16_t x1, uint8_t first, uint8_t last,
                                const uint8_t* data, const uint8_t* maskData, uint16_t rowBytes, PcodeGlobal* global);

// Band end: thins (toner save), scales, codes and sends the block's band
// (bands 2n and 2n + 1 in scale mode 2); next is the next band's block, or
// null for the last band or a next band without one. The block's kind and
// length are then those of the last band sent. 0 whatever the callback
// answered.
int16_t VORAPcodeEndBand(_IMCode* block, const _IMCode* next, PcodeGlobal* global);
// Sends the page's white band as band n (scale modes 0 and 1), or as bands
// 2n and 2n + 1 (scale mode 2). 0, or kVoraNoMemory outside a page.
uint16_t VORAPcodeWhiteBand(int16_t bandNumber, PcodeGlobal* global);
uint16_t VORAPcodeWhiteBand2(int16_t bandNumber, PcodeGlobal* global);

// REP3 of the image's rows into output, with room for the raw size.
// 1 with *length set, 0 when the band might not fit (send it raw).
int32_t PcodeBandCompress(const vora::VORAImage* band, uint8_t* output, int32_t* length);
// Toner-save thinning of a band of H rows of R bytes in place. edgeRow
// (R bytes) receives the last whole group's bottom row unthinned; next is
// the next band's raster, not yet thinned, or null.
void GetEdgeBand(int32_t R, int32_t H, uint8_t* raster, uint8_t* edgeRow, const uint8_t* next);
// The 2 x 2 filter into a destination of the source's geometry.
void BiLinear_Interpolation(const vora::VORAImage* source, vora::VORAImage* destination);
// Every dot doubled: a destination of twice the rows and row bytes.
void Interpolation(const vora::VORAImage* source, vora::VORAImage* destination);

}  // namespace render::tessahb2
