#pragma once
// The rgbx form (compressed image form 2): the R, G and B bytes of RGBX
// pixels as predicted residuals in their own value code.

#include <array>
#include <cstddef>
#include <cstdint>

#include "codec/value_code.h"

namespace render::image {

namespace rgbx_tables {

// Prefixes of categories 0 to 8, bit sent first in bit 0.
constexpr uint16_t kPrefix[9] = {0, 2, 1, 3, 7, 15, 31, 63, 127};
constexpr uint8_t kPrefixLength[9] = {2, 2, 2, 3, 4, 5, 6, 7, 7};

inline constexpr codec::detail::ValueCodeTables kTables = codec::detail::makeValueCodeTables(kPrefix, kPrefixLength);

}  // namespace rgbx_tables

// Code word and length of the residual whose byte is the index.
inline constexpr const std::array<uint16_t, 256>& code = rgbx_tables::kTables.code;
inline constexpr const std::array<uint8_t, 256>& codel = rgbx_tables::kTables.length;

// Room checked before each row: 14 bits a byte of the row and a spare 14.
uint64_t rgbxRowMargin(uint64_t width);

// Codes width x rows RGBX pixels into out; bytes written, or -1
// (kImageCodeBad) for a width under 1 or when the room runs short.
int32_t rgbx_compress(const uint32_t* pixels, int32_t width, int32_t rows, uint8_t* out, int32_t capacity);

// Decodes width x rows pixels into out (X bytes 0), reading at most
// codeLength bytes; work holds width words. kImageCodeOk, or kImageCodeBad
// for a cut stream.
int32_t Rgbx_decompress(const uint8_t* code, uint32_t width, uint32_t rows, uint32_t* out, uint32_t* work,
                        size_t codeLength);

}  // namespace render::image
