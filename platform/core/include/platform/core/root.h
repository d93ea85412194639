#pragma once
// The root R under which every fixed folder of the system lives.

#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

// R: $VORNA_ROOT when set and not empty, else the build's VORNA_DEFAULT_ROOT.
// Read on every call so that tests can switch roots. No trailing slash.
std::string root();

// R + systemPath, for absolute system paths such as "/Library/Printers/...".
// A relative path is returned unchanged.
std::string path(std::string_view systemPath);

// "ProductVersion" of R/System/Library/CoreServices/SystemVersion.plist,
// read on every call; nullopt when missing or unreadable.
std::optional<std::string> osVersionString();

// The user who owns the console: $VORNA_CONSOLE_USER when set, else the
// owner of the active local login session, else the process user.
std::string consoleUserName();

// The host's name (gethostname), empty on failure.
std::string hostName();

// The process user's login name, empty when unknown.
std::string processUserName();

}  // namespace platform::core
