#pragma once
// What both monitors' model holders keep of a model's first record: the
// record with its tables, the copied values both read, the paper-source
// lists and the optional-source flags. Each monitor's STM_Tabrix adds its
// own values on top.

#include <array>
#include <cstdint>
#include <span>

#include "modeltables/tabrix.h"

namespace statora {

// The eight optional-source flags of a paper-source list (its entries 1 to
// count): 2 and 22 set flag 0, 3 to 7 flags 1 to 5, 18 flag 6, and 20 and
// 21 flag 7 when the MP tray is shown the new way, else flag 0.
std::array<bool, 8> optionCasetteFlags(std::span<const int32_t> sources, bool mpNewSpec);

class STM_TabrixBase {
public:
    STM_TabrixBase(const STM_TabrixBase&) = delete;
    STM_TabrixBase& operator=(const STM_TabrixBase&) = delete;

    bool stm_IsOK() const { return mOK; }
    // The first record with its tables; lives as long as the holder.
    _TabrixEnvironment* stm_DependEnvPtr() { return &mDependEnv; }
    // The status-table block, or NULL; owned by the holder.
    const char* stm_VPWData() const { return mVPWDataPtr; }
    // The same block with its size (empty without one), for the bounded
    // table reader.
    std::span<const uint8_t> vpwDataBlock() const;

    // Length-prefixed (first byte the length).
    const uint8_t* stm_PrinterName() const { return mPrinterName.data(); }
    bool stm_IsOverseas() const { return misOverseas != 0; }
    bool stm_JobNameMibMode() const { return mJobNameMibMode != 0; }
    bool stm_HostbasedPrinter() const { return mHostbasedPrinter != 0; }
    bool stm_KLXPAGES02Support() const { return mKLXPAGES02Support != 0; }
    bool stm_KLXPAGES03Support() const { return mKLXPAGES03Support != 0; }
    bool stm_JobControlSupport() const { return mJobControlSupport != 0; }
    bool stm_ReserveJobSupport() const { return mReserveJobSupport != 0; }
    int16_t stm_PasswordJobSupport() const { return mPasswordJobSupport; }
    bool stm_JobMonitoringMib() const { return mIsJobMonitoringMib != 0; }
    bool stm_ColorPrinter() const { return mColorPrinter != 0; }
    bool stm_PhotoconductorSupport() const { return mPhotoconductorSupport != 0; }
    bool stm_MultiPhotoconductorSupport() const { return mMultiPhotoconductorSupport != 0; }
    bool stm_WasteTonerSupport() const { return mWasteTonerSupport != 0; }
    bool stm_QuickGuideSupport() const { return mQuickGuideSupport != 0; }
    uint8_t stm_VPWNewTableSupport() const { return mVPWNewTableSupport; }
    bool stm_MultiJumSupport() const { return mMultiJumSupport; }
    uint8_t stm_VPWJudgebyStatusCode() const { return mVPWJudgebyStatusCode; }
    int16_t stm_JobCompleteIndicationType() const { return mJobCompleteIndicationType; }
    bool stm_DocumentNameNotLimited() const { return mDocumentNameNotLimited; }
    int32_t stm_PaperSourceCount() const { return mPaperSourceCount; }

    // Bits 0 and 3 to 7 of the model's monitor attribute, each 0 or 1.
    uint8_t stm_NonGenuineSupplyGuard() const { return attribute(0); }
    uint8_t stm_IsConsumptionWarning20bit() const { return attribute(3); }
    uint8_t stm_IsCustomColorStrBits() const { return attribute(4); }
    uint8_t stm_IsDisplayMPWithNewSpec() const { return attribute(5); }
    uint8_t stm_IsShowReplacementParts() const { return attribute(6); }
    uint8_t stm_IsShowServiceCallErrCode() const { return attribute(7); }

    // List entries; an index outside a list answers 0.
    int32_t stm_PaperSourceList(int32_t i) const;
    int32_t stm_PaperfewRedZoneList(int16_t i) const;
    // Optional paper source i (0 to 7) present, from stm_setOptionCasette.
    bool stm_OptionCasette(int16_t i) const;
    // Derives the optional-source flags from the paper-source list.
    void stm_setOptionCasette();

protected:
    // mIsHostBase 0, nothing loaded.
    STM_TabrixBase() = default;
    // Releases the model's table buffers (PPReleaseDependTables).
    ~STM_TabrixBase();

    // Loads the first record with its tables; false (stm_IsOK false, the
    // record cleared) when it cannot be had.
    bool loadFirstRecord(int32_t printerID);
    // Copies the values above from the loaded record.
    void copyFirstRecord();
    // Gives the record back and marks the model refused.
    void refuse();
    // Host-based kind: 1 plain, 2 with command set 02, 3 with 03, 4 with S04
    // (the last that applies); 0 for other models. Kept in mIsHostBase.
    int16_t hostBaseKind(bool s04);
    uint8_t attribute(int bit) const { return static_cast<uint8_t>((mSTMAttribute >> bit) & 1); }

    bool mOK = false;
    _TabrixEnvironment mDependEnv{};
    int16_t mIsHostBase = 0;
    int32_t mPrinterID = 0;
    std::array<uint8_t, 256> mPrinterName{};

private:
    std::array<bool, 8> mOptionCasette{};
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
    int16_t mPasswordJobSupport = 0;
};

// An index outside a holder's list answers 0.
template <typename T, size_t N>
T entryOrZero(const std::array<T, N>& list, int32_t i)
{
    return i >= 0 && static_cast<size_t>(i) < N ? list[static_cast<size_t>(i)] : T{};
}

}  // namespace statora
