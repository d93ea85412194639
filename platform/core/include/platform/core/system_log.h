#pragma once
// The system log.

#include <string_view>

namespace platform::core {

// Writes one line to the system log (syslog, as text: no character of it is
// taken as a format).
void writeSystemLog(std::string_view line);

}  // namespace platform::core
