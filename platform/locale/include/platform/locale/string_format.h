#pragma once
// Fills "%@" placeholders. Texts that come from resource files are formatted
// here and never by printf-style functions.

#include <span>
#include <string>
#include <string_view>

namespace platform::locale {

// "%@" takes the next argument in turn, "%n$@" argument n (counted from 1),
// "%%" gives "%". A placeholder without an argument gives nothing; any other
// '%' sequence stays as it is.
std::string formatString(std::string_view format, std::span<const std::string_view> arguments);

}  // namespace platform::locale
