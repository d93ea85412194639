#pragma once
// Inside the painters: the high-quality scaled-image painters, whose source
// pixels cover blocks of band pixels that are replicated or ramp towards
// their neighbours.

#include "named_painters.h"

namespace render::painters {

void HIImageWithSolidPatternEXP(const IMImage* view, CRGBXEnvironment*, const IMImage* source, const IMSetBBA*,
                                const IMSetRect*, int32_t startColumn, int32_t startRow, unsigned char* work);
void GrayHIImageWithSolidPatternEXP(const IMImage* view, CGrayEnvironment*, const IMImage* source, const IMSetBBA*,
                                    const IMSetRect*, int32_t startColumn, int32_t startRow, unsigned char* work);
void HIIndexWithSolidPatternEXP(const IMImage* view, CRGBXEnvironment*, const SPImage*, unsigned char* work);
void GrayHIIndexWithSolidPatternEXP(const IMImage* view, CGrayEnvironment*, const SPImage*, unsigned char* work);

}  // namespace render::painters
