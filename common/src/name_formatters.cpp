// Spool names, fixed-width hexadecimal and decimal digits, and shortened
// document names.

#include <cstring>
#include <string>
#include <string_view>

#include "common/versions.h"
#include "platform/base/utf8_text.h"

namespace {

// Four digits of value in the base, most significant first, behind the
// length-prefixed string's current text.
void appendDigits(unsigned char* result, uint32_t value, uint32_t base)
{
    // The length byte must be set before the call; successive calls therefore append, which
    // mekeSpoolName uses for its two parts.
    size_t length = result[0];
    // Base 16 gives the divisors 4096, 256, 16 and 1, so 0x1A2F becomes 1A2F; the integer division
    // of 1 by the base gives 0 and ends the loop.
    for (uint32_t divisor = base * base * base; divisor > 0; divisor /= base) {
        result[++length] = static_cast<unsigned char>(hexChar(static_cast<int32_t>(value / divisor % base)));
    }
    result[0] = static_cast<unsigned char>(length);
}

bool isAsciiLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

extern "C" char hexChar(int32_t value)
{
    if (value < 0 || value > 15) {
        return '.';
    }
    return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
}

extern "C" void hexAscii(uint16_t value, unsigned char* result)
{
    if (result == nullptr) {
        return;
    }
    result[0] = 0;
    appendDigits(result, value, 16);
}

extern "C" void shortAscii(uint16_t value, unsigned char* result)
{
    if (result == nullptr) {
        return;
    }
    result[0] = 0;
    // Only the last four digits are kept: 12345 gives 2345.
    appendDigits(result, value % 10000u, 10);
}

extern "C" void mekeSpoolName(uint16_t number, int32_t count, unsigned char* result)
{
    if (result == nullptr) {
        return;
    }
    result[0] = 0;
    appendDigits(result, number, 16);
    // The second remainder lifts negative counts into 0 to 9999: -1 gives 9999. Number 255 with
    // count 12 reads 00FF0012.
    appendDigits(result, static_cast<uint32_t>((count % 10000 + 10000) % 10000), 10);
}

extern "C" void restrictionString(char* text, int32_t length)
{
    if (text == nullptr || length < 0) {
        return;
    }
    const auto limit = static_cast<size_t>(length);
    const std::string_view whole(text);
    // Text within the limit keeps its spaces and punctuation; filtering starts only when it is too
    // long.
    if (whole.size() <= limit) {
        return;
    }
    // With a limit of 8, "My file.txt" is examined as "My file." and becomes "Myfile".
    const std::string_view examined = whole.substr(0, limit);
    std::string kept;
    for (size_t position = 0; position < examined.size();) {
        const size_t character = platform::base::utf8CharacterLength(examined.substr(position));
        if (character > 1) {
            kept.append(examined.substr(position, character));
            position += character;
            continue;
        }
        if (isAsciiLetterOrDigit(examined[position])) {
            kept.push_back(examined[position]);
        }
        ++position;
    }
    // kept is never longer than the examined part, so it fits over the old text.
    std::memcpy(text, kept.c_str(), kept.size() + 1);
}
