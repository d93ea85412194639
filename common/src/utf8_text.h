#pragma once
// Inside the library: character boundaries of UTF-8 text, the system
// encoding, for texts that are cut to fixed fields.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kernova {

// The length of the well-formed UTF-8 character at the text's start (1 to 4),
// 0 when the bytes there are not one.
size_t utf8CharacterLength(std::string_view text);

bool isUtf8(std::string_view text);

// The longest start of the text of at most limit bytes that ends on a
// character boundary (bytes that are no UTF-8 count one each).
size_t utf8CutLength(std::string_view text, size_t limit);

}  // namespace kernova
