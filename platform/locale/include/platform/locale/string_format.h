#pragma once
// Fills "%@" placeholders. Texts that come from resource files are formatted
// here and never by printf-style functions.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform::locale {

// "%@" takes the next argument in turn, "%n$@" argument n (counted from 1),
// "%%" gives "%". A placeholder without an argument gives nothing; any other
// '%' sequence stays as it is.
std::string formatString(std::string_view format, std::span<const std::string_view> arguments);

// A number or a text for formatTyped.
using TypedArgument = std::variant<int64_t, std::string_view>;

// For localised formats that take numbers: "%d" takes the next argument as
// a number, "%@" the next as a text, "%%" gives "%". A placeholder whose
// argument is missing or of the other kind gives nothing (and uses the
// argument up); any other '%' sequence stays as it is.
std::string formatTyped(std::string_view format, std::span<const TypedArgument> arguments);

}  // namespace platform::locale
