#pragma once
// The command filter's language and its own messages on standard error.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/locale/localized_strings.h"

namespace cmdfilt {

// SetLocale: standard error unbuffered; then the value of "APPLE_LANGUAGE",
// else of "LANG", becomes the process's language (platform/locale: the
// status string library's names follow it) and the message locale is set
// from the environment. Nothing more when neither is set.
void SetLocale();

// The program's strings in the process's language: "Localizable" of its
// own bundle (an empty table when it has none).
platform::locale::LocalizedStrings programStrings();

// The message line for an English format: its translation (the English
// text when there is none) with each "%@" replaced by the next argument,
// after "ERROR: ". The text is cut to 2047 bytes on a UTF-8 boundary and
// control characters become blanks, so the closing line feed is the only
// one.
std::string messageLine(const platform::locale::LocalizedStrings& strings, std::string_view format,
                        std::initializer_list<std::string_view> arguments);

// LogMessage: writes messageLine to standard error in one write.
void LogMessage(const platform::locale::LocalizedStrings& strings, std::string_view format,
                std::initializer_list<std::string_view> arguments);

}  // namespace cmdfilt
