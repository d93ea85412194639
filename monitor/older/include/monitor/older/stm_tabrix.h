#pragma once
// STM_Tabrix of the older monitor: one printer model as the monitor's
// windows, tables and evaluator ask about it, loaded once per status window.

#include <array>
#include <cstdint>
#include <span>

#include "modeltables/tabrix.h"

namespace statora3 {

class STM_Tabrix {
public:
    // mIsHostBase 0, the button and warning-width flags false, nothing loaded.
    STM_Tabrix() = default;
    // Releases the model's table buffers (PPReleaseDependTables).
    ~STM_Tabrix();
    STM_Tabrix(const STM_Tabrix&) = delete;
    STM_Tabrix& operator=(const STM_Tabrix&) = delete;

    // Loads model `printerID` with its tables and copies the values the
    // monitor reads. When the model cannot be loaded stm_IsOK is false and
    // every value stays as it was. Call once.
    void stm_Tabrix(int32_t printerID);

    bool stm_IsOK() const { return mOK; }
    // The model's record with its tables; lives as long as the holder.
    _TabrixEnvironment* stm_DependEnvPtr() { return &mDependEnv; }
    STM_Tabrix* stm_TabrixClass() { return this; }
    // The status-table block, or NULL; owned by the holder.
    const char* stm_VPWData() const { return mVPWDataPtr; }
    // The same block with its size (empty without one), for the bounded
    // table reader.
    std::span<const uint8_t> vpwDataBlock() const;

    int32_t stm_PrinterID() const { return mPrinterID; }
    // Length-prefixed (first byte the length).
    const uint8_t* stm_PrinterName() const { return mPrinterName.data(); }
    bool stm_IsOverseas() const { return misOverseas != 0; }
    bool stm_JobNameMibMode() const { return mJobNameMibMode != 0; }
    bool stm_HostbasedPrinter() const { return mHostbasedPrinter != 0; }
    bool stm_KLXPAGES02Support() const { return mKLXPAGES02Support != 0; }
    bool stm_KLXPAGES03Support() const { return mKLXPAGES03Support != 0; }
    bool stm_JobControlSupport() const { return mJobControlSupport != 0; }
    bool stm_ReserveJobSupport() const { return mReserveJobSupport != 0; }
    bool stm_JobMonitoringMib() const { return mIsJobMonitoringMib != 0; }
    bool stm_ColorPrinter() const { return mColorPrinter != 0; }
    bool stm_PhotoconductorSupport() const { return mPhotoconductorSupport != 0; }
    bool stm_MultiPhotoconductorSupport() const { return mMultiPhotoconductorSupport != 0; }
    bool stm_PrintTonerName() const { return mPrintTonerName != 0; }
    bool stm_OilRollSupport() const { return mOilRollSupport != 0; }
    bool stm_WasteTonerSupport() const { return mWasteTonerSupport != 0; }
    bool stm_QuickGuideSupport() const { return mQuickGuideSupport != 0; }
    bool stm_DataReprintHB() const { return mDataReprintHB; }
    bool stm_ContinuHB() const { return mContinuHB; }
    bool stm_PrintCancelHB() const { return mPrintCancelHB; }
    bool stm_ClassicHostbase() const { return mClassicHostbase != 0; }
    bool stm_BlinkIconMutualSupport() const { return mBlinkIconMutualSupport != 0; }
    bool stm_VPWNeedAdditionalJobInfomation() const { return mVPWNeedAdditionalJobInfomation != 0; }
    int16_t stm_PasswordJobSupport() const { return mPasswordJobSupport; }
    int16_t stm_VPWSoundVersion() const { return mVPWSoundVersion; }
    bool stm_MultiWarningSupport() const { return mMultiWarningSupport; }
    bool stm_VPWOldPictureType() const { return mVPWOldPictureType; }
    bool stm_DocumentNameNotLimited() const { return mDocumentNameNotLimited; }
    bool stm_IncludingRestrictSupport() const { return mIncludingRestrictSupport; }
    bool stm_VPWHowToManageForGLT() const { return mVPWHowToManageForGLT; }
    bool stm_IsShowErrBtn() const { return mIsShowErrBtn; }
    void stm_setIsShowErrBtn(bool shown) { mIsShowErrBtn = shown; }

    int32_t stm_PaperSourceCount() const { return mPaperSourceCount; }
    // List entries; an index outside a list answers 0.
    int32_t stm_PaperSourceList(int32_t i) const;
    int32_t stm_PaperfewRedZoneList(int16_t i) const;
    uint8_t stm_VPWNewTableSupport() const { return mVPWNewTableSupport; }
    bool stm_MultiJumSupport() const { return mMultiJumSupport; }
    uint8_t stm_VPWJudgebyStatusCode() const { return mVPWJudgebyStatusCode; }
    int16_t stm_JobCompleteIndicationType() const { return mJobCompleteIndicationType; }
    bool stm_IsWarning40bit() const { return mSTMIsWarning40bit; }

