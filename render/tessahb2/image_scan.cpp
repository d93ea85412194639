// TessaHB2's image row scanners. The one-bit general walks and the mask
// plane are TessaPC2m's samplers; the PGI rows here are packed two bits a
// pixel, and the anti-diagonal index walk keeps its row cache.
#include "render/tessahb2/image_scan.h"

#include <algorithm>

#include "render/mono/image_scan.h"

namespace render::tessahb2 {

namespace {

// Turns one row of a source image into one device row, at one bit a pixel or two for PGI. A walk
// steps a 16.16 source position by the matrix's a and b, a sampler makes a gray from the clamped
// column and row, and thresholds turn that gray into dots. The PGI rows and the anti-diagonal
// index walk are done here, and the other scanners pass on to their mono counterparts. The loops
// here OR into the row, so the caller must clear it first, and must move the start position
// between rows.
int32_t held(int64_t at, int32_t size)
{
    // The shift rounds down, and the clamp holds positions outside the image at its nearest column
    // or row: with size 100, position 100.0 reads 99 and -0.5 reads 0. The inner max keeps the
    // upper bound from going below 0.
    return static_cast<int32_t>(std::clamp<int64_t>(at >> 16, 0, std::max(size - 1, 0)));
}

uint8_t toned(uint8_t g, const uint8_t* gammaTable)
{
    return gammaTable != nullptr ? gammaTable[g] : g;
}

// One byte a pixel, taken as the gray itself.
struct Gray {
    const vora::VORAImage& src;
    const uint8_t* gammaTable;
    uint8_t operator()(int32_t col, int32_t row) const
    {
        return toned(src.baseAddr[ptrdiff_t{row} * src.rowBytes + col], gammaTable);
    }
};

struct Index {
    const vora::VORAImage& src;
    const uint8_t* palette;
    const uint8_t* gammaTable;
    uint8_t operator()(int32_t col, int32_t row) const
    {
        const uint8_t* line = src.baseAddr + ptrdiff_t{row} * src.rowBytes;
        // At depth 4 a byte holds two pixels, the even column in the high half: 0x5C gives index 5
        // at column 0 and 12 at column 1.
        uint8_t index = line[src.depth == 4 ? col >> 1 : col];
        if (src.depth == 4) {
            index = (col & 1) != 0 ? index & 0x0F : index >> 4;
        }
        // The palette gives the gray first and gamma is applied to that gray, not to the index.
        return toned(palette[index], gammaTable);
    }
};

// Applies no gamma: its two grays must come already toned.
struct TwoGrays {
    const vora::VORAImage& src;
    uint8_t setGray;
    uint8_t clearGray;
    uint8_t operator()(int32_t col, int32_t row) const
    {
        const uint8_t byte = src.baseAddr[ptrdiff_t{row} * src.rowBytes + (col >> 3)];
        // Column 0 is the high bit, so column 10 tests 0x20 in byte 1.
        return (byte & (0x80 >> (col & 7))) != 0 ? setGray : clearGray;
    }
};

// Calls take(i, gray) for the w pixels of the general walk.
template <class Sample, class Take>
void walk(int32_t w, const vora::VORAImage& src, int64_t sx, int64_t sy, const GDMatrix& m, const Sample& sample,
          Take take)
{
    for (int32_t i = 0; i < w; ++i) {
        // Sampled before stepping, so the first pixel reads exactly the start position.
        take(i, sample(held(sx, src.width), held(sy, src.height)));
        sx += m.a;
        sy += m.b;
    }
}

// Each pixel reads three neighbouring thresholds, so t must have two more after it and the dither
// row must hold whole triples.
template <class Sample>
uint8_t* packedRow(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage& src, int64_t sx, int64_t sy,
                   const GDMatrix& m, const uint8_t* ditherRow, const uint8_t* t, const uint8_t* ditherEnd,
                   const Sample& sample)
{
    walk(w, src, sx, sy, m, sample, [&](int32_t i, uint8_t g) {
        // The level counts thresholds at or above the gray: gray 100 against 50, 120 and 200 gives
        // 2. Black is forced to 3 and white to 0, whatever the thresholds are.
        const int level = g == 0 ? 3 : g == 255 ? 0 : int{t[0] >= g} + int{t[1] >= g} + int{t[2] >= g};
        // Four pixels a byte, the first in the top two bits: pixel 5 goes to byte 1, shifted by 4.
        out[i >> 2] = static_cast<uint8_t>(out[i >> 2] | level << (6 - 2 * (i & 3)));
        t += 3;
        if (t >= ditherEnd) {
            t = ditherRow;
        }
    });
    return out + rowBytes;
}

// A threshold equal to the gray still sets the dot. Gray 0 always does and 255 never does, so
// solid black and white stay free of pattern even at threshold 255.
bool dot(uint8_t g, uint8_t t)
{
    return g == 0 || (g != 255 && t >= g);
}

}  // namespace

uint8_t* dScanImage(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, int64_t sx, int64_t sy,
                    const GDMatrix* m, const uint8_t* ditherRow, const uint8_t* ditherPos, const uint8_t* ditherEnd,
                    const uint8_t* gammaTable, int32_t* /*lastCol*/, int32_t* /*lastRow*/, uint8_t* /*cache*/)
{
    return mono::dScanImage(out, w, rowBytes, src, sx, sy, m, ditherRow, ditherPos, ditherEnd, gammaTable, nullptr);
}

uint8_t* dScanImagePGI(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, int64_t sx, int64_t sy,
                       const GDMatrix* m, const uint8_t* ditherRow, const uint8_t* ditherPos, const uint8_t* ditherEnd,
                       const uint8_t* gammaTable)
{
    return packedRow(out, w, rowBytes, *src, sx, sy, *m, ditherRow, ditherPos, ditherEnd, Gray{*src, gammaTable});
}

// Samples each row anew and leaves lastCol and lastRow alone. They and the cache stay in the
// signature so that indexWalk can return any of the three index walks as one pointer type.
uint8_t* dScanIndexImage(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, const uint8_t* palette,
                         int64_t sx, int64_t sy, const GDMatrix* m, const uint8_t* ditherRow, const uint8_t* ditherPos,
                         const uint8_t* ditherEnd, const uint8_t* gammaTable, int32_t* /*lastCol*/,
                         int32_t* /*lastRow*/, uint8_t* /*cache*/)
{
    return mono::dScanIndexImage(out, w, rowBytes, src, palette, sx, sy, m, ditherRow, ditherPos, ditherEnd, gammaTable,
                                 nullptr);
}

// Without b the general walk keeps its row: the same samples.
uint8_t* dScanIndexImageDiagonal(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src,
                                 const uint8_t* palette, int64_t sx, int64_t sy, const GDMatrix* m,
                                 const uint8_t* ditherRow, const uint8_t* ditherPos, const uint8_t* ditherEnd,
                                 const uint8_t* gammaTable, int32_t* lastCol, int32_t* lastRow, uint8_t* cache)
{
    return dScanIndexImage(out, w, rowBytes, src, palette, sx, sy, m, ditherRow, ditherPos, ditherEnd, gammaTable,
                           lastCol, lastRow, cache);
}

uint8_t* dScanIndexImageREVDiagonal(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src,
                                    const uint8_t* palette, int64_t sx, int64_t sy, const GDMatrix* m,
                                    const uint8_t* ditherRow, const uint8_t* ditherPos, const uint8_t* ditherEnd,
                                    const uint8_t* gammaTable, int32_t* lastCol, int32_t* lastRow, uint8_t* cache)
{
    const int32_t col = held(sx, src->width);
    const int32_t row = held(sy, src->height);
    // The first pixel's place is enough to know the whole row: with a zero the column stays fixed
    // along it, and with d zero each row of the band starts at the same sy. At c = 16384, a
    // fourfold enlargement, four rows in turn share a column and three are reused. Under any other
    // matrix this test would repeat wrong rows.
    const bool reuse = cache != nullptr && col == *lastCol && row == *lastRow;
    if (!reuse) {
        *lastCol = col;
        *lastRow = row;
    }
    const Index sample{*src, palette, gammaTable};
    const uint8_t* t = ditherPos;
    auto take = [&](int32_t i, uint8_t g) {
        if (dot(g, *t)) {
            out[i >> 3] = static_cast<uint8_t>(out[i >> 3] | 0x80 >> (i & 7));
        }
        // The pattern wraps to the start of its row, not to ditherPos, which may lie in the
        // middle.
        if (++t >= ditherEnd) {
            t = ditherRow;
        }
    };
    if (reuse) {
        for (int32_t i = 0; i < w; ++i) {
            // The cache holds grays, not dots, so a reused row is still dithered with its own
            // thresholds.
            take(i, cache[i]);
        }
    } else {
        walk(w, *src, sx, sy, *m, sample, [&](int32_t i, uint8_t g) {
            if (cache != nullptr) {
                cache[i] = g;
            }
            take(i, g);
        });
    }
    return out + rowBytes;
}

// Index grays at two bits a pixel; there is no row cache here, so each row samples the source.
uint8_t* dScanIndexImagePGI(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src,
                            const uint8_t* palette, int64_t sx, int64_t sy, const GDMatrix* m, const uint8_t* ditherRow,
                            const uint8_t* ditherPos, const uint8_t* ditherEnd, const uint8_t* gammaTable)
{
    return packedRow(out, w, rowBytes, *src, sx, sy, *m, ditherRow, ditherPos, ditherEnd,
                     Index{*src, palette, gammaTable});
}

uint8_t* dScanOpaqueMask(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, int64_t sx, int64_t sy,
                         const GDMatrix* m, const uint8_t* ditherRow, const uint8_t* ditherPos,
                         const uint8_t* ditherEnd, uint8_t setGray, uint8_t clearGray, int32_t* /*lastCol*/,
                         int32_t* /*lastRow*/, uint8_t* /*cache*/)
{
    // The grays are used as given, so gamma has to be applied by the caller, as emit does.
    return mono::dScanOpaqueMask(out, w, rowBytes, src, sx, sy, m, ditherRow, ditherPos, ditherEnd, setGray, clearGray,
                                 nullptr);
}

uint8_t* dScanOpaqueMaskPGI(uint8_t* out, int32_t w, int32_t rowBytes, const vora::VORAImage* src, int64_t sx,
                            int64_t sy, const GDMatrix* m, const uint8_t* ditherRow, const uint8_t* ditherPos,
                            const uint8_t* ditherEnd, uint8_t setGray, uint8_t clearGray)
{
    // The source stays one bit a pixel; only the output is packed in twos, each of the two grays
    // becoming a level from 0 to 3.
    return packedRow(out, w, rowBytes, *src, sx, sy, *m, ditherRow, ditherPos, ditherEnd,
                     TwoGrays{*src, setGray, clearGray});
}

uint8_t* dScanMaskImage(uint8_t* out, int32_t w, int32_t /*rowBytes*/, const vora::VORAImage* src, int64_t sx,
                        int64_t sy, const GDMatrix* m)
{
    // No thresholds are involved, so a sampled bit is not halftoned. The row length is dropped
    // because the mono form does not take it.
    return mono::dScanMaskImage(out, w, src, sx, sy, m);
}

}  // namespace render::tessahb2
