// ST_cca_openXMLCtrl: the status-list values of a printer status record,
// and the outline and main texts composed from the current row.

#include <algorithm>
#include <cstdio>

#include "list_text.h"
#include "statuslib/status_list.h"

namespace statlet {

namespace {

// Turns a printer status record into the texts and codes that describe it. st_GetCurrentStsParams
// gets the warning and error bits from st_getZRKBits, loads the printer's list into a parser and
// asks the getters for the row's values. Where bits matter, chosenBits picks one of the two sets,
// and entry k of the bit cell pairs with entry k of the arrow or trouble cell. Main texts are
// either plain, with one run of bit lines, or cut into numbered sections selected by the set bits.
// Helpers pass string views around, so the cells behind them must stay alive and unchanged
// meanwhile.
constexpr std::string_view kPlaceholder = "%s";
// Found anywhere in a main text, this switches both the outline and the main text to section
// handling.
constexpr std::string_view kSectionMarker = "<<";
constexpr std::string_view kSectionEnd = ">>";
// The marked part of a section fills the outline's placeholder; the main text keeps the words but
// loses the marks.
constexpr std::string_view kUsedOpen = "<<U>>";
constexpr std::string_view kUsedClose = "<</U>>";
// The prefix of bit lines when the main text has no placeholder.
constexpr std::string_view kNoPlaceholderPrefix = " ";

// Records above this version carry the wide bit fields.
constexpr int16_t kLastNarrowRecordVersion = 144;
// Status 4234 folds print-status bits 7 and 8 into bit 6.
constexpr int16_t kFoldedStatus = 4234;
constexpr uint64_t kFoldedBits = 0x01C0;  // bits 6, 7 and 8
// Keeps bits 0 to 6 and 10 to 15 of the 16-bit print status. With kFoldBit, 0x0180 becomes 0x0040.
constexpr uint64_t kFoldMask = 0xFC7F;
constexpr uint64_t kFoldBit = 0x40;
constexpr int16_t kFoldingPrinters[] = {79, 82, 86};
// Statuses whose error bits are the code's own low four bits.
constexpr struct {
    // Both ends are inclusive. The ranges run from 0x1091 to 0x109F and from 0x10B1 to 0x10BF, so
    // the low four bits are 1 to 15 and never empty.
    int16_t first, last;
} kCodedBitStatuses[] = {{4241, 4255}, {4273, 4287}};
constexpr int16_t kRemainingTimeStatus = 1021;
constexpr int16_t kServiceCallFirst = 6001;
constexpr int16_t kServiceCallLast = 6999;

// Any refer ID other than kReferWarningBits selects the error bits.
uint64_t chosenBits(const ST_cca_openXMLParser& reader, uint64_t warningBits, uint64_t errorBits)
{
    return reader.st_GetCurrentReferBitID() == kReferWarningBits ? warningBits : errorBits;
}

// Copies the lines into strings, so the result does not depend on how long the cell's storage
// lives.
std::vector<std::string> ownedLines(std::string_view cell)
{
    const std::vector<std::string_view> lines = listLines(cell);
    return {lines.begin(), lines.end()};
}

// Leaves the text alone when there is nothing to replace. The inserted text is not searched again,
// so a placeholder inside it would stay.
void replaceFirst(std::string& text, std::string_view what, std::string_view with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos) {
        text.replace(at, what.size(), with);
    }
}

// The text between the end of the first open marker and the start of the
// first close marker after it; nullopt when either is missing.
std::optional<std::string_view> between(std::string_view text, std::string_view open, std::string_view close)
{
    const size_t start = text.find(open);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t end = text.find(close, start + open.size());
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return text.substr(start + open.size(), end - start - open.size());
}

// Section n of a main text.
std::optional<std::string_view> section(std::string_view main, int32_t n)
{
    const std::string number = std::to_string(n);
    return between(main, "<<" + number + ">>", "<</" + number + ">>");
}

// "<status>-<warning bits>-<error bits>", each set as two groups of eight
// hexadecimal digits.
std::string statusData(int16_t status, uint64_t warningBits, uint64_t errorBits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u-%08x %08x-%08x %08x", static_cast<unsigned>(static_cast<uint16_t>(status)),
                  static_cast<unsigned>(warningBits >> 32), static_cast<unsigned>(warningBits & 0xFFFFFFFF),
                  static_cast<unsigned>(errorBits >> 32), static_cast<unsigned>(errorBits & 0xFFFFFFFF));
    return text;
}

