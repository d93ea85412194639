#pragma once
// STM_Tabrix of the older monitor: one printer model as the monitor's
// windows, tables and evaluator ask about it, loaded once per status window.

#include <array>
#include <cstdint>

#include "monitor/status/stm_tabrix_base.h"

namespace statora3 {

class STM_Tabrix : public statora::STM_TabrixBase {
public:
    // mIsHostBase 0, the button and warning-width flags false, nothing loaded.
    STM_Tabrix() = default;

    // Loads model `printerID` with its tables and copies the values the
    // monitor reads. When the model cannot be loaded stm_IsOK is false and
    // every value stays as it was. Call once.
    void stm_Tabrix(int32_t printerID);

    STM_Tabrix* stm_TabrixClass() { return this; }

    int32_t stm_PrinterID() const { return mPrinterID; }
    bool stm_PrintTonerName() const { return mPrintTonerName != 0; }
    bool stm_OilRollSupport() const { return mOilRollSupport != 0; }
    bool stm_DataReprintHB() const { return mDataReprintHB; }
    bool stm_ContinuHB() const { return mContinuHB; }
    bool stm_PrintCancelHB() const { return mPrintCancelHB; }
    bool stm_ClassicHostbase() const { return mClassicHostbase != 0; }
    bool stm_BlinkIconMutualSupport() const { return mBlinkIconMutualSupport != 0; }
    bool stm_VPWNeedAdditionalJobInfomation() const { return mVPWNeedAdditionalJobInfomation != 0; }
    int16_t stm_VPWSoundVersion() const { return mVPWSoundVersion; }
    bool stm_MultiWarningSupport() const { return mMultiWarningSupport; }
    bool stm_VPWOldPictureType() const { return mVPWOldPictureType; }
    bool stm_IncludingRestrictSupport() const { return mIncludingRestrictSupport; }
    bool stm_VPWHowToManageForGLT() const { return mVPWHowToManageForGLT; }
    bool stm_IsShowErrBtn() const { return mIsShowErrBtn; }
    void stm_setIsShowErrBtn(bool shown) { mIsShowErrBtn = shown; }

    bool stm_IsWarning40bit() const { return mSTMIsWarning40bit; }

    // The model's popup warnings, indexes 0 to stm_PopupWarningCount - 1;
    // an index outside the list answers 0.
    int32_t stm_PopupWarningCount() const { return mPopupWarningCount; }
    int32_t stm_PopupWarningListWarningNo(int32_t i) const;
    bool stm_PopupWarningListPopupDefault(int32_t i) const;
    bool stm_PopupWarningListIncludingRestrict(int32_t i) const;

    // Host-based kind: 1 plain, 2 with command set 02, 3 with 03 (the last
    // that applies); 0 for other models. Kept in mIsHostBase. Never 4: the
    // older monitor's models carry no second record with the S04 flag.
    int16_t stm_IsHostBase();
    // Any host-based error button wanted by the last status.
    bool stm_IsErrHB() const { return mContinuHB || mDataReprintHB || mPrintCancelHB; }
    // Sets the three button flags from the model's lists for `status`.
    void stm_setShowButtonStatus(int16_t status);
    // The status closes the window with an out-warning.
    bool stm_OutWarningStatus(int16_t status) const;
    // Width type of the warning bits, for stm_getBitCount: 1 20-bit, else
    // 2 40-bit, else 0. The 20-bit flag goes first here, where the newer
    // monitor's wider kinds put 40 bits first: its models know no 48 or 64.
    int16_t stm_GetFlagForBitCount() const;

private:
    void stm_setDependEnv();

    uint8_t mPrintTonerName = 0;
    uint8_t mOilRollSupport = 0;
    bool mDataReprintHB = false;
    bool mContinuHB = false;
    bool mPrintCancelHB = false;
    bool mMultiWarningSupport = false;
    bool mVPWOldPictureType = false;
    bool mIsShowErrBtn = false;
    uint8_t mClassicHostbase = 0;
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
