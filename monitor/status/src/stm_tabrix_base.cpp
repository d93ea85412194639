// STM_TabrixBase: loading a model's first record and answering from the
// copies both monitors read.

#include "monitor/status/stm_tabrix_base.h"

#include <algorithm>
#include <iterator>

#include "common/text_strings.h"

namespace statora {

namespace {

// The holder's paper-source list keeps entry 0 free.
constexpr int32_t kMostPaperSources = 9;

}  // namespace

// Turns a list of paper-source codes into eight tray flags. Flags are only ever set, so the order
// of the codes and duplicates make no difference, and unknown codes are passed over.
std::array<bool, 8> optionCasetteFlags(std::span<const int32_t> sources, bool mpNewSpec)
{
    std::array<bool, 8> flags{};
    for (const int32_t source : sources) {
        switch (source) {
        case 2:
        case 22:
            flags[0] = true;
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            // Codes 3 to 7 land on flags 1 to 5: code 3 sets flag 1 and code 7 sets flag 5.
            flags[static_cast<size_t>(source - 2)] = true;
            break;
        case 18:
            flags[6] = true;
            break;
        case 20:
        case 21:
            // Codes 20 and 21 have a flag of their own only under the new MP specification;
            // otherwise they share flag 0 with codes 2 and 22.
            flags[mpNewSpec ? 7 : 0] = true;
            break;
        default:
            break;
        }
    }
    return flags;
}

// After refuse() this releases a blank record, so PPReleaseDependTables has to accept one.
STM_TabrixBase::~STM_TabrixBase()
{
    PPReleaseDependTables(&mDependEnv);
}

// Starts from a blank record, so nothing of an earlier model shows through. On failure refuse()
// has already run when false is returned, and the caller only has to stop; on success the caller
// still has to call copyFirstRecord.
bool STM_TabrixBase::loadFirstRecord(int32_t printerID)
{
    mOK = true;
    mDependEnv = _TabrixEnvironment{};
    // Blanking has just set both fields to 0, so these values must be written after it and before
    // the record goes to PPGetDependTables.
    mDependEnv.mMajorVersion = 1;
    mDependEnv.mPrinterID = -1;
    if (PPGetDependTables(printerID, &mDependEnv) != 0) {
        refuse();
        return false;
    }
    return true;
}

// The release must come before the blanking, which would otherwise wipe the record's pointers
// while their tables are still held. Blanking then keeps the destructor from releasing the same
// tables a second time.
void STM_TabrixBase::refuse()
{
    PPReleaseDependTables(&mDependEnv);
    mDependEnv = _TabrixEnvironment{};
    mOK = false;
}

void STM_TabrixBase::copyFirstRecord()
{
    const _TabrixEnvironment& e = mDependEnv;
    mPrinterID = e.mPrinterID;
    pStrCopy(mPrinterName.data(), e.mPrinterName);
    misOverseas = e.misOverseas;
    mColorPrinter = e.mColorPrinter;
    mJobControlSupport = e.mJobControlSupport;
    mReserveJobSupport = e.mReserveJobSupport;
    // The record's field names do not always match the members here: this one comes from
    // mTrustMarkSupportMode, and mQuickGuideSupport below from mTakeVPWTroublenfo.
    mPasswordJobSupport = e.mTrustMarkSupportMode;
    mIsJobMonitoringMib = e.mIsJobMonitoringMib;
    mHostbasedPrinter = e.mHostbasedPrinter;
    mKLXPAGES02Support = e.mKLXPAGES02Support;
    mKLXPAGES03Support = e.mKLXPAGES03Support;
    mJobNameMibMode = e.mJobNameMibMode;
    mPhotoconductorSupport = e.mPhotoconductorSupport;
    mMultiPhotoconductorSupport = e.mMultiPhotoconductorSupport;
    mWasteTonerSupport = e.mWasteTonerSupport;
    mQuickGuideSupport = e.mTakeVPWTroublenfo;
    mVPWDataPtr = e.mVPWDataPtr;
    // Without a pointer the size is 0, and a negative size becomes 0 too; otherwise the cast to
    // size_t in vpwDataBlock would turn -1 into a huge length.
    mVPWDataSize = e.mVPWDataPtr != nullptr ? std::max(e.mVPWDataSize, 0) : 0;
    mPaperSourceCount = std::clamp(e.mPaperSourceCount, 0, kMostPaperSources);
    // Runs from 1 to the clamped count, so a record claiming 12 sources yields entries 1 to 9.
    // Entries past the count are not touched, so readers must go by mPaperSourceCount.
    for (int32_t i = 1; i <= mPaperSourceCount; ++i) {
        mPaperSourceList[static_cast<size_t>(i)] = e.mPaperSourceList[i];
    }
    std::copy(std::begin(e.mPaperfewRedZoneList), std::end(e.mPaperfewRedZoneList), mPaperfewRedZoneList.begin());
    mVPWNewTableSupport = e.mVPWNewTableSupport;
    mMultiJumSupport = e.mMultiJumSupport != 0;
    mDocumentNameNotLimited = e.mDocumentNameNotLimited != 0;
    mVPWJudgebyStatusCode = e.mVPWJudgebyStatusCode;
    mJobCompleteIndicationType = e.mJobCompleteIndicationType;
    mSTMAttribute = e.mSTMAttribute;
}

// The span is a view of the record's block, not a copy: do not keep it beyond this object or a
// refuse().
std::span<const uint8_t> STM_TabrixBase::vpwDataBlock() const
{
    if (mVPWDataPtr == nullptr) {
        return {};
    }
    return {reinterpret_cast<const uint8_t*>(mVPWDataPtr), static_cast<size_t>(mVPWDataSize)};
}

int32_t STM_TabrixBase::stm_PaperSourceList(int32_t i) const
{
    return entryOrZero(mPaperSourceList, i);
}

int32_t STM_TabrixBase::stm_PaperfewRedZoneList(int16_t i) const
{
    return entryOrZero(mPaperfewRedZoneList, i);
}

bool STM_TabrixBase::stm_OptionCasette(int16_t i) const
{
    return entryOrZero(mOptionCasette, i);
}

// Works on the copied source list, so copyFirstRecord must have run first. The subspan leaves out
// the free entry 0: with a count of 3 it covers entries 1 to 3.
void STM_TabrixBase::stm_setOptionCasette()
{
    mOptionCasette = optionCasetteFlags(std::span(mPaperSourceList).subspan(1, static_cast<size_t>(mPaperSourceCount)),
                                        stm_IsDisplayMPWithNewSpec() == 1);
}

// Later tests override earlier ones, so their order is the ranking: a host-based model with both
// the 02 and 03 flags gets 3, and s04 raises any of them to 4. For other models mIsHostBase is
// returned as it stands.
int16_t STM_TabrixBase::hostBaseKind(bool s04)
{
    if (mHostbasedPrinter != 0) {
        mIsHostBase = 1;
        if (mKLXPAGES02Support != 0) {
            mIsHostBase = 2;
        }
        if (mKLXPAGES03Support != 0) {
            mIsHostBase = 3;
        }
        if (s04) {
            mIsHostBase = 4;
        }
    }
    return mIsHostBase;
}

}  // namespace statora
