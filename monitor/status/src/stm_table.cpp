// STM_Table: reading a model's status tables and looking up one poll's
// status code and bits in them.

#include "monitor/status/stm_table.h"

#include <algorithm>

#include "monitor/app/stm_utility.h"
#include "monitor/status/results.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"

namespace statora {

namespace {

constexpr uint8_t kFirstGeneration = 0;
constexpr uint8_t kSecondGeneration = 1;
constexpr uint8_t kThirdGeneration = 2;
// The 40-bit width flag: its generation-3 records are stored whole.
constexpr int16_t kFortyBitFlag = 2;

constexpr int16_t kCommunicationError = -1;
constexpr int16_t kCatchAll = -20;
constexpr int16_t kNoBit = -1;
constexpr int16_t kNoTrouble = 99;
constexpr int16_t kDefaultStrnNo = 137;
constexpr int16_t kMonoStrnNo = 132;
constexpr int32_t kKnownByBitsFirst = 2017;
constexpr int32_t kKnownByBitsLast = 2031;
constexpr int32_t kConsumablesStatus = 2571;
constexpr int32_t kUnitErrorsStatus = 4236;
constexpr int16_t kPartsEnd = 99;
constexpr size_t kPictures = 16;
constexpr size_t kPicturesOfACode = 8;
// Generation 1 and 2 records hold 16 bit entries.
constexpr int kBitMonitorCapacity = 16;

using statuslib::appendAt;
using statuslib::bitIsSet;
using statuslib::listHolds;
using statuslib::recordHolding;
using statuslib::recordIndexHolding;

bool sameCode(uint16_t stored, int32_t code)
{
    return static_cast<int16_t>(stored) == code;
}

}  // namespace

int16_t STM_Table::stm_TableInit(STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus)
{
    iTabrixClass = tabrix;
    iZRKStatusClass = zrkStatus;
    iGeneration = tabrix != nullptr ? tabrix->stm_VPWNewTableSupport() : 0;
    iBitCount = STM_Utility::stm_getBitCount(tabrix != nullptr ? tabrix->stm_GetFlagForBitCount() : 0);
    const auto n = static_cast<size_t>(iBitCount);
    iOderBits.assign(n, kNoBit);
    iTroubleCode.assign(n, kNoTrouble);
    iTonerErrCode.assign(n, 0);
    iOrderErrCode.assign(n, 0);
    iTables = {};
    iTablesV3 = {};
    iLoaded = false;
    if (iGeneration == kThirdGeneration) {
        return stm_TableInit_V3();
    }
    const std::span<const uint8_t> block = tabrix != nullptr ? tabrix->vpwDataBlock() : std::span<const uint8_t>{};
    if (block.empty()) {
        return kNoStatusTables;
    }
    const uint32_t id = tabrix->stm_PrinterID();
    return keep(statuslib::copyStatusTablesV12(block, {.tableGeneration = iGeneration,
                                                       .bitCount = iBitCount,
                                                       .troubleNumbers = id == 43 || id == 44 || id == 51}),
                iTables);
}

int16_t STM_Table::stm_TableInit_V3()
{
    const std::span<const uint8_t> block =
        iTabrixClass != nullptr ? iTabrixClass->vpwDataBlock() : std::span<const uint8_t>{};
    // 48 and 64 bits do not fit a 41-entry record: no tables, as for a model
    // without a block.
    if (block.empty() || iBitCount > statuslib::kMaxBitCount) {
        return kNoStatusTables;
    }
    const bool whole = iTabrixClass->stm_GetFlagForBitCount() == kFortyBitFlag;
    return keep(
        statuslib::copyStatusTablesV3(block, {.bitCount = iBitCount,
                                              .wholeRecords = whole,
                                              .replacementParts = iTabrixClass->stm_IsShowReplacementParts() != 0,
                                              .countedWholeRecords = true}),
        iTablesV3);
}

template <typename Tables>
int16_t STM_Table::keep(std::optional<Tables> tables, Tables& into)
{
    if (!tables) {
        return kNoStatusTables;
    }
    into = std::move(*tables);
    stm_SetLittleEndian();
    return 0;
}

void STM_Table::stm_SetLittleEndian()
{
    if (iLoaded) {
        return;
    }
    if (iGeneration == kThirdGeneration) {
        statuslib::swapStatusTablesV3(iTablesV3, iBitCount);
    } else {
        statuslib::swapStatusTablesV12(iTables);
    }
    iLoaded = true;
}

// ---------------------------------------------------------- one poll ----

void STM_Table::stm_TableInfo(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits,
                              bool comErr)
{
    if (iGeneration == kThirdGeneration) {
        stm_TableInfo_V3(statusCode, cBits, sBits);
        return;
    }
    iHobnelComErr = comErr;
    iThisStatusInfo = nullptr;
    iBitsStrnNo = 0;
    iBitsStringCode = 0;
    iBitsTroubleStrnNo = -1;
    iSoundCode = iPrefErrCode = iIconCode = 0;
    iPictCount = 0;
    iParenthesis = false;
    std::ranges::fill(iOderBits, kNoBit);
    std::ranges::fill(iTroubleCode, kNoTrouble);
    std::ranges::fill(iTonerErrCode, 0);
    iPictCode.fill(-1);
    iCBitsTable = iSBitsTable = false;

    if (comErr) {
        if (const _StatusVPWInfo* entry = statusEntry(kCommunicationError, false)) {
            takeStatusEntry(*entry);
        }
        return;
    }
    if (!stm_StatusTableData(statusCode)) {
        return;
    }
    if (iGeneration == kSecondGeneration) {
        if (const int16_t k = stm_CBitsTableNo(statusCode); k >= 0) {
            iCBitsTable = true;
            stm_BitsStringData(iTables.warningBitTable[static_cast<size_t>(k)], cBits);
            stm_MultiWarningData(statusCode, cBits);
        } else if (const int16_t j = stm_SBitsTableNo(statusCode); j >= 0) {
            iSBitsTable = true;
            stm_BitsStringData(iTables.printStatusBitTable[static_cast<size_t>(j)], sBits);
            if (iTabrixClass->stm_MultiJumSupport()) {
                stm_PrintStatusData(statusCode, sBits);
            }
        }
        return;
    }

    // Generation 1 (and other flags, which have no multi-warning table).
    for (const _someComsumeInfoOld& entry : iTables.multiWarningTableOld) {
        if (!listHolds(entry.statusCodes, statusCode)) {
            continue;
        }
        iCBitsTable = true;
        iBitsTroubleStrnNo = entry.troubleStrnNo;
        iBitsStringCode = static_cast<int16_t>(statusCode);
        iBitsStrnNo = iTabrixClass->stm_ColorPrinter() ? kDefaultStrnNo : kMonoStrnNo;
        size_t n = 0;
        const _bitMonitorInfoOld* only = nullptr;
        int matched = 0;
        for (const _bitMonitorInfoOld& b : entry.bitMonitor) {
            if (b.viewNo == 0) {
                break;
            }
            if (!bitIsSet(cBits, b.bits)) {
                continue;
            }
            const size_t at = n;
            appendAt(iOderBits, n, b.bits);
            size_t t = at;
            appendAt(iTroubleCode, t, b.troubleCode);
            iParenthesis = true;
            only = &b;
            ++matched;
        }
        if (matched == 1) {
            iPrefErrCode = only->prefErrCode;
            iIconCode = only->icon;
        }
        break;
    }

    const _printStatusInfo* found = nullptr;
    size_t n = 0;
    bool restart = false;
    // The entry at index bit count - 1, within the record's 16.
    const size_t lastIndex = static_cast<size_t>(std::min<int>(iBitCount, kBitMonitorCapacity) - 1);
    for (const _printStatusInfo& entry : iTables.printStatusTable) {
        if (!sameCode(entry.statusCodes[0], statusCode)) {
            continue;
        }
        for (const _bitMonitorInfo2& b : entry.bitMonitor) {
            if (b.sCode == 0) {
                break;
            }
            if (!bitIsSet(sBits, b.bits)) {
                continue;
            }
            if (found == nullptr) {
                iBitsStringCode = b.sCode;
                iBitsStrnNo = entry.strnNo;
                appendAt(iOderBits, n, b.bits);
                iSBitsTable = true;
                found = &entry;
            } else if (found == &entry) {
                appendAt(iOderBits, n, b.bits);
            } else if (const int16_t last = entry.bitMonitor[lastIndex].sCode; last != 0) {
                if (restart) {
                    appendAt(iOderBits, n, b.bits);
                    iBitsStringCode = last;
                    iBitsStrnNo = entry.strnNo;
                    iParenthesis = true;
                    found = &entry;
                }
            } else {
                std::ranges::fill(iOderBits, kNoBit);
                n = 0;
                restart = true;
                break;
            }
        }
    }
    if (found != nullptr && iTabrixClass->stm_MultiJumSupport()) {
        stm_TroubleCodeForPrintStatus(*found, sBits);
        if (iBitsStringCode != -1) {
            stm_PrintStatusData(statusCode, sBits);
        }
    }
}

const _StatusVPWInfo* STM_Table::statusEntry(int32_t statusCode, bool orCatchAll) const
{
    for (const _StatusVPWInfo& entry : iTables.statusTable) {
        if (sameCode(entry.statusCode, statusCode) || (orCatchAll && sameCode(entry.statusCode, kCatchAll))) {
            return &entry;
        }
    }
    return nullptr;
}

void STM_Table::takeStatusEntry(const _StatusVPWInfo& entry)
{
    iThisStatusInfo = &entry;
    iSoundCode = entry.soundCode;
    iPrefErrCode = entry.prefErrCode;
    iIconCode = entry.iconCode;
    if (!iTonerErrCode.empty()) {
        iTonerErrCode[0] = entry.tonerErrCode;
    }
    stm_PictCode(entry.pictCode);
    if (!iTroubleCode.empty()) {
        iTroubleCode[0] = entry.troubleCode;
    }
    iBitsStrnNo = -1;
    iBitsTroubleStrnNo = -1;
    iBitsStringCode = static_cast<int16_t>(entry.statusCode);
}

bool STM_Table::stm_StatusTableData(int32_t statusCode)
{
    iStatusNone = false;
    if (const _StatusVPWInfo* entry = statusEntry(statusCode, true)) {
        iStatusNone = sameCode(entry->statusCode, kCatchAll);
        takeStatusEntry(*entry);
    }
    return iStatusNone;
}

void STM_Table::stm_PictCode(int16_t pictCode)
{
    const auto& table = iGeneration == kThirdGeneration ? iTablesV3.pictTable : iTables.pictTable;
    if (const auto count = statuslib::picturesOf(table, pictCode, iPictCode)) {
        iPictCount = *count;
    }
}

int16_t STM_Table::stm_CBitsTableNo(int32_t statusCode) const
{
    return recordIndexHolding(iTables.warningBitTable, statusCode);
}

int16_t STM_Table::stm_SBitsTableNo(int32_t statusCode) const
{
    return recordIndexHolding(iTables.printStatusBitTable, statusCode);
}

void STM_Table::stm_BitsStringData(const _StatusVPWBitInfo& record, std::span<const int16_t> bits)
{
    if (const auto named = statuslib::bitsStringOf(record, bits, std::size(record.bitInfo), iOderBits)) {
        iBitsStrnNo = named->strnNo;
        iBitsStringCode = named->stringCode;
    }
}

void STM_Table::stm_MultiWarningData(int32_t statusCode, std::span<const int16_t> bits)
{
    const _someComsumeInfo* entry = recordHolding(iTables.multiWarningTable, statusCode);
    if (entry == nullptr) {
        return;
    }
    iBitsTroubleStrnNo = entry->troubleStrnNo;
    if (const _bitMonitorInfo* only = statuslib::soleSetBit(*entry, bits)) {
        iSoundCode = only->soundCode;
        iPrefErrCode = only->prefErrCode;
        iIconCode = only->icon;
        if (only->pictCode != 0) {
            stm_PictCode(only->pictCode);
        } else if (const _StatusVPWInfo* status = statusEntry(statusCode, false)) {
            stm_PictCode(status->pictCode);
        }
    }
    stm_TroubleCodeForSomeComsume(*entry, bits);
}

void STM_Table::stm_TroubleCodeForSomeComsume(const _someComsumeInfo& entry, std::span<const int16_t> bits)
{
    std::ranges::fill(iTroubleCode, kNoTrouble);
    size_t n = 0;
    for (const _bitMonitorInfo& b : entry.bitMonitor) {
        if (b.viewNo == 0) {
            break;
        }
        if (!bitIsSet(bits, b.bits)) {
            continue;
        }
        if (b.troubleCode == kNoTrouble) {
            break;
        }
        if (n == 0 || iTroubleCode[n - 1] != b.troubleCode) {
            appendAt(iTroubleCode, n, b.troubleCode);
        }
    }
}

void STM_Table::stm_PrintStatusData(int32_t statusCode, std::span<const int16_t> bits)
{
    const _printStatusInfo* entry = recordHolding(iTables.printStatusTable, statusCode);
    if (entry == nullptr) {
        return;
    }
    iBitsTroubleStrnNo = entry->strnNo;
    const std::optional<int32_t> code = statuslib::printStatusCodeOfBits(
        *entry, bits,
        iZRKStatusClass != nullptr ? std::optional<int32_t>(iZRKStatusClass->stm_StatusCode()) : std::nullopt);
    if (!code) {
        return;
    }
    const _StatusVPWInfo* status = statusEntry(*code, true);
    if (status == nullptr) {
        return;
    }
    iSoundCode = status->soundCode;
    iPrefErrCode = status->prefErrCode;
    if (iGeneration != kSecondGeneration || !stm_IconCodeForPrintStatus(*entry, bits)) {
        iIconCode = status->iconCode;
    }
    stm_PictCodeForPrintStatus(*entry, bits);
    stm_TonerErrCodeForPrintStatus(*entry, bits);
    stm_TroubleCodeForPrintStatus(*entry, bits);
}

void STM_Table::stm_TonerErrCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits)
{
    size_t n = 0;
    for (const int16_t code : statuslib::setStatusCodes(entry, bits, static_cast<size_t>(iBitCount))) {
        for (const _StatusVPWInfo& status : iTables.statusTable) {
            if (sameCode(status.statusCode, code)) {
                appendAt(iTonerErrCode, n, status.tonerErrCode);
            }
        }
    }
}

