#pragma once
// The REP band plane coder: the Vip2Rhv2 line coder with copy runs from the
// line above, (left + above) / 2 prediction after the first line and the
// coder state carried from line to line.
//
// All eight forms return the bytes written (padding included), 0 for a
// height of 0, or kCodecFailed. They write only inside capacity, never
// allocate, and keep no state; every buffer stays the caller's.
// byteSizeTable receives 2 x H bytes: each line's code bytes, big-endian.
// zeroLine is a work buffer of zeroLineBytes; it must hold W bytes (4 x W
// for the gray forms); the N-bit forms and REPComp_VIP2REVERSE clear it.
// Before every line the coder needs the margin M = 14 x (W + 1) / 8 bytes
// of room (no line codes to more), else it fails.

#include <cstddef>
#include <cstdint>

namespace codec::band {

// The margin of room checked before each line.
size_t repLineMargin(uint32_t W);

int32_t REPComp_VIP2(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* zeroLine,
                     size_t zeroLineBytes, uint8_t* byteSizeTable);
int32_t REPComp_VIP2REVERSE(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                            uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable);
// bits: 1 to 8, else kCodecFailed.
int32_t REPComp_VIP2Nbit(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* zeroLine,
                         size_t zeroLineBytes, uint8_t* byteSizeTable, uint8_t bits);
int32_t REPComp_VIP2NbitREVERSE(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                                uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable, uint8_t bits);

// Gray forms: lane 3 (laneFlag non-zero) or lane 0 of W x H 4-byte pixels.
// The padding after a line is written only below the space-check position.
int32_t REPComp_VIP2Gray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                         uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable, int16_t laneFlag);
int32_t REPComp_VIP2REVERSEGray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                                uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable, int16_t laneFlag);
int32_t REPComp_VIP2NbitGray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                             uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable, int16_t laneFlag,
                             uint8_t bits);
int32_t REPComp_VIP2NbitREVERSEGray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                                    uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable, int16_t laneFlag,
                                    uint8_t bits);

}  // namespace codec::band
