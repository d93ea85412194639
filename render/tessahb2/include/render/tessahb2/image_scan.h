#pragma once
// The row scanners of TessaHB2's image emitters. Each makes one device row of
// w pixels from the source point (sx, sy) under its first pixel (16.16, held
// to the image at its edges), stepping by the matrix's a and b. A dot is set
// where the gray level is 0 or, short of 255, at most the pixel's threshold;
// PGI rows carry two-bit levels (the thresholds at or above the level of
// three in a row), four pixels a byte, first pixel in bits 7-6. The dither
// position wraps from ditherEnd to ditherRow. Outputs are cleared by the
// caller; each scanner answers the start of the next row.

#include <cstdint>

#include "render/core/device.h"
#include "render/vora_records.h"

namespace render::tessahb2 {

uint8_t* dScanImage(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, int64_t sx, int64_t sy,
                    const GDMatrix* m, const uint8_t* ditherRow, const uint8_t* ditherPos, const uint8_t* ditherEnd,
                    const uint8_t* gammaTable, int32_t* lastCol, int32_t* lastRow, uint8_t* cache);
uint8_t* dScanImagePGI(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, int64_t sx, int64_t sy,
                       const GDMatrix* m, const uint8_t* ditherRow, const uint8_t* ditherPos, const uint8_t* ditherEnd,
                       const uint8_t* gammaTable);

// Index images of depth 4 (even pixel in the high nibble) or 8, through the
// palette, then the gamma table. The three one-bit walks share one list so
// that a block can pick one: Diagonal for a matrix without b and c,
// REVDiagonal for one without a and d, which with a cache of w grays reuses
// the previous row's samples while the row starts on the same source pixel
// as recorded in lastCol/lastRow.
#define RENDER_TESSAHB2_INDEX_SCAN(name)                                                                               \
    uint8_t* name(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, const uint8_t* palette,       \
                  int64_t sx, int64_t sy, const GDMatrix* m, const uint8_t* ditherRow, const uint8_t* ditherPos,       \
                  const uint8_t* ditherEnd, const uint8_t* gammaTable, int32_t* lastCol, int32_t* lastRow,             \
                  uint8_t* cache);
RENDER_TESSAHB2_INDEX_SCAN(dScanIndexImage)
RENDER_TESSAHB2_INDEX_SCAN(dScanIndexImageDiagonal)
RENDER_TESSAHB2_INDEX_SCAN(dScanIndexImageREVDiagonal)
#undef RENDER_TESSAHB2_INDEX_SCAN
using IndexScan = decltype(&dScanIndexImage);

uint8_t* dScanIndexImagePGI(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src,
                            const uint8_t* palette, int64_t sx, int64_t sy, const GDMatrix* m, const uint8_t* ditherRow,
                            const uint8_t* ditherPos, const uint8_t* ditherEnd, const uint8_t* gammaTable);

// One-bit images halftoned as two grays: setGray for set bits, clearGray for
// clear ones (the general walk).
uint8_t* dScanOpaqueMask(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, int64_t sx, int64_t sy,
                         const GDMatrix* m, const uint8_t* ditherRow, const uint8_t* ditherPos,
                         const uint8_t* ditherEnd, uint8_t setGray, uint8_t clearGray, int32_t* lastCol,
                         int32_t* lastRow, uint8_t* cache);
uint8_t* dScanOpaqueMaskPGI(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, int64_t sx,
                            int64_t sy, const GDMatrix* m, const uint8_t* ditherRow, const uint8_t* ditherPos,
                            const uint8_t* ditherEnd, uint8_t setGray, uint8_t clearGray);

// The mask bits themselves, one a pixel; the next row starts ceil(w / 8)
// bytes on.
uint8_t* dScanMaskImage(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, int64_t sx, int64_t sy,
                        const GDMatrix* m);

}  // namespace render::tessahb2
