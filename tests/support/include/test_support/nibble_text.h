#pragma once
// Free texts as job options carry them: each byte as two characters
// 0x30 | nibble, high nibble first.

#include <string>
#include <string_view>

namespace test_support {

inline std::string nibbleText(std::string_view text)
{
    std::string coded;
    coded.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        coded += static_cast<char>(0x30 | (byte >> 4));
        coded += static_cast<char>(0x30 | (byte & 0x0F));
    }
    return coded;
}

}  // namespace test_support
