#pragma once
// PDEWAPSetString: the dialog texts built from one strings table.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/locale/localized_strings.h"

namespace lexwrin {

using Inserts = std::array<std::string_view, 4>;

class PDEWAPSetString {
public:
    // The table of this framework's bundle in the user's language; nullopt
    // when the bundle cannot be found.
    static std::optional<PDEWAPSetString> open();

    explicit PDEWAPSetString(platform::locale::LocalizedStrings strings) : strings_(std::move(strings)) {}

    std::string PDEWPgetAlertString(int32_t alertNumber, uint8_t paperTypeFlag, const Inserts& inserts) const;
    std::string PDEWPgetAlertString(int32_t alertNumber, uint8_t paperTypeFlag, uint8_t printingModeFlag,
                                    uint8_t colorFlag, const Inserts& inserts) const;
    std::optional<std::string> PDEWPgetPasswordAlertString(int32_t alertNumber, uint8_t paperTypeFlag,
                                                           uint8_t alphanumericFlag, uint8_t mode2, uint8_t mode3,
                                                           std::string_view keyword) const;
    std::string PDEWPcreateCopyPaperTypeString(uint8_t alternativeFlag, int32_t paperType) const;
    std::string getTipPaperSourceStr() const;
    std::string PDEWPgetStampMarkDefaultAngle(int32_t stampMarkNumber) const;

    std::string chanegePaperTypeString(uint8_t flag, std::string message) const;
    std::string chanegePrintModeString(uint8_t flag, uint8_t colorFlag, std::string message) const;

private:
    std::string lookup(std::string_view keyFormat, std::string_view first, std::string_view second = {}) const;
    // "Alert Message <n>"; empty when it has no text.
    std::string alertFormat(int32_t alertNumber) const;

    platform::locale::LocalizedStrings strings_;
};

// The limit text of a field by its option keyword; nullopt for other fields.
std::optional<std::string_view> getTextMaximumLimit(std::string_view keyword, uint8_t mode2, uint8_t mode3);

// The text with the first occurrence of find, letter case ignored (ASCII
// letters), replaced by with; unchanged when find is empty or absent.
std::string replaceFirstIgnoringCase(std::string text, std::string_view find, std::string_view with);

}  // namespace lexwrin
