#pragma once
// TessaHB4's image entry points: each finds the open page of the job and
// hands over to the image entry; kBadArg without a job or an open page (the
// data stays with the caller).

#include <cstdint>

#include "render/vora_records.h"

namespace tessahb4::built {

uint16_t VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job);
uint16_t VORAPutImageMask(vora::VORAImage* image, int32_t x, int32_t y, uint16_t storageMode, uint64_t job);
uint16_t VORASetImageTable(int16_t num, vora::VORAColor* table, uint32_t* tablekey, uint64_t job);
uint16_t VORAPutImageWithMask(vora::VORAImage* srcImage, vora::VORAImage* maskImage, int32_t x, int32_t y, int32_t dw,
                              int32_t dh, uint64_t job);

}  // namespace tessahb4::built
