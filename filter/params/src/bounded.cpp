// Bounded copies and number readers for outside values.

#include "filter/params/bounded.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/utf8_text.h"

namespace filter::params {

void copyField(char* dst, size_t size, const char* text)
{
    if (size == 0 || dst == nullptr) {
        return;
    }
    if (text == nullptr) {
        dst[0] = '\0';
        return;
    }
    const std::string_view view(text, strnlen(text, size));
    const size_t n = platform::base::utf8CutLength(view, size - 1);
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

double readDouble(const char* text)
{
    if (text == nullptr) {
        return 0.0;
    }
    return std::strtod(text, nullptr);
}

}  // namespace filter::params