// The prefix of the bit lines: what stands between the line start and the
// first placeholder (from the text's start when no line break is before it).
struct Placeholder {
    size_t prefixStart = 0;
    // Stays npos when the text has no placeholder; the prefix then is the single blank.
    size_t at = std::string::npos;
    std::string_view prefix = kNoPlaceholderPrefix;
};

// In "Check:\n- %s" the placeholder is at 9 and the line starts at 7, so the prefix is "- ". The
// prefix is a view into main and must not be used once main has changed.
Placeholder placeholderOf(std::string_view main)
{
    Placeholder p;
    p.at = main.find(kPlaceholder);
    if (p.at == std::string_view::npos) {
        return p;
    }
    // At position 0 there is no line break to look for, and at - 1 would wrap to npos and make
    // rfind search the whole text, even behind the placeholder.
    const size_t lineBreak = p.at == 0 ? std::string_view::npos : main.rfind('\n', p.at - 1);
    p.prefixStart = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
    p.prefix = main.substr(p.prefixStart, p.at - p.prefixStart);
    return p;
}

// Puts lines in place of the text's first placeholder together with the
// prefix standing right before it, which every line carries already.
void fillPlaceholder(std::string& text, std::string_view prefix, std::string_view lines)
{
    const size_t at = text.find(kPlaceholder);
    if (at == std::string::npos) {
        return;
    }
    // The prefix comes from the first placeholder of the whole main text, so a later section may
    // have something else before its own. Then only the placeholder is replaced. The size test
    // keeps the subtraction from wrapping.
    const bool prefixed =
        at >= prefix.size() && std::string_view(text).substr(at - prefix.size(), prefix.size()) == prefix;
    const size_t start = prefixed ? at - prefix.size() : at;
    text.replace(start, at + kPlaceholder.size() - start, lines);
}

// Adds the text of one set bit to the line text: its own line, or its
// colour mark joined to the line of an earlier bit with the same text.
void addBitLine(std::string& lines, ST_cca_openXMLParser& reader, std::string_view bit, std::string_view prefix)
{
    std::string text = withLfLineEnds(reader.st_GetBitValue(kSheet2StringValue, bit));
    const std::string mark = withLfLineEnds(reader.st_GetBitValue(kSheet2ColorMarkValue, bit));
    const size_t at = text.find(kPlaceholder);
    // A text that starts with its placeholder has an empty head, which find would match at 0 in
    // any lines, so it is never joined.
    if (at != std::string::npos && !lines.empty() && at > 0) {
        const std::string_view head = std::string_view(text).substr(0, at);
        const std::string_view tail = std::string_view(text).substr(at + kPlaceholder.size());
        const size_t headAt = lines.find(head);
        if (headAt != std::string::npos) {
            // The mark goes before the text that follows the placeholder,
            // or at the end of the line when nothing follows it.
            const size_t from = headAt + head.size();
            // find returns npos when no line break follows, and min turns that into the end of the
            // lines. With a tail, only its first character is looked for; when it is absent, the
            // bit gets a line of its own below.
            const size_t insertAt =
                tail.empty() ? std::min(lines.find('\n', from), lines.size()) : lines.find(tail.front(), from);
            if (insertAt != std::string::npos) {
                lines.insert(insertAt, " ," + mark);
                return;
            }
        }
    }
    if (at != std::string::npos) {
        text.replace(at, kPlaceholder.size(), mark);
    }
    // Each line ends with a break, which the callers rely on when they trim the last one.
    lines.append(prefix).append(text).append("\n");
}

std::string plainMain(ST_cca_openXMLParser& reader, std::string main, const std::vector<std::string_view>& bits,
                      uint64_t chosen, int16_t status)
{
    const Placeholder placeholder = placeholderOf(main);
    // One empty entry stands for a row without bits: the main text is returned as it is, except
    // that status 1021 has its remaining time filled in.
    if (bits.size() == 1 && bits.front().empty()) {
        if (status == kRemainingTimeStatus) {
            replaceFirst(main, kPlaceholder, std::to_string(reader.st_getStatusRemainingTime()));
        }
        return main;
    }
    std::string lines;
    for (const std::string_view bit : bits) {
        if (ST_cca_openXMLParser::isListedBitSet(bit, chosen)) {
            addBitLine(lines, reader, bit, placeholder.prefix);
        }
    }
    // Without lines the placeholder stays: an empty line text is never cut.
    if (placeholder.at != std::string::npos && !lines.empty()) {
        // Drops the break after the last line, so that text behind the placeholder follows
        // directly. The test for empty lines above makes this valid.
        lines.pop_back();
        // The prefix still points into main here, which works because fillPlaceholder is done with
        // it before it changes the text. Nothing may read it afterwards.
        fillPlaceholder(main, placeholder.prefix, lines);
    }
    return main;
}

