#pragma once
// RCP_Plist, the printer settings the remote panel's settings windows edit,
// with their model defaults and their per-printer store; RCP_SettingWindw,
// the settings windows' modifier chord turned into two notifications.

#include <cstdint>
#include <functional>
#include <string_view>

#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "platform/cf/value.h"
#include "platform/ui/view.h"

// Notifications of the settings windows.
#define RCP_EEPROM_CLEAR_NOTIFY "rcp_EEPROMClear_notify"
#define RCP_TRANSMISSION_NOTIFY "rcp_Transmission_notify"
#define RCP_CLOSE_SETTING_WINDOW_NOTIFY "rcp_closeSttingWindow_notify"

namespace panel {

// Where the settings are kept: the panel's information list (type 2) from
// OS 10.7 on, the panel's user defaults under "RCP_" + queue before.
inline constexpr int16_t kPanelInfoListType = 2;
inline constexpr const char* kPanelDefaultsName = "com.vorna.printer.page.Panelix.plist";

class RCP_Plist {
public:
    // The number of entries of the settings dictionary.
    static constexpr int kStoredKeys = 29;

    int16_t rcp_SleepMode() const { return iSleepMode; }
    void rcp_setSleepMode(int16_t v) { iSleepMode = v; }
    int16_t rcp_MPTraySize() const { return iMPTraySize; }
    void rcp_setMPTraySize(int16_t v) { iMPTraySize = v; }
    int16_t rcp_ChTimeOut() const { return iChTimeOut; }
    void rcp_setChTimeOut(int16_t v) { iChTimeOut = v; }
    int16_t rcp_TonerError() const { return iTonerError; }
    void rcp_setTonerError(uint8_t v) { iTonerError = v; }
    int16_t rcp_MPTrayType() const { return iMPTrayType; }
    void rcp_setMPTrayType(int16_t v) { iMPTrayType = v; }
    int16_t rcp_LC1Type() const { return iLC1Type; }
    void rcp_setLC1Type(int16_t v) { iLC1Type = v; }
    int16_t rcp_LC2Type() const { return iLC2Type; }
    void rcp_setLC2Type(int16_t v) { iLC2Type = v; }
    int16_t rcp_LC3Type() const { return iLC3Type; }
    void rcp_setLC3Type(int16_t v) { iLC3Type = v; }
    int16_t rcp_LC4Type() const { return iLC4Type; }
    void rcp_setLC4Type(int16_t v) { iLC4Type = v; }
    int16_t rcp_LC1Size() const { return iLC1Size; }
    void rcp_setLC1Size(int16_t v) { iLC1Size = v; }
    int16_t rcp_LC2Size() const { return iLC2Size; }
    void rcp_setLC2Size(int16_t v) { iLC2Size = v; }
    int16_t rcp_LC3Size() const { return iLC3Size; }
    void rcp_setLC3Size(int16_t v) { iLC3Size = v; }
    int16_t rcp_LC4Size() const { return iLC4Size; }
    void rcp_setLC4Size(int16_t v) { iLC4Size = v; }
    int16_t rcp_DotCorrection() const { return iDotCorrect; }
    void rcp_setDotCorrection(uint8_t v) { iDotCorrect = v; }
    int16_t rcp_PaperSourcePriority() const { return iPaperSourcePriority; }
    void rcp_setPaperSourcePriority(int16_t v) { iPaperSourcePriority = v; }
    int16_t rcp_TonerColor() const { return iTonerColor; }
    void rcp_setTonerColor(int16_t v) { iTonerColor = v; }
    int16_t rcp_TonerColorUnit() const { return iTonerColorUnit; }
    void rcp_setTonerColorUnit(int16_t v) { iTonerColorUnit = v; }
    int16_t rcp_ParallelBufferSize() const { return iParallelBufferSize; }
    void rcp_setParallelBufferSize(int16_t v) { iParallelBufferSize = v; }
    int16_t rcp_USBBufferSize() const { return iUSBBufferSize; }
    void rcp_setUSBBufferSize(int16_t v) { iUSBBufferSize = v; }
    int16_t rcp_AUXBufferSize() const { return iAUXBufferSize; }
    void rcp_setAUXBufferSize(int16_t v) { iAUXBufferSize = v; }
    int16_t rcp_AutoContinue() const { return iAutoContinue; }
    void rcp_setAutoContinue(uint8_t v) { iAutoContinue = v; }
    int16_t rcp_AvoidPageError() const { return iAvoidPageError; }
    void rcp_setAvoidPageError(uint8_t v) { iAvoidPageError = v; }
    int16_t rcp_USBSpeed() const { return iUSBSpeed; }
    void rcp_setUSBSpeed(int16_t v) { iUSBSpeed = v; }
    int16_t rcp_Language() const { return iLanguage; }
    void rcp_setLanguage(int16_t v) { iLanguage = v; }
    int16_t rcp_AutoEjectPage() const { return iAutoEjectPage; }
    void rcp_setAutoEjectPage(uint8_t v) { iAutoEjectPage = v; }
    int16_t rcp_SizeIgnore() const { return iSizeIgnore; }
    void rcp_setSizeIgnore(uint8_t v) { iSizeIgnore = v; }
    int16_t rcp_WideA4() const { return iWideA4; }
    void rcp_setWideA4(uint8_t v) { iWideA4 = v; }
    int16_t rcp_Density() const { return iDensity; }
    void rcp_setDensity(int16_t v) { iDensity = v; }
    int16_t rcp_PaperSource() const { return iPaperSource; }
    void rcp_setPaperSource(int16_t v) { iPaperSource = v; }

