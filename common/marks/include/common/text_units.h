#pragma once
// Byte texts of the mark records as UTF-16 units.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kernova::marks {

// The bytes of a fixed text field up to its terminator, never past size.
std::string_view fieldText(const char* field, size_t size);

// Bytes of an encoding (a platform encoding number) as UTF-16 units;
// nullopt when the encoding is unknown or the bytes do not convert.
std::optional<std::u16string> toUTF16(std::string_view bytes, uint32_t encoding);

// Units of the first whole character (1, or 2 for a surrogate pair).
size_t firstCharacterLength(std::u16string_view text);

// Units of the last whole character.
size_t lastCharacterLength(std::u16string_view text);

}  // namespace kernova::marks
