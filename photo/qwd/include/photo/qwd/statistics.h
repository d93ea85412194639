#pragma once
// Statistics of a finished sampling record: levels, means, the reference
// brightness of the areas, class shares and the backlight detector.

#include <cstdint>

#include "photo/qwd/job.h"
#include "qwdaccess/qwd_records.h"
#include "vorna_photo_qwd_export.h"

extern "C" {

// Statistics of a page's summed record; a record that yields none gets
// valid 0 and the result is still 0.
QWD_EXPORT uint32_t PhotoCalcSampNOI(tagCPhotoJob* job, H_PARAM* sum, S_PARAM* statistics);
}

namespace photo::qwd {

inline constexpr int32_t kNoStatisticsRecord = 1005;
inline constexpr int32_t kNoSamples = 1006;
inline constexpr int32_t kFlatImage = 1007;

// Clips the record's peaks (it is consumed) and fills the statistics.
int32_t photo_create_calcStatistics(B_PARAM* b, P_PARAM* p, H_PARAM* h, S_PARAM* s);
int16_t GetStandardArea(B_PARAM* b, int32_t* area);
int32_t calc_backlight_param(P_PARAM* p, H_PARAM* h, S_PARAM* s);
int32_t calcSimilarityInt(const int32_t* a, const int32_t* b, int32_t n);
// 0 (no backlight correction) also for a subject of brightness 0, whose
// logarithm is undefined.
int32_t calcgamma(B_PARAM* b, P_PARAM* p, S_PARAM* s);

}  // namespace photo::qwd
