// The input formatters of the dialog's number, password and name fields.

#include "dialog/shell/formatters.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "dialog/model/pde_util.h"
#include "platform/base/utf8_text.h"

namespace dialog::shell {

namespace {

using platform::ui::InputVerdict;

// The text's characters; a byte that starts no well-formed character
// stands alone.
std::vector<std::string_view> characters(std::string_view text)
{
    std::vector<std::string_view> out;
    for (size_t at = 0; at < text.size();) {
        // The floor of 1 keeps the loop moving: a length of 0 for a malformed byte would otherwise
        // leave the position where it is for ever.
        const size_t length = std::max<size_t>(platform::base::utf8CharacterLength(text.substr(at)), 1);
        out.push_back(text.substr(at, length));
        at += length;
    }
    return out;
}

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSymbols = "!\"#$%&'()=-^~|[{]}@`:*;+_/?.><,";
constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";

// The mode is a set of bits, one per class of character, and one enabled class holding the
// character is enough. A mode with none of these bits admits nothing, and a backslash is refused
// whatever the mode, since no set holds it.
bool admitsSingleByte(int64_t mode, char c)
{
    const auto in = [c](std::string_view set) { return set.find(c) != std::string_view::npos; };
    return ((mode & kFormatterDigits) != 0 && in(kDigits)) || ((mode & kFormatterSymbols) != 0 && in(kSymbols)) ||
           ((mode & kFormatterUpper) != 0 && in(kUpper)) || ((mode & kFormatterLower) != 0 && in(kLower)) ||
           ((mode & kFormatterSpace) != 0 && c == ' ');
}

}  // namespace

// Reads blanks, one sign, then digits with at most one point, and ignores whatever follows. Text
// without a number at that place gives 0, so a caller can't tell it from a real zero.
double textFloatValue(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    // Only a plain fixed-point number: "1e5" reads as 1, as a field would.
    const size_t end = std::min(text.find_first_not_of("0123456789."), text.size());
    const size_t point = text.find('.');
    // The number ends at the first foreign character or at a second point, whichever comes first:
    // "-12.5.3" loses its sign above, is cut to "12.5" here and returns -12.5.
    const std::string_view number = text.substr(0, point < end ? std::min(end, text.find('.', point + 1)) : end);
    double value = 0;
    if (!number.empty() && number != ".") {
        // The result is not checked: on a failed or out-of-range conversion from_chars leaves the
        // value untouched, so it stays 0.
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    }
    return negative ? -value : value;
}

// Moves the maximum up when the new minimum passes it, so the range is never inverted, which
// std::clamp requires. With a maximum of 10, a minimum of 20 gives 20 to 20. No number counts as
// 0.
void PDEIntegerFormatter::setMinimum(std::optional<int32_t> number)
{
    minimumNum = number.value_or(0);
    maximumNum = std::max(maximumNum, minimumNum);
}

// The mirror of setMinimum: the later call wins and drags the other bound along. With a minimum of
// 5, an absent maximum gives 0 to 0.
void PDEIntegerFormatter::setMaximum(std::optional<int32_t> number)
{
    maximumNum = number.value_or(0);
    minimumNum = std::min(minimumNum, maximumNum);
}

// Checks length first, then each character, then the range. The first two refuse the edit; a
// number out of range is replaced by one the field can take.
InputVerdict PDEIntegerFormatter::isPartialStringValid(std::string_view p) const
{
    const std::vector<std::string_view> chars = characters(p);
    // A length of 0 means no limit. The count is in characters, not bytes.
    if (iLength != 0 && static_cast<int64_t>(chars.size()) > iLength) {
        return InputVerdict::refuse(true);
    }
    const bool password = passwordMode != 0;
    const bool decimalMode = !password && decimalPointSupport;
    std::string_view allowed = decimalMode ? "0123456789-." : "0123456789-";
    // Mode 1 narrows the digits to 1 to 4, modes 2 and 3 take all ten without a minus; another
    // non-zero mode keeps the digits and the minus.
    if (passwordMode == 1) {
        allowed = "1234";
    } else if (passwordMode == 2 || passwordMode == 3) {
        allowed = kDigits;
    }
    int points = 0;
    int afterPoint = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const std::string_view c = chars[i];
        // A character of several bytes is refused by its size before its first byte is looked up.
        // A minus passes in first place alone.
        if (c.size() != 1 || allowed.find(c[0]) == std::string_view::npos || (c[0] == '-' && i != 0)) {
            return InputVerdict::refuse(true);
        }
        if (!decimalMode) {
            continue;
        }
        // This stands before the point is counted, so the point itself is not held to the rule:
        // "12." and "12.5" pass, "12.3" and "12.55" are refused.
        if (points > 0) {
            // One half step after the point, and nothing past it.
            if (afterPoint > 0 || c[0] != '5') {
                return InputVerdict::refuse(true);
            }
            ++afterPoint;
        }
        if (c[0] == '.' && ++points > 1) {
            return InputVerdict::refuse(true);
        }
    }
    const int64_t v = model::choiceInteger(p);
    if (password) {
        int64_t c = v;
        if (minimumNum > v) {
            c = minimumNum;
        } else if (maximumNum < v) {
            // Over the maximum, the last digit is dropped instead of clamping: with a maximum of
            // 9999, 12345 becomes 1234. It divides once, which undoes one keystroke.
            c = v / 10;
        }
        return c == v ? InputVerdict::accept() : InputVerdict::replace(std::to_string(c), true);
    }
    if (decimalMode) {
        const double f = textFloatValue(p);
        double bound = 0;
        if (f < minimumNum) {
            bound = minimumNum;
        } else if (f > maximumNum) {
            bound = maximumNum;
        } else {
            return InputVerdict::accept();
        }
        // A bound of 0 lets the text stand.
        return bound == 0 ? InputVerdict::accept()
                          : InputVerdict::replace(std::to_string(static_cast<int64_t>(bound)), true);
    }
    // Clamped in 64 bits, so a number beyond 32 bits is still compared whole. In a range of 1 to
    // 99, "150" is replaced by "99".
    const int64_t c = std::clamp<int64_t>(v, minimumNum, maximumNum);
    return c == v ? InputVerdict::accept() : InputVerdict::replace(std::to_string(c), true);
}

