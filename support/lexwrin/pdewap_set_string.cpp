// Dialog texts: alerts with their inserts and alternative wording, field
// limits, paper-type names, the tool tip and stamp angles.

#include "pdewap_set_string.h"

#include <algorithm>
#include <cctype>

#include "platform/bundle/bundle.h"
#include "platform/core/root.h"
#include "platform/locale/string_format.h"

namespace lexwrin {

namespace {

// Builds each dialog text by composing a key from a format, finding it in one loaded strings table
// and, for alerts, filling in the inserts. Flags then decide whether words of the finished alert
// are exchanged for alternatives from the same table. Two ways of reading the table matter
// throughout: find reports a missing entry, while lookup answers the key itself. Nothing is
// changed after open() has loaded the table, so the methods can be called in any order.
constexpr std::string_view kLexwrinFramework =
    "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin/Contents/Frameworks/Lexwrin.framework";

constexpr std::string_view kAlertMessage = "Alert Message %@";
constexpr std::string_view kPaperTypeString = "Paper Type Str_%@_%@";
constexpr std::string_view kPrintingModeString = "Printing Mode Str_%@";
constexpr std::string_view kPrintingModeFormString = "Printing Mode Str_%@_%@";
constexpr std::string_view kStampMarkAngle = "Stamp Mark Angle_%@";
constexpr std::string_view kFallbackStampMark = "99";

bool isSet(uint8_t flag)
{
    // Exactly 1 counts, so 2 or 255 is unset. The mode2 and mode3 values of the field limits
    // differ: there, anything but 0 counts.
    return flag == 1;
}

}  // namespace

std::optional<PDEWAPSetString> PDEWAPSetString::open()
{
    const std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(platform::core::path(kLexwrinFramework));
    if (!bundle) {
        return std::nullopt;
    }
    return PDEWAPSetString(platform::locale::LocalizedStrings::load(*bundle));
}

std::optional<std::string_view> getTextMaximumLimit(std::string_view keyword, uint8_t mode2, uint8_t mode3)
{
    if (keyword == "KlxpagePasswordUserName" || keyword == "KlxpagePasswordJobName") {
        // Either value is enough to raise the limit: 0 and 0 give 13, while 0 and 8 give 14.
        return mode2 != 0 || mode3 != 0 ? "14" : "13";
    }
    if (keyword == "KlxpagePasswordPass" || keyword == "KlxpageReserveJobJobPass") {
        return "4";
    }
    if (keyword == "KlxpageReserveJobUserName" || keyword == "KlxpageReserveJobJobName") {
        return "14";
    }
    if (keyword == "KlxpageStampTextString") {
        return "32";
    }
    return std::nullopt;
}

std::string replaceFirstIgnoringCase(std::string text, std::string_view find, std::string_view with)
{
    // std::search finds an empty text at the very start, so without this check the replacement
    // would be inserted in front of the message.
    if (find.empty()) {
        return text;
    }
    // The bytes are compared as unsigned char because std::tolower is undefined for negative
    // values, which UTF-8 bytes above 127 would become where char is signed.
    const auto found = std::search(text.begin(), text.end(), find.begin(), find.end(),
                                   [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    if (found != text.end()) {
        // The match is byte for byte, so the found part is exactly as long as find, whatever its
        // letter case.
        text.replace(static_cast<size_t>(found - text.begin()), find.size(), with);
    }
    return text;
}

// For a format with one placeholder the second part stays unused. A key without an entry comes
// back as the text, for example "Paper Type Str_7_1".
std::string PDEWAPSetString::lookup(std::string_view keyFormat, std::string_view first, std::string_view second) const
{
    const std::array<std::string_view, 2> parts{first, second};
    return strings_.lookup(platform::locale::formatString(keyFormat, parts));
}

std::string PDEWAPSetString::alertFormat(int32_t alertNumber) const
{
    const std::string number = std::to_string(alertNumber);
    const std::array<std::string_view, 1> parts{number};
    // find is used here, not lookup, so that an unknown alert gives an empty text and its key does
    // not reach the user.
    const std::optional<std::string_view> format = strings_.find(platform::locale::formatString(kAlertMessage, parts));
    return std::string(format.value_or(std::string_view()));
}

std::string PDEWAPSetString::chanegePaperTypeString(uint8_t flag, std::string message) const
{
    if (!isSet(flag)) {
        return message;
    }
    // The pair is always that of type 0: the text of "Paper Type Str_0_1" is sought and that of
    // "Paper Type Str_0_2" put in its place.
    return replaceFirstIgnoringCase(std::move(message), lookup(kPaperTypeString, "0", "1"),
                                    lookup(kPaperTypeString, "0", "2"));
}

std::string PDEWAPSetString::chanegePrintModeString(uint8_t flag, uint8_t colorFlag, std::string message) const
{
    if (!isSet(flag)) {
        return message;
    }
    // The one-part keys name the general phrase, exchanged whatever the colour flag says; the loop
    // below handles the separate modes.
    message = replaceFirstIgnoringCase(std::move(message), lookup(kPrintingModeString, "1"),
                                       lookup(kPrintingModeString, "2"));
    const std::string_view alternative = isSet(colorFlag) ? "2" : "3";
    // Each pass works on the result of the one before and exchanges one occurrence. With the
    // colour flag, mode 0 swaps the text of "Printing Mode Str_0_1" for that of "Printing Mode
    // Str_0_2"; without it, for that of "Printing Mode Str_0_3".
    for (const std::string_view mode : {"0", "1", "2"}) {
        message = replaceFirstIgnoringCase(std::move(message), lookup(kPrintingModeFormString, mode, "1"),
                                           lookup(kPrintingModeFormString, mode, alternative));
    }
    return message;
}

std::string PDEWAPSetString::PDEWPgetAlertString(int32_t alertNumber, uint8_t paperTypeFlag,
                                                 const Inserts& inserts) const
{
    // The exchange runs on the formatted alert, so a matching word that came in through an insert
    // can be the one exchanged.
    return chanegePaperTypeString(paperTypeFlag, platform::locale::formatString(alertFormat(alertNumber), inserts));
}

std::string PDEWAPSetString::PDEWPgetAlertString(int32_t alertNumber, uint8_t paperTypeFlag, uint8_t printingModeFlag,
                                                 uint8_t colorFlag, const Inserts& inserts) const
{
    return chanegePrintModeString(printingModeFlag, colorFlag,
                                  PDEWPgetAlertString(alertNumber, paperTypeFlag, inserts));
}

std::optional<std::string> PDEWAPSetString::PDEWPgetPasswordAlertString(int32_t alertNumber, uint8_t paperTypeFlag,
                                                                        uint8_t alphanumericFlag, uint8_t mode2,
                                                                        uint8_t mode3, std::string_view keyword) const
{
    const std::string format = alertFormat(alertNumber);
    const std::string_view limit = getTextMaximumLimit(keyword, mode2, mode3).value_or(std::string_view());
    const std::string kind = strings_.lookup(isSet(alphanumericFlag) ? "Password Alphanumeric" : "Password Digit");
    // An entry missing from the table yields its key, so this is reached when the entry exists but
    // is empty.
    if (kind.empty()) {
        return std::nullopt;
    }
    // The inserts are views: kind must outlive the formatting below, while the limit points at
    // string literals. Placeholders one and two both receive the limit, three the kind, and four
    // is empty.
    const Inserts inserts{limit, limit, kind, {}};
    return chanegePaperTypeString(paperTypeFlag, platform::locale::formatString(format, inserts));
}

std::string PDEWAPSetString::PDEWPcreateCopyPaperTypeString(uint8_t alternativeFlag, int32_t paperType) const
{
    // Only the low byte counts: 255 becomes -1 and gives "Paper Type Str_-1_1", and 256 becomes 0.
    const std::string type = std::to_string(static_cast<int8_t>(paperType));
    return lookup(kPaperTypeString, type, isSet(alternativeFlag) ? "2" : "1");
}

std::string PDEWAPSetString::getTipPaperSourceStr() const
{
    return strings_.lookup("ToolTip Paper Source");
}

std::string PDEWAPSetString::PDEWPgetStampMarkDefaultAngle(int32_t stampMarkNumber) const
{
    const std::string number = std::to_string(stampMarkNumber);
    const std::array<std::string_view, 1> parts{number};
    // find tells a missing angle from a present one, so number 6 without an entry moves on to the
    // text of 99. If that is missing too, the lookup below answers its key.
    if (const auto angle = strings_.find(platform::locale::formatString(kStampMarkAngle, parts))) {
        return std::string(*angle);
    }
    return lookup(kStampMarkAngle, kFallbackStampMark);
}

}  // namespace lexwrin
