#pragma once
// The page device: the per-page band state and band replay, and the job
// state behind the handle with the entry points of jobs and pages.

#include <cstdint>

#include "render/core/caches.h"
#include "render/core/edge_records.h"
#include "render/core/pcode_global.h"
#include "render/vora_records.h"

namespace render {

struct gglobal;
struct gstate;
struct PcodeEncoders;
struct GPath;
struct device;
struct _xorlset;
struct XorPool;
struct _roundshape;

// The two emitter slots: page pixels and rows, bounds inclusive.
using LineEmitter = Result (*)(int32_t x0, int32_t x1, int32_t y, device* dev);
using RectEmitter = Result (*)(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

// An image matrix in fixed point: a, b, c, d in 16.16, tx, ty in 1/16 dot.
struct GDMatrix {
    int32_t a, b, c, d, tx, ty;
};

// The image point of device pixel (0, 0) in 16.16, in 64 bits: a matrix's
// translation without its cut to 1/16 image pixel, which an image drawn
// tens of dots a pixel cannot spare.
struct GDImageOrigin {
    int64_t u = 0;
    int64_t v = 0;
};

// Empty band range of the 16-bit band pairs.
constexpr int16_t kNoBandMin = 0x7FFF;
constexpr int16_t kNoBandMax = -1;

struct device {
    // The band tables of the page; the host-based library's replay reaches
    // its own global through the job.
    CPcodeGlobal* pcodeGlobal;
    gglobal* job;
    int32_t pageMode;
    int32_t printMode;
    // Buffers freed when the page ends (dDisposeBuffers); other rendering
    // libraries may list theirs here, this one adds none.
    BufBlock* bufBlocks = nullptr;
    IMRgbColor srcForeColor{0, 0, 0, 0};
    IMRgbColor srcBackColor{255, 255, 255, 0};
    IMRgbColor patForeColor{0, 0, 0, 0};
    IMRgbColor patBackColor{255, 255, 255, 0};
    uint8_t bgMode = 1;
    int32_t patternNo = 0;
    int32_t patternKind = 0;
    int32_t rop = 0xA8;
    int32_t requestedRop = 0xA8;
    uint8_t maskControl = 1;
    int32_t indexColorNo = -1;
    int32_t maskStorageMode = 0;  // 1 while a mask's data is the library's
    // The stream library's image being painted: 0 its encoders copy what
    // they record, 1 they may refer into its data, 2 a record does.
    int32_t imageDataState = 0;
    // The stream library's palette for the next index image in the gray
    // page space (the device's own block), dropped after that image.
    vora::VORAColor* grayPalette = nullptr;
    // Entries of the palette the next index image takes in the stream
    // library (the gray copy's, or the registered one's); 0 for none.
    uint16_t paletteEntries = 0;
    int32_t pageWidth;
    int32_t pageHeight;
    int32_t bandHeight;
    int32_t bandCount;  // one more than the job's in page mode 3
    int16_t resolution;
    int16_t pcodeBandMin = kNoBandMin;
    int16_t pcodeBandMax = kNoBandMax;
    int16_t windowFirst = kNoBandMin;
    int16_t windowLast = kNoBandMax;
    uint32_t flags;
    int32_t matType = 3;
    int32_t gdiRule = -1;
    int32_t pageSpace = kPageSpaceColour;
    uint8_t reverseSide = 0;
    uint8_t mirrored = 0;
    uint8_t alphaBlend = 0;
    uint8_t constAlpha = 255;
    uint8_t fillTableAlpha = 255;
    uint8_t imageTableAlpha = 255;
    ColorMask fillMasks[3] = {{0, 255}, {0, 255}, {0, 255}};
    ColorMask imageMasks[3] = {{0, 255}, {0, 255}, {0, 255}};
    CTargetType* targetType = nullptr;
    // Edges and crossings of the paint being built, and their storages.
    DEdgeList edges;
    DCrossList crosses;
    _EdgeStorage* edgeStorage = nullptr;
    // The chain new edges go into while a clip region is made (an edge
    // area's); null means the device's own.
    _EdgeStorage** currentEdgeStorage = nullptr;
    _CrossStorage* crossStorage = nullptr;
    _EndPtStorage* endPtStorage = nullptr;
    strokeedge* strokeEdges = nullptr;  // four, made on first use
    // The trapezoids of a clip region being made.
    DTrapezList trapezoids;
    // Paint preparation.
    int32_t patternHeight = 0;
    vora::VORAImage image{};
    int32_t imageX = 0;  // page position of the image's top-left pixel
    int32_t imageY = 0;
    // The image matrix; in the stream library the inverse one the encoders read.
    GDMatrix scaleMatrix{};
    // The stream library's image walks start here: scaleMatrix's translation at full precision.
    GDImageOrigin scaleOrigin{};
    // The stream library's compression type of the next image records.
    int32_t compressType = 2;
    LineEmitter lineEmitter = nullptr;
    RectEmitter rectEmitter = nullptr;
    // Fill emitters: 1 while a paint may give a band its first record.
    uint8_t createBands = 1;
    int16_t lsetBandMin = kNoBandMin;
    int16_t lsetBandMax = kNoBandMax;
    int16_t vsetBandMin = kNoBandMin;
    int16_t vsetBandMax = kNoBandMax;
    int16_t rectsetBandMin = kNoBandMin;
    int16_t rectsetBandMax = kNoBandMax;
    PcodeCMPLsetData* cmplsetArea = nullptr;
    int16_t cmplsetUsed = -1;
    _xorlset* xorLines = nullptr;
    _xorlset* xorCursor = nullptr;  // the row last touched, so a stroke's rows are found in one walk
    XorPool* xorPool = nullptr;     // the rows and spans of the XOR lists
    // Round pen shapes the page's strokes made; freed with the page's geometry.
    _roundshape* roundShapes = nullptr;
};

// The open page.
struct pageres {
    device* dev;
    // The top graphics state and the path; made and freed by the geometry engine.
    gstate* state = nullptr;
    GPath* path = nullptr;
    _CClip* clipStack = nullptr;
};

// What the screen entry accepts: the bytes a widened 1-bit tile may take,
// rows only of their packed length (depth 24 and 124: 4 x width), and 1-bit
// tiles over 255 pixels only with job flag 0x4 (no download record carries
// their width otherwise).
struct ScreenRules {
    int64_t maxTileBytes;
    bool packedRowsOnly;
    bool wideTilesNeedFlag;
};

// How a library's jobs differ: whether its bands are replayed into the band
// buffer (the host-based global) or written as p-code (the stream global),
// its page device's life, its screens, and the image encoders a stream
// library's paint preparation installs.
struct JobForm {
    bool writesStream;
    device* (*newDevice)(gglobal* job, int32_t mode);
    void (*nextDevice)(int16_t n, device* dev);
    void (*closeDevice)(device* dev);
    void (*disposeDevice)(device* dev);
    ScreenRules screens;
    const PcodeEncoders* encoders;  // null in a library that replays
};

// The host-based library's form.
const JobForm& hostJobForm();

struct gglobal {
    // One of the two is set, as the form says.
    CColorHBPcodeGlobal* pcodeGlobal = nullptr;
    CColorPcodeGlobal* streamGlobal = nullptr;
    const JobForm* form = nullptr;
    const RenderServices* services = nullptr;
    int32_t pageWidth;
    int32_t pageHeight;
    uint32_t bandHeight;
    int32_t bandCount;
    pageres* page;
    int16_t resolution;
    uint32_t jobFlags;
    int32_t printMode;
    uint8_t pageAlphaUsed;
    // Glyph slots, their depot and the page's registered image buffers.
    Owned<CFontCache> fontCache;
    Owned<CPatternControl> patternCache;
    Owned<CIndexTableControl> indexTable;
    // Bands a failing callback cost: counted, not reported.
    uint32_t lostBands;
    // The whole page (or band window) as a region; its edges share its allocation.
    GClip defaultClip;
};

// Page modes and the VORANewPage argument.
constexpr uint32_t kPageModeMask = 0x7FFF;
constexpr uint32_t kMirrored = 0x8000;
constexpr int32_t kPageModes = 10;

// Limits of a job: rows are 8-bit, row bytes and band ranges 16-bit.
constexpr int32_t kMaxBandHeight = 255;
constexpr int32_t kMaxColourWidth = 16382;
constexpr int32_t kMaxColourWidthWholeGroups = 16376;
constexpr int32_t kMaxBandCount = 0x7FFF - 1;  // page mode 3 adds a band table

// Job and page operations behind the entry points; services, behaviour and
// form are the library's. Null when the job is refused (a services table
// missing what the form needs, page values outside the limits above) or
// memory runs out.
gglobal* jobInit(vora::JobInfo* job, vora::PageInfo* page, const RenderServices* services,
                 const PcodeBehaviour* behaviour, const JobForm& form = hostJobForm());
// Disposes of an open page, then of the job. Always kOK.
Result jobEnd(gglobal* job);
Result jobNewPage(gglobal* job, uint32_t mode);
Result jobClosePage(gglobal* job);
Result jobDisposePage(gglobal* job);
Result jobNextBand(gglobal* job, int16_t n);

// The parts of a page device both forms share: a device with the job's
// values and its target type, over global's band tables made for its band
// count; null when memory runs out. Releasing frees the XOR lists, every band
// table's list and buffers, the target type and the device.
device* newPageDevice(gglobal* job, int32_t mode, CPcodeGlobal* global);
void releasePageDevice(device* dev);

// The band window that follows the current one, n bands (n >= 0) kept
// inside the job's bands; past the last band it is empty.
void openNextWindow(device* dev, int32_t n);

device* GDNewGDevice(gglobal* job, int32_t mode);
void GDDisposeGDevice(device* dev);
void GDCloseGDeviceREPLAY(device* dev);
void GDNextGDevice(int16_t n, device* dev);
int GDCheckPcode(const device* dev);

}  // namespace render
