#pragma once
// Where an image lands under a transformation matrix: its scales, shear,
// box in dots, corners, rotation angle and the offsets that bring it into a
// bitmap of its box. Pure functions of the six matrix values, shared by both
// vector devices.

#include <cstdint>

// Where an image's rectangle lands under the CTM, in device dots (y up).
struct _ctmInfo {
    double scaleX = 0;  // x scale with the shear removed
    double scaleY = 0;  // y scale with the shear removed
    double shearX = 0;
    double shearY = 0;
    int32_t signX = 1;  // -1 when the scale is negative
    int32_t signY = 1;
    int32_t pixelWidth = 0;  // ceiling of the absolute scales
    int32_t pixelHeight = 0;
    int32_t left = 0;  // copies of minX and minY
    int32_t bottom = 0;
    struct Corner {
        int32_t x;
        int32_t y;
    } corners[4]{};  // starting with the image's point (0, 1)
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    int32_t swapped = 0;  // 1 when the image's x axis runs mainly vertically
};

namespace filter::pagedev {

// A single-precision point in page coordinates (y from the top).
struct PagePoint {
    float x = 0;
    float y = 0;
};

// The matrix split into scales and shears; a matrix without an x axis
// (a = b = 0) or without a y scale gives zero scales, never a division by
// zero.
struct CTMDecomposition {
    double sx = 0;
    double sy = 0;
    double k = 0;        // shear of x by y
    double m = 0;        // shear of y by x
    int32_t width = 0;   // ceiling of |sx|, saturated
    int32_t height = 0;  // ceiling of |sy|, saturated
    bool swapped = false;
};

CTMDecomposition decomposeCTM(const double ctm[6]);

// Fills info from the matrix (a b c d e f).
void getCTMInfo(const double ctm[6], _ctmInfo* info);

// Degrees: 0 for an upright, unmirrored, unskewed image; 1 for a skewed or
// mirrored one whose angle would round to 0; 45, 135, 225, 315 on the
// diagonals; else acos of the normalised a, 0 to 180, in degrees of pi.
float getRotateAngle(const double ctm[6], double pi = 3.141592654);

// Offsets that bring the lowest corner of the transformed image (translation
// left out) to the bitmap origin.
void getDeltaRotation(const double ctm[6], double* dx, double* dy);

// The four corners of the image under matrix in page coordinates, starting
// with the image's point (0, 1).
void getLocation(PagePoint out[4], const double matrix[6], double pageHeight);

// Where the writer places an image, in dots from the page's top-left.
struct ImagePosition {
    int32_t x = 0;
    int32_t y = 0;
};

// A turned image (angle not 0) goes at its box's top-left; an upright one at
// the top-left of the matrix's unit square, x rounded.
ImagePosition imagePagePosition(const double ctm[6], const _ctmInfo& info, float angle, double pageHeight);

}  // namespace filter::pagedev
