#pragma once
// Inside the painters: the image and index-image painters the image
// dispatchers choose among, by source form, magnification and pattern kind.

#include "named_painters.h"

namespace render::painters {

#define VORNA_IMAGE_PAINTERS(Prefix, Env)                                                                              \
    void Prefix##WithSolidPattern(const PainterContext&, const IMImage*, Env*, const IMImage*, const IMSetBBA*,        \
                                  const IMSetRect*);                                                                   \
    void Prefix##WithTransparentPattern(const PainterContext&, const IMImage*, Env*, const IMImage*, const IMSetBBA*,  \
                                        const IMSetRect*);                                                             \
    void Prefix##WithOpaquePattern(const PainterContext&, const IMImage*, Env*, const IMImage*, const IMSetBBA*,       \
                                   const IMSetRect*);                                                                  \
    void Prefix##WithImagePattern(const PainterContext&, const IMImage*, Env*, const IMImage*, const IMSetBBA*,        \
                                  const IMSetRect*);                                                                   \
    void Prefix##WithSolidPatternEXP(const PainterContext&, const IMImage*, Env*, const IMImage*, const IMSetBBA*,     \
                                     const IMSetRect*, int32_t, int32_t);                                              \
    void Prefix##WithTransparentPatternEXP(const PainterContext&, const IMImage*, Env*, const IMImage*,                \
                                           const IMSetBBA*, const IMSetRect*, int32_t, int32_t);                       \
    void Prefix##WithOpaquePatternEXP(const PainterContext&, const IMImage*, Env*, const IMImage*, const IMSetBBA*,    \
                                      const IMSetRect*, int32_t, int32_t);                                             \
    void Prefix##WithImagePatternEXP(const PainterContext&, const IMImage*, Env*, const IMImage*, const IMSetBBA*,     \
                                     const IMSetRect*, int32_t, int32_t);
VORNA_IMAGE_PAINTERS(Image, CRGBXEnvironment)
VORNA_IMAGE_PAINTERS(GrayImage, CGrayEnvironment)
VORNA_IMAGE_PAINTERS(Index, CRGBXEnvironment)
VORNA_IMAGE_PAINTERS(GrayIndex, CGrayEnvironment)
#undef VORNA_IMAGE_PAINTERS

// An image record the painters can walk: the bitmap checks, rows at least
// as long as the source is wide, and for a magnified record positive
// magnifications and a piece that starts inside the image. Index records
// also need a palette.
bool imageRecordUsable(const IMImage& view, const CEnvironment* env, const SPImage* p, int bitsPerUnit, bool index);

}  // namespace render::painters
