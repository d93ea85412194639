#pragma once
// Reference decoder of the mono libraries' run-length record, for their
// tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace test_codecs {

// Decodes a whole record (its 32-bit host-order length word first) into
// rows x rowBytes bytes, dots past width 0. Nothing when the length word
// differs from the record's size, the groups end early, a group passes the
// rows, or bytes are left over.
std::optional<std::vector<uint8_t>> decodeMonoRunLength(std::span<const uint8_t> record, uint32_t width, uint32_t rows,
                                                        uint32_t rowBytes);

}  // namespace test_codecs
