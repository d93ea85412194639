#pragma once
// The older monitor's application rules that need no toolkit: which
// printers it serves, how its menu items are titled, and when they are
// enabled for the window that is key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace statora3 {

// The older monitor's signature, 'Ezaw'.
inline constexpr uint32_t kOlderMonitorSignature = 0x457A6177;

// A model is served when it names this monitor or no monitor at all.
bool stm_servesSignature(uint32_t signature);

// A localised menu title with its first "^0" replaced by the name and a
// second one deleted; nullopt when the text has no "^0" (the item keeps
// its title).
std::optional<std::string> stm_menuTitle(std::string_view localized, std::string_view name);

// What kind of window of a status window is key.
enum class STM_KeyKind : int {
    None = 0,
    Status = 1,    // the status window
    Main = 2,      // the main window
    Settings = 3,  // the monitoring settings window
    EndJob = 4,    // an end-of-job notice
    HowTo = 5,     // the how-to window
};

struct STM_KeyWindow {
    STM_KeyKind kind = STM_KeyKind::None;
    bool visible = false;            // the key window is on screen
    bool errorButtonsShown = false;  // its host-based error buttons are shown
    int32_t windowID = -1;
};

// Close and End.
bool stm_validateCloseOrEnd(const STM_KeyWindow& key);
bool stm_validateQuit(const STM_KeyWindow& key);
// The monitoring settings item.
bool stm_validateSettings(size_t windowCount, bool settingsKey);
// A Window-menu item with the tag of a status window.
bool stm_validateWindowItem(const STM_KeyWindow& key, int32_t tag);

}  // namespace statora3