std::string sectionMain(ST_cca_openXMLParser& reader, const std::string& main,
                        const std::vector<std::string_view>& bits, const std::vector<std::string_view>& troubles,
                        uint64_t chosen)
{
    const Placeholder placeholder = placeholderOf(main);
    struct Section {
        int32_t number;
        std::string text;
        std::string lines;
    };
    std::vector<Section> sections;  // in the order their troubles are met
    // Stops at the shorter list, so a bit without a trouble ID, or the reverse, is ignored.
    for (size_t k = 0; k < bits.size() && k < troubles.size(); ++k) {
        if (!ST_cca_openXMLParser::isListedBitSet(bits[k], chosen)) {
            continue;
        }
        const int32_t number = textIntValue(troubles[k]);
        // Set bits with the same trouble number share a section: if two set bits both have trouble
        // 2, section 2 appears once and holds both lines.
        auto it = std::find_if(sections.begin(), sections.end(), [&](const Section& s) { return s.number == number; });
        if (it == sections.end()) {
            const std::optional<std::string_view> cut = section(main, number);
            if (!cut) {
                // A trouble number without a section gives up the composition and returns the main
                // text unchanged, markers included.
                return main;
            }
            std::string text(*cut);
            const size_t used = text.find(kUsedOpen);
            if (used != std::string::npos) {
                // The closing mark is searched only after this erase, because the erase shifts
                // every position behind it.
                text.erase(used, kUsedOpen.size());
                const size_t usedEnd = text.find(kUsedClose);
                if (usedEnd != std::string::npos) {
                    text.erase(usedEnd, kUsedClose.size());
                }
            }
            sections.push_back({number, std::move(text), {}});
            // push_back may move the elements and leave the old iterator dangling, so it is taken
            // anew.
            it = sections.end() - 1;
        }
        addBitLine(it->lines, reader, bits[k], placeholder.prefix);
    }
    std::string result;
    for (const Section& s : sections) {
        result += s.text;
        if (result.find(kPlaceholder) != std::string::npos) {
            fillPlaceholder(result, placeholder.prefix, s.lines);
        } else {
            // A section without a placeholder shows no bit lines, only its own text, and gets the
            // break that the bit lines otherwise bring along.
            result += '\n';
        }
    }
    if (!result.empty()) {
        result.pop_back();
    }
    // What follows the last marker is a common ending and is added whichever sections were chosen.
    // From "<<1>>A<</1>><<2>>B<</2>> End" with only trouble 2 set, the result is "B End". Other
    // text outside the sections is dropped; with no bit set, only the ending is left.
    const size_t lastEnd = main.rfind(kSectionEnd);
    if (lastEnd != std::string::npos) {
        result += main.substr(lastEnd + kSectionEnd.size());
    }
    return result;
}

}  // namespace

// On a null argument the outputs are not written, so callers should set them beforehand. The
// record version decides where the bits are read, then the status code may override or fold the
// error bits.
void ST_cca_openXMLCtrl::st_getZRKBits(const _ZRKStatus* record, uint64_t* warningBits, uint64_t* errorBits)
{
    if (record == nullptr || warningBits == nullptr || errorBits == nullptr) {
        return;
    }
    uint64_t warning = 0;
    uint64_t error = 0;
    const int16_t status = record->statusCode;
    if (record->version > kLastNarrowRecordVersion) {
        warning = uint64_t{record->consumptionWarningStatus3.hi} << 32 | record->consumptionWarningStatus3.lo;
        error = record->printStatusBit;
    } else {
        // The casts to uint16_t keep a set bit 15 from spreading upwards: 0x0001 and 0x8000
        // combine to 0x18000.
        warning = uint64_t{static_cast<uint16_t>(record->consumptionWarningStatus2)} << 16 |
                  static_cast<uint16_t>(record->consumptionWarningStatus);
        const uint64_t printStatus = static_cast<uint16_t>(record->printStatus);
        // Bit 15 repeated up to bit 63.
        error = static_cast<uint64_t>(static_cast<int64_t>(record->printStatus));
        if (status == kFoldedStatus && (printStatus & kFoldedBits) != 0) {
            // Or-ed, not added: an added 0x40 would carry into bit 7 when
            // bit 6 is set already.
            error = (printStatus & kFoldMask) | kFoldBit;
        }
    }
    // Applies to both record widths and discards the error bits read above: status 4246 is 0x1096,
    // so the error bits become 6, that is bits 1 and 2.
    for (const auto& range : kCodedBitStatuses) {
        if (status >= range.first && status <= range.last) {
            error = static_cast<uint64_t>(status) & 0x0F;
        }
    }
    // Matters for wide records, since a narrow one with this status has no bit 7 or 8 left by now.
    // Error bits 0x180 become 0x140 after the first pass and 0x40 after the second.
    if (status == kFoldedStatus && std::find(std::begin(kFoldingPrinters), std::end(kFoldingPrinters),
                                             record->printerID) != std::end(kFoldingPrinters)) {
        for (const uint64_t bit : {uint64_t{1} << 7, uint64_t{1} << 8}) {
            if ((error & bit) != 0) {
                error = (error & ~bit) | kFoldBit;
            }
        }
    }
    *warningBits = warning;
    *errorBits = error;
}

