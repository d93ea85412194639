#pragma once
// What the core needs of the library's image, raster-operation and painter
// subsystems, as one plain table of functions. The library fills it with
// its own services; the tests fill it with stand-ins. A table with any entry
// missing is incomplete, and a job refuses to start on it.

#include <cstdint>

#include "render/core/primitives.h"
#include "render/vora_records.h"

namespace render {

class CGBand;
class CImageCell;
struct GMatrix;
class CRGBXEnvironment;
class CGrayEnvironment;

// One colour raster operation: source, pattern, destination and attribute
// words in, the new band word out.
using ColourRop = uint32_t (*)(uint32_t source, uint32_t pattern, uint32_t destination, uint32_t attribute);
// One gray raster operation on bytes.
using GrayRop = uint8_t (*)(uint8_t source, uint8_t pattern, uint8_t destination);

// The band's colour-continuity counter: 1 or 2 bits of run length per pixel.
struct CContinuity {
    uint8_t bits;
    uint8_t longRun = 32;
    uint8_t shortRun = 16;
    int32_t writePosition = 0;
};

struct RenderServices {
    const ColourRop* logicalFuncTable;    // 256 entries by ROP3 code
    const GrayRop* graylogicalFuncTable;  // 256 entries by ROP3 code

    // White tests: kNotWhite as soon as a word differs from the white word.
    int32_t (*CheckWHITE)(int32_t count, const uint32_t* words, uint32_t whiteWord);
    int32_t (*CheckWHITEGray)(int32_t count, const uint32_t* words);
    int32_t (*CountContiLen)(CContinuity* counter, int32_t rowWords, int32_t rows, uint32_t* words, uint32_t whiteWord,
                             int32_t ty, int32_t dy, int32_t lx, int32_t rx);
    void (*BR_Reduction2x2inBand)(int32_t width, int32_t height, int32_t rowWords, uint32_t* area, int32_t threshold);
    void (*BR_Reduction4x4inBand)(int32_t width, int32_t height, int32_t rowWords, uint32_t* area, int32_t threshold);
    void (*BR_Reduction2x2GrayinBand)(int32_t width, int32_t height, int32_t rowBytes, uint8_t* area,
                                      int32_t threshold);
    void (*BR_Reduction4x4GrayinBand)(int32_t width, int32_t height, int32_t rowBytes, uint8_t* area,
                                      int32_t threshold);

    // Images of 1, 2 and 4 bytes a pixel in device orientation for the state
    // matrix: a new record from VORAMem_Alloc with new data (flag 0), rows
    // packed at width pixels of 1 (depth 8), 2 (depth 254) or 4 bytes
    // (depths 24 and 124); null when memory runs out.
    vora::VORAImage* (*RotateGrayImage)(const vora::VORAImage* image, const GMatrix* matrix, uint8_t flag);
    vora::VORAImage* (*RotateRGBImage)(const vora::VORAImage* image, const GMatrix* matrix, uint8_t flag,
                                       uint8_t flag2);
    vora::VORAImage* (*RotateGrayplusImage)(const vora::VORAImage* image, const GMatrix* matrix, uint8_t flag);
    // Rotation of 1-bit images into device orientation. RotateImageCache: a
    // new glyph cell owning its new data, with the offsets of the source
    // origin; null when memory runs out or the matrix cannot be served.
    // Rotate1bitImage: a new record (freed by the caller with VORAMem_Free),
    // sharing the source data for the identity when share is set; null when
    // memory runs out.
    CImageCell* (*RotateImageCache)(int16_t width, int16_t height, const uint8_t* data, const GMatrix* matrix,
                                    uint8_t flag);
    vora::VORAImage* (*Rotate1bitImage)(const vora::VORAImage* image, const GMatrix* matrix, uint8_t share,
                                        uint8_t flag);
    // The run-length form of a 1-bit bitmap of packed rows: a 32-bit length
    // word in host order that counts itself, then the coded rows, from
    // VORAMem_Alloc; null when it would not be smaller than the rows or
    // memory runs out.
    uint8_t* (*pMakeRunLength)(int32_t width, int32_t rows, const uint8_t* bits);