    // Sets the fields to the model's defaults; nothing is stored. next may
    // be null (no automatic eject then).
    void rcp_setPlistDefaultData(_TabrixEnvironment env, const _TabrixEnvironmentNext* next);
    // Loads the printer's stored settings over the fields (keys it lacks
    // leave theirs); with nothing stored, stores the current fields. The
    // model records are not consulted.
    void rcp_readPlistData(const char* printer, _TabrixEnvironment env, const _TabrixEnvironmentNext* next);
    // Stores the current fields as the printer's settings; failures are not
    // reported.
    void rcp_writePlistData(const char* printer) const;

    // The settings dictionary of the current fields (29 entries).
    platform::cf::Value settingsDictionary() const;
    // Takes the entries the dictionary has; the others stay.
    void takeSettings(const platform::cf::Value& dictionary);

private:
    int16_t iSleepMode = 0;
    int16_t iMPTraySize = 0;
    int16_t iChTimeOut = 0;
    uint8_t iTonerError = 0;
    int16_t iMPTrayType = 0;
    int16_t iLC1Type = 0;
    int16_t iLC2Type = 0;
    int16_t iLC3Type = 0;
    int16_t iLC4Type = 0;
    int16_t iLC1Size = 0;
    int16_t iLC2Size = 0;
    int16_t iLC3Size = 0;
    int16_t iLC4Size = 0;
    uint8_t iDotCorrect = 0;
    int16_t iPaperSourcePriority = 0;
    int16_t iTonerColor = 0;
    int16_t iTonerColorUnit = 0;
    int16_t iParallelBufferSize = 0;
    int16_t iUSBBufferSize = 0;
    int16_t iAUXBufferSize = 0;
    uint8_t iAutoContinue = 0;
    uint8_t iAvoidPageError = 0;
    int16_t iUSBSpeed = 0;
    int16_t iLanguage = 0;
    uint8_t iAutoEjectPage = 0;
    uint8_t iSizeIgnore = 0;
    uint8_t iWideA4 = 0;
    int16_t iDensity = 0;
    int16_t iPaperSource = 0;

    friend struct RcpPlistKeys;
};

// Whether the panel's user defaults hold a settings dictionary for the
// printer ("RCP_" + printer), whatever the OS version.
bool hasDefaultsEntry(const char* printer);

// The walk of a model's time-out values: min, min + step, ... while not
// above max. A step of 0 or less gives the minimum alone; no walk is longer
// than kMaxTimeoutSteps.
inline constexpr int kMaxTimeoutSteps = 256;
int timeoutStepCount(const _TabrixEnvironment& env);
int32_t timeoutStepValue(const _TabrixEnvironment& env, int position);

// The entries a model list holds at positions 1 to count, count clamped to
// the list's 31 usable positions.
int listCount(int32_t count);

// Ctrl+Alt+Shift: the chord that reveals the EEPROM-clear button.
inline constexpr platform::ui::Modifiers kEEPROMClearChord =
    platform::ui::Modifier::Control | platform::ui::Modifier::Alt | platform::ui::Modifier::Shift;

// The settings windows' modifier watcher.
class RCP_SettingWindw {
public:
    // Posts a notification name with the window as its object.
    using Center = std::function<void(std::string_view name, const RCP_SettingWindw* object)>;

    void setNotification(Center center) { iCenter = std::move(center); }
    // Posts RCP_EEPROM_CLEAR_NOTIFY while the whole chord is held, else
    // RCP_TRANSMISSION_NOTIFY; nothing without a centre.
    void flagsChanged(platform::ui::Modifiers held) const;

private:
    Center iCenter;
};

}  // namespace panel
