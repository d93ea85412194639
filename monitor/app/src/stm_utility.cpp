// The printer-list entry's fields, window titles, bit widths and the alert
// before quitting.

#include "monitor/app/stm_utility.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/system_queries.h"
#include "platform/base/utf8_text.h"
#include "platform/locale/string_format.h"
#include "platform/ui/alert.h"

namespace statora {

namespace {

constexpr uint32_t kOS104 = 0x100400;

// The whole field is zeroed first, so a shorter name leaves nothing of the longer one before it,
// and the last byte stays 0 because at most N - 1 bytes are copied. A null text leaves the field
// empty.
template <size_t N>
void copyName(uint8_t (&field)[N], const char* text)
{
    std::fill(std::begin(field), std::end(field), uint8_t{0});
    if (text != nullptr) {
        const std::string_view given(text);
        const size_t length = platform::base::utf8CutLength(given, N - 1);
        std::copy_n(given.data(), length, field);
    }
}

// Returns a pointer into the record itself, so the text changes with the next copyName on that
// field and ends with the owning object.
const char* text(const uint8_t* field)
{
    return reinterpret_cast<const char*>(field);
}

}  // namespace

const char* STM_LaunchPrefInfo::stm_Info_PrinterName() const
{
    return text(iInfo.LaunchParamInfo.PrinterName);
}

void STM_LaunchPrefInfo::stm_setInfo_PrinterName(const char* name)
{
    copyName(iInfo.LaunchParamInfo.PrinterName, name);
}

const char* STM_LaunchPrefInfo::stm_Info_PrinterNameIOType() const
{
    return text(iInfo.LaunchParamInfo.PrinterNameIOType);
}

void STM_LaunchPrefInfo::stm_setInfo_PrinterNameIOType(const char* name)
{
    copyName(iInfo.LaunchParamInfo.PrinterNameIOType, name);
}

const char* STM_LaunchPrefInfo::stm_Info_EntityName() const
{
    return text(iInfo.LaunchParamInfo.EntityName);
}

void STM_LaunchPrefInfo::stm_setInfo_EntityName(const char* name)
{
    copyName(iInfo.LaunchParamInfo.EntityName, name);
}

std::string STM_Utility::stm_SetDialogTitle(const platform::locale::LocalizedStrings& strings, const std::string& key,
                                            const char* printerName, int16_t ioType)
{
    static constexpr std::array<const char*, 4> kIOWords = {"USB", "FireWire", "Apple Talk", "TCPIP"};
    const std::string title = strings.lookup(key);
    // ioType counts from 1 and the table from 0: 1 gives "USB", 4 gives "TCPIP", and a type
    // outside 1 to 4 leaves the word empty, with the title still built.
    const std::string word =
        ioType >= 1 && ioType <= 4 ? strings.lookup(kIOWords[static_cast<size_t>(ioType - 1)]) : "";
    const std::string_view name = printerName != nullptr ? printerName : "";
    const std::array<std::string_view, 3> arguments = {title, name, word};
    if (getOSVersion(nullptr) >= kOS104) {
        return platform::locale::formatString("%@ %@  %@", arguments);
    }
    // The older localized format takes the name as bytes ("%s").
    std::string format = strings.lookup("%@ %s  %@");
    // formatString gets its three arguments as text for "%@" places, so the name's "%s" is turned
    // into one; a translated format that has no "%s" is used as it stands.
    if (const size_t s = format.find("%s"); s != std::string::npos) {
        format.replace(s, 2, "%@");
    }
    return platform::locale::formatString(format, arguments);
}

// STM_Window sizes its status tables from this result, raising it to at least 64 entries; a type
// not listed here counts as 16 bits.
int16_t STM_Utility::stm_getBitCount(int32_t type)
{
    switch (type) {
    case 1:
        return 24;
    case 2:
        return 40;
    case 3:
        return 48;
    case 4:
        return 64;
    case 100:
        return 32;
    default:
        return 16;
    }
}

void STM_Utility::stm_showAlertBeforeQuit(const platform::locale::LocalizedStrings& strings,
                                          platform::ui::ViewFactory& views)
{
    platform::ui::AlertContent content;
    content.style = platform::ui::AlertStyle::Critical;
    content.title = strings.lookup("FileReadErrTitle");
    content.message = strings.lookup("FileReadErrDescription");
    // One button means there is no choice to read back, so nothing is taken from run().
    content.buttons = {strings.lookup("FileReadErr_acceptBtnStr")};
    const std::unique_ptr<platform::ui::Alert> alert = views.alert("beforeQuit");
    alert->run(content);
}

}  // namespace statora
