#pragma once
// The band painters of rectangles, poly-rectangles, bitmaps, glyphs and
// compressed poly-rasters: their dispatchers, the context they paint in, and
// the services-table entries they fill.

#include <atomic>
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
};

const SpanRoutines& sse2Routines();
// Null when the processor lacks AVX2.
const SpanRoutines* avx2Routines();
// The best table this processor runs.
const SpanRoutines& bestRoutines();

// What a dispatcher paints with: the block routines, where bad records are
// counted, and whether a debug build stops on one.
struct PainterContext {
    const SpanRoutines* routines;
    std::atomic<uint64_t>* rejected;
    bool assertRecords;
};

// The context of the services-table entries: the best routines and the
// process's rejected-record counter.
const PainterContext& defaultContext();
// Records the services-table entries refused since the process started.
uint64_t rejectedRecords();

// Dispatchers. Each refuses (paints nothing, counts one) a record that is
// not inside the band or whose pattern or source is empty.
int32_t imRectangleSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCRectangle*);
int32_t imRectangleSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, IMCRectangle*);
int32_t imPolyRectangleSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCPolyRectangle*);
int32_t imPolyRectangleSpreadGray(const PainterContext&, CGBand*, CGrayEnvironment*, IMCPolyRectangle*);
int32_t imBitmapSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imFontSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imCmpPolyRasterSpread(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCCMPPolyRaster*);

// The same over the default context, as the services table holds them.
int32_t imRectangleSpread(CGBand*, CRGBXEnvironment*, IMCRectangle*);
int32_t imRectangleSpreadGray(CGBand*, CGrayEnvironment*, IMCRectangle*);
int32_t imPolyRectangleSpread(CGBand*, CRGBXEnvironment*, IMCPolyRectangle*);
int32_t imPolyRectangleSpreadGray(CGBand*, CGrayEnvironment*, IMCPolyRectangle*);
int32_t imBitmapSpread(CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imFontSpread(CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imCmpPolyRasterSpread(CGBand*, CRGBXEnvironment*, IMCCMPPolyRaster*);

// Sets the raster-operation tables and the dispatchers above in a services
// table; leaves every other entry as it is.
void installPainters(RenderServices& services);

}  // namespace render::painters
