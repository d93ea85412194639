// STM_Tabrix: loading the model's two records and answering from the copies.

#include "monitor/status/stm_tabrix.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/system_log.h"

namespace statora {

namespace {

// The holder's list keeps entry 0 free: 7 maximum amounts.
constexpr int32_t kMostCassetMaxAmounts = 7;
// The one model ID for which stm_CompatibleVersion answers 501 when the record itself carries no
// version.
constexpr int16_t kPrinterIDWith501 = 79;

}  // namespace

// Both records must load before anything is copied. If either is missing, mOK ends up false,
// mDependEnv is blank and the copied members keep what they held before, so callers must not take
// them as the new model's values. The first record is refused inside loadFirstRecord, so only the
// second failure needs its own refuse() here.
void STM_Tabrix::stm_Tabrix(int32_t printerModelID)
{
    if (!loadFirstRecord(printerModelID)) {
        return;
    }
    // The release function is the deleter, so the second record is freed on every way out of this
    // method, and a null result is not passed to it. The record is gone afterwards:
    // stm_setDependEnv has to copy whatever is to be kept.
    const std::unique_ptr<_TabrixEnvironmentNext, void (*)(_TabrixEnvironmentNext*)> next(
        PPCreateDependEnvironmentNext(printerModelID), PPReleaseTabrixEnvironmentNext);
    if (!next) {
        // Half a model would show wrong capabilities: the window refuses it.
        refuse();
        return;
    }
    copyFirstRecord();
    stm_setDependEnv(*next);
}

// Fills the members the base class does not hold, partly from mDependEnv and partly from the
// second record, so mDependEnv must already be loaded. Number fields that serve as flags become
// bool through a test against 0, so 2 counts as true just as 1 does.
void STM_Tabrix::stm_setDependEnv(const _TabrixEnvironmentNext& next)
{
    const _TabrixEnvironment& e = mDependEnv;
    mVPWVersion = static_cast<char>(e.mVPWVersion);
    mPDFViewerSupport = e.mHowToSupport;
    mSTMSpoolJobSupport = e.mSTMSpoolJobSupport;
    mSTMIntervalDefaultLocal = e.mSTMIntervalDefaultLocal;
    mSTMIntervalDefaultNetwork = e.mSTMIntervalDefaultNetwork;
    mDisplayJobExplanation = static_cast<char>(e.mVPWDisplayJobExplanation);
    mShowTonerColorMark = e.mSTMShowTonerColorMark != 0;
    mSTMSignature = e.mSTMSignature;
    mPaperSizeCount = e.mPaperSizeCount;
    mPaperTypeCount = e.mPaperTypeCount;
    // Entry 0 is skipped, as the lists count from 1. The length of the size list bounds both
    // copies, so the type list and the record's two arrays must be at least as long.
    for (size_t i = 1; i < mPaperSizeList.size(); ++i) {
        mPaperSizeList[i] = e.mPaperSizeList[i];
        mPaperTypeList[i] = e.mPaperTypeList[i];
    }

    mSTMIsDisplayUnknownStatus = next.mSTMIsDisplayUnknownStatus != 0;
    mSTMOrderOnline = next.mSTMOrderOnline != 0;
    mSTMIsWarning40bit = next.mSTMIsWarning40bit != 0;
    mSTMIsWarning48bit = next.mSTMWarning48bit != 0;
    mSTMIsWarning64bit = next.mSTMWarning64bit != 0;
    mSTMTonerColectGuidance = next.mSTMTonerColectGuidance != 0;
    mSTMOutputPaperDirection = next.mOutputPaperDirection;
    mSTMIsShowReplacementPage = next.mSTMIsShowReplacementPage != 0;
    mSTMCompatibleVersion = next.mSTMCompatibleVersion;
    mSTMInformationService = next.mSTMInformationService;
    mSTMIPV6SupportModel = next.mIPV6SupportModel != 0;
    mSTMAttribute2 = next.mSTMAttribute2;
    mS04Printer = next.mS04Printer;
    // All seven amounts are copied whatever count the record gives; the count is limited
    // separately below.
    for (int32_t i = 1; i <= kMostCassetMaxAmounts; ++i) {
        mSTMCassetMaxAmountList[static_cast<size_t>(i)] = next.mSTMCassetMaxAmountList[i];
    }
    // The count comes from the record and is forced into 0 to 7, the number of amounts copied
    // above: 9 becomes 7 and -1 becomes 0.
    mSTMCassetMaxAmountListCount = std::clamp(next.mSTMCassetMaxAmountListCount, 0, kMostCassetMaxAmounts);
}

// Not const, because hostBaseKind stores its answer in mIsHostBase before returning it.
int16_t STM_Tabrix::stm_IsHostBase()
{
    return hostBaseKind(mS04Printer != 0);
}

// The widest warning field wins, so the tests must run from 64 bits downwards: a model flagged for
// both 40 and 64 bits gets 4, not 2. Without any of the flags the answer is 0.
int16_t STM_Tabrix::stm_GetFlagForBitCount() const
{
    if (stm_IsWarning64bit()) {
        return 4;
    }
    if (stm_IsWarning48bit()) {
        return 3;
    }
    if (stm_IsWarning40bit()) {
        return 2;
    }
    return stm_IsConsumptionWarning20bit() != 0 ? 1 : 0;
}

// An information service value of 1 outranks the online-order flag: the answer is then 2 even when
// mSTMOrderOnline is false.
int16_t STM_Tabrix::stm_OrderOnline() const
{
    if (mSTMInformationService == 1) {
        return 2;
    }
    return mSTMOrderOnline ? 1 : 0;
}

// A version of 0 in the record means none was given, and the default then depends on the model:
// 501 for ID 79 and 500 for the rest.
int16_t STM_Tabrix::stm_CompatibleVersion() const
{
    if (mSTMCompatibleVersion != 0) {
        return mSTMCompatibleVersion;
    }
    return mPrinterID == kPrinterIDWith501 ? 501 : 500;
}

int32_t STM_Tabrix::stm_PaperSizeListItem(int16_t i) const
{
    return entryOrZero(mPaperSizeList, i);
}

int32_t STM_Tabrix::stm_PaperTypeListItem(int16_t i) const
{
    return entryOrZero(mPaperTypeList, i);
}

int16_t STM_Tabrix::stm_getCassetMaxAmount(int16_t i) const
{
    if (i < 0 || i >= mSTMCassetMaxAmountListCount) {
        return 0;
    }
    return static_cast<int16_t>(mSTMCassetMaxAmountList[static_cast<size_t>(i)]);
}

// Logs the values through the same accessors that callers use, between two separator lines. It
// cannot be const while stm_IsHostBase is not.
void STM_Tabrix::debugLog()
{
    // The values pass through C varargs, so each must have exactly the type its format names; that
    // is why the calls below wrap them in int{}. Text that does not fit in 512 bytes is cut and
    // still terminated.
    const auto line = [](const char* format, auto... values) {
        char text[512];
        std::snprintf(text, sizeof text, format, values...);
        platform::core::writeSystemLog(text);
    };
    const std::string separator(28, '=');
    platform::core::writeSystemLog(separator);
    line("PrinterID [%d]", static_cast<int>(stm_PrinterID()));
    // The name is length-prefixed: byte 0 holds the length and the text starts at byte 1, so a
    // length of 5 takes bytes 1 to 5. The std::string supplies the terminator that %s needs.
    const std::string name(reinterpret_cast<const char*>(mPrinterName.data() + 1), mPrinterName[0]);
    line("PrinterName [%s]", name.c_str());
    line("Overseas [%d]", int{stm_IsOverseas()});
    line("JobNameMibMode [%d]", int{stm_JobNameMibMode()});
    line("HostbasedPrinter [%d]", int{stm_HostbasedPrinter()});
    line("KLXPAGES02Support [%d]", int{stm_KLXPAGES02Support()});
    line("KLXPAGES03Support [%d]", int{stm_KLXPAGES03Support()});
    line("JobControlSupport [%d]", int{stm_JobControlSupport()});
    line("ReserveJobSupport [%d]", int{stm_ReserveJobSupport()});
    line("PasswordJobSupport [%d]", int{stm_PasswordJobSupport()});
    line("JobMonitoringMib [%d]", int{stm_JobMonitoringMib()});
    line("ColorPrinter [%d]", int{stm_ColorPrinter()});
    line("PhotoconductorSupport [%d]", int{stm_PhotoconductorSupport()});
    line("MultiPhotoconductorSupport [%d]", int{stm_MultiPhotoconductorSupport()});
    line("WasteTonerSupport [%d]", int{stm_WasteTonerSupport()});
    line("PaperSourceCount [%d]", int{stm_PaperSourceCount()});
    line("QuickGuideSupport [%d]", int{stm_QuickGuideSupport()});
    line("PaperfewRedZoneList [%d][%d][%d][%d][%d][%d]", int{stm_PaperfewRedZoneList(0)},
         int{stm_PaperfewRedZoneList(1)}, int{stm_PaperfewRedZoneList(2)}, int{stm_PaperfewRedZoneList(3)},
         int{stm_PaperfewRedZoneList(4)}, int{stm_PaperfewRedZoneList(5)});
    line("VPWNewTableSupport [%d]", int{stm_VPWNewTableSupport()});
    line("MultiJumSupport [%d]", int{stm_MultiJumSupport()});
    line("HostBase [%d]", int{stm_IsHostBase()});
    line("OptionCasette [%d][%d][%d][%d][%d][%d]", int{stm_OptionCasette(0)}, int{stm_OptionCasette(1)},
         int{stm_OptionCasette(2)}, int{stm_OptionCasette(3)}, int{stm_OptionCasette(4)}, int{stm_OptionCasette(5)});
    line("VPWJudgebyStatusCode [%d]", int{stm_VPWJudgebyStatusCode()});
    line("JobCompleteIndicationType [%d]", int{stm_JobCompleteIndicationType()});
    line("DriverVersion [%d]", int{stm_DriverVersion()});
    line("STMIntervalDefaultLocal [%d]", int{stm_STMIntervalDefaultLocal()});
    line("STMIntervalDefaultNetwork [%d]", int{stm_STMIntervalDefaultNetwork()});
    platform::core::writeSystemLog(separator);
}

}  // namespace statora
