// The exported functions: C texts in, new C texts out.

#include <cstdlib>
#include <cstring>

#include "lexwrin/dialog_strings.h"
#include "pdewap_set_string.h"

namespace {

using lexwrin::PDEWAPSetString;

// A new C text that the caller frees; NULL when out of memory.
char* newText(std::string_view text)
{
    // The extra byte holds the terminator, since a string_view need not end in one. It also makes
    // an empty text a one-byte allocation, so "" stays distinct from the NULL that means no text.
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
    }
    return copy;
}

char* newTextOrNull(const std::optional<std::string>& text)
{
    // NULL therefore has two sources here: no text, and a failed allocation in newText.
    return text ? newText(*text) : nullptr;
}

std::string_view insert(const char* text)
{
    // Building a string_view from a null pointer is undefined, so NULL becomes an empty view.
    // Other views borrow the caller's memory, which must last until the call returns.
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace

extern "C" {

char* PDEWPgetAlertString(int32_t alertNumber, uint8_t paperTypeFlag, const char* str1, const char* str2,
                          const char* str3, const char* str4)
{
    // The table is opened on each call and nothing is kept between calls.
    const std::optional<PDEWAPSetString> strings = PDEWAPSetString::open();
    if (!strings) {
        return nullptr;
    }
    return newText(strings->PDEWPgetAlertString(alertNumber, paperTypeFlag,
                                                {insert(str1), insert(str2), insert(str3), insert(str4)}));
}

char* PDEWPgetAlertOfTrustString(int32_t alertNumber, uint8_t paperTypeFlag, uint8_t printingModeFlag,
                                 uint8_t colorFlag, uint8_t /*unusedMode*/, const char* str1, const char* str2,
                                 const char* str3, const char* str4)
{
    const std::optional<PDEWAPSetString> strings = PDEWAPSetString::open();
    if (!strings) {
        return nullptr;
    }
    // The two extra flags select the longer overload, which exchanges the paper-type word first
    // and the printing-mode words after it.
    return newText(strings->PDEWPgetAlertString(alertNumber, paperTypeFlag, printingModeFlag, colorFlag,
                                                {insert(str1), insert(str2), insert(str3), insert(str4)}));
}

char* PDEWPgetPasswordAlertString(int32_t alertNumber, uint8_t paperTypeFlag, uint8_t alphanumericFlag, uint8_t mode2,
                                  uint8_t mode3, const char* keyword)
{
    const std::optional<PDEWAPSetString> strings = PDEWAPSetString::open();
    if (!strings) {
        return nullptr;
    }
    // An unknown or NULL keyword still gives an alert, with the limit left empty.
    return newTextOrNull(strings->PDEWPgetPasswordAlertString(alertNumber, paperTypeFlag, alphanumericFlag, mode2,
                                                              mode3, insert(keyword)));
}

char* getPaperTypeString(uint8_t alternativeFlag, int32_t paperType)
{
    const std::optional<PDEWAPSetString> strings = PDEWAPSetString::open();
    if (!strings) {
        return nullptr;
    }
    // The full 32-bit number is passed on; the method narrows it to a signed byte.
    return newText(strings->PDEWPcreateCopyPaperTypeString(alternativeFlag, paperType));
}

char* getTipPaperSourceStr(void)
{
    const std::optional<PDEWAPSetString> strings = PDEWAPSetString::open();
    // The temporary string lives until the end of this full expression, so newText can still copy
    // from its view.
    return newText(strings ? strings->getTipPaperSourceStr() : std::string());
}

char* PDEWPgetStampMarkDefaultAngle(int32_t stampMarkNumber)
{
    // Never fails: without the bundle the lookup answers the fallback key.
    const PDEWAPSetString strings = PDEWAPSetString::open().value_or(PDEWAPSetString({}));
    // With the empty table the caller gets the text "Stamp Mark Angle_99", a key and not a number.
    return newText(strings.PDEWPgetStampMarkDefaultAngle(stampMarkNumber));
}
}
