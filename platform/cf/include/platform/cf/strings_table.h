#pragma once
// ".strings" tables: "key" = "value"; lines with comments, in UTF-16 (with
// or without BOM) or UTF-8.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::cf {

using StringsTable = std::map<std::string, std::string, std::less<>>;

// Parses a table; keys and values come back in UTF-8. nullopt when malformed.
std::optional<StringsTable> parseStringsTable(std::string_view bytes);

std::optional<StringsTable> readStringsFile(const std::string& path);

}  // namespace platform::cf
