#pragma once
// TessaPC2m's image, glyph-cache and screen entries, defined beside the
// job's and exported through the same table.

#include <cstdint>

#include "render/core/results.h"
#include "render/geometry/matrix.h"
#include "render/mono/font_cache.h"
#include "render/vora_records.h"

namespace render::tessapc2m {

struct gstate;

namespace images {

uint16_t VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t w, int32_t h, uint64_t handle);
uint16_t VORAPutImageMask(vora::VORAImage* bitmap, int32_t x, int32_t y, uint16_t storage, uint64_t handle);
uint16_t VORASetImageTable(int16_t type, vora::VORAColor* colours, uint32_t* out, uint64_t handle);
uint16_t VORASetImageCacheInfo(uint16_t count, uint64_t handle);
uint16_t VORASetImageCache(uint16_t type, int16_t width, int16_t height, uint16_t rowBytes, uint8_t* data,
                           uint16_t slot, uint64_t handle);
uint16_t VORAPutImageCache(int32_t x, int32_t y, uint16_t slot, uint64_t handle);
uint16_t VORAClearImageCache(uint16_t slot, uint64_t handle);
uint16_t VORAClearImageCacheAll(uint64_t handle);
uint16_t VORASetScreen(vora::VORAImage* image, uint8_t flag, uint64_t handle);
uint16_t VORASetTintBlock(vora::VORAImage* image, int32_t x, int32_t y, uint8_t flag, uint64_t handle);

}  // namespace images

// The glyph cell at the device point q painted as a 1-bit image.
Result ImageCache_to_Data(const DRPoint* q, const mono::CImageCell* cell, uint64_t handle);

}  // namespace render::tessapc2m
