#pragma once
// The records that cross the photo-correction library's interface, declared
// once for the library, the access layer and the filter. Handles stay
// incomplete: only the library looks inside them.

#include <cstddef>
#include <cstdint>

extern "C" {

// Correction settings: fourteen 32-bit words and the extension word. The
// extension carries nothing; a 32-bit word keeps the record at 60 bytes on
// every processor.
struct _QwdInfo {
    int32_t size;           // the record's size as the caller fills it
    int32_t mode;           // 0 to 3
    int32_t tone;           // -1 none, 0 to 5
    int32_t effect;         // -1 none, 0 sharpness, 1 soft focus, 2 texture set, 3 single texture
    int32_t effectLevel;    // 0, 5 or 10
    int32_t digitalCamera;  // 0 or 1
    int32_t memoryColors;   // bit 0 green, bit 1 sky, bit 2 skin
    int32_t reserved7;
    int32_t reserved8;
    int32_t reserved9;  // the filter fills 1
    int32_t reserved10;
    int32_t reserved11;
    int32_t reserved12;
    int32_t reserved13;
    uint32_t extension;
};
static_assert(sizeof(_QwdInfo) == 60 && offsetof(_QwdInfo, reserved9) == 36);

// Pixel-format codes in the low 16 bits of _StrBitmapInfo::format.
inline constexpr int32_t QWD_FORMAT_RGB = 1;
inline constexpr int32_t QWD_FORMAT_BGR = 2;
inline constexpr int32_t QWD_FORMAT_XRGB = 4;
inline constexpr int32_t QWD_FORMAT_BGRX = 8;
// The first row in memory is the image's last line.
inline constexpr int32_t QWD_BOTTOM_UP = 0x80000;

// A bitmap or band descriptor.
struct _StrBitmapInfo {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;  // 24 or 32
    int32_t format;        // pixel-format code, QWD_BOTTOM_UP
    int32_t rowBytes;
    int32_t reserved[3];
};
static_assert(sizeof(_StrBitmapInfo) == 32);

// Printer information; only the first word is read and must be 1.
struct _PrtInfo {
    int32_t version;
};
static_assert(sizeof(_PrtInfo) == 4);

// Sampling record: counts and histograms of one image or of a page's images.
struct H_PARAM {
    int32_t colBound[6];
    int32_t centerCol;
    int32_t rowBound[6];
    int32_t centerRow;
    int32_t stepX;
    int32_t stepY;
    int32_t portrait;
    uint32_t allCount;
    uint32_t grayCount;
    uint32_t areaCount[14];
    uint32_t greenCount;
    uint32_t skyCount;
    uint32_t skinCount;
    uint32_t redCount;
    uint32_t satCount;
    uint32_t edgeCount;
    uint32_t whiteCount;
    uint32_t subjectCount;
    uint32_t subjectSkinCount;
    uint32_t subjectHist[4][256];
    uint32_t allHist[4][256];
    uint32_t areaHist[14][256];
    uint32_t grayHist[4][256];
    uint32_t greenHist[4][256];
    uint32_t skyHist[4][256];
    uint32_t skinHist[4][256];
    uint32_t redHist[4][256];
    uint32_t satHist[256];
    uint32_t edgeHist[256];
    uint32_t hueHist[360];
    uint32_t reserved[3];
    uint32_t chromaCount;
    uint32_t areaToneHist[14][256];
    uint32_t areaToneCount[14];
    uint32_t areaChromaCount[14];
};
static_assert(sizeof(H_PARAM) == 15282 * 4 && offsetof(H_PARAM, subjectHist) == 42 * 4 &&
              offsetof(H_PARAM, chromaCount) == 11669 * 4 && offsetof(H_PARAM, areaChromaCount) == 15268 * 4);

// Statistics of one image or page, computed from a sampling record.
struct S_PARAM {
    int32_t valid;
    int32_t minLevel[4];
    int32_t maxLevel[4];
    int32_t mean[4];
    int32_t deviation;
    int32_t grayMean[4];
    int32_t baseLevel;
    int32_t areaMean[13];
    int32_t greenMean[4];
    int32_t greenRatio;
    int32_t skyMean[4];
    int32_t skyRatio;
    int32_t skinMean[4];
    int32_t skinRatio;
    int32_t redMean[4];
    int32_t redRatio;
    int32_t satMean;
    int32_t edgeMean;
    int32_t edgeRatio;
    int32_t whiteRatio;
    int32_t subjectSkinRatio;
    int32_t levelCount;
    int32_t backlightScore;
    int32_t backlightSubject;
    int32_t backlightGamma;
    int32_t reserved61;
    double exposureBias;
    int16_t pixelSizeKnown;
    int16_t reserved64;
    int32_t reserved65;
    double pixelSize;
};
static_assert(sizeof(S_PARAM) == 68 * 4 && offsetof(S_PARAM, levelCount) == 57 * 4 &&
              offsetof(S_PARAM, exposureBias) == 62 * 4 && offsetof(S_PARAM, pixelSize) == 66 * 4);

struct tagRGBTBL;     // preview palette
struct tagCPhotoJob;  // job handle
struct tagCPhotoMan;  // per-image manager handle
struct tagCUIQwd;     // preview-judgement object
}
