#pragma once
// The 1-bit block turns on a chosen path, so tests can hold the baseline
// path and the run-time chosen one to the same bytes.

#include <cstddef>
#include <cstdint>

#include "render/vora_records.h"

namespace render::image::detail {

// The paths, each giving the same bytes; wide falls back to baseline where
// this processor lacks it (cpuHasX86V3).
enum class TurnPath { baseline, wide };

void rotateBlock90On(TurnPath path, const vora::VORAImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                     uint8_t* out, size_t rowBytes);
void rotateBlock270On(TurnPath path, const vora::VORAImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                      uint8_t* out, size_t rowBytes);
void rotateRaster180On(TurnPath path, const vora::VORAImage* image, int32_t y, int32_t x0, int32_t x1, uint8_t* out);

}  // namespace render::image::detail
