#pragma once
// The row samplers of TessaPC2m's image emitters. Each makes one device row
// of n pixels from the image point (u, v) under its first pixel: 16.16
// coordinates, or 28.4 in the FX4 forms (steps a..d >> 12), every column and
// row held to the image. Halftoning forms set a dot where the gray level is 0
// or at most the pixel's threshold (never at 255) against the page-anchored
// screen row start..end from the threshold first (three bytes a pixel in the
// PGI forms, which write the level's low and high bits into two planes).
// Diagonal forms read the column of pixel i from table[i] and the row from
// v; REVDiagonal forms read the row's byte offset from table[i] and the
// column from u; general forms step through the matrix (table unused).
// Outputs are cleared by the caller: samplers only set bits.

#include <cstddef>
#include <cstdint>

#include "render/core/device.h"
#include "render/vora_records.h"

namespace render::mono {

using vora::VORAImage;

// Gray images (depth 255): the byte, then the tone table when not null.
#define RENDER_MONO_GRAY_ONE(name)                                                                                     \
    uint8_t* name(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage* image, int64_t u, int64_t v,             \
                  const GDMatrix* m, const uint8_t* screenStart, const uint8_t* first, const uint8_t* screenEnd,       \
                  const uint8_t* toneTable, const ptrdiff_t* table);
#define RENDER_MONO_GRAY_PGI(name)                                                                                     \
    void name(uint8_t* low, uint8_t* high, int32_t n, const VORAImage* image, int64_t u, int64_t v, const GDMatrix* m, \
              const uint8_t* screenStart, const uint8_t* first, const uint8_t* screenEnd, const uint8_t* toneTable,    \
              const ptrdiff_t* table);
// Index images (depth 4 or 8): imageTable[index], then the tone table.
#define RENDER_MONO_INDEX_ONE(name)                                                                                    \
    uint8_t* name(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage* image, const uint8_t* imageTable,        \
                  int64_t u, int64_t v, const GDMatrix* m, const uint8_t* screenStart, const uint8_t* first,           \
                  const uint8_t* screenEnd, const uint8_t* toneTable, const ptrdiff_t* table);
#define RENDER_MONO_INDEX_PGI(name)                                                                                    \
    void name(uint8_t* low, uint8_t* high, int32_t n, const VORAImage* image, const uint8_t* imageTable, int64_t u,    \
              int64_t v, const GDMatrix* m, const uint8_t* screenStart, const uint8_t* first,                          \
              const uint8_t* screenEnd, const uint8_t* toneTable, const ptrdiff_t* table);
// Opaque 1-bit masks: the level of 1-bits or of 0-bits (already toned).
#define RENDER_MONO_OPAQUE_ONE(name)                                                                                   \
    uint8_t* name(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage* image, int64_t u, int64_t v,             \
                  const GDMatrix* m, const uint8_t* screenStart, const uint8_t* first, const uint8_t* screenEnd,       \
                  uint8_t oneLevel, uint8_t zeroLevel, const ptrdiff_t* table);
#define RENDER_MONO_OPAQUE_PGI(name)                                                                                   \
    void name(uint8_t* low, uint8_t* high, int32_t n, const VORAImage* image, int64_t u, int64_t v, const GDMatrix* m, \
              const uint8_t* screenStart, const uint8_t* first, const uint8_t* screenEnd, uint8_t oneLevel,            \
              uint8_t zeroLevel, const ptrdiff_t* table);

// The six forms of each plane count: general, Diagonal, REVDiagonal, each
// in 16.16 and 28.4.
#define RENDER_MONO_SCAN_FORMS(X, kind, plane)                                                                         \
    X(dScan##kind##plane)                                                                                              \
    X(dScan##kind##plane##FX4)                                                                                         \
    X(dScan##kind##plane##Diagonal)                                                                                    \
    X(dScan##kind##plane##DiagonalFX4)                                                                                 \
    X(dScan##kind##plane##REVDiagonal)                                                                                 \
    X(dScan##kind##plane##REVDiagonalFX4)

RENDER_MONO_SCAN_FORMS(RENDER_MONO_GRAY_ONE, Image, )
RENDER_MONO_SCAN_FORMS(RENDER_MONO_GRAY_PGI, Image, PGI)
RENDER_MONO_SCAN_FORMS(RENDER_MONO_INDEX_ONE, IndexImage, )
RENDER_MONO_SCAN_FORMS(RENDER_MONO_INDEX_PGI, IndexImage, PGI)
RENDER_MONO_SCAN_FORMS(RENDER_MONO_OPAQUE_ONE, OpaqueMask, )
RENDER_MONO_SCAN_FORMS(RENDER_MONO_OPAQUE_PGI, OpaqueMask, PGI)

// The mask bits themselves, no halftoning: whole bytes, the last one
// left-aligned; answers the byte after the last one written.
uint8_t* dScanMaskImage(uint8_t* out, int32_t n, const VORAImage* image, int64_t u, int64_t v, const GDMatrix* m);
uint8_t* dScanMaskImageFX4(uint8_t* out, int32_t n, const VORAImage* image, int64_t u, int64_t v, const GDMatrix* m);
// Two bits a pixel (11 set, 00 clear), four pixels a byte, the last one
// left-aligned; answers out + rowBytes.
uint8_t* dScanMaskImagePGI(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage* image, int64_t u, int64_t v,
                           const GDMatrix* m);
uint8_t* dScanMaskImagePGIFX4(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage* image, int64_t u, int64_t v,
                              const GDMatrix* m);

// The position table of a block's n columns from (u, v): image columns when
// a is not 0 (Diagonal), else byte offsets rowBytes x row (REVDiagonal).
void dGetImagePosition(const VORAImage* image, int32_t n, int64_t u, int64_t v, const GDMatrix* m, ptrdiff_t* table);
void dGetImagePositionFX4(const VORAImage* image, int32_t n, int64_t u, int64_t v, const GDMatrix* m, ptrdiff_t* table);

}  // namespace render::mono
