// The exported edge-directed doubling and first tripling kernels.
#include "cmxt_kernel.h"

#include "photo/magnify/magnifiers.h"

using namespace photo::magnify::cmxt;

extern "C" {

// Classifies the 25-byte guide window and hands the result out through pointers; patternClass
// becomes 0 when no class test matches.
void calc_value(const unsigned char* guide, int* threshold, int* patternClass, int* direction, int* fewLevels)
{
    const Classification c = classify(guide);
    *threshold = c.threshold;
    *fewLevels = c.fewLevels;
    *patternClass = c.patternClass;
    // Without a class the caller's direction keeps its old value, so it must be initialised before
    // the call.
    if (c.found)
        *direction = c.direction;
}

// Writes four ints. Class 9 with direction 5 gives template case 3 and kernel 2 * (5 & 3) + 1 = 3;
// a class without a kernel, such as 0 or 99, fills the block with channel[12].
void Mxt2(int patternClass, int direction, int threshold, const unsigned char* guide, const unsigned char* channel,
          int* block)
{
    // The addresses of the two pointers serve as one-element arrays, matching the channel count of
    // 1.
    mxt<4, 1>(patternClass, direction, sidesOf(threshold, guide), guide, &channel, &block);
}

// As Mxt2, but the block must hold nine ints.
void Mxt3(int patternClass, int direction, int threshold, const unsigned char* guide, const unsigned char* channel,
          int* block)
{
    mxt<9, 1>(patternClass, direction, sidesOf(threshold, guide), guide, &channel, &block);
}

// The suffix k fixes the position map at compile time, while kernelIndex only settles some rules
// inside the templates, so callers should pass the same number for both, as mxt does. A
// templateCase outside 0 to 3 leaves the block unwritten.
#define PHOTO_EDGE_KERNELS(k)                                                                                          \
    void edgeMxt2_##k(int templateCase, int kernelIndex, int threshold, const unsigned char* guide,                    \
                      const unsigned char* channel, int* block)                                                        \
    {                                                                                                                  \
        edge2<k, 1>(templateCase, kernelIndex, sidesOf(threshold, guide), guide, &channel, &block);                    \
    }                                                                                                                  \
    void edgeMxt3_##k(int templateCase, int kernelIndex, int threshold, const unsigned char* guide,                    \
                      const unsigned char* channel, int* block)                                                        \
    {                                                                                                                  \
        edge3<k, 1>(templateCase, kernelIndex, sidesOf(threshold, guide), guide, &channel, &block);                    \
    }

PHOTO_EDGE_KERNELS(0)
PHOTO_EDGE_KERNELS(1)
PHOTO_EDGE_KERNELS(2)
PHOTO_EDGE_KERNELS(3)
PHOTO_EDGE_KERNELS(4)
PHOTO_EDGE_KERNELS(5)
PHOTO_EDGE_KERNELS(6)
PHOTO_EDGE_KERNELS(7)

}  // extern "C"
