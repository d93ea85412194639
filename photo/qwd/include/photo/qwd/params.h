#pragma once
// Correction constants from the user's levels.

#include <cstdint>

#include "photo/qwd/job.h"

namespace photo::qwd {

// Codes of the parameter steps (the user record's is kBadUserRecord).
inline constexpr int32_t kParamBadBitmap = 1102;
inline constexpr int32_t kParamBadProcess = 1103;

// Loads the colour space's correction constants and replaces those the
// levels 0 to 5 choose; 1102 for an unknown colour space.
int32_t photo_create_preSet(B_PARAM* b, U_PARAM* u, P_PARAM* p);
// preSet, then the monochrome flag; 1102, 1103, 1105 for missing records.
int32_t photo_create_getPpara(B_PARAM* b, U_PARAM* u, P_PARAM* p);

}  // namespace photo::qwd
