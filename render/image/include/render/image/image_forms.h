#pragma once
// The compressed image forms: the choice between rgbx and colour-difference
// planes for colour images, and the compressed record of every form.

#include <cstdint>

#include "render/core/device.h"

namespace render::image {

// Compression type codes (IMMDCMPType); every other code stays raw.
constexpr int32_t kCmpIndex = 1;
constexpr int32_t kCmpRgbx = 2;
constexpr int32_t kCmpRunLength = 3;
constexpr int32_t kCmpRgbPlanes = 4;
constexpr int32_t kCmpIndexToo = 6;
constexpr int32_t kCmpLanes4 = 9;
constexpr int32_t kCmpLanes2 = 10;

// The form of a colour image: kCmpRgbPlanes when the planes' trial code is
// under 60 % of the rgbx one, else kCmpRgbx.
int32_t decideFromSizes(int32_t rephufSize, int32_t rgbxSize);

// Trial-codes at most ten middle rows of width x height RGBX pixels both
// ways; kCmpRgbx for images under 40 rows, when memory runs out or a trial
// fails.
int32_t GD_DecideCompressType(const uint32_t* pixels, int32_t width, int32_t height);

// Length word of a form-4 record of n code bytes: the block is padded with
// zeros to it.
uint32_t rgbPlanesRecordLength(uint64_t n);

// The compressed record of width x rows samples of the type: a 32-bit
// length word in host byte order counting itself, then the code. Null when
// the data is to stay raw: an unknown type, data not smaller than one band
// raster of dev's page, memory short or a coder out of room. The caller
// frees the record with VORAMem_Free.
uint8_t* GDCompressData(int32_t width, int32_t rows, int32_t type, const void* data, const device* dev);

}  // namespace render::image
