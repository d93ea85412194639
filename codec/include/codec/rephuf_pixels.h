#pragma once
// The page language's rephuf coder: every byte lane of packed 3- or 4-byte
// pixels coded as its own plane with the REP mode line coder (copy runs
// against the row above, 5-bit multi literal in state 4), each plane row on
// a fresh byte.

#include <cstddef>
#include <cstdint>

namespace codec::page {

// Room the coder keeps free at the end of its output: (width + 1) x 14 / 8.
uint64_t rephufPixelsMargin(uint64_t width);

// Codes width x rows pixels of bytesPerPixel (3 or 4) bytes. work holds two
// rows of planes (2 x bytesPerPixel x width bytes). No plane row starts
// past capacity - rephufPixelsMargin(width), and no byte is written at or
// after it. Bytes written, or kCodecFailed (also for a width or row count
// of 0 and for a missing buffer).
int64_t rephufPixels(const uint8_t* pixels, uint32_t width, uint32_t rows, unsigned bytesPerPixel, uint8_t* out,
                     uint64_t capacity, uint8_t* work);

}  // namespace codec::page
