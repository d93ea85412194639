// The model's own status monitor.

#include "launchers/application_paths.h"

#include <string_view>

namespace launchers {

// Turns the length-prefixed monitor name of a model record into a path in the utilities folder, or
// into nullopt when the name fails a check.
std::optional<std::string> modelMonitorPath(const _TabrixEnvironment& env)
{
    // Byte 0 holds the length, so at most the field's size less one can be text; a larger length
    // is cut to that.
    const size_t length = env.mSTMName[0] < sizeof env.mSTMName ? env.mSTMName[0] : sizeof env.mSTMName - 1;
    const std::string_view name(reinterpret_cast<const char*>(env.mSTMName + 1), length);
    // A bare ".app" passes the ending test, hence its own comparison.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || !name.ends_with(".app") || name == ".app") {
        return std::nullopt;
    }
    return std::string(kUtilitiesFolder) + std::string(name);
}

}  // namespace launchers
