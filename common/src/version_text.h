#pragma once
// Inside the library: version values of property lists ("major.minor" with
// optional further parts), as the version readers take them.

#include <cstdint>
#include <string>
#include <string_view>

namespace kernova {

// Reads the key of the property-list file as a Mac Roman text of at most 63
// characters and converts the parts before the first dot, after it and after
// the second (each up to its first non-digit). The pointers after major may
// be NULL; fix becomes 0 without a second dot. 0; -3 the file cannot be read
// or parsed; -5 the value is no text in Mac Roman; -6 the key is missing or
// the text has no dot.
int32_t readVersionValue(const std::string& file, std::string_view key, int32_t* major, int32_t* minor, int32_t* fix);

}  // namespace kernova
