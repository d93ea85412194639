// Keyword and marker-message forms of reply texts.

#include "reply_writers_text.h"
#include "platform/base/hex_digit.h"

namespace cmdaccess::reply {
namespace {

bool isControl(char c)
{
    // Where char is signed, a byte such as 0xC3 is negative and would count as below 0x20; the
    // cast keeps bytes of UTF-8 text from being taken for control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string keywordText(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // The limit is tested before a character is added, so the result never grows past
        // kMaxReplyText.
        if (c == '\r' || c == '\n' || out.size() >= kMaxReplyText) {
            break;
        }
        out += (c == ' ' || c == ',' || isControl(c)) ? '_' : c;
    }
    return out;
}

std::string markerEscape(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        if (c == '%' || c == '\'' || c == '"' || c == '\\' || c == ',' || isControl(c)) {
            // The two hex digits are the byte's halves: a comma, 0x2C, becomes "%2C". '%' is
            // escaped as well, since markerUnescape could not otherwise tell a literal one from an
            // escape.
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string markerUnescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && platform::base::hexDigitValue(text[i + 1]) >= 0 &&
            platform::base::hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(platform::base::hexDigitValue(text[i + 1]) * 16 +
                                     platform::base::hexDigitValue(text[i + 2]));
            // Steps over both digits, so decoded text is not decoded again: "%2541" gives "%41",
            // not "A".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace cmdaccess::reply
