#pragma once
// The REP mode coders of the compressed image forms (index, colour-difference
// planes, four planes and byte lanes) and their bounded decoders. Kept apart
// from the band plane forms' coders, which share the token grammar but not
// these layouts.

#include <cstddef>
#include <cstdint>

namespace codec::image {

// Decoder results, one pair per decoder as their callers test them.
constexpr int32_t kIndexDecodeOk = 1;
constexpr int32_t kIndexDecodeBad = 0;
constexpr int32_t kRgbDecodeOk = 0;
constexpr int32_t kRgbDecodeBad = 255;
constexpr int32_t kPlanesDecodeOk = 0;
constexpr int32_t kPlanesDecodeBad = -1;
constexpr int32_t kLaneDecodeOk = 0;
constexpr int32_t kLaneDecodeBad = -1;

// Room checked before each row (index) or plane row (colour): 14 bits a
// sample and a spare 14 bits.
uint64_t repModeRowMargin(uint64_t width);

// Codes width x rows index or gray bytes as one bit stream. work holds
// width bytes. Bytes written, or kCodecFailed for a width under 1 or when
// the room runs short.
int32_t rephuf_Index_compress(const uint8_t* data, int32_t width, int32_t rows, uint8_t* out, int32_t capacity,
                              uint8_t* work);
// Codes width x rows RGBX pixels as three colour-difference planes
// (rephuf_compress: and the X byte as a fourth), every plane row on a fresh
// byte. work holds 8 x width bytes.
int32_t rephuf_rgb_compress(const uint8_t* pixels, int32_t width, int32_t rows, uint8_t* out, int32_t capacity,
                            uint8_t* work);
int32_t rephuf_compress(const uint8_t* pixels, int32_t width, int32_t rows, uint8_t* out, int32_t capacity,
                        uint8_t* work);
// Codes each row's byte lanes of bytesPerPixel-byte pixels as separate
// streams on 8-byte boundaries. Writes at most capacity bytes and never
// more than width x rows x bytesPerPixel. Bytes written (a multiple of 8),
// or kCodecFailed, also when a lane codes to more than width bytes.
int32_t CS_RGBCompress(int32_t width, int32_t rows, const void* data, void* out, int32_t bytesPerPixel,
                       int32_t capacity);

// The decoders read at most codeLength bytes and write only the width x rows
// samples (pixels) of out; a cut stream, a run or literal past the row, an
// end mark where a count belongs or a code no coder writes is refused.
int32_t rephuf_Index_decompress(const uint8_t* code, uint32_t width, uint32_t rows, uint8_t* out, uint8_t* work,
                                size_t codeLength);
// out receives RGBX pixels with X = 0; work holds 4 x width bytes.
int32_t rephuf_rgb_decompress(const uint8_t* code, uint32_t width, uint32_t rows, uint8_t* out, uint8_t* work,
                              size_t codeLength);
// out receives RGBX pixels with X from the fourth plane.
int32_t rephuf_decompress(const uint8_t* code, uint32_t width, uint32_t rows, uint8_t* out, uint8_t* work,
                          size_t codeLength);
// code must lie on an 8-byte boundary.
int32_t CS_RGBDecompress(int32_t width, int32_t rows, const void* code, void* out, int32_t bytesPerPixel,
                         size_t codeLength);

}  // namespace codec::image