void STM_Table::stm_TroubleCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits)
{
    std::ranges::fill(iTroubleCode, kNoTrouble);
    size_t n = 0;
    size_t troubles = 0;
    for (const int16_t code : statuslib::setStatusCodes(entry, bits, static_cast<size_t>(iBitCount))) {
        for (const _StatusVPWInfo& status : iTables.statusTable) {
            if (!sameCode(status.statusCode, code)) {
                continue;
            }
            appendAt(iTonerErrCode, n, status.tonerErrCode);
            const auto held = std::span(iTroubleCode).first(troubles);
            if (status.troubleCode != kNoTrouble && std::ranges::find(held, status.troubleCode) == held.end()) {
                appendAt(iTroubleCode, troubles, status.troubleCode);
            }
        }
    }
}

void STM_Table::appendPictures(int16_t pictCode, size_t& appended, bool& any)
{
    const auto& table = iGeneration == kThirdGeneration ? iTablesV3.pictTable : iTables.pictTable;
    const auto entry = std::ranges::find(table, pictCode, &_pictInfo::pictCode);
    if (entry == table.end()) {
        return;
    }
    any = true;
    iPictCode[0] = entry->pictures[0];
    for (size_t k = 1; k < kPicturesOfACode && entry->pictures[k] != 0 && 1 + appended < kPictures; ++k) {
        iPictCode[1 + appended++] = entry->pictures[k];
    }
    iPictCount = static_cast<int16_t>(1 + appended);
}

