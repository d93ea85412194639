#pragma once
// The mono libraries' band and bitmap coders: REP3 (the codec library's
// coder) and REP2 (the image library's word coder, a second half reaching
// 255 halves from its word's start), with the decoders of both forms.
// Rows are 1-bit rasters, most significant bit first.

#include <cstddef>
#include <cstdint>

#include "render/mono/decoded.h"

namespace render::mono {

// REP3_compress's results.
constexpr int32_t kCompressed = 1;
constexpr int32_t kNotCompressed = 0;  // the stream might not fit: keep the raster raw

// Codes rows H rows of R bytes into output (room bytes). kCompressed with
// the stream's bytes in *length, or kNotCompressed when the room left
// before a row, the first included, is under that row's worst case, or for
// R or H under 1; the output's contents are then undefined.
int32_t REP3_compress(const uint8_t* raster, int32_t R, int32_t H, uint8_t* output, int32_t room, int32_t* length);

// Decodes a REP3 stream whose 32-bit length L (host order, itself
// included) lies in the 4 bytes before data; available is how many bytes
// may be read from data on (the stream is the smaller of L - 4 and that).
// Rows are (width + 7) / 8 bytes, written (width + 7) / 8 rounded up to a
// multiple of 4 apart with the padding bytes 0; the decoder's work row, R
// bytes at output + workOffset, must lie past the rows (it is cleared and
// stands for the white row above the first). capacity is the output's
// size. Words past the stream's end read as 0 (truncated).
Decoded REP3_decompress(const uint8_t* data, int32_t width, int32_t rows, uint8_t* output, int32_t workOffset,
                        size_t available, size_t capacity);

// Codes H rows of R bytes (R a multiple of 4: rows of R / 4 words) into
// output (room bytes); the raster's start is 2-byte aligned. table is 4096
// entries of the caller's scratch memory. kCompressed with *length set, or
// kNotCompressed (*length left alone) when the room before a row is under
// (17 x R) / 16 + 8, or for bad arguments.
int32_t REP2_compress(const uint8_t* raster, int32_t R, int32_t H, uint8_t* output, int32_t room, int32_t* length,
                      uint16_t* table);

// Decodes a REP2 stream of size bytes into rows of width / 32 words, packed,
// in output (capacity bytes). Every row is written: after a truncated
// stream the rows left are 0; a copy from outside the rows written so far
// or a distance before the raster gives 0 words and halves (clamped).
Decoded REP2_decompress(const uint8_t* data, int32_t width, int32_t rows, uint8_t* output, int32_t unused, size_t size,
                        size_t capacity);

}  // namespace render::mono
