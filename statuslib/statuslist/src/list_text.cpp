// Lines and numbers inside status-list cells.

#include "list_text.h"

#include <limits>

namespace statlet {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

struct Digits {
    bool negative = false;
    std::string_view digits;
};

// The sign must stand directly before the digits: " -12ab" gives negative with "12", while "- 5"
// gives no digits. The returned view points into the text passed in.
Digits leadingDigits(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    Digits out;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        out.negative = text[at] == '-';
        ++at;
    }
    size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    out.digits = text.substr(at, end - at);
    return out;
}

}  // namespace

// The lines are views into the cell, so the cell's storage must outlive them. "a\r\nb" gives "a"
// and "b"; "a\n" gives "a" and an empty last line.
std::vector<std::string_view> listLines(std::string_view cell)
{
    std::vector<std::string_view> lines;
    for (;;) {
        const size_t lf = cell.find('\n');
        std::string_view line = cell.substr(0, lf);
        // A CR at the end of a last line without LF belongs to the text and stays.
        if (lf != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (lf == std::string_view::npos) {
            return lines;
        }
        cell.remove_prefix(lf + 1);
    }
}

std::string withLfLineEnds(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone CR is kept; just the one directly before an LF is dropped.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += text[i];
        }
    }
    return out;
}

int32_t textIntValue(std::string_view text)
{
    const Digits d = leadingDigits(text);
    int64_t value = 0;
    for (const char c : d.digits) {
        value = value * 10 + (c - '0');
        // Stopping just past 2147483648 keeps the 64-bit value from overflowing on long digit
        // runs. That magnitude itself must pass, as it is the 32-bit minimum once negated.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            break;
        }
    }
    value = d.negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

std::optional<int64_t> textInt64(std::string_view text)
{
    const Digits d = leadingDigits(text);
    if (d.digits.empty()) {
        return std::nullopt;
    }
    // Gathered as a negative number, which reaches the minimum too.
    int64_t value = 0;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    for (const char c : d.digits) {
        const int digit = c - '0';
        // Division truncates toward zero, which makes this the exact bound for value * 10 - digit.
        // With value at -922337203685477580, digit 8 still fits and digit 9 is refused.
        if (value < (kMin + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!d.negative) {
        // The minimum has no positive counterpart, so "9223372036854775808" is refused while the
        // same digits with a minus sign are accepted.
        if (value == kMin) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

}  // namespace statlet
