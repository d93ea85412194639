// Bounded copies and number readers for outside values.

#include "filter/params/bounded.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace filter::params {

// Returns how many bytes to keep. Reading text[end] is in range because the text is longer than
// limit here. A two-byte character cut at limit 1 gives 0.
size_t utf8Prefix(std::string_view text, size_t limit)
{
    if (text.size() <= limit) {
        return text.size();
    }
    // Back off to the lead byte when the cut falls inside a sequence.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return end;
}

void copyField(char* dst, size_t size, const char* text)
{
    if (size == 0 || dst == nullptr) {
        return;
    }
    if (text == nullptr) {
        dst[0] = '\0';
        return;
    }
    // Scanning size bytes rather than size - 1 lets utf8Prefix see that the text is too long and
    // inspect the byte at the cut.
    const std::string_view view(text, strnlen(text, size));
    const size_t n = utf8Prefix(view, size - 1);
    std::memmove(dst, text, n);
    dst[n] = '\0';
}

int32_t readInt(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    // One above the int32 maximum, so that -2147483648 survives negation. Capping after each digit
    // keeps the int64 from overflowing, and a positive value at the cap is lowered to the maximum
    // below.
    constexpr int64_t kCap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > kCap) {
            value = kCap;
        }
        ++p;
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// strtod follows the C locale's decimal point and can return infinity or NaN, so callers must
// check for a finite value.
double readDouble(const char* text)
{
    if (text == nullptr) {
        return 0.0;
    }
    return std::strtod(text, nullptr);
}

}  // namespace filter::params
