// The dialog's free texts in the job's form.

#include "dialog/model/job_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/hex_text.h"
#include "data_manager_keywords.h"
#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"

namespace dialog::model {

namespace {

// Choices of these keywords stay in UTF-8 and are only cut and coded. Matching is by exact,
// case-sensitive name.
constexpr std::array<std::string_view, 12> kUtf8TextKeywords = {
    "KlxpageMachineName",          "KlxpageUserName",
    "KlxpagePrinterName",          "KlxpageStampTextName",
    "KlxpageStampSecurityString",  "KlxpageStampTextString",
    "KlxpageTrustMarkDrawString1", "KlxpageTrustMarkDrawString2",
    "KlxpageTrustMarkDrawString3", "KlxpageStampDrawString1",
    "KlxpageStampDrawString2",     "KlxpageStampDrawString3",
};
// Choices of these keywords are converted from UTF-8 to Shift JIS before they are cut and coded.
constexpr std::array<std::string_view, 2> kShiftJisTextKeywords = {keyword::kPasswordUserName,
                                                                   keyword::kPasswordJobName};

// What a coded text may hold: 255 characters of nibble text.
constexpr size_t kMostCodedBytes = 127;

// The longest start of Shift JIS bytes of at most limit bytes that ends on
// a character boundary.
size_t shiftJisCutLength(std::string_view bytes, size_t limit)
{
    size_t position = 0;
    while (position < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[position]);
        // Lead bytes 0x81-0x9F and 0xE0-0xFC open a two-byte character; all others, including the
        // single-byte katakana 0xA1-0xDF, count as one.
        const size_t step = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
        // With a limit of 127 and 63 two-byte characters taken, position is 126; another such
        // character would reach 128, so the cut stays at 126 and no half character is left. A lead
        // byte that ends the text still counts as two, so the result can be one more than the
        // size, which the caller's substr clamps.
        if (position + step > limit) {
            break;
        }
        position += step;
    }
    return position;
}

std::string nibbleText(std::string_view bytes)
{
    // The coder stops at a zero byte, as the filter's decoder would.
    bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    // The coder works in place and doubles the length, so the buffer needs two characters per byte
    // plus a terminator: 127 bytes need 255. The resize then trims it to the length the coder
    // returns.
    std::string buffer(bytes.size() * 2 + 1, '\0');
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    buffer.resize(static_cast<size_t>(HexToChar(buffer.data())));
    return buffer;
}

}  // namespace

bool isUtf8TextKeyword(std::string_view keyword)
{
    return std::find(kUtf8TextKeywords.begin(), kUtf8TextKeywords.end(), keyword) != kUtf8TextKeywords.end();
}

bool isShiftJisTextKeyword(std::string_view keyword)
{
    return std::find(kShiftJisTextKeywords.begin(), kShiftJisTextKeywords.end(), keyword) !=
           kShiftJisTextKeywords.end();
}

std::optional<std::string> jobFormOfChoice(std::optional<std::string_view> choice, std::string_view keyword)
{
    if (!choice || choice->empty()) {
        return std::nullopt;
    }
    if (isUtf8TextKeyword(keyword)) {
        // Malformed text is refused outright, before the cut looks for a character boundary.
        if (!platform::base::isUtf8(*choice)) {
            return std::nullopt;
        }
        return nibbleText(choice->substr(0, platform::base::utf8CutLength(*choice, kMostCodedBytes)));
    }
    if (isShiftJisTextKeyword(keyword)) {
        const std::optional<std::string> bytes =
            platform::core::convertText(*choice, platform::core::kEncodingUTF8, platform::core::kEncodingShiftJIS);
        // A failed conversion and an empty result both give no job form.
        if (!bytes || bytes->empty()) {
            return std::nullopt;
        }
        // The cut follows the conversion because the limit counts coded bytes: a kanji of three
        // bytes in UTF-8 takes two here, so 63 fit instead of 42.
        return nibbleText(std::string_view(*bytes).substr(0, shiftJisCutLength(*bytes, kMostCodedBytes)));
    }
    // Any other keyword's choice passes through unchanged, with no length limit or encoding check.
    return std::string(*choice);
}

}  // namespace dialog::model
