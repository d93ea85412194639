#pragma once
// Reference decoders of the band plane forms, written from the forms'
// tables for the tests and the printer simulator's band check. Each reads
// only inside the spans it is given and returns nothing for a bad stream.
// Samples come back in coded order (a reverse form's first sample is the
// plane's last), as the values the coder saw (N-bit: the byte's top bits).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace test_codecs {

using Samples = std::vector<uint8_t>;

// Plane form: lines at multiples of 8 from out's start, lengths in table
// (2 x H bytes); out is exactly the reported size.
std::optional<Samples> decodeVip2Rhv2Plane(std::span<const uint8_t> out, std::span<const uint8_t> table, uint32_t W,
                                           uint32_t H);

// Gray plane form (also the plane-buffer form's coded layout): the table
// area at out's start; out is exactly the reported size.
std::optional<Samples> decodeVip2Rhv2Gray(std::span<const uint8_t> out, uint32_t W, uint32_t H);

// RGBX band form: the four lanes.
std::optional<std::array<Samples, 4>> decodeRgbxVip2Rhv2(std::span<const uint8_t> out, uint32_t W, uint32_t H);

// REP forms; out is exactly the reported size. For the gray forms pass the
// capacity the coder had, which decides where their padding stops.
std::optional<Samples> decodeRep(std::span<const uint8_t> out, std::span<const uint8_t> table, uint32_t W, uint32_t H,
                                 std::optional<size_t> grayCapacity = std::nullopt);

// 1-bit packed plane: samples 0 or 1.
std::optional<Samples> decodeXMbit(std::span<const uint8_t> out, std::span<const uint8_t> table, uint32_t W,
                                   uint32_t H);

// Gray raw layout: table entries of W, then the lane bytes.
std::optional<Samples> decodeGrayRaw(std::span<const uint8_t> out, uint32_t W, uint32_t H);

// The plane-buffer form's raw copy: the table area with entries of W
// rounded up to 8, then the padded lines.
std::optional<Samples> decodePlaneCopy(std::span<const uint8_t> out, uint32_t W, uint32_t H);

// A raw plane's table: H entries of value.
bool tableHolds(std::span<const uint8_t> table, uint32_t H, uint32_t value);

}  // namespace test_codecs
