// STM_Tabrix of the older monitor: loading the model and answering from the
// copies; the host-based button lists are read in place in the record.

#include "monitor/older/stm_tabrix.h"

#include <algorithm>
#include <iterator>

namespace statora3 {

namespace {

// The record's host-based lists hold entries 1 to 31.
constexpr int32_t kMostListedStatuses = 31;
constexpr int32_t kMostPopupWarnings = 64;

// Entries 1 to count; a count beyond the list is taken as the list's end.
bool listed(const int32_t (&list)[32], int32_t count, int16_t status)
{
    const int32_t last = std::clamp(count, 0, kMostListedStatuses);
    return std::find(std::begin(list) + 1, std::begin(list) + 1 + last, int32_t{status}) != std::begin(list) + 1 + last;
}

}  // namespace

void STM_Tabrix::stm_Tabrix(int32_t printerID)
{
    if (loadFirstRecord(printerID)) {
        copyFirstRecord();
        stm_setDependEnv();
    }
}

// The older monitor's own values; the base copied the shared ones.
void STM_Tabrix::stm_setDependEnv()
{
    const _TabrixEnvironment& e = mDependEnv;
    mPrintTonerName = e.mPrintTonerName;
    mOilRollSupport = e.mOilRollSupport;
    mMultiWarningSupport = e.mMultiWarningSupport != 0;
    mVPWOldPictureType = e.mVPWOldPictureType != 0;
    mIncludingRestrictSupport = e.mIncludingRestrictSupport != 0;
    mVPWHowToManageForGLT = e.mVPWHowToManageForGLT != 0;
    mClassicHostbase = e.mClassicHostbase;
    mVPWSoundVersion = e.mVPWSoundVersion;
    mBlinkIconMutualSupport = e.mBrinkIconMutualSupport;
    std::copy(std::begin(e.mPopupWarningList), std::end(e.mPopupWarningList), mPopupWarningList.begin());
    mPopupWarningCount = std::clamp(e.mPopupWarningCount, 0, kMostPopupWarnings);
    mVPWNeedAdditionalJobInfomation = e.mVPWNeedAdditionalJobInfomation;
}

int32_t STM_Tabrix::stm_PopupWarningListWarningNo(int32_t i) const
{
    return i >= 0 && i < mPopupWarningCount ? mPopupWarningList[static_cast<size_t>(i)].WarningNo : 0;
}

bool STM_Tabrix::stm_PopupWarningListPopupDefault(int32_t i) const
{
    return i >= 0 && i < mPopupWarningCount && mPopupWarningList[static_cast<size_t>(i)].PopupDefault != 0;
}

bool STM_Tabrix::stm_PopupWarningListIncludingRestrict(int32_t i) const
{
    return i >= 0 && i < mPopupWarningCount && mPopupWarningList[static_cast<size_t>(i)].IncludingRestrict != 0;
}

int16_t STM_Tabrix::stm_IsHostBase()
{
    return hostBaseKind(false);
}

void STM_Tabrix::stm_setShowButtonStatus(int16_t status)
{
    const _TabrixEnvironment& e = mDependEnv;
    mContinuHB = listed(e.mShowContinueButtonWarningList, e.mShowContinueButtonWarningCount, status);
    mDataReprintHB = listed(e.mShowReprintButtonWarningList, e.mShowReprintButtonWarningCount, status);
    mPrintCancelHB = listed(e.mShowCancelButtonWarningList, e.mShowCancelButtonWarningCount, status);
}

bool STM_Tabrix::stm_OutWarningStatus(int16_t status) const
{
    return listed(mDependEnv.mClosedWindowOutWarningList, mDependEnv.mClosedWindowOutWarningCount, status);
}

int16_t STM_Tabrix::stm_GetFlagForBitCount() const
{
    if (stm_IsConsumptionWarning20bit() != 0) {
        return 1;
    }
    return stm_IsWarning40bit() ? 2 : 0;
}

}  // namespace statora3
