#pragma once
// The value of one hexadecimal digit, for the readers of escaped and
// hex-coded text.

namespace platform::base {

// What hexDigitValue answers for a character that is not a hex digit.
inline constexpr int kNotHexDigit = -1;

// 0 to 15 for '0'-'9', 'a'-'f' and 'A'-'F'; kNotHexDigit otherwise.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return kNotHexDigit;
}

}  // namespace platform::base
