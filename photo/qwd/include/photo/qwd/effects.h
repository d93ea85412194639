#pragma once
// The soft-focus and texture effects with their work records, the texture's
// contrast curve, the effects' context margins and the job's random numbers.

#include <cstdint>

extern "C" {

// The line to produce: first column, line, pixels; count is the number of
// input lines supplied and is not read.
struct FILTER_POS {
    int32_t x, y, width, count;
};

struct SOFT_PARAM {
    int32_t softStrength;           // 60, 40 or 20, set by the caller
    uint8_t strengthTable[3][256];  // derived from softStrength by Entry
    int16_t softWeights[9];         // index 4 the centre
    uint32_t* colSumR;
    uint32_t* colSumG;
    uint32_t* colSumB;
    uint32_t softNorm;
    void* colSumHandle[3];
    int32_t colSumWidth;  // entries each buffer holds
};

struct TEXTURE_PARAM {
    int16_t sizeKind;  // 0: 256 x 256 samples, 1: 128 x 128
    int16_t texContrast;
    int16_t texPivot;
    int16_t texOffset;
    const uint8_t* texSamples;  // periodY rows of periodX grey samples
    int16_t periodX, periodY;
    uint8_t contrastTable[256];
};
}

namespace photo::qwd {

// Lines are 24-bit RGB from the position's column.

// Allocates width column sums per colour and sets the weights for the
// divisor (below 1 taken as 1). 0, or 1 out of memory (what was obtained
// stays for Exit).
int32_t photo_special_filter_SoftFocus_Entry(SOFT_PARAM* soft, int32_t divisor, int32_t width);
// One line from nine lines (rows y - 4 to y + 4): the 9 x 9 blur where it is
// brighter than the centre line, else the centre line. At most the Entry's
// width is produced. 0.
int32_t photo_special_filter_SoftFocus(const FILTER_POS* pos, const uint8_t* const* lines, uint8_t* dst,
                                       SOFT_PARAM* soft);
int32_t photo_special_filter_SoftFocus_Exit(SOFT_PARAM* soft);

// Periods and contrast table; 1 for an unknown size kind. The width is not read.
int32_t photo_special_filter_texture_Entry(TEXTURE_PARAM* texture, int32_t width);
// lines[0] with the texture added as luminance, into dst (may be lines[0]).
// The texture is indexed by image column and line, so bands join seamlessly.
int32_t photo_special_filter_texture(const FILTER_POS* pos, const uint8_t* const* lines, uint8_t* dst,
                                     const TEXTURE_PARAM* texture);
int32_t photo_special_filter_texture_Exit(TEXTURE_PARAM* texture);

// The texture's contrast curve: a line of slope 1 / (1 - contrast / 100)
// through the pivot; 100 a threshold at the pivot. Contrasts outside 0 to 80
// (other than 100) are taken as the nearest end.
void Pc4_MakeContrastTable(int16_t contrast, int16_t centre, uint8_t* table, float pivot);

// Context margins in pixels and lines; 1 (nothing stored) for a null pointer.
int32_t photo_ref_filter_SoftFocus(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
int32_t photo_ref_filter_Texture(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

// The next value 0 to 32767 of the caller's generator (one per job, state 1
// at the start).
int32_t MyRand(uint32_t* state);
int32_t _myAbs(int32_t v);

}  // namespace photo::qwd