void STM_Table::stm_PictCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits)
{
    iPictCode.fill(-1);
    std::vector<int16_t> pictCodes;
    for (const int16_t code : statuslib::setStatusCodes(entry, bits, static_cast<size_t>(iBitCount))) {
        for (const _StatusVPWInfo& status : iTables.statusTable) {
            if (sameCode(status.statusCode, code) && std::ranges::find(pictCodes, status.pictCode) == pictCodes.end()) {
                pictCodes.push_back(status.pictCode);
            }
        }
    }
    size_t appended = 0;
    bool any = false;
    for (const int16_t pict : pictCodes) {
        appendPictures(pict, appended, any);
    }
}

bool STM_Table::stm_IconCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits)
{
    std::vector<int16_t> icons;
    for (const int16_t code : statuslib::setStatusCodes(entry, bits, static_cast<size_t>(iBitCount))) {
        for (const _StatusVPWInfo& status : iTables.statusTable) {
            if (sameCode(status.statusCode, code)) {
                iIconCode = status.iconCode;
                icons.push_back(status.iconCode);
            }
        }
    }
    if (icons.empty()) {
        return false;
    }
    const int16_t last = icons.back();
    if (last == 0) {
        return true;
    }
    const auto beforeZero = std::ranges::find(icons, 0);
    return std::all_of(icons.begin(), beforeZero, [last](int16_t icon) { return icon == last; });
}