    // Band painters.
    int32_t (*imPolyRasterSpread)(CGBand*, CRGBXEnvironment*, IMCPolyRaster*);
    int32_t (*imPolyRasterSpreadGray)(CGBand*, CGrayEnvironment*, IMCPolyRaster*);
    int32_t (*imVerticalSpread)(CGBand*, CRGBXEnvironment*, IMCVerticalLine*);
    int32_t (*imVerticalSpreadGray)(CGBand*, CGrayEnvironment*, IMCVerticalLine*);
    int32_t (*imCmpPolyRasterSpread)(CGBand*, CRGBXEnvironment*, IMCCMPPolyRaster*);
    int32_t (*imCmpPolyRasterSpreadGray)(CGBand*, CGrayEnvironment*, IMCCMPPolyRaster*);
    int32_t (*imRectangleSpread)(CGBand*, CRGBXEnvironment*, IMCRectangle*);
    int32_t (*imRectangleSpreadGray)(CGBand*, CGrayEnvironment*, IMCRectangle*);
    int32_t (*imPolyRectangleSpread)(CGBand*, CRGBXEnvironment*, IMCPolyRectangle*);
    int32_t (*imPolyRectangleSpreadGray)(CGBand*, CGrayEnvironment*, IMCPolyRectangle*);
    int32_t (*imImageSpread)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imImageSpreadGray)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imIndexImageSpread)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imIndexImageSpreadGray)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imBitmapSpread)(CGBand*, CRGBXEnvironment*, SPImage*);
    int32_t (*imBitmapSpreadGray)(CGBand*, CGrayEnvironment*, SPImage*);
    int32_t (*imFontSpread)(CGBand*, CRGBXEnvironment*, SPImage*);
    int32_t (*imFontSpreadGray)(CGBand*, CGrayEnvironment*, SPImage*);
    int32_t (*imHIImageSpread)(CGBand*, CRGBXEnvironment*, SPImage*, void* work, uint32_t flags);
    int32_t (*imHIImageSpreadGray)(CGBand*, CGrayEnvironment*, SPImage*, void* work, uint32_t flags);

    // Alpha painters.
    int32_t (*imPolyRasterSpread_A)(CGBand*, CRGBXEnvironment*, IMCPolyRaster*);
    int32_t (*imPolyRasterSpreadGray_A)(CGBand*, CGrayEnvironment*, IMCPolyRaster*);
    int32_t (*imVerticalSpread_A)(CGBand*, CRGBXEnvironment*, IMCVerticalLine*);
    int32_t (*imVerticalSpreadGray_A)(CGBand*, CGrayEnvironment*, IMCVerticalLine*);
    int32_t (*imCmpPolyRasterSpread_A)(CGBand*, CRGBXEnvironment*, IMCCMPPolyRaster*);
    int32_t (*imCmpPolyRasterSpreadGray_A)(CGBand*, CGrayEnvironment*, IMCCMPPolyRaster*);
    int32_t (*imRectangleSpread_A)(CGBand*, CRGBXEnvironment*, IMCRectangle*);
    int32_t (*imRectangleSpreadGray_A)(CGBand*, CGrayEnvironment*, IMCRectangle*);
    int32_t (*imPolyRectangleSpread_A)(CGBand*, CRGBXEnvironment*, IMCPolyRectangle*);
    int32_t (*imPolyRectangleSpreadGray_A)(CGBand*, CGrayEnvironment*, IMCPolyRectangle*);
    int32_t (*imImageSpread_A)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imImageSpread_A2)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imImageSpreadGray_A)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imImageSpreadGray_A2)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imIndexImageSpread_A)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imIndexImageSpread_A2)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imIndexImageSpreadGray_A)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imIndexImageSpreadGray_A2)(CGBand*, CGrayEnvironment*, SPImage*, uint32_t flags);
    int32_t (*imBitmapSpread_A)(CGBand*, CRGBXEnvironment*, SPImage*);
    int32_t (*imBitmapSpreadGray_A)(CGBand*, CGrayEnvironment*, SPImage*);
    int32_t (*imFontSpread_A)(CGBand*, CRGBXEnvironment*, SPImage*);
    int32_t (*imFontSpreadGray_A)(CGBand*, CGrayEnvironment*, SPImage*);
};

// True when every entry of the table is set.
bool servicesComplete(const RenderServices& services);

}  // namespace render
