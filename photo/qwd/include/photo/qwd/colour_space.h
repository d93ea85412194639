#pragma once
// The converter between RGB colour spaces for 8-bit pixels: power-law
// gammas, a 3 x 3 matrix in fixed point, an ordered dither, on the sampling
// lattice of the rows.

#include <cstddef>
#include <cstdint>

#include "photo/qwd/job.h"

extern "C" {

// Space codes: 1 sRGB, 2 Adobe RGB (1998), 3 Apple RGB, 4 NTSC (1953), 153
// the record's own matrix, 0 no conversion.
struct tagColorSpaceInfo {
    int32_t srcSpace;
    int32_t reserved1;
    double srcGamma;  // linearises: (v / 255)^srcGamma
    int32_t dstSpace;
    int32_t reserved5;
    double dstGamma;  // re-encodes with 1 / dstGamma
    int32_t reserved8;
    int32_t gammaMode;  // 0 matrix only, 1 gamma, matrix, gamma
    int32_t noConvert;
    int32_t reserved11;
    double srcMatrix[3][3];  // space 153's
    double mixMatrix[3][3];  // second factor of a computed matrix
    int32_t inTable[256];    // 8.8 fixed point
    int32_t outTable[1021];  // 8.4 fixed point
    int32_t offR, offG, offB;
    int32_t stepX, stepY;
    int32_t pixelBytes;
    int32_t matrix[9];  // 1.0 = 16384
};
static_assert(sizeof(tagColorSpaceInfo) == 1340 * 4 && offsetof(tagColorSpaceInfo, srcMatrix) == 12 * 4 &&
              offsetof(tagColorSpaceInfo, inTable) == 48 * 4 && offsetof(tagColorSpaceInfo, offR) == 1325 * 4 &&
              offsetof(tagColorSpaceInfo, matrix) == 1331 * 4);
}

namespace photo::qwd {

inline constexpr int32_t kColourBadMode = 257;
inline constexpr int32_t kColourBadSpace = 258;
inline constexpr int32_t kColourMissing = 259;

// Check, then tables and matrix; 0 or the check's code.
int32_t photo_create_initColorSpace(tagColorSpaceInfo* info);
// Sets noConvert; 0, 257 (gamma mode), 258 (no known space, or a step or
// pixel size below 1), 259 (no record).
int32_t photo_create_CheckColorSpaceInfo(tagColorSpaceInfo* info);
int32_t photo_create_MakeGammaTable(tagColorSpaceInfo* info);
int32_t photo_create_MakeMatrixTable(tagColorSpaceInfo* info);
inline constexpr int32_t kNoPreset = -1;
// Preset index 0 to 15, or kNoPreset.
int32_t photo_create_GetMatrixIndex(const tagColorSpaceInfo* info);
int32_t photo_create_SetCompositionMatrix(tagColorSpaceInfo* info, int32_t index);
int32_t photo_create_CalcCompositionMatrix(tagColorSpaceInfo* info);
// The source space's reverse matrix (1.0 = 16384) into out.
int32_t photo_create_CalcReverseMatrix(const tagColorSpaceInfo* info, int32_t (*out)[3]);
// matrix from the reverse matrix times mixMatrix, rows summing to 1.
int32_t photo_create_CompositeMatrix(tagColorSpaceInfo* info, const int32_t (*reverse)[3]);

// Converts row `row` (from areaY) of areaWidth pixels when it lies on the
// lattice; keep copies pure black and white pixels. 0, or 259 for a missing
// argument. The rows may be one buffer.
int32_t photo_create_ConvertColorSpace(tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src, uint8_t* dst,
                                       int32_t keep, int32_t row);
int32_t photo_create_doConvertNoGamma(const tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src, uint8_t* dst,
                                      int32_t row);
int32_t photo_create_doConvert(const tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src, uint8_t* dst,
                               int32_t row);
int32_t photo_create_doConvertNoGammaRop(const tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src,
                                         uint8_t* dst, int32_t row);
int32_t photo_create_doConvertRop(const tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src, uint8_t* dst,
                                  int32_t row);

}  // namespace photo::qwd
