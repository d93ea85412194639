#pragma once
// Character boundaries of UTF-8 text, the system encoding, for texts that
// are cut to fixed fields.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::base {

// The length of the well-formed UTF-8 character at the text's start (1 to 4),
// 0 when the bytes there are not one.
inline size_t utf8CharacterLength(std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    const auto lead = static_cast<uint8_t>(text[0]);
    size_t length = 0;
    uint32_t lowest = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

inline bool isUtf8(std::string_view text)
{
    while (!text.empty()) {
        const size_t length = utf8CharacterLength(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

// The longest start of the text of at most limit bytes that ends on a
// character boundary (bytes that are no UTF-8 count one each).
inline size_t utf8CutLength(std::string_view text, size_t limit)
{
    size_t position = 0;
    while (position < text.size()) {
        const size_t length = utf8CharacterLength(text.substr(position));
        const size_t step = length == 0 ? 1 : length;
        if (position + step > limit) {
            break;
        }
        position += step;
    }
    return position;
}

}  // namespace platform::base
