#pragma once
// Band smoothing of images painted under quantisation: 2 x 2 and 4 x 4
// blocks whose values lie within a threshold of their top-left value are
// flattened to it. RGBX words compare by luminance (19595 R + 38470 G +
// 7471 B, undivided), gray bytes by value.

#include <cstdint>

namespace render::image {

// Block check results.
constexpr int32_t kBlockDiffers = 0;  // some measure passes the threshold
constexpr int32_t kBlockFlat = 1;     // all four values equal
constexpr int32_t kBlockNear = 2;     // not equal, every measure within threshold

// upper and lower each hold two values, left then right. With TL, TR, BL, BR
// the measures are |TR-TL|, |BL-TL|, |BR-TL| and their three pairwise
// differences.
int32_t Check2x2(const int32_t* upper, const int32_t* lower, int32_t threshold);
int32_t gCheck2x2(const uint8_t* upper, const uint8_t* lower, int32_t threshold);

// The luminance an RGBX word is compared by.
int32_t luminance(uint32_t word);

// In-band forms: stride in words (RGBX) or bytes (gray). A last odd row or
// column (or the rows and columns past the last whole 4 x 4 block) is left
// alone.
void BR_Reduction2x2inBand(int32_t width, int32_t height, int32_t rowWords, uint32_t* first, int32_t threshold);
void BR_Reduction4x4inBand(int32_t width, int32_t height, int32_t rowWords, uint32_t* first, int32_t threshold);
void BR_Reduction2x2GrayinBand(int32_t width, int32_t height, int32_t rowBytes, uint8_t* first, int32_t threshold);
void BR_Reduction4x4GrayinBand(int32_t width, int32_t height, int32_t rowBytes, uint8_t* first, int32_t threshold);

// The same over a packed image (stride = width).
void BR_Reduction2x2(int32_t width, int32_t height, uint32_t* first, int32_t threshold);
void BR_Reduction4x4(int32_t width, int32_t height, uint32_t* first, int32_t threshold);
void BR_Reduction2x2Gray(int32_t width, int32_t height, uint8_t* first, int32_t threshold);
void BR_Reduction4x4Gray(int32_t width, int32_t height, uint8_t* first, int32_t threshold);

}  // namespace render::image
