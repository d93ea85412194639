#pragma once
// The REP3 byte coder: runs against the row above (zeros for the first row)
// and the three bytes to the left, literals through a 16-slot cache, packed
// in 16-bit units stored high byte first. One core, two entry points.

#include <cstddef>
#include <cstdint>

namespace codec {

// Results of REP3Compress.
constexpr int32_t kRep3Done = -1;   // every row coded, *size set
constexpr int32_t kRep3NoRoom = 0;  // a row's worst case did not fit; discard the output
// Results of compressREP3.
constexpr int32_t kRep3HostDone = 1;
constexpr int32_t kRep3HostFailed = 0;

// Room a row of width bytes may need: ((10 x width + 30) / 16) x 2 + 2.
uint64_t rep3RowMargin(uint64_t width);

// Codes rows of width bytes into out (capacity bytes). Before every row,
// the first included, the room left must cover rep3RowMargin(width), else
// kRep3NoRoom. width and rows at least 1.
int32_t REP3Compress(const uint8_t* data, int32_t width, int32_t rows, uint8_t* out, int32_t capacity, int32_t* size);

// The same coder for rows of widthBits / 8 bytes; kRep3HostDone with
// *written set, or kRep3HostFailed for a width under 8 bits or too little
// room.
int32_t compressREP3(const uint8_t* source, uint32_t widthBits, uint32_t lines, uint8_t* destination,
                     size_t destinationSize, size_t* written);

}  // namespace codec