// Judges a keystroke against the last accepted text, kept in changeStr, which is also what most
// replacements fall back to. The order is a pending change, the byte limit, then the admitted
// characters.
InputVerdict PDEStringFormatter::isPartialStringValid(std::string_view p)
{
    if (isChange) {
        // The flag is cleared before the comparison, so it acts on one call. A text that already
        // equals changeStr goes on to the usual checks.
        isChange = false;
        if (p != changeStr) {
            return InputVerdict::replace(changeStr, false);
        }
    }
    // Empty text skips the limit, which also guarantees a last character for the back() below.
    if (iLength != 0 && !p.empty()) {
        const int64_t bytes = model::PDEUtil::getStringLength(p);
        if (bytes > iLength) {
            // An odd count ending in a wide character would leave half of
            // one at the limit.
            const std::vector<std::string_view> chars = characters(p);
            const bool wideLast = model::PDEUtil::getStringLength(chars.back()) >= 2;
            // With a limit of 10, nine single bytes and a two-byte character make 11, so the cut
            // is at 9; an even 12 is cut at 10.
            const int64_t cut = bytes % 2 == 1 && wideLast ? iLength - 1 : iLength;
            std::string shortened = model::PDEUtil::getStringLengthString(p, static_cast<int32_t>(cut));
            return InputVerdict::replace(shortened.empty() ? changeStr : std::move(shortened), false);
        }
    }
    // A mode of 0 admits any text. Otherwise a single character outside the mode brings back the
    // whole last accepted text.
    if (iFormatterStart != 0) {
        const std::vector<std::string_view> chars = characters(p);
        for (auto c = chars.rbegin(); c != chars.rend(); ++c) {
            const int64_t bytes = model::PDEUtil::getStringLength(*c);
            // The measured length and the UTF-8 size can differ: a character measured as one byte
            // but stored in several is refused here, since the sets hold single bytes.
            const bool admitted = bytes == 1   ? c->size() == 1 && admitsSingleByte(iFormatterStart, (*c)[0])
                                  : bytes >= 2 ? (iFormatterStart & kFormatterMultiByte) != 0
                                               : false;
            if (!admitted) {
                return InputVerdict::replace(changeStr, false);
            }
        }
    }
    // Reached after all checks have passed, so replaced text is not remembered until it is itself
    // offered and accepted.
    changeStr = p;
    return InputVerdict::accept();
}

}  // namespace dialog::shell
