// One-line reports on standard error.

#include "filter/params/log_message.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "filter/params/bounded.h"

namespace filter::params {

namespace {
// Each control byte becomes one space, so a newline in the text cannot split the report; bytes
// from 0x80 up pass, which keeps UTF-8 intact.
void appendClean(std::string& line, std::string_view text)
{
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        line.push_back(u < 0x20 || u == 0x7F ? ' ' : c);
    }
}
}  // namespace

std::string formatLogLine(std::string_view prefix, std::string_view text)
{
    std::string line;
    // The 3 covers ": " and the newline.
    line.reserve(prefix.size() + text.size() + 3);
    appendClean(line, prefix);
    line += ": ";
    // The cut is made before cleaning, which keeps the byte count unchanged.
    appendClean(line, text.substr(0, utf8Prefix(text, kLogTextBytes - 1)));
    line += '\n';
    return line;
}

void LogMessageWithCFString(const char* prefix, const char* format, ...)
{
    if (prefix == nullptr || format == nullptr) {
        return;
    }
    std::vector<char> text(kLogTextBytes * 2);
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    if (n < 0) {
        return;
    }
    // vsnprintf returns the length it wanted, not what fitted, so a longer result is capped at the
    // bytes before the terminator.
    const size_t length = static_cast<size_t>(n) < text.size() ? static_cast<size_t>(n) : text.size() - 1;
    const std::string line = formatLogLine(prefix, std::string_view(text.data(), length));
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace filter::params
