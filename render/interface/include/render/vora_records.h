#pragma once
// Plain records, result codes and the output callback type that cross the VORA* interface, with their LP64 layout
// pinned.

#include <cstddef>
#include <cstdint>

namespace vora {

// Results of the VORA* entry points (16-bit unless noted).
inline constexpr uint16_t kVoraOk = 0;
inline constexpr uint16_t kVoraNoMemory = 0xFF01;
// An image, a mask stored at once (mode 1) or a band layer handed over is
// the library's on every answer but this one, which the library gives
// only from its argument checks, before it takes the data: the caller then
// frees them.
inline constexpr uint16_t kVoraBadArgument = 0xFF02;
inline constexpr uint16_t kVoraNoCurrentPoint = 0xFF03;
inline constexpr uint16_t kVoraBaseGState = 0xFF05;
// Used inside band output only; no entry point returns it.
inline constexpr uint16_t kVoraOutputFailed = 0xFF07;
// An entry a library lists but does not (yet) build.
inline constexpr uint16_t kVoraUnsupported = 0xFF08;
// The one callback result that means failure; every other value is success.
inline constexpr uint32_t kVoraCallbackFailure = 0x80000000u;

// Band output kinds.
inline constexpr uint16_t kVoraKindColourBand = 0x500;
inline constexpr uint16_t kVoraKindBitmapBand = 0x600;
inline constexpr uint16_t kVoraKindFillBand = 0x700;
inline constexpr uint16_t kVoraKindImageBand = 0x800;
inline constexpr uint16_t kVoraKindPseudoGrayBand = 0x900;
inline constexpr uint16_t kVoraKindLineBand = 0xA00;
inline constexpr uint16_t kVoraKindDirect = 0x1000;
// The plain mono libraries' bands: raw rows, or the rows coded with REP3.
inline constexpr uint16_t kVoraKindRawBand = 0x2000;
inline constexpr uint16_t kVoraKindRep3Band = 0x4000;

// Inclusive rectangle of device dots.
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Output callback: kind, band number, band data, its length, the job's user
// value, the band rectangle and then the area drawn in it (the band again
// when the library knows no better). kVoraCallbackFailure reports failure.
using VORAOutputProc = uint32_t (*)(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t userValue,
                                    Rect* bandRect, Rect* drawnRect);

// Page mode of VORANewPage: bits 0-14 the mode, bit 15 a mirrored page.
using VORAPageMode = uint32_t;

// Job record of the unified libraries. The libraries read the first five
// fields; the rest serve the mono libraries.
struct JobInfo {
    VORAOutputProc ImgDataOut;
    uint64_t lParam;
    int32_t pMode;
    uint32_t capabilities;
    int16_t dpi;
    uint16_t pgiType;
    uint16_t mxtType;
    int16_t lpi;
    uint8_t* cor;
    void* dither;
    uint16_t memorySize;
    uint32_t overrunLimit;
    uint32_t BandBoundary;
    uint32_t ulModeSwitch;
    uint32_t Fake_Band_Flag;
};

// Page record: last column, last row, rows per band.
struct PageInfo {
    int32_t w;
    int32_t h;
    int32_t dh;
};

// Job record of the older host-based mono libraries.
struct JobInfoHB {
    int16_t dpi;
    int16_t lpi;
    uint8_t* cor;
    uint16_t pgiType;
    uint16_t mxtType;
    VORAOutputProc ImgDataOut;
    uint64_t lParam;
    uint32_t ulModeSwitch;
    uint32_t Fake_Band_Flag;
};

// Job record of the older mono p-code library.
struct JobInfoMono {
    uint8_t* cor;
    int16_t dpi;
    uint16_t pgiType;
    uint16_t memorySize;
    uint32_t overrunLimit;
    void* dither;
    VORAOutputProc ImgDataOut;
    uint64_t lParam;
    uint16_t pType;
    uint32_t BandBoundary;
};

// Settings handed to the older mono p-code library after its VORAInit; the
// unused tail stays 0xFF.
struct VORAAddInfo {
    uint32_t AddInfoVer;
    uint32_t pType;
    uint32_t BandBoundary;
    uint8_t reserved[504];
};

// Image of the unified libraries; depth codes 1, 4, 8, 24, 104, 108, 124, 254, 255.
struct VORAImage {
    uint8_t* baseAddr;
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    uint8_t depth;
};

// Image of the older host-based mono libraries (16-bit row bytes).
struct DSMImage {
    uint8_t* baseAddr;
    int32_t width;
    int32_t height;
    int16_t rowBytes;
    uint8_t depth;
};

// One RGBX pixel word in memory order.
struct VORAColor {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t pad;
};

// Inclusive bounds of one channel of an alpha table.
struct VORAColorMask {
    uint8_t low;
    uint8_t high;
};

struct VORAPoint {
    int32_t x;
    int32_t y;
};

struct VORAPoint16 {
    int16_t x;
    int16_t y;
};

// Span of one scan line, start and end column.
struct IMMDXPoint {
    int32_t sx;
    int32_t ex;
};

struct IMMDXPoint16 {
    int16_t sx;
    int16_t ex;
};

struct VORAMatrix {
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t d;
    int32_t tx;
    int32_t ty;
};

// Page information of the unified libraries.
struct VORAReturnPageInfo {
    uint16_t bandByte;
    uint16_t bandNum;
    uint16_t bandDotWidth;
    uint16_t bandDotHeight;
    uint16_t topSkip;
    uint16_t leftSkip;
};

// Page information of the older colour libraries; same layout as the unified one.
struct VORAReturnColorPageInfo {
    uint16_t bandByte;
    uint16_t bandNum;
    uint16_t bandDotWidth;
    uint16_t bandDotHeight;
    uint16_t topSkip;
    uint16_t leftSkip;
};

// Page information of the older host-based mono libraries.
struct DSMReturnPageInfo {
    uint16_t bandByte;
    uint16_t bandNum;
    uint16_t bandDotWidth;
    uint16_t bandDotHeight;
    uint16_t topMargin;
};

static_assert(sizeof(void*) == 8, "the VORA records are laid out for LP64");
static_assert(sizeof(Rect) == 8 && offsetof(Rect, right) == 6);
static_assert(sizeof(JobInfo) == 72);
static_assert(offsetof(JobInfo, lParam) == 8 && offsetof(JobInfo, pMode) == 16 &&
              offsetof(JobInfo, capabilities) == 20 && offsetof(JobInfo, dpi) == 24 && offsetof(JobInfo, lpi) == 30 &&
              offsetof(JobInfo, cor) == 32 && offsetof(JobInfo, dither) == 40 && offsetof(JobInfo, memorySize) == 48 &&
              offsetof(JobInfo, overrunLimit) == 52 && offsetof(JobInfo, BandBoundary) == 56 &&
              offsetof(JobInfo, ulModeSwitch) == 60 && offsetof(JobInfo, Fake_Band_Flag) == 64);
static_assert(sizeof(PageInfo) == 12 && offsetof(PageInfo, dh) == 8);
static_assert(sizeof(JobInfoHB) == 48 && offsetof(JobInfoHB, cor) == 8 && offsetof(JobInfoHB, ImgDataOut) == 24 &&
              offsetof(JobInfoHB, lParam) == 32 && offsetof(JobInfoHB, Fake_Band_Flag) == 44);
static_assert(sizeof(JobInfoMono) == 56 && offsetof(JobInfoMono, overrunLimit) == 16 &&
              offsetof(JobInfoMono, dither) == 24 && offsetof(JobInfoMono, ImgDataOut) == 32 &&
              offsetof(JobInfoMono, pType) == 48 && offsetof(JobInfoMono, BandBoundary) == 52);
static_assert(sizeof(VORAAddInfo) == 516);
static_assert(sizeof(VORAImage) == 24 && offsetof(VORAImage, width) == 8 && offsetof(VORAImage, rowBytes) == 16 &&
              offsetof(VORAImage, depth) == 20);
static_assert(sizeof(DSMImage) == 24 && offsetof(DSMImage, rowBytes) == 16 && offsetof(DSMImage, depth) == 18);
static_assert(sizeof(VORAColor) == 4 && sizeof(VORAColorMask) == 2);
static_assert(sizeof(VORAPoint) == 8 && sizeof(VORAPoint16) == 4 && sizeof(IMMDXPoint) == 8 &&
              sizeof(IMMDXPoint16) == 4);
static_assert(sizeof(VORAMatrix) == 24 && offsetof(VORAMatrix, ty) == 20);
static_assert(sizeof(VORAReturnPageInfo) == 12 && sizeof(VORAReturnColorPageInfo) == 12 &&
              sizeof(DSMReturnPageInfo) == 10);

}  // namespace vora