    // Bits 0 and 3 to 7 of the model's monitor attribute, each 0 or 1.
    uint8_t stm_NonGenuineSupplyGuard() const { return attribute(0); }
    uint8_t stm_IsConsumptionWarning20bit() const { return attribute(3); }
    uint8_t stm_IsCustomColorStrBits() const { return attribute(4); }
    uint8_t stm_IsDisplayMPWithNewSpec() const { return attribute(5); }
    uint8_t stm_IsShowReplacementParts() const { return attribute(6); }
    uint8_t stm_IsShowServiceCallErrCode() const { return attribute(7); }

    // The model's popup warnings, indexes 0 to stm_PopupWarningCount - 1;
    // an index outside the list answers 0.
    int32_t stm_PopupWarningCount() const { return mPopupWarningCount; }
    int32_t stm_PopupWarningListWarningNo(int32_t i) const;
    bool stm_PopupWarningListPopupDefault(int32_t i) const;
    bool stm_PopupWarningListIncludingRestrict(int32_t i) const;

    // Host-based kind: 1 plain, 2 with command set 02, 3 with 03 (the last
    // that applies); 0 for other models. Kept in mIsHostBase.
    int16_t stm_IsHostBase();
    // Any host-based error button wanted by the last status.
    bool stm_IsErrHB() const { return mContinuHB || mDataReprintHB || mPrintCancelHB; }
    // Sets the three button flags from the model's lists for `status`.
    void stm_setShowButtonStatus(int16_t status);
    // The status closes the window with an out-warning.
    bool stm_OutWarningStatus(int16_t status) const;
    // Optional paper source i (0 to 7) present, from stm_setOptionCasette.
    bool stm_OptionCasette(int16_t i) const;
    // Derives the optional-source flags from the paper-source list.
    void stm_setOptionCasette();
    // Width type of the warning bits, for stm_getBitCount: 1 20-bit, else
    // 2 40-bit, else 0.
    int16_t stm_GetFlagForBitCount() const;

private:
    void stm_setDependEnv();
    uint8_t attribute(int bit) const { return static_cast<uint8_t>((mSTMAttribute >> bit) & 1); }

    bool mOK = false;
    int32_t mPrinterID = 0;
    std::array<uint8_t, 256> mPrinterName{};
    uint8_t misOverseas = 0;
    uint8_t mColorPrinter = 0;
    uint8_t mJobControlSupport = 0;
    uint8_t mReserveJobSupport = 0;
    int16_t mPasswordJobSupport = 0;
    uint8_t mHostbasedPrinter = 0;
    uint8_t mKLXPAGES02Support = 0;
    uint8_t mKLXPAGES03Support = 0;
    uint8_t mJobNameMibMode = 0;
    uint8_t mPhotoconductorSupport = 0;
    uint8_t mMultiPhotoconductorSupport = 0;
    uint8_t mPrintTonerName = 0;
    uint8_t mOilRollSupport = 0;
    uint8_t mWasteTonerSupport = 0;
    uint8_t mIsJobMonitoringMib = 0;
    uint8_t mQuickGuideSupport = 0;
    const char* mVPWDataPtr = nullptr;
    int32_t mVPWDataSize = 0;
    int32_t mPaperSourceCount = 0;
    std::array<int32_t, 10> mPaperSourceList{};
    std::array<int32_t, 10> mPaperfewRedZoneList{};
    uint8_t mVPWNewTableSupport = 0;
    bool mDocumentNameNotLimited = false;
    _TabrixEnvironment mDependEnv{};
    int16_t mIsHostBase = 0;
    bool mDataReprintHB = false;
    bool mContinuHB = false;
    bool mPrintCancelHB = false;
    std::array<bool, 8> mOptionCasette{};
    bool mMultiJumSupport = false;
    bool mMultiWarningSupport = false;
    uint8_t mVPWJudgebyStatusCode = 0;
    int16_t mJobCompleteIndicationType = 0;
    bool mVPWOldPictureType = false;
    bool mIsShowErrBtn = false;
    uint8_t mClassicHostbase = 0;
    uint8_t mSTMAttribute = 0;
    // No model sets it: the older monitor's warning bits are 24 or 16.
    bool mSTMIsWarning40bit = false;
    int16_t mVPWSoundVersion = 0;
    uint8_t mBlinkIconMutualSupport = 0;
    bool mIncludingRestrictSupport = false;
    int32_t mPopupWarningCount = 0;
    std::array<_VpwWarning, 64> mPopupWarningList{};
    uint8_t mVPWNeedAdditionalJobInfomation = 0;
    bool mVPWHowToManageForGLT = false;
};

}  // namespace statora3
