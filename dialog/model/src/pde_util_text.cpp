// PDEUtil: texts of numbers and flags, list and text tests, print-offset
// texts, and byte lengths in the measuring encoding.

#include <charconv>
#include <climits>

#include "dialog/model/pde_util.h"
#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"

namespace dialog::model {
namespace {

using namespace platform::core;

constexpr uint32_t kFirstMeasuringEncoding = kStringEncodingASCII;
constexpr uint32_t kLastMeasuringEncoding = kStringEncodingWindowsCP1250;

// The text's measuring encoding and its bytes in it (none when even the
// last resort fails).
struct Measured {
    // These defaults describe a text that could not be measured: an encoding is still named, but
    // there are no bytes.
    uint32_t encoding = kStringEncodingMacOSRoman;
    std::optional<std::string> bytes;
};

Measured measure(std::string_view text)
{
    // Encodings are tried in ascending number and the first that can take the whole text wins, so
    // plain ASCII text stops at the first step. The dereference relies on encodingOfStringEncoding
    // knowing every number in this range, which must stay true if the bounds change.
    for (uint32_t number = kFirstMeasuringEncoding; number <= kLastMeasuringEncoding; ++number) {
        if (std::optional<std::string> bytes = convertText(text, kEncodingUTF8, *encodingOfStringEncoding(number))) {
            return {number, std::move(bytes)};
        }
    }
    // The last resort may fail as well, so users of bytes have to test it first.
    return {kStringEncodingMacOSRoman, convertText(text, kEncodingUTF8, kEncodingMacRoman)};
}

std::u32string codePoints(std::string_view text)
{
    std::u32string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> c = platform::base::nextUtf8CodePoint(text, pos);
        // A byte that does not decode stands for itself, so 0xFF becomes U+00FF. Stepping over it
        // by hand keeps the loop from stalling on malformed text.
        out += c ? *c : static_cast<char32_t>(static_cast<unsigned char>(text[pos++]));
    }
    return out;
}

}  // namespace

std::optional<std::string> PDEUtil::strNSToC(std::string_view text, uint32_t encoding)
{
    // An encoding number without a platform counterpart gives nullopt, the same answer as a text
    // that cannot be converted. strCToNS does the reverse conversion under the same rule.
    const std::optional<uint32_t> platformEncoding = encodingOfStringEncoding(encoding);
    return platformEncoding ? convertText(text, kEncodingUTF8, *platformEncoding) : std::nullopt;
}

std::optional<std::string> PDEUtil::strCToNS(std::string_view bytes, uint32_t encoding)
{
    const std::optional<uint32_t> platformEncoding = encodingOfStringEncoding(encoding);
    return platformEncoding ? convertText(bytes, *platformEncoding, kEncodingUTF8) : std::nullopt;
}

std::string PDEUtil::strToNS(const char* bytes)
{
    // A null pointer must be caught here, since building a std::string from one is undefined. It
    // yields the literal text "(null)".
    return bytes != nullptr ? std::string(bytes) : std::string("(null)");
}

std::string PDEUtil::strNumToNS(int64_t value)
{
    return std::to_string(value);
}

std::string PDEUtil::strShortToNS(int16_t value)
{
    return std::to_string(value);
}

std::string PDEUtil::strLongToNS(int32_t value)
{
    return std::to_string(value);
}

std::string PDEUtil::strFloatToNS(float value)
{
    // "%f" without the locale's decimal point.
    char text[64];
    // The largest float has 39 whole digits. With a sign, the point and six decimals that is 47
    // characters, so 64 hold it. 1.5 becomes "1.500000".
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string PDEUtil::strBoolToNS(int8_t flag)
{
    // Exactly 1 counts as on. Other non-zero values, such as -1 or 2, give "0".
    return flag == 1 ? "1" : "0";
}

std::vector<std::string> PDEUtil::getOnAndOffList()
{
    return {"1", "0"};
}

std::string PDEUtil::getLastFromString(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    // Back over continuation bytes to the last character's start.
    size_t start = text.size() - 1;
    // A UTF-8 character has at most four bytes, so the walk goes back no more than three. For
    // "aé", with the bytes 61 C3 A9, it moves from A9 to C3 and stops there.
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    const std::string_view last = text.substr(start);
    // The character must fill the rest of the text exactly. If it does not, the end is malformed
    // and the last byte is returned alone.
    if (platform::base::utf8CharacterLength(last) == last.size()) {
        return std::string(last);
    }
    return std::string(text.substr(text.size() - 1));
}

int64_t PDEUtil::getItemIndexFromArray(const std::vector<std::string>* list, std::optional<std::string_view> item)
{
    if (list == nullptr || !item) {
        return kNoItemIndex;
    }
    // The first match wins when the list holds duplicates, and the comparison is exact, including
    // case.
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i] == *item) {
            return static_cast<int64_t>(i);
        }
    }
    return kNoItemIndex;
}

