/*
 * Declares sixteen painters with two shared signatures, so that the dispatcher can keep them in
 * function-pointer tables and call whichever the source mode, magnification and pattern kind
 * select.
 */
#pragma once
// Inside the painters: the gray bitmap painters the gray bitmap dispatcher
// chooses among, by source mode, magnification and pattern kind.

#include "named_painters.h"

namespace render::painters {

#define VORNA_GRAY_BITMAP_PAINTER(Name)                                                                                \
    void Name(const PainterContext&, const IMImage*, CGrayEnvironment*, const IMImage*, const IMSetBBA*,               \
              const IMSetRect*);                                                                                       \
    void Name##EXP(const PainterContext&, const IMImage*, CGrayEnvironment*, const IMImage*, const IMSetBBA*,          \
                   const IMSetRect*, int32_t, int32_t);
VORNA_GRAY_BITMAP_PAINTER(GrayBitmap_OP_WithSolidPattern)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmap_OP_WithTransparentPattern)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmap_OP_WithOpaquePattern)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmap_OP_WithImagePattern)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmapWithSolidPattern)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmapWithTransparentPattern)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmapWithOpaquePattern)
VORNA_GRAY_BITMAP_PAINTER(GrayBitmapWithImagePattern)
#undef VORNA_GRAY_BITMAP_PAINTER

}  // namespace render::painters
