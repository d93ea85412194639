#pragma once
// In-place nearest resampling of an image to the size of its destination
// rectangle, one worker per pixel layout.

#include <cstdint>

#include "render/core/results.h"
#include "render/vora_records.h"

namespace render::image {

using vora::VORAColor;
using vora::VORAImage;

// Resamples image to w x h: kOK done (baseAddr, width, height and rowBytes
// replaced, the old data released) or nothing to do for a depth code outside
// 1, 4, 104, 8, 108, 255, 24, 124, 254; kMemFull, image untouched, when
// memory runs out, the target passes the image size cap, or w or h is not
// positive.
Result Quantize_Image(VORAImage* image, int32_t w, int32_t h);

// The workers: fill the zero-filled target from source with 16.16 steps;
// columns receives the source column of every target column. Positions are
// 64-bit, so no step or width loses precision.
void dQuantize_Image1(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, uint8_t* target,
                      int32_t* columns);
void dQuantize_Image4(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, uint8_t* target,
                      int32_t* columns);
void dQuantize_Image8(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, uint8_t* target,
                      int32_t* columns);
void dQuantize_Image2(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, uint8_t* target,
                      int32_t* columns);
void dQuantize_Image32(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, VORAColor* target,
                       int32_t* columns);

}  // namespace render::image
