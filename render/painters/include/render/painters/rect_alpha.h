#pragma once
// The alpha painters of rectangles and span lists: the span workers that
// compose one block of band pixels with the current pattern, and the
// rectangle, poly-rectangle, poly-raster, compressed poly-raster and
// vertical-line dispatchers that derive the alpha once and call them.

#include <cstdint>

#include "render/core/band.h"
#include "render/core/environment.h"
#include "render/core/primitives.h"
#include "render/painters/painters.h"

namespace render::painters {

// Span workers. Each grows the environment's box over columns x0..x1 and
// rows y0..y1 (inclusive, also when the block is empty), then composes every
// pixel of the block through the band's blender and alpha plane. They trust
// their caller: every pixel of a non-empty block lies in the band and the
// pattern is one of the kind they paint.

// Solid pattern: the pattern foreground colour with alpha a.
void RectangleSingleChannel(const PainterContext&, CGBand*, CRGBXEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                            int32_t y1, uint8_t alpha);
// Bitmap pattern: set bits take the foreground colour and alpha, clear bits
// the background colour and alpha, whatever the pattern mode.
void RectangleSingleChannel_P(const PainterContext&, CGBand*, CRGBXEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1, uint8_t foregroundAlpha, uint8_t backgroundAlpha);
// Image pattern with alpha: each pixel's own alpha, times k, or keyed on the
// screen table (inside: the table alpha times its own).
void RectangleMaskChannel(const PainterContext&, CGBand*, CRGBXEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1);
void RectangleMaskChannel_C(const PainterContext&, CGBand*, CRGBXEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                            int32_t y1, uint8_t k);
void RectangleMaskChannel_T(const PainterContext&, CGBand*, CRGBXEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                            int32_t y1);
// Image pattern without alpha: k for every pixel, or keyed on the screen
// table (inside: the table alpha, outside: opaque).
void RectangleNOMaskChannel_C(const PainterContext&, CGBand*, CRGBXEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1, uint8_t k);
void RectangleNOMaskChannel_T(const PainterContext&, CGBand*, CRGBXEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1);

// The gray forms: pattern kinds 0, 1, 8 and 254 (gray and alpha byte pairs).
void G_RectangleSingleChannel(const PainterContext&, CGBand*, CGrayEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1, uint8_t alpha);
void G_RectangleSingleChannel_P(const PainterContext&, CGBand*, CGrayEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                                int32_t y1, uint8_t foregroundAlpha, uint8_t backgroundAlpha);
void G_RectangleMaskChannel(const PainterContext&, CGBand*, CGrayEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                            int32_t y1);
void G_RectangleMaskChannel_C(const PainterContext&, CGBand*, CGrayEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1, uint8_t k);
void G_RectangleMaskChannel_T(const PainterContext&, CGBand*, CGrayEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1);
void G_RectangleNOMaskChannel_C(const PainterContext&, CGBand*, CGrayEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                                int32_t y1, uint8_t k);
void G_RectangleNOMaskChannel_T(const PainterContext&, CGBand*, CGrayEnvironment*, int32_t x0, int32_t y0, int32_t x1,
                                int32_t y1);

// Dispatchers. They derive the alpha once per record and either hand the
// record to the plain dispatcher (returning its result), paint nothing, or
// paint every element through one worker. A record to paint whose elements
// leave the band, or whose pattern is empty, is refused and counted on the
// band (CGBand::GetRejectedRecords); an empty element still grows the box.
int32_t imRectangleSpread_A(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCRectangle*);
int32_t imRectangleSpreadGray_A(const PainterContext&, CGBand*, CGrayEnvironment*, IMCRectangle*);
int32_t imPolyRectangleSpread_A(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCPolyRectangle*);
int32_t imPolyRectangleSpreadGray_A(const PainterContext&, CGBand*, CGrayEnvironment*, IMCPolyRectangle*);
int32_t imPolyRasterSpread_A(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCPolyRaster*);
int32_t imPolyRasterSpreadGray_A(const PainterContext&, CGBand*, CGrayEnvironment*, IMCPolyRaster*);
int32_t imVerticalSpread_A(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCVerticalLine*);
int32_t imVerticalSpreadGray_A(const PainterContext&, CGBand*, CGrayEnvironment*, IMCVerticalLine*);
// Run i lies on row first row + i; a list reaching past the band's last row
// is refused.
int32_t imCmpPolyRasterSpread_A(const PainterContext&, CGBand*, CRGBXEnvironment*, IMCCMPPolyRaster*);
int32_t imCmpPolyRasterSpreadGray_A(const PainterContext&, CGBand*, CGrayEnvironment*, IMCCMPPolyRaster*);

// The same over the default context, as the services table holds them.
int32_t imRectangleSpread_A(CGBand*, CRGBXEnvironment*, IMCRectangle*);
int32_t imRectangleSpreadGray_A(CGBand*, CGrayEnvironment*, IMCRectangle*);
int32_t imPolyRectangleSpread_A(CGBand*, CRGBXEnvironment*, IMCPolyRectangle*);
int32_t imPolyRectangleSpreadGray_A(CGBand*, CGrayEnvironment*, IMCPolyRectangle*);
int32_t imPolyRasterSpread_A(CGBand*, CRGBXEnvironment*, IMCPolyRaster*);
int32_t imPolyRasterSpreadGray_A(CGBand*, CGrayEnvironment*, IMCPolyRaster*);
int32_t imVerticalSpread_A(CGBand*, CRGBXEnvironment*, IMCVerticalLine*);
int32_t imVerticalSpreadGray_A(CGBand*, CGrayEnvironment*, IMCVerticalLine*);
int32_t imCmpPolyRasterSpread_A(CGBand*, CRGBXEnvironment*, IMCCMPPolyRaster*);
int32_t imCmpPolyRasterSpreadGray_A(CGBand*, CGrayEnvironment*, IMCCMPPolyRaster*);

}  // namespace render::painters
