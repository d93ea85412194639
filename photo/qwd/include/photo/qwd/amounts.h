#pragma once
// The correction amounts of one image, from its statistics, the user's
// levels and the correction constants.

#include <cstdint>

#include "photo/qwd/enhance_records.h"
#include "photo/qwd/job.h"
#include "qwdaccess/qwd_records.h"

namespace photo::qwd {

inline constexpr int32_t kParamBadStatistics = 1104;

// Clears and fills the amounts. 0; 1102, 1103, 1104, 1105, 1106 for a
// missing record; 1104 when the level stretch leaves no range (the amounts
// computed so far stay). Statistics that are not valid leave every amount 0.
int32_t photo_create_getMpara(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m);

// The level stretch's gain fa (in 1/255) and offset fb; 1104 without a range.
int32_t GetFaFb(P_PARAM* p, U_PARAM* u, S_PARAM* s, int32_t* fa, int32_t* fb);
// 1 when the camera's flash fired and the image holds some near-white.
int16_t IsLuster(B_PARAM* b, S_PARAM* s);

// One group of amounts each; 0 or GetFaFb's 1104.
int32_t CalcParaContrast(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m);
int32_t CalcParaBrightness(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m);
int32_t CalcParaCBalance(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m);
int32_t CalcParaSharp(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m);
int32_t CalcParaSatu(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m);
int32_t CalcParaNoize(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m);
int32_t CalcParaLuster(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m);
int32_t CalcParaGamma(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m);

// The predicted 8-bit tone tables of red, green and blue (256 entries each),
// with gammaTable (256 entries) as working space; 0.
int32_t MakeTempBaseLUT(P_PARAM* p, M_PARAM* m, int32_t* gammaTable, int32_t* red, int32_t* green, int32_t* blue);

// The memory-colour shifts over the predicted tables (red, green, blue); 0.
int32_t CalcParaMemSkin(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m, int32_t* const* tables);
int32_t CalcParaMemSky(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m, int32_t* const* tables);
int32_t CalcParaMemGreen(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m, int32_t* const* tables);
int32_t CalcParaMemRed(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m, int32_t* const* tables);

}  // namespace photo::qwd
