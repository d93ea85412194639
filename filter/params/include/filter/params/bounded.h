#pragma once
// Bounded copies and number readers for option values, PPD values and model
// tables: every result is defined for any input.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/saturate.h"

namespace filter::params {

// Copies text into dst (size bytes), cut so that it fits with its
// terminator and never in the middle of a UTF-8 sequence; always
// terminated when size > 0. A null text gives an empty field.
void copyField(char* dst, size_t size, const char* text);

// Length of the longest prefix of text no longer than limit bytes that does
// not end inside a UTF-8 sequence.
size_t utf8Prefix(std::string_view text, size_t limit);

template <size_t N>
void copyField(char (&dst)[N], const char* text)
{
    copyField(dst, N, text);
}

// atoi with a defined result: leading blanks, a sign and digits; values
// beyond int32 saturate; anything else reads 0. Null reads 0.
int32_t readInt(const char* text);

// atof with a defined result (strtod; null and unreadable text read 0).
double readDouble(const char* text);

using platform::base::truncSaturated;

}  // namespace filter::params
