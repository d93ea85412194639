#pragma once
// Halftone patterns of the mono library: the job's screen, the two-plane
// PGI image, and the makers of gray, screen-image and composite patterns in
// the 1-bit and the PGI form. A pattern row is a whole number of 32-bit words.

#include <cstdint>

#include "render/vora_records.h"

namespace render::mono {

// The job's halftone screen: width thresholds a row (three a pixel in the
// PGI form), height rows, row after row.
struct VORADither {
    uint16_t width;
    uint16_t height;
    uint8_t* thresholds;
};

// A PGI image: data the low bit of each pixel's level (0 white .. 3 black),
// data2 the high bit (null for a one-plane mask); rowBytes of each plane.
struct IMMDPGIImage {
    uint8_t* data;
    uint8_t* data2;
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    uint8_t depth;
};

// n halved while even, at most five (LCM32) or three (LCM8) times: 4 x
// LCM32(w) is the byte width of lcm(w, 32) pixels, LCM8(w) that of lcm(w, 8).
int32_t LCM32(int32_t n);
int32_t LCM8(int32_t n);
// The least common multiple of two positive numbers; 0 when either is not positive.
int32_t LCM(int32_t a, int32_t b);

// A screen the makers can serve: a side of 0, a PGI width that is not a
// multiple of 3, a pattern row past 16 bits of pixels (LCM32(w) x 32) is refused.
bool screenUsable(const VORADither& dither, bool pgi);

// The makers return a new record (VORAMem_Alloc) whose planes are new
// zero-filled blocks of height x rowBytes; the caller owns record and
// planes (freed with VORAMem_Free). Null when memory runs out, when the
// screen is not usable or when a pattern would pass 16 MB a plane. A gray
// is passed through the table first when one is given.
vora::VORAImage* MakeHalftoneFromGray(uint8_t gray, const VORADither* dither, const uint8_t* table);
IMMDPGIImage* MakeHalftoneFromGrayPGI(uint8_t gray, const VORADither* dither, const uint8_t* table);
// An 8-bit gray screen image halftoned, as wide as lcm(image, screen, 32 pixels)
// and as high as lcm of the two heights; a pixel of 255 sets no dot.
vora::VORAImage* MakeHalftoneFromImage(const vora::VORAImage* image, const VORADither* dither, const uint8_t* table);
IMMDPGIImage* MakeHalftoneFromImagePGI(const vora::VORAImage* image, const VORADither* dither, const uint8_t* table);
// Foreground dots where the 1-bit mask is set, background dots elsewhere;
// fg and bg are halftones of one screen, row bytes multiples of 4.
vora::VORAImage* MakeCompositeHalftone(const vora::VORAImage* fg, const vora::VORAImage* bg,
                                       const vora::VORAImage* mask);
IMMDPGIImage* MakeCompositeHalftonePGI(const IMMDPGIImage* fg, const IMMDPGIImage* bg, const vora::VORAImage* mask);

// Frees a maker's record and its planes; null is ignored.
void freeHalftone(vora::VORAImage* image);
void freeHalftone(IMMDPGIImage* image);

}  // namespace render::mono