bool STM_Table::stm_IsUnknownErrByStsCodeAndMultiBit(int32_t statusCode, std::span<const int16_t> cBits,
                                                     std::span<const int16_t> sBits) const
{
    if (statusCode >= kKnownByBitsFirst && statusCode <= kKnownByBitsLast) {
        return false;
    }
    if (iGeneration == kThirdGeneration) {
        const auto noneSet = [](const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits) {
            const std::span entries = std::span(record.bitEntries).first(static_cast<size_t>(usedEntries(record)));
            return std::ranges::none_of(entries, [&](const _StsBt& b) { return bitIsSet(bits, b.btNum); });
        };
        if (const _StatusTabbardBitInfo3* record = stm_cBitsTbl_V3(statusCode)) {
            return noneSet(*record, cBits);
        }
        if (const _StatusTabbardBitInfo3* record = stm_sBitsTbl_V3(statusCode)) {
            return noneSet(*record, sBits);
        }
        return false;
    }
    // Bit lists end at their end entry (field `end` 0) or at 16 or 17 entries.
    const auto noneSet = [](const auto& entries, auto end, auto bit, std::span<const int16_t> bits) {
        for (const auto& b : entries) {
            if (b.*end == 0) {
                break;
            }
            if (bitIsSet(bits, b.*bit)) {
                return false;
            }
        }
        return true;
    };
    if (iGeneration == kSecondGeneration) {
        if (const int16_t k = stm_CBitsTableNo(statusCode);
            k >= 0 && iTables.warningBitTable[static_cast<size_t>(k)].statusCodes[0] == statusCode) {
            return noneSet(iTables.warningBitTable[static_cast<size_t>(k)].bitInfo, &_StsVPWBt::stsTblNo,
                           &_StsVPWBt::btNum, cBits);
        }
        if (const int16_t k = stm_SBitsTableNo(statusCode);
            k >= 0 && iTables.printStatusBitTable[static_cast<size_t>(k)].statusCodes[0] == statusCode) {
            return noneSet(iTables.printStatusBitTable[static_cast<size_t>(k)].bitInfo, &_StsVPWBt::stsTblNo,
                           &_StsVPWBt::btNum, sBits);
        }
        return false;
    }
    // Generation 1: the same rule over its multi-warning and print-status
    // tables.
    for (const _someComsumeInfoOld& entry : iTables.multiWarningTableOld) {
        if (listHolds(entry.statusCodes, statusCode)) {
            if (entry.statusCodes[0] == statusCode) {
                return noneSet(entry.bitMonitor, &_bitMonitorInfoOld::viewNo, &_bitMonitorInfoOld::bits, cBits);
            }
            break;
        }
    }
    for (const _printStatusInfo& entry : iTables.printStatusTable) {
        if (listHolds(entry.statusCodes, statusCode)) {
            if (sameCode(entry.statusCodes[0], statusCode)) {
                return noneSet(entry.bitMonitor, &_bitMonitorInfo2::sCode, &_bitMonitorInfo2::bits, sBits);
            }
            break;
        }
    }
    return false;
}

