#pragma once
// The state entry operations that act on the job and the page device alone:
// colour attributes, reverse side, page information, quantization and the
// alpha settings.

#include <cstdint>

#include "render/core/device.h"
#include "render/vora_records.h"

namespace render {

Result VORAColorAttributeJob(gglobal* job, const uint8_t* bytes, int32_t count);
void VORAPcodeColorAttribute(CColorHBPcodeGlobal* global, uint32_t jobFlags, const uint8_t* bytes, int32_t count);
// kBadArg without a page or in a page mode with band windows.
Result VORASetReverseSideJob(gglobal* job);
Result VORAGetPageInfoJob(gglobal* job, vora::VORAReturnColorPageInfo* info);
Result VORASetQuantizationJob(gglobal* job);
void VORAPcodeSetQuantization(CColorHBPcodeGlobal* global, int32_t type);
// Hands the page's values to the band layer, when there is one.
void VORAPcodeSetBandLayerParam(CColorHBPcodeGlobal* global, int32_t bandCount, uint8_t reverseSide, int32_t pageHeight,
                                const GMatrix* matrix, int32_t bandHeight);
// Band layers for the rest of the job. kBadArg for a missing colour pair or
// an image that is not a non-empty 1-bit image: the caller keeps its data and
// the earlier layer stays. Otherwise the data is the library's; kMemFull
// frees it and keeps the earlier layer.
Result VORASetBandLayerJob(gglobal* job, const vora::VORAImage* image, const vora::VORAColor* colors, uint8_t behindAll,
                           uint8_t threshold);
Result VORASetBandLayerExJob(gglobal* job, const vora::VORAImage* image, const vora::VORAColor* colors,
                             uint16_t position, uint8_t threshold, int32_t tintWidth, int32_t tintHeight);
Result VORAAlphaBlendJob(gglobal* job, uint8_t on);
// Clears the pseudo-gray mark of every band when keepPseudo is 0.
void VORAPcodeAlphaBlendGB(CColorHBPcodeGlobal* global, uint8_t on, uint8_t keepPseudo);
// kBadArg for alpha outside 0..255.
Result VORASetConstAlphaBlendJob(gglobal* job, int32_t alpha);
// Kind 0 is the fill (pattern) table, any other the image table.
Result VORASetAlphaBlendTableJob(gglobal* job, const vora::VORAColorMask* masks, uint8_t alpha, uint16_t kind);

}  // namespace render
