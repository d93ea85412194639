#pragma once
// Reference painters for the band painters' tests: plain pixel loops written
// from the painting rules, combining through the bit-rule raster operation
// of the code given (bit i of the code at 4P + 2S + D) rather than the
// environment's held function.

#include <cstdint>

#include "render/core/band.h"
#include "render/core/environment.h"
#include "render/core/primitives.h"

namespace render_standin::reference {

// The bit-rule operations with the attribute rule of the RGBX form.
uint32_t rop(uint8_t code, uint32_t source, uint32_t pattern, uint32_t destination, uint32_t attribute);
uint8_t grayRop(uint8_t code, uint8_t source, uint8_t pattern, uint8_t destination);

void rectangle(render::CGBand*, render::CRGBXEnvironment*, uint8_t code, const render::IMCRectangle*);
void rectangle(render::CGBand*, render::CGrayEnvironment*, uint8_t code, const render::IMCRectangle*);
void polyRectangle(render::CGBand*, render::CRGBXEnvironment*, uint8_t code, const render::IMCPolyRectangle*);
void polyRectangle(render::CGBand*, render::CGrayEnvironment*, uint8_t code, const render::IMCPolyRectangle*);
void cmpPolyRaster(render::CGBand*, render::CRGBXEnvironment*, uint8_t code, const render::IMCCMPPolyRaster*);
// One to one or magnified by the environment's magnifications.
void bitmap(render::CGBand*, render::CRGBXEnvironment*, uint8_t code, const render::SPImage*);
void glyph(render::CGBand*, render::CRGBXEnvironment*, const render::SPImage*);

// List painters. Along a run (poly-rasters, compressed poly-rasters) the
// pattern column starts at the run's first column modulo the width and
// walks on, wrapping at the pattern's row length; a vertical line takes its
// column modulo the width on every row. The compressed gray list grows the
// box rows once (a list of no runs moves the bottom to first row - 1).
void polyRaster(render::CGBand*, render::CRGBXEnvironment*, uint8_t code, const render::IMCPolyRaster*);
void polyRaster(render::CGBand*, render::CGrayEnvironment*, uint8_t code, const render::IMCPolyRaster*);
void vertical(render::CGBand*, render::CRGBXEnvironment*, uint8_t code, const render::IMCVerticalLine*);
void vertical(render::CGBand*, render::CGrayEnvironment*, uint8_t code, const render::IMCVerticalLine*);
void cmpPolyRaster(render::CGBand*, render::CGrayEnvironment*, uint8_t code, const render::IMCCMPPolyRaster*);
// Set glyph bits take the source foreground gray, under a transparent bitmap
// pattern only where the pattern bit (walked along the row) is set.
void glyph(render::CGBand*, render::CGrayEnvironment*, const render::SPImage*);

// The source column or row that target offset n maps to under
// magnification m, within a source of count pixels.
int32_t magnifiedSource(int64_t n, int32_t m, int32_t count);

}  // namespace render_standin::reference
