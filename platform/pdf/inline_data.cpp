// Inline image data: the filters of an inline image dictionary applied
// through the general decoders, CCITT through libtiff.

#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "decoders.h"
#include "platform/pdf/filters.h"

namespace platform::pdf {
namespace {

// The full name of a filter; empty for one we do not apply.
std::string_view fullName(std::string_view name)
{
    // Each full name also maps to itself, so one lookup serves both spellings. JPX and JBIG2 names
    // have no row and come back empty, which makes decodeInlineData refuse them. The views
    // returned point at string literals and stay valid after the call.
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"AHx", "ASCIIHexDecode"}, {"ASCIIHexDecode", "ASCIIHexDecode"},
        {"A85", "ASCII85Decode"},  {"ASCII85Decode", "ASCII85Decode"},
        {"LZW", "LZWDecode"},      {"LZWDecode", "LZWDecode"},
        {"Fl", "FlateDecode"},     {"FlateDecode", "FlateDecode"},
        {"RL", "RunLengthDecode"}, {"RunLengthDecode", "RunLengthDecode"},
        {"CCF", "CCITTFaxDecode"}, {"CCITTFaxDecode", "CCITTFaxDecode"},
        {"DCT", "DCTDecode"},      {"DCTDecode", "DCTDecode"},
    };
    for (const auto& [abbrev, full] : kNames) {
        if (name == abbrev) {
            return full;
        }
    }
    return {};
}

// The decode parameters of the first `count` filters.
std::vector<FilterSpec> filterSpecs(const std::vector<InlineFilter>& filters, size_t count)
{
    std::vector<FilterSpec> specs;
    for (size_t i = 0; i < count; ++i) {
        // The dereference relies on the caller: count may cover only names that fullName knows and
        // that are neither CCITT nor DCT, as the loop in decodeInlineData ensures.
        specs.push_back(filterSpec(*generalFilter(filters[i].name),
                                   [&f = filters[i]](const char* key) -> std::optional<int64_t> {
                                       // The first entry wins when a key is repeated; an absent
                                       // key gives nullopt.
                                       for (const auto& [k, value] : f.integers) {
                                           if (k == key) {
                                               return value;
                                           }
                                       }
                                       return std::nullopt;
                                   }));
    }
    return specs;
}

// The general filters [0, count) over raw; false when they cannot be
// applied or the data pass the limit or the hold's budget. Bytes decoded
// before damaged data stand.
bool applyGeneral(std::span<const uint8_t> raw, const std::vector<FilterSpec>& specs, std::vector<uint8_t>& out,
                  MemoryHold& hold)
{
    // Reached when the only filter is CCITT or DCT, or there is none: the raw bytes are copied as
    // they stand, charged to the hold before the copy is made.
    if (specs.empty()) {
        if (!hold.grow(raw.size(), "inline image data")) {
            return false;
        }
        out.assign(raw.begin(), raw.end());
        return true;
    }
    const std::unique_ptr<ByteSource> source = decodingSource(raw, specs);
    if (source == nullptr) {
        return false;
    }
    // The wanted size is the largest size_t, so decoding is not cut short at a prefix as a partial
    // read would be.
    switch (collect(*source, decodedLimit(raw.size()), std::numeric_limits<size_t>::max(), out, hold,
                    "more inline image data", nullptr)) {
    case Collected::End:
    case Collected::Wanted:
        return true;
    case Collected::Damaged:
        return !out.empty();
    // The caller sees only a result that is not ok, so the budget's owner learns the reason
    // through streamCut.
    case Collected::OverLimit:
        if (hold.budget() != nullptr) {
            hold.budget()->streamCut("an inline image's decoded data pass the largest size or ratio a stream may have");
        }
        return false;
    case Collected::OverBudget:
        if (hold.budget() != nullptr) {
            hold.budget()->streamCut("an inline image's decoded data pass the memory budget");
        }
        return false;
    case Collected::Cancelled:
        return false;
    }
    return false;
}

// Starts from the defaults of CcittParams and overwrites what the dictionary names. Unknown keys
// are ignored, and the last of a repeated key wins.
CcittParams ccittParams(const InlineFilter& f, int height)
{
    CcittParams p;
    for (const auto& [key, value] : f.integers) {
        if (key == "K") {
            p.k = value;
        } else if (key == "Columns") {
            p.columns = value;
        } else if (key == "Rows") {
            p.rows = value;
        }
    }
    for (const auto& [key, value] : f.booleans) {
        if (key == "EndOfLine") {
            p.endOfLine = value;
        } else if (key == "EncodedByteAlign") {
            p.encodedByteAlign = value;
        } else if (key == "EndOfBlock") {
            p.endOfBlock = value;
        } else if (key == "BlackIs1") {
            p.blackIs1 = value;
        }
    }
    // A positive Rows entry stands even when it differs from height; if height is 0 too, rows
    // stays 0 and the data decide.
    if (p.rows <= 0) {
        p.rows = height;
    }
    return p;
}

}  // namespace

StreamData decodeInlineData(std::span<const uint8_t> raw, const std::vector<InlineFilter>& filters, int height,
                            MemoryBudget* budget)
{
    StreamData data;
    data.hold = MemoryHold(budget);
    size_t general = 0;
    // Counts the leading general filters and stops at the first name that is unknown, CCITT or
    // DCT.
    while (general < filters.size()) {
        const std::string_view full = fullName(filters[general].name);
        if (full.empty() || full == "CCITTFaxDecode" || full == "DCTDecode") {
            break;
        }
        ++general;
    }
    // A special filter may stand only last. {A85, DCT} gives general 1, and 1 + 1 == 2 passes;
    // {DCT, Fl} gives 0, and 0 + 1 != 2 is refused. With no filters the comparison fails first, so
    // back() is not called on an empty vector.
    const bool lastSpecial = general + 1 == filters.size() && !fullName(filters.back().name).empty();
    if (general != filters.size() && !lastSpecial) {
        return data;
    }
    const std::vector<FilterSpec> specs = filterSpecs(filters, general);
    // Held apart from data.hold because the predictor rows are needed only during this call, while
    // data.hold travels with the result.
    MemoryHold rows(budget);
    if (!rows.grow(predictorRows(specs), "inline predictor rows")) {
        return data;
    }
    try {
        if (!applyGeneral(raw, specs, data.bytes, data.hold)) {
            data.bytes.clear();
            return data;
        }
    } catch (const std::exception&) {
        // A fresh result drops any partly decoded bytes, and the old hold gives back its bytes as
        // data is destroyed.
        return StreamData{};
    }
    data.ok = true;
    if (general == filters.size()) {
        return data;
    }
    if (fullName(filters.back().name) == "DCTDecode") {
        data.format = StreamFormat::JPEG;
        return data;
    }
    auto fax = decodeCcittFax(data.bytes, ccittParams(filters.back(), height));
    // The hold must end up counting only the rows the result keeps, so the charge for the encoded
    // bytes goes first. With the default 1728 columns a row takes (1728 + 7) / 8 = 216 bytes, so
    // 100 rows charge 21600.
    data.hold.release();
    data.ok = fax.has_value() && data.hold.grow(fax->size(), "fax rows");
    data.bytes = data.ok ? std::move(*fax) : std::vector<uint8_t>{};
    return data;
}

}  // namespace platform::pdf
