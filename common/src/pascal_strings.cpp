// Length-prefixed strings: one length byte, then at most 255 bytes.

#include <algorithm>
#include <array>
#include <cstring>

#include "common/text_strings.h"

namespace {

// Converts between terminated and length-prefixed strings and copies, joins and compares the
// latter. Appending and inserting share joinInto and differ only in which string goes first;
// Pstrcpy and Pstrcat pass straight on. Sizes of destinations are not passed in, so callers
// provide the room, 256 bytes for the largest string. A null argument leaves the strings
// unchanged.
constexpr size_t kMaxLength = 255;

// Joins front and back into destination, cut at 255 bytes. The parts are
// copied first, so either may be the destination itself.
void joinInto(unsigned char* destination, const unsigned char* front, const unsigned char* back)
{
    // 256 bytes hold a length byte and the most text it can count, so the copies need no further
    // check.
    std::array<unsigned char, 256> first{};
    std::array<unsigned char, 256> second{};
    std::memcpy(first.data(), front, size_t{front[0]} + 1);
    std::memcpy(second.data(), back, size_t{back[0]} + 1);
    const size_t firstLength = first[0];
    // The front part has priority: 200 and 100 bytes give the whole front and 55 bytes of the
    // back.
    const size_t secondLength = std::min<size_t>(second[0], kMaxLength - firstLength);
    std::memcpy(destination + 1, first.data() + 1, firstLength);
    std::memcpy(destination + 1 + firstLength, second.data() + 1, secondLength);
    destination[0] = static_cast<unsigned char>(firstLength + secondLength);
}

}  // namespace

extern "C" void strCToPascal(char* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    const size_t length = std::strlen(buffer);
    // The text moves first because the length byte takes the place of its first character; the
    // terminator is not kept.
    std::memmove(buffer + 1, buffer, length);
    buffer[0] = static_cast<char>(length % 256);
}

extern "C" int32_t strPascalToC(unsigned char* buffer)
{
    if (buffer == nullptr) {
        return 0;
    }
    // Read before the move, which overwrites the length byte.
    const size_t length = buffer[0];
    std::memmove(buffer, buffer + 1, length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

extern "C" void strCToPCopy(unsigned char* destination, const char* text)
{
    if (destination == nullptr || text == nullptr) {
        return;
    }
    // The destination is a 256-byte length-prefixed buffer: longer text is cut.
    const size_t length = ::strnlen(text, kMaxLength);
    std::memmove(destination + 1, text, length);
    destination[0] = static_cast<unsigned char>(length);
}

extern "C" int32_t strPToCCopy(char* destination, const unsigned char* source)
{
    if (destination == nullptr || source == nullptr) {
        return 0;
    }
    const size_t length = source[0];
    std::memmove(destination, source + 1, length);
    destination[length] = '\0';
    return static_cast<int32_t>(length);
}

extern "C" void pStrCopy(unsigned char* destination, const unsigned char* source)
{
    if (destination != nullptr && source != nullptr) {
        std::memmove(destination, source, size_t{source[0]} + 1);
    }
}

extern "C" void Pstrcpy(unsigned char* destination, const unsigned char* source)
{
    pStrCopy(destination, source);
}

extern "C" void pStrCat(unsigned char* destination, const unsigned char* source)
{
    if (destination != nullptr && source != nullptr) {
        joinInto(destination, destination, source);
    }
}

extern "C" void Pstrcat(unsigned char* destination, const unsigned char* source)
{
    pStrCat(destination, source);
}

extern "C" void pStrInsert(unsigned char* destination, const unsigned char* source)
{
    if (destination != nullptr && source != nullptr) {
        // An overlong result loses the end of the old destination text, not of the inserted one.
        joinInto(destination, source, destination);
    }
}

extern "C" int32_t pStrCmp(const unsigned char* a, const unsigned char* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : 1;
    }
    // Lengths are compared first, so memcmp stays within both strings. The result tells equal from
    // different, not an order.
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0 ? 0 : 1;
}
