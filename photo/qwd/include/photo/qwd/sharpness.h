#pragma once
// The sharpness filter: a gated 5 x 5 unsharp mask on luminance, and its
// Gaussian smoothing forms, over the enhancement record's window of five
// converted lines.

#include <cstdint>

#include "photo/qwd/enhance_records.h"
#include "photo/qwd/job.h"

namespace photo::qwd {

inline constexpr int32_t kSharpnessNoDestination = 1201;

// Starts an area: window rows 0 to 3 from lines[0] to lines[3] (lines[2] is
// the first output line) and, for a negative level, the Gaussian kernel.
// 0; nothing changes without a sharpness block.
int32_t photo_create_initEnhanceSharpness(const B_PARAM* b, E_PARAM* e, const void* const* lines);
// One output line from lines[0] to lines[4] (lines[2] the centre) into dst:
// lines[4] enters the window, the centre row is filtered, the window moves
// on. Without a sharpness block the centre line's samples are copied. 0, or
// 1201 for a null destination. Lines wider than the record's window are
// filtered over the pixels the window holds.
int32_t photo_create_enhanceSharpness(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const void* const* lines,
                                      void* dst);
// The same over 16-bit samples.
int32_t photo_create_enhanceSharpness16(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const void* const* lines,
                                        void* dst);
// Edge pixels replaced by Gaussian averages of luminance and both colour
// differences (the kernel of a negative level; without one the pixel stays).
int32_t photo_create_enhanceSharpnessSmt(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const void* const* lines,
                                         void* dst);
int32_t photo_create_enhanceSharpnessSmt16(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const void* const* lines,
                                           void* dst);

// Averages over a 5 x 5 neighbourhood: window[r] points at the pixel two
// left of the centre in row r, pixels of three int32 (Y, R - Y, B - Y).
int32_t aveY_fix(const int32_t* const* window);
// Sum of kernel x value divided by sum (truncating); the centre value for a
// sum of 0 or less.
int32_t aveY_gauss(const int32_t* const* window, const int32_t (*kernel)[5], int32_t sum);
int32_t aveB_gauss(const int32_t* const* window, const int32_t (*kernel)[5], int32_t sum);
int32_t aveR_gauss(const int32_t* const* window, const int32_t (*kernel)[5], int32_t sum);

}  // namespace photo::qwd
