// "%@" placeholders filled with texts.

#include "platform/locale/string_format.h"

#include <cctype>

namespace platform::locale {

namespace {

// Argument n counted from 1; nothing when there is none.
std::string_view argument(std::span<const std::string_view> arguments, size_t n)
{
    // Zero is ruled out before the subtraction, since n - 1 would wrap around; "%0$@" therefore
    // adds nothing.
    return n >= 1 && n <= arguments.size() ? arguments[n - 1] : std::string_view();
}

}  // namespace

// One pass over the format. Argument text goes straight to the output and is not scanned again, so
// a "%@" inside an argument stays as it is. Only the plain "%@" advances next: "%1$@, %@" with
// "a", "b" gives "a, a".
std::string formatString(std::string_view format, std::span<const std::string_view> arguments)
{
    std::string out;
    out.reserve(format.size());
    size_t next = 1;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // A '%' at the very end is copied as text, which also guarantees that rest is not empty
        // below.
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            ++i;
            continue;
        }
        const std::string_view rest = format.substr(i + 1);
        if (rest.front() == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (rest.front() == '@') {
            out += argument(arguments, next++);
            i += 2;
            continue;
        }
        // "%n$@": at most a few digits, so the position cannot overflow.
        size_t digits = 0;
        // In "%12345$@" the scan stops after 1234, finds '5' instead of "$@", and the whole
        // sequence stays text. The cast is needed because isdigit is undefined for negative char
        // values.
        while (digits < rest.size() && digits < 4 && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
            ++digits;
        }
        if (digits > 0 && rest.substr(digits).starts_with("$@")) {
            size_t position = 0;
            for (size_t d = 0; d < digits; ++d) {
                position = position * 10 + static_cast<size_t>(rest[d] - '0');
            }
            out += argument(arguments, position);
            // The '%', the digits and "$@": 5 characters for "%12$@".
            i += 1 + digits + 2;
            continue;
        }
        // Only the '%' is copied; what follows is read as ordinary text, so "%d" comes out
        // unchanged.
        out += c;
        ++i;
    }
    return out;
}

// Knows "%%", "%d" and "%@" but no positions, so "%1$d" is copied as text.
std::string formatTyped(std::string_view format, std::span<const TypedArgument> arguments)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char kind = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c != '%' || (kind != '%' && kind != 'd' && kind != '@')) {
            out += c;
            continue;
        }
        ++i;
        if (kind == '%') {
            out += '%';
            continue;
        }
        const TypedArgument* argument = next < arguments.size() ? &arguments[next] : nullptr;
        // The argument is used up even when its type does not fit the placeholder, which keeps
        // later ones in step: "%@|%d|" with 1 and "x" gives "||".
        ++next;
        if (argument == nullptr) {
            continue;
        }
        if (kind == 'd' && std::holds_alternative<int64_t>(*argument)) {
            out += std::to_string(std::get<int64_t>(*argument));
        } else if (kind == '@' && std::holds_alternative<std::string_view>(*argument)) {
            out += std::get<std::string_view>(*argument);
        }
    }
    return out;
}

}  // namespace platform::locale
