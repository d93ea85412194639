#pragma once
// One-line reports to the scheduler on standard error, and the masking of
// password option values in every log line.

#include <string>
#include <string_view>

#include "platform/printcore/job_options.h"

namespace filter::params {

// Longest text of one line, in bytes.
inline constexpr size_t kLogTextBytes = 2048;

// "<prefix>: <text>\n" for a formatted text: the text is cut to
// kLogTextBytes - 1 bytes at a UTF-8 boundary and every control character
// of prefix and text becomes a space, so the line feed is the only one.
std::string formatLogLine(std::string_view prefix, std::string_view text);

// Formats like printf and writes formatLogLine to standard error in one
// write.
void LogMessageWithCFString(const char* prefix, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The masking of password values, shared with the print dialog.
using platform::printcore::isPasswordOption;
using platform::printcore::loggableValue;

}  // namespace filter::params
