#pragma once
// STM_PrinterData: a status window's access to the model's printer data
// bundle: its typical settings, read once, and the status-list values of
// each poll, which the status string library gives.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/zrk_status.h"
#include "monitor/status/stm_bundle.h"
#include "platform/cf/value.h"

namespace statora {

// "Printer<ID>Data.bundle" in the printer data folder.
std::string printerDataBundlePath(uint32_t printerID);

class STM_PrinterData {
public:
    STM_PrinterData() = default;

    // Opens the model's bundle and loads "TypicalSettings.plist": 0 when
    // both were found, else kNoPrinterData.
    int32_t stm_PrinterDataBundle(uint32_t printerID);
    // The status-list values of the record: 0, or kNoPrinterData (every
    // value then none) when the library gives none.
    int32_t stm_ReadStsListParams(_ZRKStatus* record);

    // Values of the last read; nullptr when there is none.
    const platform::cf::Value* stm_CurrentOutline() const { return current("outline string"); }
    const platform::cf::Value* stm_CurrentMain() const { return current("main string"); }
    const platform::cf::Value* stm_currentBitlist() const { return current("bit list"); }
    const platform::cf::Value* stm_CurrentImage() const { return current("image code"); }
    const platform::cf::Value* stm_CurrentIcon() const { return current("icon code"); }
    const platform::cf::Value* stm_CurrentArrow() const { return current("arrow code"); }
    const platform::cf::Value* stm_CurrentVoice() const { return current("voice code"); }
    const platform::cf::Value* stm_CurrentMonitoring() const { return current("monitoring code"); }
    char stm_IsUnknownStatus() const;

    // Typical settings; a value of another type than the one read counts
    // as missing.
    int16_t stm_TonerErrCode(int16_t statusCode, int16_t bit) const;
    char stm_OptionResourceCode(int16_t optionIndex) const;
    char stm_judgeCBitsItemIsOrderItem(int16_t bit) const;
    char stm_judgeSBitsItemIsOrderItem(int16_t bit, int32_t statusCode) const;
    const platform::cf::Value* stm_MaxTab2PageCount() const;
    const platform::cf::Dict* stm_ReplacementPartsList() const;
    // The title in the application's language; the key itself without
    // titles, nullopt when that language has none for the key.
    std::optional<std::string> stm_GetManualTitle(std::string_view key) const;
    std::string stm_GetPartsCode(std::string_view key) const;

    // The application's bundle, whose language chooses manual titles.
    void stm_setApplicationBundle(const STM_Bundle* bundle) { iApplicationBundle = bundle; }
    // The model's bundle (its strings and pictures); nullptr when missing.
    const STM_Bundle* bundle() const { return iDependFileBundle ? &*iDependFileBundle : nullptr; }

private:
    const platform::cf::Value* current(std::string_view key) const;
    const platform::cf::Dict* setting(std::string_view key) const;
    bool userReplaceable(std::string_view part) const;
    char orderItem(int16_t item) const;

    std::optional<STM_Bundle> iDependFileBundle;
    platform::cf::Value iTypicalSettings;
    std::unique_ptr<platform::cf::Value> iCurrentStatusDictionary;
    const STM_Bundle* iApplicationBundle = nullptr;
};

}  // namespace statora
