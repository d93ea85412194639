#pragma once
// UTF-8 <-> UTF-16 conversion for the property-list and strings readers.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/utf8_text.h"

namespace platform::cf::detail {

using platform::base::appendUtf8;

// Decodes the code point at text[pos] and advances pos; nullopt (pos
// unchanged) when the bytes there are not well-formed UTF-8.
inline std::optional<char32_t> nextCodePoint(std::string_view text, size_t& pos)
{
    return platform::base::nextUtf8CodePoint(text, pos);
}

bool isValidUtf8(std::string_view text);

// Replaces every ill-formed byte sequence by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

// UTF-16 code units to UTF-8; nullopt on an unpaired surrogate.
std::optional<std::string> utf16ToUtf8(std::u16string_view units);

// UTF-8 to UTF-16 code units; ill-formed bytes become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

}  // namespace platform::cf::detail
