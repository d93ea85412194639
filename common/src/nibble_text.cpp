// Nibble text: each byte as two characters 0x30 | high nibble, 0x30 | low
// nibble, so that any bytes travel as a terminated string.

#include <cstring>

#include "common/hex_text.h"

namespace {

// The working buffer holds the coded text and its terminator.
constexpr size_t kWorkingBuffer = 256;
constexpr size_t kMaxSourceBytes = (kWorkingBuffer - 1) / 2;

}  // namespace

extern "C" int32_t HexToChar(char* text)
{
    if (text == nullptr) {
        return 0;
    }
    char working[kWorkingBuffer];
    size_t out = 0;
    for (size_t in = 0; in < kMaxSourceBytes && text[in] != '\0'; ++in) {
        const auto byte = static_cast<unsigned char>(text[in]);
        working[out++] = static_cast<char>(0x30 | (byte >> 4));
        working[out++] = static_cast<char>(0x30 | (byte & 0x0F));
    }
    working[out] = '\0';
    std::memcpy(text, working, out + 1);
    return static_cast<int32_t>(out);
}

extern "C" int32_t CharToHex(char* text)
{
    if (text == nullptr) {
        return 0;
    }
    // Each pair gives one byte written behind the pair's start, so decoding
    // in place never overtakes the characters still to be read.
    size_t out = 0;
    for (size_t in = 0; text[in] != '\0' && text[in + 1] != '\0'; in += 2) {
        const auto high = static_cast<unsigned char>(text[in]);
        const auto low = static_cast<unsigned char>(text[in + 1]);
        text[out++] = static_cast<char>(static_cast<unsigned char>((high << 4) | (low & 0x0F)));
    }
    text[out] = '\0';
    return static_cast<int32_t>(out);
}
