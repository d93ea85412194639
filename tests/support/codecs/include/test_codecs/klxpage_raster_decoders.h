#pragma once
// Reference decoders of the page language's raster coders, written from
// their bit rules for the tests, fuzzing and the stream decoder. Each reads
// only inside the span it is given and returns nothing for a bad or
// unfinished stream or bytes left over.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace test_codecs {

using Bytes = std::vector<uint8_t>;

// Canonical table counts of codes of lengths 1 to 12.
extern const uint8_t kHufCounts[12];
extern const uint8_t kHufclCounts[12];

// Gray rows (width bytes each) of the difference coder.
std::optional<Bytes> decodeHuf(std::span<const uint8_t> code, size_t width, size_t lines);
// RGB rows (3 x width bytes each, unpadded) of the four-row block coder.
std::optional<Bytes> decodeHufcl(std::span<const uint8_t> code, size_t width, size_t lines);
// Pixels of bytesPerPixel (3 or 4) bytes of the rephuf coders.
std::optional<Bytes> decodeRephufPixels(std::span<const uint8_t> code, size_t width, size_t lines,
                                        size_t bytesPerPixel);
// 1-bit rows of rowBytes bytes of the row coder; the stream ends with 0xC0.
std::optional<Bytes> decodeRepRows(std::span<const uint8_t> code, size_t rowBytes, size_t lines);
// Rows of the form-5 block (REP3 units sent low byte first).
std::optional<Bytes> decodeForm5(std::span<const uint8_t> code, size_t width, size_t lines);
// The glyph run coder's bytes.
std::optional<Bytes> decodeGlyphRuns(std::span<const uint8_t> code);
// The 4x4 transform coder is lossy: the quantised coefficients of every
// block (slot 0 as the absolute DC), band after band.
std::optional<std::vector<std::vector<int>>> decodeDst2Blocks(std::span<const uint8_t> code, size_t width,
                                                              size_t lines);

}  // namespace test_codecs