// ------------------------------------------------------- generation 3 ----

int STM_Table::usedEntries(const _StatusTabbardBitInfo3& record)
{
    return std::clamp<int>(record.count, 0, statuslib::kBitRecordEntries);
}

void STM_Table::stm_TableInfo_V3(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits)
{
    std::ranges::fill(iTonerErrCode, 0);
    iBitsStrnNo = iBitsStringCode = iSoundCode = iPrefErrCode = iIconCode = iPictCount = 0;
    iCBitsTable = iSBitsTable = false;
    iPictCode.fill(0);
    std::ranges::fill(iOderBits, kNoBit);
    if (stm_StatusTableData_V3(statusCode)) {
        return;
    }
    if (const _StatusTabbardBitInfo3* record = stm_cBitsTbl_V3(statusCode)) {
        iCBitsTable = true;
        stm_BitsStringData_V3(*record, cBits);
    } else if (const _StatusTabbardBitInfo3* record = stm_sBitsTbl_V3(statusCode)) {
        iSBitsTable = true;
        stm_BitsStringData_V3(*record, sBits);
        stm_PictCodeForPrintStatus_V3(*record, sBits);
    }
}

bool STM_Table::stm_StatusTableData_V3(int32_t statusCode)
{
    for (const _StatusTabbardInfo& entry : iTablesV3.statusTable) {
        if (!sameCode(entry.statusCode, statusCode) && !sameCode(entry.statusCode, kCatchAll)) {
            continue;
        }
        iSoundCode = entry.soundCode;
        iPrefErrCode = entry.prefErrCode;
        iIconCode = entry.iconCode;
        stm_PictCode_V3(entry.pictCode);
        if (!iTonerErrCode.empty()) {
            iTonerErrCode[0] = entry.tonerErrCode;
            iOrderErrCode[0] = entry.orderErrCode;
        }
        iBitsStrnNo = 0;
        iBitsStringCode = static_cast<int16_t>(entry.statusCode);
        return true;
    }
    return false;
}

