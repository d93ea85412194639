#pragma once
// Inside the painters: the bitmap and glyph alpha dispatchers and the eight
// channel workers they paint through (opaque or transparent source, one to
// one or by forward runs, RGBX or gray).

#include <cstdint>

#include "render/painters/painters.h"

namespace render::painters {

// Each dispatcher derives the alphas of the source colours; with none to
// apply (or both colours keyed or both with their own alpha) it hands the
// record to the plain dispatcher and returns that dispatcher's result.
// Otherwise it refuses a record that lies outside the band, has an empty
// source or, magnified, whose masks reach past the first source pixel's
// run; a kept record grows the bounding box and is painted unless an alpha
// is 0. Returns kImageResult.
int32_t imBitmapSpread_A(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imBitmapSpreadGray_A(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*);
int32_t imFontSpread_A(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imFontSpreadGray_A(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*);

// The same over the default context, as the services table holds them.
int32_t imBitmapSpread_A(CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imBitmapSpreadGray_A(CGBand*, CGrayEnvironment*, SPImage*);
int32_t imFontSpread_A(CGBand*, CRGBXEnvironment*, SPImage*);
int32_t imFontSpreadGray_A(CGBand*, CGrayEnvironment*, SPImage*);

// Workers. They trust the record as the dispatchers checked it. Set bits
// compose the source foreground colour with alpha (...ColorA), clear bits
// the background one (opaque workers only). The one-to-one workers take the
// byte mask modulo 8 and extend the last bit and the last row past the
// source; the magnifying ones walk forward runs from the start column and
// row with the left and top masks cut from the first runs, and need a byte
// mask in 0..7 (reduced to it; a checking context stops on another).
// Attribute entry 1 unless given.
void BitmapChannel(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, uint8_t fgAlpha, uint8_t bgAlpha);
void BitmapChannel_EXP(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, uint8_t fgAlpha,
                       uint8_t bgAlpha);
void BitmapChannelT(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, uint8_t alpha,
                    uint32_t attribute);
void BitmapChannelT_EXP(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, uint8_t alpha);
void G_BitmapChannel(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*, uint8_t fgAlpha,
                     uint8_t bgAlpha);
void G_BitmapChannel_EXP(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*, uint8_t fgAlpha,
                         uint8_t bgAlpha);
void G_BitmapChannelT(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*, uint8_t alpha);
void G_BitmapChannelT_EXP(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*, uint8_t alpha);

}  // namespace render::painters
