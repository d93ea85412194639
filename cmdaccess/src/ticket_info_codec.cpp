// Encoding and decoding the stored ticket info.

#include "ticket_info_codec.h"

#include <algorithm>
#include <cctype>

#include "platform/cf/plist.h"
#include "platform/cf/url.h"

namespace cmdaccess {
namespace {

// Turns a ticket dictionary into short ASCII pieces that fit on PPD lines, and puts it together
// again from such lines. On the way out the dictionary becomes a binary property list, is escaped
// and then cut; on the way back the count is read first, chunks 1 to n are looked up and joined,
// and the result is unescaped and parsed. Both directions depend on the same key names and on
// numbering that starts at 1.
constexpr size_t kLineRoom = 252;
// More chunks than this are no ticket info of ours.
constexpr long kMaxChunks = 100000;

// Takes an unsigned char because std::isalnum is undefined for negative values, which a plain char
// above 0x7F may have.
bool kept(unsigned char c)
{
    return std::isalnum(c) != 0 || c == '_';
}

bool containsIgnoringCase(std::string_view line, std::string_view key, size_t& at)
{
    const auto found = std::search(line.begin(), line.end(), key.begin(), key.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    at = static_cast<size_t>(found - line.begin());
    return found != line.end();
}

}  // namespace

std::string ticketChunkKey(size_t index)
{
    return "TicketInfo" + std::to_string(index);
}

std::string encodeTicketInfo(const platform::cf::Value& dictionary)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string bytes = platform::cf::writeBinaryPlist(dictionary);
    std::string escaped;
    // In the worst case each byte grows to three characters.
    escaped.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (kept(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            // High digit first: a '.' is 0x2E and becomes "%2E".
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    return escaped;
}

std::vector<std::string> ticketChunks(std::string_view escaped)
{
    std::vector<std::string> chunks;
    while (!escaped.empty()) {
        // The room shrinks as the index gains digits: chunks 1 to 9 hold 241 characters, chunks 10
        // to 99 hold 240. With "*", the key, ": " and the chunk, a full line is 255 long. A cut
        // may fall inside a "%XX", which does no harm because the chunks are joined before they
        // are unescaped.
        const size_t room = kLineRoom - ticketChunkKey(chunks.size() + 1).size();
        chunks.emplace_back(escaped.substr(0, room));
        escaped.remove_prefix(std::min(room, escaped.size()));
    }
    return chunks;
}

std::vector<std::string> ppdLines(std::string_view ppd)
{
    std::vector<std::string> lines;
    if (std::any_of(ppd.begin(), ppd.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; })) {
        return lines;
    }
    while (!ppd.empty()) {
        // Without a further LF find gives npos, and the minimum makes the rest of the text the
        // last line. A closing LF adds no empty line after it.
        const size_t end = std::min(ppd.find('\n'), ppd.size());
        std::string_view line = ppd.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        ppd.remove_prefix(std::min(end + 1, ppd.size()));
    }
    return lines;
}

std::optional<std::string> getPPDValue(const std::vector<std::string>& lines, std::string_view key)
{
    // The colon keeps the count key from being found inside a chunk.
    const std::string needle = std::string(key) + ":";
    for (const std::string& line : lines) {
        size_t at = 0;
        if (containsIgnoringCase(line, needle, at)) {
            // Counted from the start of the line: "*", the key, ":" and a space. For TicketInfo1
            // the value starts at index 14.
            const size_t start = key.size() + 3;
            return start < line.size() ? line.substr(start) : std::string();
        }
    }
    return std::nullopt;
}

std::optional<platform::cf::Value> createTicketDict(const std::vector<std::string>& lines)
{
    const std::optional<std::string> count = getPPDValue(lines, kTicketCountKey);
    // Text without a leading number gives 0, and an overflowing one gives LONG_MAX, so the range
    // check below turns both away.
    const long n = count ? std::strtol(count->c_str(), nullptr, 10) : 0;
    if (n <= 0 || n > kMaxChunks) {
        return std::nullopt;
    }
    std::string escaped;
    for (long i = 1; i <= n; ++i) {
        const std::optional<std::string> chunk = getPPDValue(lines, ticketChunkKey(static_cast<size_t>(i)));
        // One missing chunk gives up the whole dictionary, since a property list with a gap cannot
        // be trusted to decode.
        if (!chunk) {
            return std::nullopt;
        }
        escaped += *chunk;
    }
    const std::optional<std::string> bytes = platform::cf::percentUnescape(escaped);
    if (!bytes) {
        return std::nullopt;
    }
    platform::cf::ReadResult read = platform::cf::parsePlist(*bytes);
    if (!read.ok() || !read.value.is(platform::cf::Type::Dict)) {
        return std::nullopt;
    }
    return std::move(read.value);
}

}  // namespace cmdaccess
