#pragma once
// TessaHB4's entry points of the glyph cache and the band layers (the slot
// count is a shared entry). Each answers kBadArg without a job; the glyph
// store and draw also without an open page, whose matrix and clip they use.

#include <cstdint>

#include "render/vora_records.h"

namespace tessahb4::built {

uint16_t VORASetImageCache(uint16_t type, int16_t w, int16_t h, uint16_t size, uint8_t* src, uint16_t no, uint64_t job);
uint16_t VORAPutImageCache(int32_t x, int32_t y, uint16_t no, uint64_t job);
uint16_t VORAClearImageCache(uint16_t no, uint64_t job);
// Not supported by this library.
uint16_t VORAClearImageCacheAll(uint64_t job);

uint16_t VORASetBandLayer(vora::VORAImage* tintimage, vora::VORAColor* rgbTable, uint8_t bForeground, uint8_t threshold,
                          uint64_t job);
uint16_t VORASetBandLayerEx(vora::VORAImage* tintimage, vora::VORAColor* rgbTable, uint16_t usPosition,
                            uint8_t threshold, uint64_t job, int32_t nWidth, int32_t nHeight);

}  // namespace tessahb4::built
