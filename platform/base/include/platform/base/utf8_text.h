#pragma once
// Character boundaries of UTF-8 text, the system encoding, for texts that
// are cut to fixed fields.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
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

// The code point at text[pos], advancing pos past it; nullopt (pos
// unchanged) when the bytes there are not a well-formed character.
inline std::optional<char32_t> nextUtf8CodePoint(std::string_view text, size_t& pos)
{
    if (pos >= text.size()) {
        return std::nullopt;
    }
    const std::string_view rest = text.substr(pos);
    const size_t length = utf8CharacterLength(rest);
    if (length == 0) {
        return std::nullopt;
    }
    const auto lead = static_cast<uint8_t>(rest[0]);
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        code = code << 6 | (static_cast<uint8_t>(rest[i]) & 0x3F);
    }
    pos += length;
    return code;
}

// Appends one code point (at most U+10FFFF, no surrogate) as UTF-8.
inline void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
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

// The text as UTF-16 code units (for the text layer); nullopt when it is
// not well-formed UTF-8.
inline std::optional<std::u16string> utf16FromUtf8(std::string_view text)
{
    std::u16string units;
    units.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> code = nextUtf8CodePoint(text, pos);
        if (!code) {
            return std::nullopt;
        }
        if (*code >= 0x10000) {
            const char32_t v = *code - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(*code));
        }
    }
    return units;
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

// Copies text into a fixed text field: at most size - 1 bytes, cut on a
// character boundary, and zeros to the field's end.
template <size_t N, class Byte>
void copyToField(Byte (&field)[N], std::string_view text)
{
    static_assert(sizeof(Byte) == 1 && N > 0);
    const size_t length = utf8CutLength(text, N - 1);
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, N - length);
}

}  // namespace platform::base
