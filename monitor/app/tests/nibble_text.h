#pragma once
// Job option values as the print dialog stores names: nibble text.

#include <cstring>
#include <string>

#include "common/hex_text.h"

namespace statora_test {

// The text (at most 127 bytes of it) as nibble text.
inline std::string nibbles(const std::string& text)
{
    char buffer[256] = {};
    std::strncpy(buffer, text.c_str(), 127);
    HexToChar(buffer);
    return buffer;
}

}  // namespace statora_test
