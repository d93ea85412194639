#pragma once
// Names from job options and mark data that become one component of a
// path: no way out of their folder and nothing a file name cannot hold.

#include <string_view>

namespace filter::security {

// True for a name without '/', ".." or control bytes (an empty name is
// plain; callers that need one check for it).
inline bool plainFileName(std::string_view name)
{
    if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace filter::security
