#pragma once
// Reference decoder of the REP3 word form, for the codec tests and fuzzing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace test_codecs {

// Decodes rows x width bytes from code (16-bit units, high byte first).
// Nothing for a cut stream, an odd length or a run past its row.
std::optional<std::vector<uint8_t>> decodeRep3(std::span<const uint8_t> code, size_t width, size_t rows);

}  // namespace test_codecs
