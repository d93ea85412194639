#pragma once
// TessaPC2's image and glyph-cache entry points: each finds the job's open
// page and hands over to the library's image placement or glyph cache.
// kBadArg without a job or an open page (an image's data stays the
// caller's), except where said.

#include <cstdint>

#include "render/vora_records.h"

namespace tessapc2::built {

uint16_t VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job);
uint16_t VORAPutImageMask(vora::VORAImage* image, int32_t x, int32_t y, uint16_t storageMode, uint64_t job);
// Draws nothing and frees both images' data, page or not. Always 0.
uint16_t VORAPutImageWithMask(vora::VORAImage* srcImage, vora::VORAImage* maskImage, int32_t x, int32_t y, int32_t dw,
                              int32_t dh, uint64_t job);
uint16_t VORASetImageTable(int16_t num, vora::VORAColor* table, uint32_t* tablekey, uint64_t job);
// The caller's rows are read as (w + 7) / 8 bytes each, whatever size says.
uint16_t VORASetImageCache(uint16_t type, int16_t w, int16_t h, uint16_t size, uint8_t* src, uint16_t no, uint64_t job);
uint16_t VORAPutImageCache(int32_t x, int32_t y, uint16_t no, uint64_t job);
uint16_t VORAClearImageCache(uint16_t no, uint64_t job);
// Not supported by the library.
uint16_t VORAClearImageCacheAll(uint64_t job);

}  // namespace tessapc2::built
