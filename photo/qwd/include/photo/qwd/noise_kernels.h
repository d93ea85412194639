#pragma once
// The noise filter's kernels: one smoothed value of one plane (Y, Cb or Cr)
// at the centre of a 5-, 7- or 21-row window; the luminance blends; the
// medians; the arctangent of the direction finder.

#include <cstdint>

namespace photo::qwd {

// window[r] addresses the leftmost pixel of row r, pixels of three int32
// (Y, Cb, Cr); the centre is pixel h of row h (h = rows / 2). Edge kernels
// leave their samples sorted in scratch (at least 13 values). The value is
// written through result and returned.
using NoiseKernel = int32_t (*)(const int32_t* const* window, int32_t* scratch, int32_t* result);
using NoiseBlend = void (*)(int32_t unfiltered, int32_t* filtered);

#define PHOTO_NOISE_KERNEL(name) int32_t name(const int32_t* const* window, int32_t* scratch, int32_t* result)
#define PHOTO_NOISE_DIRECTIONS(prefix)                                                                                 \
    PHOTO_NOISE_KERNEL(prefix##R0);                                                                                    \
    PHOTO_NOISE_KERNEL(prefix##R1);                                                                                    \
    PHOTO_NOISE_KERNEL(prefix##R2);                                                                                    \
    PHOTO_NOISE_KERNEL(prefix##R3);                                                                                    \
    PHOTO_NOISE_KERNEL(prefix##R4);                                                                                    \
    PHOTO_NOISE_KERNEL(prefix##R5);                                                                                    \
    PHOTO_NOISE_KERNEL(prefix##R6);                                                                                    \
    PHOTO_NOISE_KERNEL(prefix##R7)

// Averages of the non-edge classes.
PHOTO_NOISE_KERNEL(MOVEAVE5_CB);
PHOTO_NOISE_KERNEL(MOVEAVE5_CR);
PHOTO_NOISE_KERNEL(MOVEAVE7_CB_SOFT);
PHOTO_NOISE_KERNEL(MOVEAVE7_CR_SOFT);
PHOTO_NOISE_KERNEL(MOVEAVE21_Y_SPSOFT);
PHOTO_NOISE_KERNEL(MOVEAVE7_CB_HARD);
PHOTO_NOISE_KERNEL(MOVEAVE7_CR_HARD);
PHOTO_NOISE_KERNEL(MOVEAVE21_CB_SOFT);
PHOTO_NOISE_KERNEL(MOVEAVE21_CR_SOFT);
PHOTO_NOISE_KERNEL(MOVEAVE21_Y_SOFT);
PHOTO_NOISE_KERNEL(MOVEAVE21_CB_MIDDLE);
PHOTO_NOISE_KERNEL(MOVEAVE21_CR_MIDDLE);
PHOTO_NOISE_KERNEL(MOVEAVE21_Y_MIDDLE);
PHOTO_NOISE_KERNEL(MOVEAVE21_CB_HARD);
PHOTO_NOISE_KERNEL(MOVEAVE21_CR_HARD);
PHOTO_NOISE_KERNEL(MOVEAVE7_Y_NO_FILTER);
PHOTO_NOISE_KERNEL(MOVEAVE21_Y_NO_FILTER);

// Edge kernels by direction: medians, and the means of the strongest
// luminance setting.
PHOTO_NOISE_DIRECTIONS(MOVEAVE5_CB_);
PHOTO_NOISE_DIRECTIONS(MOVEAVE5_CR_);
PHOTO_NOISE_DIRECTIONS(MOVEAVE7_CB_);
PHOTO_NOISE_DIRECTIONS(MOVEAVE7_CR_);
PHOTO_NOISE_DIRECTIONS(MOVEAVE21_CB_);
PHOTO_NOISE_DIRECTIONS(MOVEAVE21_CR_);
PHOTO_NOISE_DIRECTIONS(MOVEAVE21_Y_SOFT_);
PHOTO_NOISE_DIRECTIONS(MOVEAVE21_Y_HARD_);

#undef PHOTO_NOISE_DIRECTIONS
#undef PHOTO_NOISE_KERNEL

// Medians of the first 3, 5, 9, 11 or 13 values, sorted in place.
int32_t mean3(int32_t* values);
int32_t mean5(int32_t* values);
int32_t mean9(int32_t* values);
int32_t mean11(int32_t* values);
int32_t mean13(int32_t* values);

void noBlend(int32_t unfiltered, int32_t* filtered);
// The rounded mean of the multiply and screen combinations (0 to 255).
void myBlend(int32_t unfiltered, int32_t* filtered);
void myBlend16(int32_t unfiltered, int32_t* filtered);

float myAtan(float x);

}  // namespace photo::qwd
