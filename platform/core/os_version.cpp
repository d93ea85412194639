// Comparing the emulated OS version with a release.

#include "platform/core/os_version.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/root.h"

namespace platform::core {

namespace {

// Leading number of the text at position, as the version readers of the
// system take it (strtol: spaces and a sign allowed, 0 when none).
int64_t numberAt(const std::string& text, size_t position)
{
    return std::strtol(text.c_str() + position, nullptr, 10);
}

}  // namespace

bool osAtLeast(int32_t major, int32_t minor)
{
    const std::optional<std::string> version = osVersionString();
    if (!version) {
        return true;
    }
    const size_t dot = version->find('.');
    if (dot == std::string::npos) {
        return true;
    }
    const int64_t installedMajor = numberAt(*version, 0);
    if (installedMajor != major) {
        return installedMajor > major;
    }
    return numberAt(*version, dot + 1) >= minor;
}

}  // namespace platform::core
