// File URLs, percent escapes and UUIDs.

#include "platform/cf/url.h"
#include "platform/base/hex_digit.h"

namespace platform::cf {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalhost = "localhost";

// Letters, digits and -._~ are the unreserved characters of URLs; '/' is added so that path
// separators survive. '%' is not kept, so a literal one becomes %25 and is restored by
// percentUnescape().
bool isKept(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string fileURLFromPath(std::string_view path)
{
    std::string url(kFileScheme);
    url += kLocalhost;
    // A relative path is taken relative to the host's root, as URL
    // resolution against "file://localhost" would.
    if (!path.starts_with('/')) {
        url += '/';
    }
    url += percentEscape(path);
    return url;
}

std::optional<std::string> pathFromFileURL(std::string_view url)
{
    if (!url.starts_with(kFileScheme)) {
        return std::nullopt;
    }
    url.remove_prefix(kFileScheme.size());
    if (url.starts_with(kLocalhost)) {
        url.remove_prefix(kLocalhost.size());
    }
    if (!url.starts_with('/')) {
        return std::nullopt;  // another host, or no path
    }
    auto path = percentUnescape(url);
    // %00 decodes to a NUL, which would end the path early in calls that take C strings.
    if (!path || path->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return path;
}

std::string percentEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (isKept(c)) {
            out += c;
        } else {
            // char may be signed, and a byte such as E3 would then shift to a negative index.
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> percentUnescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // The '%' and two digits must remain. i is below size(), so the subtraction cannot wrap.
        if (text.size() - i < 3) {
            return std::nullopt;
        }
        const int high = platform::base::hexDigitValue(text[i + 1]);
        const int low = platform::base::hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high << 4 | low);
        // The loop itself steps over the third character. Decoded text is not scanned again, so
        // "%2541" gives "%41".
        i += 2;
    }
    return out;
}

std::optional<UUIDBytes> parseUUID(std::string_view text)
{
    constexpr size_t kLength = 36;
    if (text.size() != kLength) {
        return std::nullopt;
    }
    UUIDBytes bytes{};
    size_t count = 0;
    // The body advances i, by one for a hyphen and by two for a byte. The hyphens leave groups of
    // 8, 4, 4, 4 and 12 digits, all even, so a pair never straddles a hyphen, i + 1 stays within
    // the text and 16 bytes are stored.
    for (size_t i = 0; i < kLength;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const int high = platform::base::hexDigitValue(text[i]);
        const int low = platform::base::hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes[count++] = static_cast<uint8_t>(high << 4 | low);
        i += 2;
    }
    return bytes;
}

std::string formatUUID(const UUIDBytes& bytes)
{
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes land at text positions 8, 13, 18 and 23, where parseUUID()
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out += '-';
        }
        out += kHexDigits[bytes[i] >> 4];
        out += kHexDigits[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace platform::cf