const _StatusTabbardBitInfo3* STM_Table::stm_cBitsTbl_V3(int32_t statusCode) const
{
    const auto& table = iTablesV3.warningBitTable;
    const auto record = std::ranges::find(table, statusCode, [](const auto& r) { return int32_t{r.statusCode}; });
    return record != table.end() ? &*record : nullptr;
}

const _StatusTabbardBitInfo3* STM_Table::stm_sBitsTbl_V3(int32_t statusCode) const
{
    const auto& table = iTablesV3.printStatusBitTable;
    const auto record = std::ranges::find(table, statusCode, [](const auto& r) { return int32_t{r.statusCode}; });
    return record != table.end() ? &*record : nullptr;
}

void STM_Table::stm_BitsStringData_V3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits)
{
    const _StsBt& several = record.bitEntries[iBitCount];
    iBitsStrnNo = several.strnNo;
    std::ranges::fill(iOderBits, kNoBit);
    size_t n = 0;
    size_t m = 0;
    const _StatusTabbardInfo* chosen = nullptr;
    bool single = false;
    for (int j = 0; j < usedEntries(record); ++j) {
        const _StsBt& b = record.bitEntries[j];
        if (!bitIsSet(bits, b.btNum)) {
            continue;
        }
        appendAt(iOderBits, n, b.btNum);
        size_t order = m;
        appendAt(iTonerErrCode, m, b.bitMonitor.tonerErrCode);
        appendAt(iOrderErrCode, order, b.bitMonitor.orderErrCode);
        if (chosen == nullptr) {
            iBitsStrnNo = b.strnNo;
            chosen = &b.bitMonitor;
            single = true;
        } else if (b.bitMonitor.statusCode != chosen->statusCode) {
            iBitsStrnNo = several.strnNo;
            chosen = &several.bitMonitor;
            iBitsStringCode = static_cast<int16_t>(several.bitMonitor.statusCode);
            single = false;
        }
    }
    if (single) {
        iBitsStringCode = static_cast<int16_t>(chosen->statusCode);
        iSoundCode = chosen->soundCode;
        iPrefErrCode = chosen->prefErrCode;
        iIconCode = chosen->iconCode;
        stm_PictCode_V3(chosen->pictCode);
    }
}

