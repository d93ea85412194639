#pragma once
// The processing constants and the row sampler: a lattice of pixels per row
// feeds the histograms and counts of a sampling record.

#include <cstdint>

#include "photo/qwd/job.h"
#include "qwdaccess/qwd_records.h"
#include "vorna_photo_qwd_export.h"

extern "C" {

// Samples every row of one whole image, top row in memory first, on a lattice
// of every second pixel of every second row. 0xFFFFFFFF for a descriptor
// whose rows cannot hold its width.
QWD_EXPORT uint32_t PhotoDoSampNOI(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* sampling);
}

namespace photo::qwd {

int32_t photo_create_preSetDefForERGB(P_PARAM* p);
int32_t photo_create_preSetDefForSRGB(P_PARAM* p);
int32_t photo_create_preSetCalcForERGB(P_PARAM* p);
int32_t photo_create_preSetCalcForSRGB(P_PARAM* p);

int32_t photo_create_sampRate(B_PARAM* b, P_PARAM* p, H_PARAM* h);
// 0, or 1002 to 1004 for a missing record or an unknown colour space.
int32_t photo_create_initSamp(B_PARAM* b, P_PARAM* p, H_PARAM* h);
int16_t ChangeCBSamplingArea(P_PARAM* p, double brightness);
int32_t photo_create_doSamp(B_PARAM* b, P_PARAM* p, H_PARAM* h, const uint8_t* row, int32_t rowIndex);
int16_t IsSubjectArea(B_PARAM* b, int32_t x, int32_t y);
int32_t photo_create_deleteSamp(B_PARAM* b, H_PARAM* h);

int32_t GetSaturation(int32_t r, int32_t g, int32_t b);
// Degrees 0 to 359, or kNoHue for a neutral pixel.
int32_t GetHue(int32_t r, int32_t g, int32_t b);
inline constexpr int32_t kNoHue = -1;
int32_t GetSaturation2(int32_t r, int32_t g, int32_t b);

// Area 1 to 13 of a point on a grid of fifths.
int32_t areaOfPoint(const int32_t* colBound, const int32_t* rowBound, int32_t centerCol, int32_t centerRow, int32_t x,
                    int32_t y);

inline constexpr int32_t kBadBitmapRecord = 1002;
inline constexpr int32_t kBadProcessRecord = 1003;
inline constexpr int32_t kBadSamplingRecord = 1004;

}  // namespace photo::qwd
