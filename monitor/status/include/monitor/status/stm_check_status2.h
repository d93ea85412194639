#pragma once
// STM_CheckStatus2: the evaluator of models whose statuses come from the
// status list of their printer data bundle. Each poll hands the record to
// the printer data, which keeps the list's nine values; texts, sound,
// popup kind, icon and pictures come from those values, consumables,
// options and replacement parts from the bundle's typical settings.

#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_printer_data.h"

namespace statora {

class STM_CheckStatus2 : public STM_CheckStatus {
public:
    STM_CheckStatus2();

    // As the base, but opens the model's printer data instead of a status
    // table.
    void stm_setInformation(void* sender, void* center, int32_t ioType, STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus,
                            STM_Plist* plist, const STM_Bundle* bundle) override;
    void stm_CheckStatus(int32_t refresh) override;
    void stm_setThisStatus() override;
    void stm_setBitTables() override;
    void stm_SoundCode() override;
    void stm_ChangeSoundCode() override;
    void stm_InitAlertID() override;
    void stm_InitIsConsumeFew() override;
    void stm_SetIsConsumeFewByStatus() override;
    void stm_setConsumeFewFlag(int16_t item, bool isError) override;
    void stm_SetIsConsumeFewCustum() override;

    // The list's texts as they are; empty when the last read gave none.
    std::optional<std::string> stm_OutlineStatus() override;
    std::string stm_MainStatus() override;
    // Writes the first set bit of the list's bit list into bits[0]
    // (error bits for an error, else warning bits); unchanged when none.
    void stm_BitStatusTableForOrderBits(std::span<int16_t> bits) const override;
    // 0: the printer picture of the image code; n >= 1: the arrow picture
    // of arrow code (n - 1) mod the arrow count.
    std::string stm_PrinterImg(int16_t index) const override;
    void stm_CurrentOptionID(std::span<int16_t> out) const override;
    std::optional<std::string> stm_RepPartsIcon(int16_t phase, int16_t partType) const override;
    int16_t stm_ReplacementPartsPageCount() const override;
    // Parts in the order of their "ID"s.
    int16_t stm_ReplacementPartsCode(int16_t index) const override;
    int16_t stm_IsReplacementPartsChengeByServiceman(int16_t part) const override;
    // Not settled for this class: fills the caller's array with 0.
    void stm_TonerErrCode(std::span<int16_t> out) const override;

    void stm_SetPopupID();
    int16_t stm_GetMaxAmount(int16_t position) const;
    bool stm_CheckIsCstBigCapacity(int16_t amount, int16_t maximum) const;
    int16_t stm_TonerErrCode(int16_t key, int16_t bit) const { return iPrinterDataClass.stm_TonerErrCode(key, bit); }
    std::optional<std::string> stm_GetManualTitle(std::string_view key) const
    {
        return iPrinterDataClass.stm_GetManualTitle(key);
    }
    std::string stm_GetPartsCode(std::string_view key) const { return iPrinterDataClass.stm_GetPartsCode(key); }

    int16_t popID() const { return iPopID; }
    const std::array<bool, 4>& isDevUnitStatus() const { return iDevUnitStatus; }
    STM_PrinterData& printerData() { return iPrinterDataClass; }

protected:
    int16_t popupClass() const override { return iPopID; }
    bool warningOrderItem(int16_t bit) const override;
    bool errorOrderItem(int16_t bit, int32_t status) const override;

private:
    // (ID, user-replaced) of the parts, in the order of their IDs.
    std::vector<std::pair<int64_t, bool>> parts() const;

    STM_PrinterData iPrinterDataClass;
    int16_t iPopID = 0;
    // Developer units K, C, M, Y.
    std::array<bool, 4> iDevUnitStatus{};
};

}  // namespace statora
