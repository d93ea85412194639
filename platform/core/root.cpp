// The root R, paths below it and the emulated OS version.

#include "platform/core/root.h"

#include <cstdlib>

#include "platform/cf/plist.h"

namespace platform::core {

std::string root()
{
    const char* env = std::getenv("VORNA_ROOT");
    std::string r = (env != nullptr && *env != '\0') ? env : VORNA_DEFAULT_ROOT;
    // "/" strips to "", which keeps path() mapping system paths onto themselves.
    while (!r.empty() && r.back() == '/') {
        r.pop_back();
    }
    return r;
}

std::string path(std::string_view systemPath)
{
    if (systemPath.empty() || systemPath.front() != '/') {
        return std::string(systemPath);
    }
    std::string result = root();
    result.append(systemPath);
    return result;
}

std::optional<std::string> osVersionString()
{
    const cf::ReadResult plist = cf::readPlistFile(path("/System/Library/CoreServices/SystemVersion.plist"));
    if (!plist.ok()) {
        return std::nullopt;
    }
    const cf::Value* version = plist.value.find("ProductVersion");
    if (version == nullptr || version->asString() == nullptr) {
        return std::nullopt;
    }
    return *version->asString();
}

}  // namespace platform::core
