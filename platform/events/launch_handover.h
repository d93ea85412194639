#pragma once
// Inside the layer: starting a program detached and handing it its first
// event through an inherited socket.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::events::detail {

// The environment variable that names the inherited event socket.
constexpr const char* kLaunchSocketVariable = "VORNA_LAUNCH_EVENT_FD";

// Starts the program in a session of its own, with its standard streams on
// /dev/null and no parent to wait for it. With a message, the program finds
// it waiting on the socket named by kLaunchSocketVariable. The arguments
// follow the program's name in its argv as they are. 0 once the program
// runs; kLaunchFailed when it could not be started.
int32_t spawnDetached(const std::string& program, const std::optional<std::string>& message,
                      const std::vector<std::string>& arguments = {});

}  // namespace platform::events::detail
