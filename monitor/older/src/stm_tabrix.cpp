// STM_Tabrix of the older monitor: loading the model and answering from the
// copies; the host-based button lists are read in place in the record.

#include "monitor/older/stm_tabrix.h"

#include <algorithm>
#include <iterator>

#include "common/text_strings.h"
#include "monitor/status/stm_tabrix.h"

namespace statora3 {

namespace {

// The holder's paper-source list keeps entry 0 free.
constexpr int32_t kMostPaperSources = 9;
// The record's host-based lists hold entries 1 to 31.
constexpr int32_t kMostListedStatuses = 31;
constexpr int32_t kMostPopupWarnings = 64;

template <typename T, size_t N>
T entryOrZero(const std::array<T, N>& list, int32_t i)
{
    return i >= 0 && static_cast<size_t>(i) < N ? list[static_cast<size_t>(i)] : T{};
}

// Entries 1 to count; a count beyond the list is taken as the list's end.
bool listed(const int32_t (&list)[32], int32_t count, int16_t status)
{
    const int32_t last = std::clamp(count, 0, kMostListedStatuses);
    return std::find(std::begin(list) + 1, std::begin(list) + 1 + last, int32_t{status}) != std::begin(list) + 1 + last;
}

}  // namespace

STM_Tabrix::~STM_Tabrix()
{
    PPReleaseDependTables(&mDependEnv);
}

void STM_Tabrix::stm_Tabrix(int32_t printerID)
{
    mOK = true;
    mDependEnv = _TabrixEnvironment{};
    mDependEnv.mMajorVersion = 1;
    mDependEnv.mPrinterID = -1;
    if (PPGetDependTables(printerID, &mDependEnv) != 0) {
        PPReleaseDependTables(&mDependEnv);
        mDependEnv = _TabrixEnvironment{};
        mOK = false;
        return;
    }
    stm_setDependEnv();
}

void STM_Tabrix::stm_setDependEnv()
{
    const _TabrixEnvironment& e = mDependEnv;
    mPrinterID = e.mPrinterID;
    pStrCopy(mPrinterName.data(), e.mPrinterName);
    misOverseas = e.misOverseas;
    mColorPrinter = e.mColorPrinter;
    mJobControlSupport = e.mJobControlSupport;
    mReserveJobSupport = e.mReserveJobSupport;
    mPasswordJobSupport = e.mTrustMarkSupportMode;
    mHostbasedPrinter = e.mHostbasedPrinter;
    mKLXPAGES02Support = e.mKLXPAGES02Support;
    mKLXPAGES03Support = e.mKLXPAGES03Support;
    mJobNameMibMode = e.mJobNameMibMode;
    mPhotoconductorSupport = e.mPhotoconductorSupport;
    mMultiPhotoconductorSupport = e.mMultiPhotoconductorSupport;
    mPrintTonerName = e.mPrintTonerName;
    mOilRollSupport = e.mOilRollSupport;
    mWasteTonerSupport = e.mWasteTonerSupport;
    mIsJobMonitoringMib = e.mIsJobMonitoringMib;
    mQuickGuideSupport = e.mTakeVPWTroublenfo;
    mVPWDataPtr = e.mVPWDataPtr;
    mVPWDataSize = e.mVPWDataPtr != nullptr ? std::max(e.mVPWDataSize, 0) : 0;
    mPaperSourceCount = std::clamp(e.mPaperSourceCount, 0, kMostPaperSources);
    for (int32_t i = 1; i <= mPaperSourceCount; ++i) {
        mPaperSourceList[static_cast<size_t>(i)] = e.mPaperSourceList[i];
    }
    std::copy(std::begin(e.mPaperfewRedZoneList), std::end(e.mPaperfewRedZoneList), mPaperfewRedZoneList.begin());
    mVPWNewTableSupport = e.mVPWNewTableSupport;
    mDocumentNameNotLimited = e.mDocumentNameNotLimited != 0;
    mMultiJumSupport = e.mMultiJumSupport != 0;
    mMultiWarningSupport = e.mMultiWarningSupport != 0;
    mVPWOldPictureType = e.mVPWOldPictureType != 0;
    mIncludingRestrictSupport = e.mIncludingRestrictSupport != 0;
    mVPWHowToManageForGLT = e.mVPWHowToManageForGLT != 0;
    mVPWJudgebyStatusCode = e.mVPWJudgebyStatusCode;
    mJobCompleteIndicationType = e.mJobCompleteIndicationType;
    mClassicHostbase = e.mClassicHostbase;
    mSTMAttribute = e.mSTMAttribute;
    mVPWSoundVersion = e.mVPWSoundVersion;
    mBlinkIconMutualSupport = e.mBrinkIconMutualSupport;
    std::copy(std::begin(e.mPopupWarningList), std::end(e.mPopupWarningList), mPopupWarningList.begin());
    mPopupWarningCount = std::clamp(e.mPopupWarningCount, 0, kMostPopupWarnings);
    mVPWNeedAdditionalJobInfomation = e.mVPWNeedAdditionalJobInfomation;
}

std::span<const uint8_t> STM_Tabrix::vpwDataBlock() const
{
    if (mVPWDataPtr == nullptr) {
        return {};
    }
    return {reinterpret_cast<const uint8_t*>(mVPWDataPtr), static_cast<size_t>(mVPWDataSize)};
}

int32_t STM_Tabrix::stm_PaperSourceList(int32_t i) const
{
    return entryOrZero(mPaperSourceList, i);
}

int32_t STM_Tabrix::stm_PaperfewRedZoneList(int16_t i) const
{
    return entryOrZero(mPaperfewRedZoneList, i);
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
    if (mHostbasedPrinter != 0) {
        mIsHostBase = 1;
        if (mKLXPAGES02Support != 0) {
            mIsHostBase = 2;
        }
        if (mKLXPAGES03Support != 0) {
            mIsHostBase = 3;
        }
    }
    return mIsHostBase;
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

bool STM_Tabrix::stm_OptionCasette(int16_t i) const
{
    return entryOrZero(mOptionCasette, i);
}

void STM_Tabrix::stm_setOptionCasette()
{
    mOptionCasette =
        statora::optionCasetteFlags(std::span(mPaperSourceList).subspan(1, static_cast<size_t>(mPaperSourceCount)),
                                    stm_IsDisplayMPWithNewSpec() == 1);
}

int16_t STM_Tabrix::stm_GetFlagForBitCount() const
{
    if (stm_IsConsumptionWarning20bit() != 0) {
        return 1;
    }
    return stm_IsWarning40bit() ? 2 : 0;
}

}  // namespace statora3
