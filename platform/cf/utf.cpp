// UTF-8 checks, repair and conversion to and from UTF-16.

#include "utf.h"

namespace platform::cf::detail {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t cp)
{
    return cp >= 0xD800 && cp <= 0xDFFF;
}

}  // namespace

bool isValidUtf8(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        // A successful call moves pos forward, and a failed one ends the loop.
        if (!nextCodePoint(text, pos)) {
            return false;
        }
    }
    return true;
}

std::string sanitizeUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        if (nextCodePoint(text, pos)) {
            out.append(text.substr(start, pos - start));
        } else {
            appendUtf8(out, kReplacement);
            // A failed decode leaves pos where it was, so without this step the loop would never
            // end. Going byte by byte means a cut-off E3 81 gives two replacement characters.
            ++pos;
        }
    }
    return out;
}

std::optional<std::string> utf16ToUtf8(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                return std::nullopt;
            }
            // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (isSurrogate(cp)) {
            // A low surrogate here has no high one before it, since a valid pair is consumed whole
            // above.
            return std::nullopt;
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        // Stays U+FFFD when decoding fails, and one byte is then skipped.
        char32_t cp = kReplacement;
        if (const auto decoded = nextCodePoint(text, pos)) {
            cp = *decoded;
        } else {
            ++pos;
        }
        if (cp >= 0x10000) {
            // Reverses the pair arithmetic of utf16ToUtf8(): 0x1F600 leaves 0xF600, which splits
            // into 0x3D and 0x200, giving D83D DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

}  // namespace platform::cf::detail
