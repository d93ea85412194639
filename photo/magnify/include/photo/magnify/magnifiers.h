#pragma once
// The photo magnifiers: plain functions that turn one source row position,
// with its neighbour rows, into `factor` enlarged output rows, and the
// second edge-directed tripling kernel behind the NMxt3 family.
//
// Every magnifier takes the same fifteen arguments and returns 0. It keeps
// nothing between calls, allocates nothing, reads the source rows at the
// window offsets the caller prepared (edge copies are the caller's) and
// writes only the three colour bytes of each output pixel. The caller owns
// every buffer; the coefficient tables belong to the job.

#include <cstdint>

extern "C" {

// The magnifier signature. srcRows: 4 rows (cubic) or 5 rows (edge-directed)
// of 3-byte red, green, blue pixels; srcOffsets: the byte offsets of the
// window columns of `firstX`; dstRows: one row per output row of the group,
// each at the pixel of column firstX x factor (a null row of the
// edge-directed family is skipped); coefTables: the job's product tables.
typedef int (*MagnifierProc)(int windowWidth, int firstX, int lastX, unsigned char** srcRows, int* srcOffsets,
                             int areaFirstX, int areaLastX, unsigned char** dstRows, int factor, int dstStep,
                             int dstPixelSize, int bluePos, int greenPos, int redPos, int** coefTables);

#define PHOTO_MAGNIFIER(name)                                                                                          \
    int name(int windowWidth, int firstX, int lastX, unsigned char** srcRows, int* srcOffsets, int areaFirstX,         \
             int areaLastX, unsigned char** dstRows, int factor, int dstStep, int dstPixelSize, int bluePos,           \
             int greenPos, int redPos, int** coefTables)

// Cubic convolution (types B, C, D) and linear interpolation (type A) by 2, 3, 4.
PHOTO_MAGNIFIER(MCub2MagTypeA);
PHOTO_MAGNIFIER(MCub2MagTypeB);
PHOTO_MAGNIFIER(MCub2MagTypeC);
PHOTO_MAGNIFIER(MCub2MagTypeD);
PHOTO_MAGNIFIER(MCub3MagTypeA);
PHOTO_MAGNIFIER(MCub3MagTypeB);
PHOTO_MAGNIFIER(MCub3MagTypeC);
PHOTO_MAGNIFIER(MCub3MagTypeD);
PHOTO_MAGNIFIER(MCub4MagTypeA);
PHOTO_MAGNIFIER(MCub4MagTypeB);
PHOTO_MAGNIFIER(MCub4MagTypeC);
PHOTO_MAGNIFIER(MCub4MagTypeD);

// Tripling that joins a cubic (B, C, D) or linear (A) estimate with the
// edge-directed block of EMxt3: per channel the larger value where the
// interpolated pixel is bright (channel sum above 384), the smaller otherwise.
PHOTO_MAGNIFIER(NMxt3MagTypeA);
PHOTO_MAGNIFIER(NMxt3MagTypeB);
PHOTO_MAGNIFIER(NMxt3MagTypeC);
PHOTO_MAGNIFIER(NMxt3MagTypeD);

// Edge-directed doubling and tripling: per source pixel the kernel's block
// of each channel, where the guide window has 6 or more levels averaged
// with a cubic (B, C, D) or linear (A) value or replaced by it. The
// doubling family takes 5 source rows and 2 output rows, the tripling
// family 5 and 3; a null output row is skipped.
PHOTO_MAGNIFIER(CMxt2MagTypeA);
PHOTO_MAGNIFIER(CMxt2MagTypeB);
PHOTO_MAGNIFIER(CMxt2MagTypeC);
PHOTO_MAGNIFIER(CMxt2MagTypeD);
PHOTO_MAGNIFIER(CMxt3MagTypeA);
PHOTO_MAGNIFIER(CMxt3MagTypeB);
PHOTO_MAGNIFIER(CMxt3MagTypeC);
PHOTO_MAGNIFIER(CMxt3MagTypeD);

#undef PHOTO_MAGNIFIER

// Channel positions and pixel size of an image format code: 1 gives blue 2,
// green 1, red 0, 3 bytes; 4 gives 3, 2, 1, 4 bytes; 8 gives 0, 1, 2, 4
// bytes; any other 0, 1, 2, 3 bytes. Always 0.
int GetRGBOderInfo(int format, int* bluePos, int* greenPos, int* redPos, int* pixelBytes);

// The second edge-directed tripling kernel. Windows are 25 bytes, row by
// row, the source pixel at position 12. EMxt3 classifies the guide window
// once and fills the 3 x 3 block of each channel: the nine block rows (three
// ints each) come by output row, then channel (top row of channels 0, 1, 2,
// middle row of 0, 1, 2, bottom row of 0, 1, 2).
void EMxt3(const unsigned char* guide, const unsigned char* channel0, const unsigned char* channel1,
           const unsigned char* channel2, int* top0, int* top1, int* top2, int* middle0, int* middle1, int* middle2,
           int* bottom0, int* bottom1, int* bottom2);

// Fills one channel's block for a fill rule; a rule outside 0 ... 31 means no
// edge and fills the block with the window's position 12.
void EMxt3Do(int rule, const unsigned char* window, int* top, int* middle, int* bottom);

// The edge-directed doubling and tripling kernels. Windows are 25 bytes,
// row by row, the source pixel at position 12: `guide` holds each pixel's
// channel mean, `channel` one colour channel.
//
// calc_value classifies a guide window: the threshold (a value above it is
// bright), the pattern class (0 none, 1, 3, 4, 9, 10, or 99 uniform centre),
// the view it was found in as direction 0 ... 7 (written only when the
// class is not 0) and fewLevels (1 below 6 distinct values).
void calc_value(const unsigned char* guide, int* threshold, int* patternClass, int* direction, int* fewLevels);

// Fill one channel's block (2 x 2 or 3 x 3 ints, row by row) for a class,
// direction and threshold from calc_value: the kernel of the class and
// direction, or the source pixel everywhere when the class has none.
void Mxt2(int patternClass, int direction, int threshold, const unsigned char* guide, const unsigned char* channel,
          int* block);
void Mxt3(int patternClass, int direction, int threshold, const unsigned char* guide, const unsigned char* channel,
          int* block);

// The direction kernels: one template case 0 ... 3 in one of eight
// orientations; a case outside 0 ... 3 leaves the block as it was.
#define PHOTO_EDGE_KERNEL(name)                                                                                        \
    void name(int templateCase, int kernelIndex, int threshold, const unsigned char* guide,                            \
              const unsigned char* channel, int* block)
PHOTO_EDGE_KERNEL(edgeMxt2_0);
PHOTO_EDGE_KERNEL(edgeMxt2_1);
PHOTO_EDGE_KERNEL(edgeMxt2_2);
PHOTO_EDGE_KERNEL(edgeMxt2_3);
PHOTO_EDGE_KERNEL(edgeMxt2_4);
PHOTO_EDGE_KERNEL(edgeMxt2_5);
PHOTO_EDGE_KERNEL(edgeMxt2_6);
PHOTO_EDGE_KERNEL(edgeMxt2_7);
PHOTO_EDGE_KERNEL(edgeMxt3_0);
PHOTO_EDGE_KERNEL(edgeMxt3_1);
PHOTO_EDGE_KERNEL(edgeMxt3_2);
PHOTO_EDGE_KERNEL(edgeMxt3_3);
PHOTO_EDGE_KERNEL(edgeMxt3_4);
PHOTO_EDGE_KERNEL(edgeMxt3_5);
PHOTO_EDGE_KERNEL(edgeMxt3_6);
PHOTO_EDGE_KERNEL(edgeMxt3_7);
#undef PHOTO_EDGE_KERNEL

}  // extern "C"

namespace photo::magnify {

// The job's settings that choose the rows of the coefficient tables.
struct TableChoice {
    int effect;    // special-effect word; 0 is sharpness
    int strength;  // sharpness strength; 0, 5 and 10 have rows of their own
};

// The weights (in 1/1024) of tables T0 ... T(n-1) for a factor of 2, 3 or 4
// (2, 4 or 6 tables); nullptr and count 0 for any other factor. The result
// points at constant storage.
const int* mcubTableWeights(int factor, TableChoice choice, int* count);

// Fills `tables` (count x 256 ints, table after table) with the product
// tables entry v = v x weight for the weights above. Returns the table count,
// 0 for a factor other than 2, 3 and 4 (nothing written).
int fillMCubTables(int factor, TableChoice choice, int32_t* tables);

}  // namespace photo::magnify