bool PDEUtil::isCheckItemFromArray(const std::vector<std::string>* list, std::optional<std::string_view> item)
{
    // Relies on kNoItemIndex being negative. A null list or a missing item therefore reads as not
    // contained.
    return getItemIndexFromArray(list, item) >= 0;
}

bool PDEUtil::isCheckItemFromString(std::optional<std::string_view> text, std::optional<std::string_view> part)
{
    // An empty part is excluded explicitly, because find would report it at position 0 of whatever
    // text it is given.
    return text && part && !part->empty() && text->find(*part) != std::string_view::npos;
}

int64_t PDEUtil::checkStringItemFromString(std::string_view text, std::string_view set)
{
    // Both sides are compared as code points, so a character of several bytes counts once and
    // cannot match on a shared byte. Repeats in the text each count: "banana" with the set "an"
    // gives 5.
    const std::u32string members = codePoints(set);
    int64_t count = 0;
    for (const char32_t c : codePoints(text)) {
        if (members.find(c) != std::u32string::npos) {
            ++count;
        }
    }
    return count;
}

bool PDEUtil::isValue(std::optional<std::string_view> text)
{
    return text && !text->empty();
}

std::string PDEUtil::getOffsetValueFormat(int32_t tenths)
{
    // Division truncates toward zero, so -5..-9 would read "0" without the
    // sign.
    std::string text = tenths >= -9 && tenths <= -5 ? std::string("-0") : std::to_string(tenths / 10);
    // The remainder has the sign of tenths, hence the test on both sides. The result moves in
    // halves toward zero: 27 gives "2.5", 23 gives "2", and -7 gives "-0.5".
    const int32_t remainder = tenths - (tenths / 10) * 10;
    if (remainder <= -5 || remainder >= 5) {
        text += ".5";
    }
    return text;
}

std::string PDEUtil::getOffsetValueString(std::string_view millimetres)
{
    // A minus sign counts wherever it stands. The loop below skips it, as it skips everything else
    // that is neither a digit nor a point.
    const bool negative = millimetres.find('-') != std::string_view::npos;
    int64_t whole = 0;
    int64_t fraction = 0;
    bool afterPoint = false;
    for (const char c : millimetres) {
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            // Long digit runs saturate instead of overflowing.
            if (afterPoint) {
                fraction = std::min<int64_t>(fraction + (c - '0'), INT32_MAX);
            } else {
                whole = std::min<int64_t>(whole * 10 + (c - '0'), INT32_MAX);
            }
        }
    }
    // Both parts are capped at INT32_MAX, so this sum fits 64 bits before it is capped in turn.
    // "2.5" gives 25 and "-0.5" gives "-5". A text without digits gives zero.
    const int64_t value = std::min<int64_t>(whole * 10 + fraction, INT32_MAX);
    return (negative ? "-" : "") + std::to_string(value);
}

bool PDEUtil::checkOffsetValueFromString(std::optional<std::string_view> text)
{
    // A lone minus sign is a number not yet typed. Beyond that the characters are not examined, so
    // this does not prove the text numeric.
    return text && !text->empty() && *text != "-";
}

uint32_t PDEUtil::getStringEncoding(std::string_view text)
{
    return measure(text).encoding;
}

int64_t PDEUtil::getStringLength(std::string_view text)
{
    const Measured m = measure(text);
    // 0 stands both for an empty text and for one that cannot be converted.
    return m.bytes ? static_cast<int64_t>(m.bytes->size()) : 0;
}

std::string PDEUtil::getStringLengthString(std::string_view text, int32_t bytes)
{
    const Measured m = measure(text);
    // Zero or a negative limit allows no bytes, which leaves an empty result for any text that has
    // some.
    const size_t limit = bytes > 0 ? static_cast<size_t>(bytes) : 0;
    // A text that cannot be measured is returned whole, whatever the limit.
    if (!m.bytes || m.bytes->size() <= limit) {
        return std::string(text);
    }
    // Back to the last whole character: a cut one does not decode.
    const uint32_t encoding = *encodingOfStringEncoding(m.encoding);
    // The cut is made in the measuring encoding and then converted back. With two-byte characters
    // and a limit of 5, the prefix of 5 bytes ends inside the third character, and the one of 4
    // gives two whole characters.
    for (size_t length = limit; length > 0; --length) {
        if (std::optional<std::string> cut =
                convertText(std::string_view(*m.bytes).substr(0, length), encoding, kEncodingUTF8)) {
            return std::move(*cut);
        }
    }
    return {};
}

}  // namespace dialog::model
