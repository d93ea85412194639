#pragma once
// STM_Tabrix: the monitor's view of one printer model, loaded once per
// status window from the model tables.

#include <array>
#include <cstdint>

#include "monitor/status/stm_tabrix_base.h"

namespace statora {

class STM_Tabrix : public STM_TabrixBase {
public:
    // mIsHostBase 0, the warning-width flags false, nothing loaded.
    STM_Tabrix() = default;

    // Loads model `printerModelID`: the first record with its tables and the
    // copies of both records' values. When either record cannot be had,
    // stm_IsOK is false and every value stays 0. Call once.
    void stm_Tabrix(int32_t printerModelID);
    // Writes the values to the system log, one line each.
    void debugLog();

    STM_Tabrix* stm_TabrixClass() { return this; }
    int32_t stm_DriverVersion() const { return mDependEnv.mDriverVersion; }

    char stm_VPWVersion() const { return mVPWVersion; }
    uint32_t stm_PrinterID() const { return static_cast<uint32_t>(mPrinterID); }
    char stm_KLXPAGES04Support() const { return static_cast<char>(mS04Printer); }
    bool stm_PDFVewerSupport() const { return mPDFViewerSupport != 0; }
    uint8_t stm_STMSpoolJobSupport() const { return mSTMSpoolJobSupport; }
    int16_t stm_STMIntervalDefaultLocal() const { return mSTMIntervalDefaultLocal; }
    int16_t stm_STMIntervalDefaultNetwork() const { return mSTMIntervalDefaultNetwork; }
    char stm_DisplayJobExplanation() const { return mDisplayJobExplanation; }
    bool stm_ShowTonerColorMark() const { return mShowTonerColorMark; }
    uint32_t stm_STMSignature() const { return mSTMSignature; }
    int32_t stm_PaperSizeCount() const { return mPaperSizeCount; }
    int32_t stm_PaperTypeCount() const { return mPaperTypeCount; }
    bool stm_IsDisplayUnknownStatus() const { return mSTMIsDisplayUnknownStatus; }
    bool stm_TonerColectGuidance() const { return mSTMTonerColectGuidance; }
    bool stm_IsWarning40bit() const { return mSTMIsWarning40bit; }
    bool stm_IsWarning48bit() const { return mSTMIsWarning48bit; }
    bool stm_IsWarning64bit() const { return mSTMIsWarning64bit; }
    int32_t stm_OutputPaperDirection() const { return mSTMOutputPaperDirection; }
    bool stm_IsShowReplacementPage() const { return mSTMIsShowReplacementPage; }
    bool stm_IsIPV6SupportModel() const { return mSTMIPV6SupportModel; }

    // Bits 1 and 2 of the model's monitor attribute (the base answers the others).
    uint8_t stm_AddWarningStatusAfterBitStrings() const { return attribute(1); }
    uint8_t stm_IsTypicalConsumeWarning() const { return attribute(2); }
    // Bits 0 and 1 of the second attribute.
    char stm_unsupportATJobControlSupport() const { return static_cast<char>(mSTMAttribute2 & 1); }
    char stm_IsConsumePtartsAndeplacementTab() const { return static_cast<char>((mSTMAttribute2 >> 1) & 1); }

    // Host-based kind: 1 plain, 2 with command set 02, 3 with 03, 4 with
    // S04 (the last that applies); 0 for other models. Kept in mIsHostBase.
    int16_t stm_IsHostBase();
    // Width type of the warning bits, for stm_getBitCount: 4 64-bit, 3
    // 48-bit, 2 40-bit, 1 20-bit, else 0.
    int16_t stm_GetFlagForBitCount() const;
    // 2 with the information service, else 1 with ordering online, else 0.
    int16_t stm_OrderOnline() const;
    // The model's version, else 501 for printer 79 and 500 for the others.
    int16_t stm_CompatibleVersion() const;

    // List entries; an index outside a list answers 0.
    int32_t stm_PaperSizeListItem(int16_t i) const;
    int32_t stm_PaperTypeListItem(int16_t i) const;
    // 0 when i is at least the list's count (so index 0 answers 0 and index
    // k element k - 1 of the model's list) or negative. The list's last
    // element is never answered, and is left so: the option pictures' capacity
    // test asks cassette n at position n + 1, and reaching the last element
    // would turn sample model 198's standard 250-sheet cassette into a big one.
    int16_t stm_getCassetMaxAmount(int16_t i) const;

private:
    void stm_setDependEnv(const _TabrixEnvironmentNext& next);

    char mVPWVersion = 0;
    uint8_t mPDFViewerSupport = 0;
    uint8_t mSTMSpoolJobSupport = 0;
    int16_t mSTMIntervalDefaultLocal = 0;
    int16_t mSTMIntervalDefaultNetwork = 0;
    char mDisplayJobExplanation = 0;
    bool mShowTonerColorMark = false;
    uint32_t mSTMSignature = 0;
    int32_t mPaperSizeCount = 0;
    std::array<int32_t, 32> mPaperSizeList{};
    int32_t mPaperTypeCount = 0;
    std::array<int32_t, 32> mPaperTypeList{};

    bool mSTMIsDisplayUnknownStatus = false;
    bool mSTMOrderOnline = false;
    bool mSTMIsWarning40bit = false;
    bool mSTMIsWarning48bit = false;
    bool mSTMIsWarning64bit = false;
    bool mSTMTonerColectGuidance = false;
    int32_t mSTMOutputPaperDirection = 0;
    bool mSTMIsShowReplacementPage = false;
    int16_t mSTMCompatibleVersion = 0;
    int16_t mSTMInformationService = 0;
    bool mSTMIPV6SupportModel = false;
    uint8_t mSTMAttribute2 = 0;
    uint8_t mS04Printer = 0;
    std::array<int32_t, 8> mSTMCassetMaxAmountList{};
    int32_t mSTMCassetMaxAmountListCount = 0;
};

}  // namespace statora
