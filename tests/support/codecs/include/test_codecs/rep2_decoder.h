#pragma once
// Reference decoder of the Rep2 word form, for the image coder tests and fuzzing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace test_codecs {

// Decodes rows of words 32-bit words (4 x words bytes a row, rows packed)
// from code. Nothing for a cut stream, a token past its row, a distance
// before the data or bytes left over.
std::optional<std::vector<uint8_t>> decodeRep2(std::span<const uint8_t> code, size_t words, size_t rows);

}  // namespace test_codecs
