#pragma once
// Inside the painters: the painters the dispatchers choose among, by
// primitive, pattern kind and source mode, and the small records the bitmap
// dispatchers hand them.

#include "render/painters/painters.h"

namespace render::painters {

// Where a bitmap lands: its band position, and for magnified images the
// page positions of the whole image and of this clipped piece.
struct IMSetBBA {
    int32_t x;
    int32_t y;
    int32_t imageLeft;
    int32_t imageTop;
    int32_t clipLeft;
    int32_t clipTop;
};

struct IMSetRect {
    int32_t width;
    int32_t height;
};

// A bitmap or glyph record the painters can walk: non-empty source and
// target, target inside the band, pattern usable.
// bitsPerUnit: the pattern's unit, 32 in RGBX bands, 8 in gray ones.
bool bitmapRecordUsable(const IMImage& view, const CEnvironment* env, const SPImage* p, int bitsPerUnit = 32);

// A magnified record maps back inside its source: both magnifications
// positive and the piece at or right of and below the image's origin.
bool magnifiedRecordUsable(const CEnvironment* env, const SPImage* p);

#define VORNA_AREA_PAINTERS(Name)                                                                                      \
    void RectangleWith##Name##Pattern(const PainterContext&, const IMImage*, CRGBXEnvironment*, const IMCRectangle*);  \
    void RectangleWith##Name##PatternGray(const PainterContext&, const IMImage*, CGrayEnvironment*,                    \
                                          const IMCRectangle*);                                                        \
    void PolyRectangleWith##Name##Pattern(const PainterContext&, const IMImage*, CRGBXEnvironment*,                    \
                                          const IMCPolyRectangle*);                                                    \
    void PolyRectangleWith##Name##PatternGray(const PainterContext&, const IMImage*, CGrayEnvironment*,                \
                                              const IMCPolyRectangle*);
VORNA_AREA_PAINTERS(Solid)
VORNA_AREA_PAINTERS(TransparentBitmap)
VORNA_AREA_PAINTERS(OpaqueBitmap)
VORNA_AREA_PAINTERS(Image)
#undef VORNA_AREA_PAINTERS

#define VORNA_BITMAP_PAINTER(Name)                                                                                     \
    void Name(const PainterContext&, const IMImage*, CRGBXEnvironment*, const IMImage*, const IMSetBBA*,               \
              const IMSetRect*);
VORNA_BITMAP_PAINTER(Bitmap_OP_WithSolidPattern)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithTransparentPattern)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithOpaquePattern)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithImagePattern)
VORNA_BITMAP_PAINTER(BitmapWithSolidPattern)
VORNA_BITMAP_PAINTER(BitmapWithTransparentPattern)
VORNA_BITMAP_PAINTER(BitmapWithOpaquePattern)
VORNA_BITMAP_PAINTER(BitmapWithImagePattern)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithSolidPatternEXP)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithTransparentPatternEXP)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithOpaquePatternEXP)
VORNA_BITMAP_PAINTER(Bitmap_OP_WithImagePatternEXP)
VORNA_BITMAP_PAINTER(BitmapWithSolidPatternEXP)
VORNA_BITMAP_PAINTER(BitmapWithTransparentPatternEXP)
VORNA_BITMAP_PAINTER(BitmapWithOpaquePatternEXP)
VORNA_BITMAP_PAINTER(BitmapWithImagePatternEXP)
VORNA_BITMAP_PAINTER(FontWithSolidPattern)
VORNA_BITMAP_PAINTER(FontWithTransparentPattern)
#undef VORNA_BITMAP_PAINTER

void FontWithSolidPatternGray(const PainterContext&, const IMImage*, CGrayEnvironment*, const IMImage*, const IMSetBBA*,
                              const IMSetRect*);
void FontWithTransparentPatternGray(const PainterContext&, const IMImage*, CGrayEnvironment*, const IMImage*,
                                    const IMSetBBA*, const IMSetRect*);

#define VORNA_LIST_PAINTERS(Name)                                                                                      \
    void PolyRasterWith##Name##Pattern(const PainterContext&, const IMImage*, CRGBXEnvironment*,                       \
                                       const IMCPolyRaster*);                                                          \
    void PolyRasterWith##Name##PatternGray(const PainterContext&, const IMImage*, CGrayEnvironment*,                   \
                                           const IMCPolyRaster*);                                                      \
    void VerticalWith##Name##Pattern(const PainterContext&, const IMImage*, CRGBXEnvironment*,                         \
                                     const IMCVerticalLine*);                                                          \
    void VerticalWith##Name##PatternGray(const PainterContext&, const IMImage*, CGrayEnvironment*,                     \
                                         const IMCVerticalLine*);                                                      \
    void cmpPolyRasterWith##Name##PatternGray(const PainterContext&, const IMImage*, CGrayEnvironment*,                \
                                              IMCCMPPolyRaster*);
VORNA_LIST_PAINTERS(Solid)
VORNA_LIST_PAINTERS(TransparentBitmap)
VORNA_LIST_PAINTERS(OpaqueBitmap)
VORNA_LIST_PAINTERS(Image)
#undef VORNA_LIST_PAINTERS

#define VORNA_SPAN_PAINTER(Name)                                                                                       \
    void Name(const PainterContext&, const IMImage*, CRGBXEnvironment*, const IMCCMPPolyRaster*);
VORNA_SPAN_PAINTER(cmpPolyRasterWithSolidPattern)
VORNA_SPAN_PAINTER(cmpPolyRasterWithTransparentBitmapPattern)
VORNA_SPAN_PAINTER(cmpPolyRasterWithOpaqueBitmapPattern)
VORNA_SPAN_PAINTER(cmpPolyRasterWithImagePattern)
#undef VORNA_SPAN_PAINTER

}  // namespace render::painters
