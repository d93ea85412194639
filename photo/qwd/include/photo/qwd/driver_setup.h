#pragma once
// The job's and the chain's parameter set-ups: the bitmap, processing and
// adjustment records of a job, and the enhancement record of an image.

#include <cstdint>

#include "photo/qwd/enhance_records.h"
#include "photo/qwd/job.h"
#include "qwdaccess/qwd_records.h"

namespace photo::qwd {

// Clears the adjustment record (nothing fills it); 0.
int32_t DoQWDLoader(const _PrtInfo* printerInfo, const U_PARAM* user, RES_PARAM* resource);
// sRGB 8-bit bitmap defaults, the sRGB processing defaults and their
// adjustment; the renewal's result, or 1102, 1103 for a missing record.
int32_t photo_driver_initBparaPpara(const _PrtInfo* printerInfo, B_PARAM* b, P_PARAM* p, const U_PARAM* user,
                                    RES_PARAM* resource);
// Processing constants, correction amounts and the enhancement record of one
// image, for RGB lines. 0; 1102 to 1106 for a missing record; a failure of
// the constants, or the enhancement record's own (1200 out of memory), with
// the record holding nothing. Amounts stopped by a stretch without range
// keep what was computed.
int32_t photo_driver_initEnhance(B_PARAM* b, U_PARAM* u, S_PARAM* s, P_PARAM* p, M_PARAM* m, E_PARAM* e,
                                 const RES_PARAM* resource);
// A cleared sampling record with the bitmap's sampling rates; their result,
// or 1102, 1103 for a missing record.
int32_t photo_driver_initHpara(B_PARAM* b, P_PARAM* p, H_PARAM* h);

}  // namespace photo::qwd
