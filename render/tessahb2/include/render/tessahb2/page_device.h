#pragma once
// TessaHB2's page device: the record the region engine, the band tables and
// the band end share for one page, with a band table per band in the same
// block, and its closing (every band sent, in order) and disposal.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/edge_records.h"
#include "render/core/image_walk.h"
#include "render/tessahb2/band_table.h"
#include "render/tessahb2/image_cache.h"
#include "render/tessahb2/pcode_writer.h"

namespace render {
struct pathstack;
}

namespace render::tessahb2 {

struct Dither;
struct pagerec;
struct RetiredBlock;

struct PatternEntry {
    PatternEntry* next;
    vora::VORAImage tile;
    uint32_t key;
};

// The job's pattern cache, emptied at every page end: the list of screen
// and two-gray tiles (appended at the end) and the gray table (null until
// the first gray tile, then 256 records). Tile data belongs to the cache.
struct _pcachehead {
    PatternEntry* first;
    vora::VORAImage** grays;
};

// The job record; the handle of the entry points is its address. The
// fields a page device takes come first.
struct gglobal {
    PcodeGlobal* pcodeGlobal;
    int32_t pageWidth;
    int32_t pageHeight;
    int16_t bandHeight;
    int32_t bandCount;
    int32_t printType;
    uint32_t scaleMode;  // 2: empty bands go out in the two-band form
    const Dither* dither;
    uint8_t* gammaTable;  // 256 gray bytes; the job's own copy once VORAInit made it
    GClip defaultClip{};  // the page rectangle (DefaultClip)
    int16_t resolution = 0;
    int16_t screenFrequency = 0;
    int32_t mxtType = 0;  // kept, not acted on
    pagerec* page = nullptr;
    uint32_t typeFlags = 0;
    uint32_t memoryField = 0;         // kept, not consulted
    RetiredBlock* retired = nullptr;  // dropped mid-page, freed when the page ends
    IMGhead imageCache{kImageCacheSlots, nullptr, 1};
    _pcachehead patternCache{};
};

using BlockEmitter = uint16_t (*)(int32_t x0, int32_t x1, int32_t y0, int32_t y1, struct device* dev);
using RasterEmitter = uint16_t (*)(int32_t x0, int32_t x1, int32_t y, struct device* dev);

struct device {
    PcodeGlobal* pcodeGlobal;
    gglobal* job;
    int32_t pageWidth;
    int32_t pageHeight;
    int32_t bandHeight;
    int32_t bandCount;
    int32_t printType;  // 1: PGI, every device column two raster columns
    uint8_t patternOpaque = 1;
    vora::VORAImage patternTile{};
    vora::VORAImage patternMaskTile{};
    uint32_t patternKind = 0;
    uint8_t setBitGray = 0;
    uint8_t clearBitGray = 255;
    uint8_t opaque = 1;
    vora::VORAImage image{};  // the bitmap of the bitmap emitters
    vora::VORAImage sourceTile{};
    uint32_t freeBitmap = 0;
    vora::VORAImage maskImage{};
    int32_t logicalFunc = 0xEA;  // the effective raster operation
    int32_t requestedFunc = 0xEA;
    int32_t logicalFunc2 = 0xEA;
    int32_t requestedFunc2 = 0xEA;
    uint8_t* palette = nullptr;   // freed with the device
    GDMatrix imageMatrix{};       // the emitters read tx, ty (1/16 dot)
    GDImageOrigin imageOrigin{};  // the image walks' start, imageMatrix's translation at full precision
    const Dither* dither = nullptr;
    const uint8_t* gammaTable = nullptr;
    DEdgeList edges;
    DCrossList crosses;
    DTrapezList regionList;  // a new clip region's trapezoids and their box
    _EdgeStorage* edgeStorage = nullptr;
    _EdgeStorage* savedEdgeStorage = nullptr;  // the page's own while a clip region is made
    _CrossStorage* crossStorage = nullptr;
    _EndPtStorage* endPointStorage = nullptr;
    strokeedge* strokeEdges = nullptr;
    BlockEmitter blockEmitter = nullptr;
    RasterEmitter rasterEmitter = nullptr;
    _roundshape* roundShapes = nullptr;
    pathstack* cellPool = nullptr;  // the path-cell pool, its oldest and current block
    int16_t lsetFirstBand = 32767;  // bands with pending sets: 32767 and -1 none
    int16_t lsetLastBand = -1;
    int16_t vsetFirstBand = 32767;
    int16_t vsetLastBand = -1;
    IMMDCMPLsetBlock cmplset{-1, 0, 0, nullptr, 0};
    _xorlset* xorRows = nullptr;
    _xorlset* xorCursor = nullptr;  // the row last touched: strokes go row by row
    int16_t matrixType = 3;
    int32_t gdiRule = DGDIRuleNone;
    uint8_t painted = 0;
    DBandTbl* bands;  // bandCount tables, in the device's block
};

// A page device for the job; null when memory runs out (nothing is left
// allocated) or the job has no band. Freed by GDCloseGDevice or GDDisposeGDevice.
device* GDNewGDevice(gglobal* job);
// Sends every band in order (a painted band's block, else an empty band)
// and frees the device, whatever the output answers.
void GDCloseGDevice(device* dev);
// Frees the device and everything it holds; nothing is sent.
void GDDisposeGDevice(device* dev);

}  // namespace render::tessahb2
