#pragma once
// STM_Tabrix: the monitor's view of one printer model, loaded once per
// status window from the model tables.

#include <array>
#include <cstdint>
#include <span>

#include "modeltables/tabrix.h"

namespace statora {

// The eight optional-source flags of a paper-source list (its entries 1 to
// count): 2 and 22 set flag 0, 3 to 7 flags 1 to 5, 18 flag 6, and 20 and
// 21 flag 7 when the MP tray is shown the new way, else flag 0.
std::array<bool, 8> optionCasetteFlags(std::span<const int32_t> sources, bool mpNewSpec);

class STM_Tabrix {
public:
    // mIsHostBase 0, the warning-width flags false, nothing loaded.
    STM_Tabrix() = default;
    // Releases the model's table buffers (PPReleaseDependTables).
    ~STM_Tabrix();
    STM_Tabrix(const STM_Tabrix&) = delete;
    STM_Tabrix& operator=(const STM_Tabrix&) = delete;

    // Loads model `printerModelID`: the first record with its tables and the
    // copies of both records' values. When either record cannot be had,
    // stm_IsOK is false and every value stays 0. Call once.
    void stm_Tabrix(int32_t printerModelID);
    // Writes the values to the system log, one line each.
    void debugLog();

    bool stm_IsOK() const { return mOK; }
    // The first record with its tables, for the status services; lives as
    // long as the holder.
    _TabrixEnvironment* stm_DependEnvPtr() { return &mDependEnv; }
    STM_Tabrix* stm_TabrixClass() { return this; }
    // The status-table block, or NULL; owned by the holder.
    const char* stm_VPWData() const { return mVPWDataPtr; }
    // The same block with its size (empty without one), for the bounded
    // table reader.
    std::span<const uint8_t> vpwDataBlock() const;
    int32_t stm_DriverVersion() const { return mDependEnv.mDriverVersion; }

    char stm_VPWVersion() const { return mVPWVersion; }
    uint32_t stm_PrinterID() const { return static_cast<uint32_t>(mPrinterID); }
    // Length-prefixed (first byte the length).
    const uint8_t* stm_PrinterName() const { return mPrinterName.data(); }
    bool stm_IsOverseas() const { return misOverseas != 0; }
    bool stm_JobNameMibMode() const { return mJobNameMibMode != 0; }
    bool stm_HostbasedPrinter() const { return mHostbasedPrinter != 0; }
    bool stm_KLXPAGES02Support() const { return mKLXPAGES02Support != 0; }
    bool stm_KLXPAGES03Support() const { return mKLXPAGES03Support != 0; }
    char stm_KLXPAGES04Support() const { return static_cast<char>(mS04Printer); }
    bool stm_JobControlSupport() const { return mJobControlSupport != 0; }
    bool stm_ReserveJobSupport() const { return mReserveJobSupport != 0; }
    int16_t stm_PasswordJobSupport() const { return mPasswordJobSupport; }
    bool stm_JobMonitoringMib() const { return mIsJobMonitoringMib != 0; }
    bool stm_ColorPrinter() const { return mColorPrinter != 0; }
    bool stm_PhotoconductorSupport() const { return mPhotoconductorSupport != 0; }
    bool stm_MultiPhotoconductorSupport() const { return mMultiPhotoconductorSupport != 0; }
    bool stm_WasteTonerSupport() const { return mWasteTonerSupport != 0; }
    bool stm_QuickGuideSupport() const { return mQuickGuideSupport != 0; }
    bool stm_PDFVewerSupport() const { return mPDFViewerSupport != 0; }
    uint8_t stm_VPWNewTableSupport() const { return mVPWNewTableSupport; }
    bool stm_MultiJumSupport() const { return mMultiJumSupport; }
    uint8_t stm_VPWJudgebyStatusCode() const { return mVPWJudgebyStatusCode; }
    int16_t stm_JobCompleteIndicationType() const { return mJobCompleteIndicationType; }
    bool stm_DocumentNameNotLimited() const { return mDocumentNameNotLimited; }
    uint8_t stm_STMSpoolJobSupport() const { return mSTMSpoolJobSupport; }
    int16_t stm_STMIntervalDefaultLocal() const { return mSTMIntervalDefaultLocal; }
    int16_t stm_STMIntervalDefaultNetwork() const { return mSTMIntervalDefaultNetwork; }
    char stm_DisplayJobExplanation() const { return mDisplayJobExplanation; }
    bool stm_ShowTonerColorMark() const { return mShowTonerColorMark; }
    uint32_t stm_STMSignature() const { return mSTMSignature; }
    int32_t stm_PaperSourceCount() const { return mPaperSourceCount; }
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

