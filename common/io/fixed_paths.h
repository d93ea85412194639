#pragma once
// Checks that keep code loading inside the fixed folders under the root.

#include <string_view>

namespace kernova {

// A bundle name: one path component, not "." or "..".
bool isBundleName(std::string_view name);

// An absolute system path without ".." components.
bool isFixedSystemPath(std::string_view path);

}  // namespace kernova
