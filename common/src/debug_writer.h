#pragma once
// Inside the library: the debug configuration and the message writer that
// every debug function ends in.

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/debug_log.h"

namespace kernova::debug {

// Formatted messages and finished lines.
constexpr size_t kMessageBuffer = 5280;
// Pieces of hex dumps and one-line prints.
constexpr size_t kPieceBuffer = 528;
// Paths of the configuration and log files.
constexpr size_t kPathBuffer = 264;
// Labels of the one-line prints.
constexpr size_t kLabelBuffer = 88;

// The configuration file's settings, read afresh; all off without a file.
DebugOutConfig readConfig();

// "[Mon dd hh:mm:ss]:" of the local time.
std::string timeStamp();

// vsnprintf cut to limit - 1 characters; nullopt-like empty result and
// false when the format fails.
bool formatInto(std::string& out, size_t limit, const char* format, va_list args);

// Writes a line as the config says (standard error, log file).
void writeLine(const DebugOutConfig& config, std::string_view line);

// Reads the configuration and writes the text, behind the time stamp when
// the configuration asks for one and the caller allows it.
void writeMessage(std::string_view text, bool allowStamp);

// A label cut to the label buffer, or the default for NULL.
std::string labelOr(const char* label, const char* fallback);

}  // namespace kernova::debug
