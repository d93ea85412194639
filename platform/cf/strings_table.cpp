/*
 * Reads key and value tables from text in several encodings. The bytes are first turned into UTF-8
 * as a whole, then one forward pass splits them into entries, so the parser deals with a single
 * encoding. An error at either stage discards the whole table; no partial result is returned.
 */
#include "platform/cf/strings_table.h"

#include "file_io.h"
#include "utf.h"

namespace platform::cf {

namespace {

// The table's text as UTF-8: a BOM decides the encoding; without one, NUL
// bytes mean UTF-16 (at odd offsets little-endian, at even ones big-endian).
std::optional<std::string> decodeText(std::string_view bytes)
{
    enum class Order { Little, Big };
    const auto fromUtf16 = [](std::string_view raw, Order order) -> std::optional<std::string> {
        // A UTF-16 unit takes two bytes, so an odd length means a cut or wrong encoding.
        if (raw.size() % 2 != 0) {
            return std::nullopt;
        }
        std::u16string units(raw.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i) {
            const auto first = static_cast<unsigned char>(raw[2 * i]);
            const auto second = static_cast<unsigned char>(raw[2 * i + 1]);
            units[i] = static_cast<char16_t>(order == Order::Little ? first | (second << 8) : (first << 8) | second);
        }
        return detail::utf16ToUtf8(units);
    };
    if (bytes.starts_with("\xFF\xFE")) {
        return fromUtf16(bytes.substr(2), Order::Little);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return fromUtf16(bytes.substr(2), Order::Big);
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    // ASCII characters in UTF-16 have a zero high byte: "k" is 6B 00 in little-endian order, with
    // the NUL at an odd offset. The quotes and signs of a table are ASCII, so counting NULs by
    // offset shows the order. A tie counts as little-endian.
    size_t evenNuls = 0;
    size_t oddNuls = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            ++(i % 2 == 0 ? evenNuls : oddNuls);
        }
    }
    if (evenNuls + oddNuls > 0) {
        return fromUtf16(bytes, oddNuls >= evenNuls ? Order::Little : Order::Big);
    }
    if (!detail::isValidUtf8(bytes)) {
        return std::nullopt;
    }
    return std::string(bytes);
}

// Recursive-descent parser over a view, so the text must outlive it. All methods share the cursor
// pos_, which moves only forward; after a failure it stays where it stopped, and parse() gives up
// instead of trying again.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<StringsTable> parse()
    {
        StringsTable table;
        // Each round reads one entry, with space and comments allowed between its parts. The end
        // of the text is accepted only here, between entries, so the last one needs its semicolon
        // too. Empty text gives an empty table.
        while (skipSpaceAndComments()) {
            if (atEnd()) {
                return table;
            }
            auto key = token();
            if (!key || !skipSpaceAndComments() || !take('=') || !skipSpaceAndComments()) {
                return std::nullopt;
            }
            auto value = token();
            if (!value || !skipSpaceAndComments() || !take(';')) {
                return std::nullopt;
            }
            // A repeated key keeps its last value.
            table.insert_or_assign(std::move(*key), std::move(*value));
        }
        return std::nullopt;  // an unterminated comment
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // Gives NUL past the end, so looking ahead needs no separate bounds check.
    char peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

    bool take(char c)
    {
        if (atEnd() || text_[pos_] != c) {
            return false;
        }
        ++pos_;
        return true;
    }

    // False when a block comment does not end.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '/' && peek(1) == '/') {
                const size_t end = text_.find('\n', pos_);
                // A line comment may end with the text instead of a newline.
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (c == '/' && peek(1) == '*') {
                const size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    return false;
                }
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    static bool isBareChar(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-';
    }

    std::optional<std::string> token()
    {
        if (take('"')) {
            return quoted();
        }
        const size_t start = pos_;
        while (!atEnd() && isBareChar(peek())) {
            ++pos_;
        }
        // A bare word needs at least one character; an empty key or value must be written as "".
        if (pos_ == start) {
            return std::nullopt;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    std::optional<char16_t> hexUnit()
    {
        // Exactly four digits must follow, and pos_ is never past the end, so the subtraction
        // cannot wrap. Each digit shifts the unit by four bits: 00E9 builds up as 0, 0, 0xE, 0xE9.
        if (text_.size() - pos_ < 4) {
            return std::nullopt;
        }
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return std::nullopt;
            }
            unit = static_cast<char16_t>((unit << 4) | digit);
        }
        return unit;
    }

    // After the opening quote; up to and past the closing one.
    std::optional<std::string> quoted()
    {
        std::string out;
        std::u16string pending;  // \U escapes, joined so surrogate pairs combine
        const auto flush = [&]() {
            if (pending.empty()) {
                return true;
            }
            auto text = detail::utf16ToUtf8(pending);
            pending.clear();
            if (!text) {
                return false;
            }
            out += *text;
            return true;
        };
        while (!atEnd()) {
            const char c = text_[pos_++];
            // Units are held back rather than converted one by one: \UD83D\UDE00 is a surrogate
            // pair that makes one character, U+1F600, only when both halves are converted
            // together.
            if (c == '\\' && (peek() == 'U' || peek() == 'u')) {
                ++pos_;
                const auto unit = hexUnit();
                if (!unit) {
                    return std::nullopt;
                }
                pending += *unit;
                continue;
            }
            // Anything but another such escape ends the run, the closing quote included, so held
            // units reach the output before what follows them.
            if (!flush()) {
                return std::nullopt;
            }
            if (c == '"') {
                return out;
            }
            // Bytes of multi-byte UTF-8 characters are copied unchanged; none of them can equal a
            // quote or backslash, as they are all 0x80 or above.
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) {
                return std::nullopt;
            }
            const char escaped = text_[pos_++];
            switch (escaped) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += escaped;
                break;  // \" \\ and any other character stand for themselves
            }
        }
        return std::nullopt;  // no closing quote
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<StringsTable> parseStringsTable(std::string_view bytes)
{
    const auto text = decodeText(bytes);
    if (!text) {
        return std::nullopt;
    }
    // The parser only views text, which lives until this call returns; the table owns its own
    // strings.
    return Parser(*text).parse();
}

std::optional<StringsTable> readStringsFile(const std::string& path)
{
    const detail::FileBytes file = detail::readWholeFile(path);
    // Missing and unreadable files give the same nullopt as malformed ones, so callers cannot tell
    // them apart.
    if (file.status != detail::FileStatus::Ok) {
        return std::nullopt;
    }
    return parseStringsTable(file.bytes);
}

}  // namespace platform::cf
