#pragma once
// A plain scalar version of the photo magnifiers and of the second tripling
// kernel, written from their rules alone: every output value is computed on
// its own from the window, without sliding windows or shared sums.

#include "photo/magnify/magnifiers.h"

namespace magnify_ref {

// The magnifier of a family ("MCub", "NMxt" or "CMxt"), factor and type letter, with
// the magnifier signature; nullptr when there is none.
MagnifierProc magnifier(const char* family, int factor, char type);

// The fill rule of a 25-byte guide window: 0 ... 31, or -1 for no edge.
int fillRule(const unsigned char* guide);

// The inner code's rule before the ring test and the templates: 0 ... 27 or -1.
int shapeRule(int code);

// One channel's block for a fill rule, as block[row][column].
void fill(int rule, const unsigned char* window, int block[3][3]);

// The edge-directed doubling (size 2) and first tripling (size 3) kernels:
// the classification, the selector and the direction kernels, each kernel
// read through the position maps as the orientation tables list them.
void calcValue(const unsigned char* guide, int* threshold, int* patternClass, int* direction, int* fewLevels);
void mxt(int size, int patternClass, int direction, int threshold, const unsigned char* guide,
         const unsigned char* channel, int* block);
void edgeKernel(int size, int kernel, int templateCase, int kernelIndex, int threshold, const unsigned char* guide,
                const unsigned char* channel, int* block);

}  // namespace magnify_ref
