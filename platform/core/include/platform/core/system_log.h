#pragma once
// The system log.

#include <string_view>

namespace platform::core {

// Names this process's lines in the system log from now on, with the
// process ID, on the console too when the log cannot be written, in the
// user facility.
void openSystemLog(std::string_view ident);

// Ends what openSystemLog began.
void closeSystemLog();

// Writes one line to the system log (syslog, as text: no character of it is
// taken as a format).
void writeSystemLog(std::string_view line);

}  // namespace platform::core
