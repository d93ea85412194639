// The command filter's language set-up and its message lines.

#include "messages.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/base/utf8_text.h"
#include "platform/bundle/bundle.h"
#include "platform/locale/preferred_languages.h"
#include "platform/locale/string_format.h"

namespace cmdfilt {

namespace {

// Sets the process language from the environment, loads the program's strings and writes messages
// to standard error as single "ERROR: " lines. LogMessage has messageLine look up, fill in and
// clean the text, then writes the line in one piece. The limit counts a closing byte, so at most
// 2047 bytes of text are kept.
constexpr size_t kMessageTextBytes = 2048;

}  // namespace

void SetLocale()
{
    // setvbuf has to come before other use of the stream.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    const char* language = std::getenv("APPLE_LANGUAGE");
    // LANG is asked only when APPLE_LANGUAGE is unset; with neither, languages and locale stay
    // untouched.
    if (language == nullptr) {
        language = std::getenv("LANG");
    }
    if (language == nullptr) {
        return;
    }
    // The process's own, as an application's languages preference would
    // be; nothing is stored for other programs.
    const std::vector<std::string> languages{language};
    platform::locale::setProcessLanguages(languages);
    std::setlocale(LC_MESSAGES, "");
}

platform::locale::LocalizedStrings programStrings()
{
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::main();
    return bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings();
}

std::string messageLine(const platform::locale::LocalizedStrings& strings, std::string_view format,
                        std::initializer_list<std::string_view> arguments)
{
    const std::string text = platform::locale::formatString(
        strings.lookup(format), std::span<const std::string_view>(arguments.begin(), arguments.size()));
    std::string line = "ERROR: ";
    for (const char c : std::string_view(text).substr(0, platform::base::utf8CutLength(text, kMessageTextBytes - 1))) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters become blanks, since the scheduler reads standard error line by line:
        // an argument "a\nPPD:x" would otherwise start a line of its own. Bytes from 0x80 up pass,
        // which keeps UTF-8 text whole.
        line += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    line += '\n';
    return line;
}

void LogMessage(const platform::locale::LocalizedStrings& strings, std::string_view format,
                std::initializer_list<std::string_view> arguments)
{
    const std::string line = messageLine(strings, format, arguments);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace cmdfilt
