#pragma once
// Image scaling on the host before an image goes out: the image record,
// the split of a magnification between host and printer, and the
// edge-aware bilinear and nearest-neighbour interpolators.

#include <array>
#include <cstddef>
#include <cstdint>

// An image in memory: formats 1 and 2 are 3 bytes a pixel, 3 is 4 bytes
// with the extra byte first, 4 and 5 are 4 bytes with the extra byte last.
struct _ScaleImage {
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    uint32_t format;
    uint8_t* data;
};

// Target size and the host's (first) and printer's (second) step sizes.
struct _MagnificationBalance {
    int32_t targetWidth;
    int32_t targetHeight;
    int32_t firstWidth;
    int32_t firstHeight;
    int32_t secondWidth;
    int32_t secondHeight;
};
static_assert(sizeof(_MagnificationBalance) == 24);

namespace klxpage {

// Results of the interpolators and of the magnification split.
constexpr int kScaleDone = 1;
constexpr int kScaleNothing = 0;
constexpr int kScaleRefused = -1;
constexpr int kDimensionsSet = 1;
constexpr int kDimensionsRefused = 0;
constexpr int kMagnificationSplit = 0;

// Weight tables, entries 0 to 256 used: fraction (1/256 of a pixel) to weight.
using WeightTable = std::array<int32_t, 264>;
extern const WeightTable connect_weight_top_left;
extern const WeightTable connect_weight_bottom_right;
extern const WeightTable correct_Curve_weight_expansion;

// kDimensionsSet after filling image; kDimensionsRefused (image untouched)
// for a size or row bytes below 1 or no data.
int setDimensions(_ScaleImage* image, int32_t width, int32_t height, uint32_t format, int32_t rowBytes, uint8_t* data);

// kScaleDone, kScaleNothing (same size or a target below 1) or
// kScaleRefused (bad source, row bytes, buffer, or more than 16 times);
// destination describes buffer on success. buffer holds targetHeight x
// rowBytes bytes, and rowBytes covers a target row.
int biLinearInterpolate(const _ScaleImage* source, _ScaleImage* destination, uint8_t* buffer, int32_t rowBytes,
                        int32_t targetWidth, int32_t targetHeight);
// The same without the 16-times limit.
int nearestNeighborInterpolate(const _ScaleImage* source, _ScaleImage* destination, uint8_t* buffer, int32_t rowBytes,
                               int32_t targetWidth, int32_t targetHeight);

// Fills the step sizes from the target size: kMagnificationSplit, or
// kScaleRefused for a size below 1.
int divideMagnification(const _ScaleImage* source, _MagnificationBalance* balance);

}  // namespace klxpage