// A want of 1 yields just the outline string and 0 the dictionary of all values; any other want, a
// null record or a failed parse yields nullopt.
std::optional<platform::cf::Value> ST_cca_openXMLCtrl::st_GetCurrentStsParams(const _ZRKStatus* record, int16_t want)
{
    if (record == nullptr || (want != 0 && want != 1)) {
        return std::nullopt;
    }
    uint64_t warningBits = 0;
    uint64_t errorBits = 0;
    st_getZRKBits(record, &warningBits, &errorBits);
    ST_cca_openXMLParser reader;
    // The getters below read from this same reader, so it must hold the status, bits and remaining
    // time, and have parsed successfully, before any of them runs.
    reader.st_SetStatusCode(record->statusCode);
    reader.st_SetBit(warningBits, errorBits);
    reader.st_setStatusRemainingTime(record->statusRemainingTime);
    if (reader.st_parse(record->printerID) != 0) {
        return std::nullopt;
    }
    const int16_t status = record->statusCode;
    if (want == 1) {
        return platform::cf::Value(st_getOutlineString(reader, status, warningBits, errorBits));
    }
    // Takes the vector by value so that its strings can be moved into the array instead of copied.
    const auto strings = [](std::vector<std::string> lines) {
        return platform::cf::Array(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    };
    platform::cf::Dict params;
    params["status code"] = st_getStatusCode(reader, status, warningBits, errorBits);
    params["outline string"] = st_getOutlineString(reader, status, warningBits, errorBits);
    params["main string"] = st_getMainString(reader, status, warningBits, errorBits);
    params["bit list"] = strings(st_getBitList(reader, status, warningBits, errorBits));
    params["image code"] = st_getImageCode(reader, status, warningBits, errorBits);
    params["icon code"] = st_getIconCode(reader, status, warningBits, errorBits);
    params["arrow code"] = strings(st_getArrowCode(reader, status, warningBits, errorBits));
    params["voice code"] = st_getVoiceCode(reader, status, warningBits, errorBits);
    params["monitoring code"] = st_getMonitoringCode(reader, status, warningBits, errorBits);
    return platform::cf::Value(std::move(params));
}

std::string ST_cca_openXMLCtrl::st_getStatusCode(ST_cca_openXMLParser& reader, int16_t, uint64_t, uint64_t)
{
    return reader.st_GetCurrentValue(kStatusValue);
}

std::string ST_cca_openXMLCtrl::st_getImageCode(ST_cca_openXMLParser& reader, int16_t, uint64_t, uint64_t)
{
    return reader.st_GetCurrentValue(kImageValue);
}

std::string ST_cca_openXMLCtrl::st_getIconCode(ST_cca_openXMLParser& reader, int16_t, uint64_t, uint64_t)
{
    return reader.st_GetCurrentValue(kIconValue);
}

std::string ST_cca_openXMLCtrl::st_getVoiceCode(ST_cca_openXMLParser& reader, int16_t, uint64_t, uint64_t)
{
    return reader.st_GetCurrentValue(kVoiceValue);
}

std::string ST_cca_openXMLCtrl::st_getMonitoringCode(ST_cca_openXMLParser& reader, int16_t, uint64_t, uint64_t)
{
    return reader.st_GetCurrentValue(kMonitoringValue);
}

std::vector<std::string> ST_cca_openXMLCtrl::st_getBitList(ST_cca_openXMLParser& reader, int16_t, uint64_t, uint64_t)
{
    return ownedLines(reader.st_GetCurrentValue(kBitValue));
}

// Collects the arrows of the set bits in list order, each code once: three set bits with arrows A,
// B, A give A, B.
std::vector<std::string> ST_cca_openXMLCtrl::st_getArrowCode(ST_cca_openXMLParser& reader, int16_t,
                                                             uint64_t warningBits, uint64_t errorBits)
{
    std::vector<std::string> codes;
    const std::string arrowCell = reader.st_GetCurrentValue(kArrowValue);
    if (arrowCell.empty()) {
        return codes;
    }
    // Kept in a named string because the views in bits are used until the loop ends.
    const std::string bitCell = reader.st_GetCurrentValue(kBitValue);
    const std::vector<std::string_view> arrows = listLines(arrowCell);
    const std::vector<std::string_view> bits = listLines(bitCell);
    const uint64_t chosen = chosenBits(reader, warningBits, errorBits);
    for (size_t k = 0; k < bits.size() && k < arrows.size(); ++k) {
        if (ST_cca_openXMLParser::isListedBitSet(bits[k], chosen) &&
            std::find(codes.begin(), codes.end(), arrows[k]) == codes.end()) {
            codes.emplace_back(arrows[k]);
        }
    }
    return codes;
}

std::string ST_cca_openXMLCtrl::st_getOutlineString(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                                    uint64_t errorBits)
{
    // Line ends are unified first, here and for the main text, since the prefix search and the bit
    // lines work with '\n' alone.
    std::string outline = withLfLineEnds(reader.st_GetCurrentValue(kOutlineValue));
    if (outline.find(kPlaceholder) == std::string::npos) {
        return outline;
    }
    const std::string main = withLfLineEnds(reader.st_GetCurrentValue(kMainValue));
    if (main.find(kSectionMarker) != std::string::npos) {
        const std::string bitCell = reader.st_GetCurrentValue(kBitValue);
        const std::string troubleCell = reader.st_GetCurrentValue(kTroubleIDValue);
        const std::vector<std::string_view> bits = listLines(bitCell);
        const std::vector<std::string_view> troubles = listLines(troubleCell);
        const uint64_t chosen = chosenBits(reader, warningBits, errorBits);
        // The first set bit alone decides the outline. If its section or the marked part in it is
        // missing, the search still ends and the placeholder stays.
        for (size_t k = 0; k < bits.size() && k < troubles.size(); ++k) {
            if (!ST_cca_openXMLParser::isListedBitSet(bits[k], chosen)) {
                continue;
            }
            const std::optional<std::string_view> cut = section(main, textIntValue(troubles[k]));
            const std::optional<std::string_view> used = cut ? between(*cut, kUsedOpen, kUsedClose) : std::nullopt;
            if (used) {
                replaceFirst(outline, kPlaceholder, *used);
            }
            break;
        }
        return outline;
    }
    if (status >= kServiceCallFirst && status <= kServiceCallLast) {
        // Drops the leading 6 but keeps the zeros after it: 6012 gives "012".
        replaceFirst(outline, kPlaceholder, std::to_string(status).substr(1));
    } else if (reader.st_GetCurrentValue(kStatusValue) == kOtherStatusCell) {
        replaceFirst(outline, kPlaceholder, statusData(status, warningBits, errorBits));
    }
    return outline;
}

// Chooses between the two ways of composing by the section marker; both get the same bits and the
// same chosen set.
std::string ST_cca_openXMLCtrl::st_getMainString(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                                 uint64_t errorBits)
{
    std::string main = withLfLineEnds(reader.st_GetCurrentValue(kMainValue));
    const std::string bitCell = reader.st_GetCurrentValue(kBitValue);
    const std::vector<std::string_view> bits = listLines(bitCell);
    const uint64_t chosen = chosenBits(reader, warningBits, errorBits);
    if (main.find(kSectionMarker) == std::string::npos) {
        // main can be moved away here because the views in bits point into bitCell.
        return plainMain(reader, std::move(main), bits, chosen, status);
    }
    const std::string troubleCell = reader.st_GetCurrentValue(kTroubleIDValue);
    return sectionMain(reader, main, bits, listLines(troubleCell), chosen);
}

}  // namespace statlet
