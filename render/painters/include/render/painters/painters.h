#pragma once
// The band painters of rectangles, poly-rectangles, bitmaps, glyphs and
// compressed poly-rasters: their dispatchers, the context they paint in, and
// the services-table entries they fill.

#include <cstdint>

#include "render/core/band.h"
#include "render/core/environment.h"
#include "render/core/primitives.h"
#include "render/core/services.h"

namespace render::painters {

// The block stores the painters leave to vector code; one table per
// instruction set, chosen once by the processor.
struct SpanRoutines {
    const char* name;
    void (*fill32)(uint32_t* to, int32_t count, uint32_t value);
    // Colour bits XOR colour, attribute byte kept.
    void (*xorColour32)(uint32_t* to, int32_t count, uint32_t colour);
    void (*fill8)(uint8_t* to, int32_t count, uint8_t value);
    void (*xor8)(uint8_t* to, int32_t count, uint8_t value);
    // Each word becomes (word AND keep) XOR flip: any operation whose other
    // operands are fixed over the run.
    void (*andXor32)(uint32_t* to, int32_t count, uint32_t keep, uint32_t flip);
    void (*andXor8)(uint8_t* to, int32_t count, uint8_t keep, uint8_t flip);
    // Eight words per byte of bits, most significant bit first: a set bit
    // stores value, a clear one leaves the word.
    void (*setBits32)(uint32_t* to, const uint8_t* bits, int32_t bytes, uint32_t value);
    // Source-over onto opaque band pixels: each colour byte becomes
    // ((a x s + (255 - a) x t) x 257 + 0x8000) >> 16, the top byte the
    // attribute's.
    void (*blendOver32)(uint32_t* to, int32_t count, uint32_t colour, uint8_t alpha, uint32_t attribute);
    void (*blendOver8)(uint8_t* to, int32_t count, uint8_t gray, uint8_t alpha);
    // Colour bits of from with the attribute's top byte.
    void (*copyColour32)(uint32_t* to, const uint32_t* from, int32_t count, uint32_t attribute);
};

const SpanRoutines& sse2Routines();
// Null when the processor lacks AVX2.
const SpanRoutines* avx2Routines();
// The best table this processor runs.
const SpanRoutines& bestRoutines();

// What a dispatcher paints with: the block routines and whether a debug
// build stops on a bad record.
struct PainterContext {
    const SpanRoutines* routines;
    bool assertRecords;
};

// The context of the services-table entries: the best routines.
const PainterContext& defaultContext();

// What the dispatchers return (no caller reads it): one code a family.
constexpr int32_t kRectangleResult = 8;
constexpr int32_t kListResult = 16;
constexpr int32_t kImageResult = 24;

// Dispatchers. Each refuses a record that is not inside the band or whose
// pattern or source is empty: it paints nothing and counts one on the band
// (CGBand::GetRejectedRecords).
int32_t imRectangleSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCRectangle*);
int32_t imRectangleSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, IMCRectangle*);
int32_t imPolyRectangleSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCPolyRectangle*);
int32_t imPolyRectangleSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, IMCPolyRectangle*);
int32_t imBitmapSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imFontSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imCmpPolyRasterSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCCMPPolyRaster*);
// Lists of at most 64 runs or 128 lines, each of at least one pixel.
int32_t imPolyRasterSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCPolyRaster*);
int32_t imPolyRasterSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, IMCPolyRaster*);
int32_t imVerticalSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCVerticalLine*);
int32_t imVerticalSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, IMCVerticalLine*);
// Paints from its own copy of the run list: the record is left as it came.
int32_t imCmpPolyRasterSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, IMCCMPPolyRaster*);
int32_t imFontSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*);
int32_t imBitmapSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*);
// High-quality scaled images. work holds at least two band rows of the
// piece; a record without one, or whose masks reach past its first source
// pixel, is refused. The index forms always grow the image box.
int32_t imHIImageSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*, void* work, uint32_t capabilities);
int32_t imHIImageSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*, void* work,
                            uint32_t capabilities);
int32_t imIndexImageHISpread(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*, void* work);
int32_t imIndexImageHISpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*, void* work);
// Image dispatchers: capabilities bit 0x20000 grows the image box instead of
// the general one. Index images also refuse a record painted without a
// palette.
int32_t imImageSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imImageSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);

// The same over the default context, as the services table holds them.
int32_t imRectangleSpread(CGBand*, CRGBXEnvironment*, IMCRectangle*);
int32_t imRectangleSpreadGray(CGBand*, CGrayEnvironment*, IMCRectangle*);
int32_t imPolyRectangleSpread(CGBand*, CRGBXEnvironment*, IMCPolyRectangle*);
int32_t imPolyRectangleSpreadGray(CGBand*, CGrayEnvironment*, IMCPolyRectangle*);
int32_t imBitmapSpread(CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imFontSpread(CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imCmpPolyRasterSpread(CGBand*, CRGBXEnvironment*, IMCCMPPolyRaster*);
int32_t imPolyRasterSpread(CGBand*, CRGBXEnvironment*, IMCPolyRaster*);
int32_t imPolyRasterSpreadGray(CGBand*, CGrayEnvironment*, IMCPolyRaster*);
int32_t imVerticalSpread(CGBand*, CRGBXEnvironment*, IMCVerticalLine*);
int32_t imVerticalSpreadGray(CGBand*, CGrayEnvironment*, IMCVerticalLine*);
int32_t imCmpPolyRasterSpreadGray(CGBand*, CGrayEnvironment*, IMCCMPPolyRaster*);
int32_t imFontSpreadGray(CGBand*, CGrayEnvironment*, SPImage*);
int32_t imBitmapSpreadGray(CGBand*, CGrayEnvironment*, SPImage*);
int32_t imHIImageSpread(CGBand*, CRGBXEnvironment*, SPImage*, void* work, uint32_t capabilities);
int32_t imHIImageSpreadGray(CGBand*, CGrayEnvironment*, SPImage*, void* work, uint32_t capabilities);
int32_t imIndexImageHISpread(CGBand*, CRGBXEnvironment*, SPImage*, void* work);
int32_t imIndexImageHISpreadGray(CGBand*, CGrayEnvironment*, SPImage*, void* work);
int32_t imImageSpread(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imImageSpreadGray(CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpread(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpreadGray(CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);

// The gray glyph painters' nibble tables: entry n holds, in memory order,
// 1 (SPBP_Gray) or 0x00 (SPBP_MASK) where bit 3 - k of n is set, else 0 or
// 0xFF.
extern const uint8_t SPBP_Gray[16][4];
extern const uint8_t SPBP_MASK[16][4];

// Sets the raster-operation tables and the dispatchers above in a services
// table; leaves every other entry as it is.
void installPainters(RenderServices& services);

}  // namespace render::painters