void STM_Table::stm_PictCodeForPrintStatus_V3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits)
{
    std::vector<int16_t> pictCodes;
    for (int j = 0; j < usedEntries(record) && pictCodes.size() < static_cast<size_t>(iBitCount); ++j) {
        const _StsBt& b = record.bitEntries[j];
        if (bitIsSet(bits, b.btNum) && std::ranges::find(pictCodes, b.bitMonitor.pictCode) == pictCodes.end()) {
            pictCodes.push_back(b.bitMonitor.pictCode);
        }
    }
    size_t appended = 0;
    bool any = false;
    for (const int16_t pict : pictCodes) {
        appendPictures(pict, appended, any);
    }
}

const _StsBt* STM_Table::judgedEntry(const _StatusTabbardBitInfo3* record, int16_t bit) const
{
    if (record == nullptr) {
        return nullptr;
    }
    const auto entries = std::span(record->bitEntries).first(static_cast<size_t>(iBitCount));
    const auto entry = std::ranges::find(entries, bit, &_StsBt::btNum);
    return entry != entries.end() ? &*entry : nullptr;
}

int16_t STM_Table::stm_judgeCBitsConsumeItem(int16_t bit) const
{
    const _StsBt* entry = judgedEntry(stm_cBitsTbl_V3(kConsumablesStatus), bit);
    return entry != nullptr ? entry->bitMonitor.tonerErrCode : 0;
}

int16_t STM_Table::stm_judgeSBitsConsumeItem(int16_t bit) const
{
    const _StsBt* entry = judgedEntry(stm_sBitsTbl_V3(kUnitErrorsStatus), bit);
    return entry != nullptr ? entry->bitMonitor.tonerErrCode : 0;
}

bool STM_Table::stm_judgeCBitsItemIsOrderItem(int16_t bit) const
{
    const _StsBt* entry = judgedEntry(stm_cBitsTbl_V3(kConsumablesStatus), bit);
    return entry != nullptr && entry->bitMonitor.orderErrCode != 0;
}

bool STM_Table::stm_judgeSBitsItemIsOrderItem(int16_t bit, int32_t status) const
{
    const _StsBt* entry = judgedEntry(stm_sBitsTbl_V3(status), bit);
    return entry != nullptr && entry->bitMonitor.orderErrCode != 0;
}

int16_t STM_Table::stm_ReplacementPartsCode(int16_t index) const
{
    return statuslib::replacementPartCode(iTablesV3.replacementParts, index);
}

int16_t STM_Table::stm_IsReplacementPartsChengeByServiceman(int16_t partCode) const
{
    return statuslib::replacementPartValue(iTablesV3.replacementParts, partCode);
}

int16_t STM_Table::stm_ReplacementPartsPageCount() const
{
    return stm_IsReplacementPartsChengeByServiceman(kPartsEnd);
}

// ---------------------------------------------------------- accessors ----

int16_t STM_Table::stm_BitStatusTableForStrnNo()
{
    if (iBitsStrnNo == 0) {
        iBitsStrnNo = kDefaultStrnNo;
    }
    return iBitsStrnNo;
}

void STM_Table::stm_BitStatusTableForOrderBits(std::span<int16_t> out) const
{
    std::copy_n(iOderBits.begin(), std::min(out.size(), iOderBits.size()), out.begin());
}

void STM_Table::stm_TonerErrCode(std::span<int16_t> out) const
{
    std::copy_n(iTonerErrCode.begin(), std::min(out.size(), iTonerErrCode.size()), out.begin());
}

void STM_Table::stm_AlertID(std::span<int16_t, 16> out, int16_t* count) const
{
    std::ranges::copy(iPictCode, out.begin());
    if (count != nullptr) {
        *count = iPictCount;
    }
}

int16_t STM_Table::stm_OptionResourceCode(int16_t optionID) const
{
    const auto& options = iGeneration == kThirdGeneration ? iTablesV3.optionTable : iTables.optionTable;
    return optionID >= 0 && static_cast<size_t>(optionID) < options.size() ? options[static_cast<size_t>(optionID)] : 0;
}

}  // namespace statora
