#pragma once
// The mono p-code library's page device and job: what a page's paints set
// up (patterns, source colour, logical function, emitter pair), the band
// ranges the emitters widen, and the job's p-code writer behind both.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/fill_emitters.h"
#include "render/core/image_walk.h"
#include "render/core/pcode_manager.h"
#include "render/core/results.h"
#include "render/mono/spread_records.h"
#include "render/vora_records.h"

namespace render::mono {

class CMonoBandTbl;
class CMonoPcodeGlobal;
class CMonoPatternControl;
class CPcodeManager;
struct VORADither;
struct device;

constexpr uint32_t kNoPattern = 0xFFFFFFFFu;

// A pattern number with its tile height; number -1 for none.
struct DevicePattern {
    uint32_t number = kNoPattern;
    uint32_t height = 0;
};

// The emitter pair: page columns and rows, bounds inclusive; 0 to go on.
using BlockEmitter = Result (*)(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
using RasterEmitter = Result (*)(int32_t x0, int32_t x1, int32_t y, device* dev);

// The page work of the job's p-code writer: its band tables and the blocks
// it writes for a band, the page's caches and pattern downloads. Band
// tables are consecutive: GetBandTbl(n) + 1 is band n + 1's.
class MonoPageWriter {
public:
    virtual ~MonoPageWriter() = default;
    // Makes the page's band tables; 0 or an error code.
    virtual Result InitBandTbl(int32_t bandCount) = 0;
    virtual CMonoBandTbl* GetBandTbl(uint16_t band) = 0;
    // True when the queued image and pattern downloads are past their limits.
    virtual bool VORAPcodeCheckCacheSize() = 0;
    // The blocks written for the manager's band (band 0 for a null manager).
    virtual Result VORAPcodeClearAllImage(CPcodeManager* manager) = 0;
    virtual Result VORAPcodePageWidth(CPcodeManager* manager) = 0;
    virtual Result VORAPcodeEndBand(CPcodeManager* manager) = 0;
    virtual Result VORAPcodeClearCache(CPcodeManager* manager) = 0;
    // The pending image, pattern and PGI-pattern downloads of a page that wrote no band.
    virtual Result RegisterCache() = 0;
    // Queue a pattern's download; the planes stay the registry's. 0 or kMemFull.
    virtual Result VORAPcodePatternCache(uint16_t width, uint16_t height, uint8_t* data, uint16_t number) = 0;
    virtual Result VORAPcodePGIPatternCache(uint16_t width, uint16_t height, uint8_t* high, uint8_t* low,
                                            uint16_t number) = 0;
};

// An emitter pair as the paint set-up installs it.
struct EmitterPair {
    BlockEmitter block;
    RasterEmitter raster;
};

// The library's emitter pairs, one table per library; a pair left null is
// one the library does not draw with.
struct MonoEmitterTable {
    EmitterPair lineSets;       // SetPCodeRectangle, SetPCodeLset
    EmitterPair rectangleSets;  // SetPCodeRectangle, SetPCodeRectset
    EmitterPair xorLineSets;    // SetPCodeXORRectangle, SetPCodeXORLset
    EmitterPair grayImage;      // depth 255
    EmitterPair indexImage;     // depth 4 and 8
    EmitterPair opaqueMask;     // depth 1, both grays painted
    EmitterPair mask;           // depth 1, the source colour through the set bits
    EmitterPair bitmaps[4];     // unturned, 90, 180 and 270 degrees
};

// The job as the page device sees it.
struct gglobal {
    const MonoEmitterTable* emitters = nullptr;
    CMonoPcodeGlobal* pcodeGlobal = nullptr;
    MonoPageWriter* pageWriter = nullptr;
    CMonoPatternControl* patterns = nullptr;
    int32_t pageWidth = 0;   // last column + 1
    int32_t pageHeight = 0;  // last row + 1
    int16_t bandHeight = 0;
    int32_t bandCount = 0;
    int32_t pgiType = 0;  // 1: the two-bit PGI form
    uint32_t jobFlags = 0;
    VORADither* dither = nullptr;
    uint8_t* toneTable = nullptr;
    // Set by VORAClearImageCacheAll; the next page close writes the clear-all block.
    uint8_t clearImageCache = 0;
};

// The graphics state's paint source.
struct gstate {
    uint8_t fgGray = 0;
    uint8_t bgGray = 255;
    // The screen: depth 1 a bitmap pattern, depth 8 a halftoned screen
    // image already registered, other depths none; patternImage2 the PGI
    // second plane (depth 1 a bitmap pattern in the PGI form).
    vora::VORAImage patternImage{};
    vora::VORAImage patternImage2{};
    int32_t screenMode = 0;  // 0 all black, 1 all white, 2 mixed
    uint8_t patternOpaque = 1;
    int32_t patternNumber = 0;   // the bitmap pattern's registration number
    uint8_t backgroundMode = 1;  // 1-bit images opaque when non-zero
    uint8_t maskOneGray = 0;
    uint8_t maskZeroGray = 255;
    VORADither* dither = nullptr;
    uint8_t* toneTable = nullptr;
    // Logical functions in ink polarity (a set bit is black ink).
    int32_t logicalFunc = 0xEE;
    int32_t logicalFunc2 = 0xEE;
    // Nesting depth of the state; a tone table belongs to the level that
    // built it (0xFFFF: the job's table or none), from the curve toneCurve
    // (x0, y0 .. x3, y3).
    uint16_t level = 0;
    uint16_t toneOwner = 0xFFFF;
    int32_t toneCurve[8] = {};
};

// Bit 0x10 of the job flags: rectangle sets, narrow line sets and CMPL folding.
constexpr uint32_t kJobRectsets = 0x10;

// The page device. GDNewGDevice fills every field; the band tables read
// the pattern and function state.
struct device {
    CMonoPcodeGlobal* pcodeGlobal = nullptr;
    MonoPageWriter* pageWriter = nullptr;
    // The page's first band table (the others follow it), once made.
    CMonoBandTbl* bandTables = nullptr;
    gglobal* job = nullptr;
    int32_t pageMode = 0;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    int32_t bandHeight = 0;
    int32_t bandCount = 0;
    int32_t pgiMode = 0;  // 1: the page is drawn in the PGI form
    uint8_t patternOpaque = 1;
    DevicePattern pattern;  // 1-bit pattern of the paint
    DevicePattern pgiPattern;
    DevicePattern maskPattern;  // bitmap pattern used as a mask when transparent
    uint8_t maskOneGray = 0;
    uint8_t maskZeroGray = 255;
    int32_t patternMode = 0;  // 0 solid black, 1 solid white, 2 halftone or bitmap
    uint8_t maskOpaque = 1;
    vora::VORAImage image{};
    DevicePattern srcColor;
    DevicePattern pgiSrcColor;
    uint32_t effectiveRop = 0xEE;
    uint32_t requestedRop = 0xEE;
    uint8_t* imageTable = nullptr;  // freed with the device
    int32_t imageTableEntries = 0;  // gray levels in imageTable
    GDMatrix imageMatrix{};
    GDImageOrigin imageOrigin{};  // the image walks' start, imageMatrix's translation at full precision
    VORADither* dither = nullptr;
    uint8_t* toneTable = nullptr;
    BlockEmitter blockEmitter = nullptr;
    RasterEmitter rasterEmitter = nullptr;
    int16_t lsetBandMin = kNoBandMin;
    int16_t lsetBandMax = kNoBandMax;
    int16_t vsetBandMin = kNoBandMin;
    int16_t vsetBandMax = kNoBandMax;
    int16_t rectsetBandMin = kNoBandMin;
    int16_t rectsetBandMax = kNoBandMax;
    uint32_t jobFlags = 0;
    // The CMPL work area of the band being collected: the first and last
    // column of each row.
    _cmplsetdata* cmplArea = nullptr;
    // A stroke's XOR spans by row (ascending), the row last touched, and
    // the rows' and spans' pool with its index by y (kept for the page).
    _xorlset* xorRows = nullptr;
    _xorlset* xorCursor = nullptr;
    XorPool* xorPool = nullptr;
    // Those three and the page's rows as the core's span lists take them,
    // set once by GDNewGDevice.
    XorRows xorList{};
    int32_t gdiRule = -1;
    int16_t pcodeBandMin = kNoBandMin;
    int16_t pcodeBandMax = kNoBandMax;
    int16_t altBandMin = kNoBandMin;
    int16_t altBandMax = kNoBandMax;
    // Emitters may open a band that has no p-code yet; paints that leave
    // the page white clear it for their duration.
    int32_t newBandsAllowed = 1;
    int32_t matrixType = 3;
    CTargetType* targetType = nullptr;
    // The geometry engine's work for the paint being built: its edges and
    // crossings with their storage blocks, and the trapezoids of a clip
    // region being made. Emptied after each paint, freed by the library's
    // page end.
    DEdgeList edges;
    DCrossList crosses;
    _EdgeStorage* edgeStorage = nullptr;
    _CrossStorage* crossStorage = nullptr;
    DTrapezList regionList;
    // The page's round pens, by half width and scale, and the four stroke
    // edges of the parallelogram walk (made on first use).
    _roundshape* roundShapes = nullptr;
    strokeedge* strokeEdges = nullptr;
};

}  // namespace render::mono