    // Bits 0 to 7 of the model's monitor attribute, each 0 or 1.
    uint8_t stm_NonGenuineSupplyGuard() const { return attribute(0); }
    uint8_t stm_AddWarningStatusAfterBitStrings() const { return attribute(1); }
    uint8_t stm_IsTypicalConsumeWarning() const { return attribute(2); }
    uint8_t stm_IsConsumptionWarning20bit() const { return attribute(3); }
    uint8_t stm_IsCustomColorStrBits() const { return attribute(4); }
    uint8_t stm_IsDisplayMPWithNewSpec() const { return attribute(5); }
    uint8_t stm_IsShowReplacementParts() const { return attribute(6); }
    uint8_t stm_IsShowServiceCallErrCode() const { return attribute(7); }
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
    // Optional paper source i (0 to 7) present, from stm_setOptionCasette.
    bool stm_OptionCasette(int16_t i) const;
    // Derives the optional-source flags from the paper-source list.
    void stm_setOptionCasette();

    // List entries; an index outside a list answers 0.
    int32_t stm_PaperSourceList(int32_t i) const;
    int32_t stm_PaperfewRedZoneList(int16_t i) const;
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
    uint8_t attribute(int bit) const { return static_cast<uint8_t>((mSTMAttribute >> bit) & 1); }

    bool mOK = false;
    _TabrixEnvironment mDependEnv{};
    int16_t mIsHostBase = 0;
    std::array<bool, 8> mOptionCasette{};

    char mVPWVersion = 0;
    int32_t mPrinterID = 0;
    std::array<uint8_t, 256> mPrinterName{};
    uint8_t misOverseas = 0;
    uint8_t mColorPrinter = 0;
    uint8_t mJobControlSupport = 0;
    uint8_t mReserveJobSupport = 0;
    uint8_t mIsJobMonitoringMib = 0;
    uint8_t mHostbasedPrinter = 0;
    uint8_t mKLXPAGES02Support = 0;
    uint8_t mKLXPAGES03Support = 0;
    uint8_t mJobNameMibMode = 0;
    uint8_t mPhotoconductorSupport = 0;
    uint8_t mMultiPhotoconductorSupport = 0;
    uint8_t mWasteTonerSupport = 0;
    uint8_t mQuickGuideSupport = 0;
    uint8_t mPDFViewerSupport = 0;
    const char* mVPWDataPtr = nullptr;
    int32_t mVPWDataSize = 0;
    int32_t mPaperSourceCount = 0;
    std::array<int32_t, 10> mPaperSourceList{};
    std::array<int32_t, 10> mPaperfewRedZoneList{};
    uint8_t mVPWNewTableSupport = 0;
    bool mMultiJumSupport = false;
    bool mDocumentNameNotLimited = false;
    uint8_t mVPWJudgebyStatusCode = 0;
    int16_t mJobCompleteIndicationType = 0;
    uint8_t mSTMAttribute = 0;
    uint8_t mSTMSpoolJobSupport = 0;
    int16_t mSTMIntervalDefaultLocal = 0;
    int16_t mSTMIntervalDefaultNetwork = 0;
    int16_t mPasswordJobSupport = 0;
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
