#pragma once
// The two property-list formats behind parsePlist and the writers.

#include <optional>
#include <string_view>

#include "platform/cf/value.h"

namespace platform::cf::detail {

// Nesting deeper than this is refused so that a hostile file cannot
// exhaust the stack.
constexpr int kMaxPlistDepth = 512;

constexpr std::string_view kBinaryPlistMagic = "bplist00";

std::optional<Value> parseXmlPlist(std::string_view bytes);
std::optional<Value> parseBinaryPlist(std::string_view bytes);

}  // namespace platform::cf::detail
