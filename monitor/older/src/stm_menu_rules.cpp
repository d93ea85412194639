// The older monitor's application rules.

#include "monitor/older/stm_menu_rules.h"

namespace statora3 {

namespace {

constexpr std::string_view kMarker = "^0";

}  // namespace

bool stm_servesSignature(uint32_t signature)
{
    // A signature of 0 passes as well as the monitor's own value.
    return signature == 0 || signature == kOlderMonitorSignature;
}

// Puts name in place of the first "^0" and drops the second. "Quit ^0^0" with "Mon" gives "Quit
// Mon"; a text without the marker gives nullopt.
std::optional<std::string> stm_menuTitle(std::string_view localized, std::string_view name)
{
    std::string title(localized);
    const size_t first = title.find(kMarker);
    if (first == std::string::npos) {
        return std::nullopt;
    }
    title.replace(first, kMarker.size(), name);
    // The search starts behind the inserted name, so a "^0" inside the name itself is kept.
    if (const size_t second = title.find(kMarker, first + name.size()); second != std::string::npos) {
        title.erase(second, kMarker.size());
    }
    return title;
}

bool stm_validateCloseOrEnd(const STM_KeyWindow& key)
{
    switch (key.kind) {
    case STM_KeyKind::Status:
        return key.visible;
    case STM_KeyKind::Main:
        return key.visible && !key.errorButtonsShown;
    case STM_KeyKind::Settings:
        return true;
    default:
        return false;
    }
}

bool stm_validateQuit(const STM_KeyWindow& key)
{
    // With no key window the error buttons flag does not count.
    return key.kind == STM_KeyKind::None || !key.errorButtonsShown;
}

bool stm_validateSettings(size_t windowCount, bool settingsKey)
{
    return windowCount != 0 && !settingsKey;
}

bool stm_validateWindowItem(const STM_KeyWindow& key, int32_t tag)
{
    if (key.kind == STM_KeyKind::Main && key.visible) {
        // Only the item whose tag is the visible main window's own ID is refused.
        return tag != key.windowID;
    }
    return true;
}

}  // namespace statora3
