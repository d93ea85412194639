// STM_Table: reading a model's status tables and looking up one poll's
// status code and bits in them; the base makes the lookups both monitors
// share.

#include "monitor/status/stm_table.h"

#include <algorithm>

#include "monitor/app/stm_utility.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"

namespace statora {

namespace {

// The 40-bit width flag: its generation-3 records are stored whole.
constexpr int16_t kFortyBitFlag = 2;

// Both ends of this range count: stm_IsUnknownErrByStsCodeAndMultiBit answers false for 2017 and
// 2031 and those between, without looking at the bits.
constexpr int32_t kKnownByBitsFirst = 2017;
constexpr int32_t kKnownByBitsLast = 2031;
constexpr int32_t kConsumablesStatus = 2571;

using statuslib::appendAt;
using statuslib::bitIsSet;
using statuslib::listHolds;

}  // namespace

STM_Table::STM_Table() : STM_TableBase(Rules{}) {}

// Both pointers are kept and used in later polls, so the objects must outlive their use here. A
// null tabrix gives flag 0 and ID 0, and initTables then reports that there are no tables.
int16_t STM_Table::stm_TableInit(STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus)
{
    iTabrixClass = tabrix;
    iZRKStatusClass = zrkStatus;
    const int16_t flag = tabrix != nullptr ? tabrix->stm_GetFlagForBitCount() : 0;
    const int32_t id = tabrix != nullptr ? static_cast<int32_t>(tabrix->stm_PrinterID()) : 0;
    return initTables(tabrix, STM_Utility::stm_getBitCount(flag), id, flag == kFortyBitFlag);
}

// stm_PrintStatusData passes this on when it derives a code from the set bits; nullopt means that
// no status object was given.
std::optional<int32_t> STM_Table::printerStatusCode() const
{
    return iZRKStatusClass != nullptr ? std::optional<int32_t>(iZRKStatusClass->stm_StatusCode()) : std::nullopt;
}

// ---------------------------------------------------------- one poll ----

void STM_Table::stm_TableInfo(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits,
                              bool comErr)
{
    // Generation 3 has its own tables and its own reset, and comErr plays no part on that path.
    if (iGeneration == kThirdTableGeneration) {
        stm_TableInfo_V3(statusCode, cBits, sBits);
        return;
    }
    // The reset comes first because the later steps write only what they find; values from the
    // last poll would otherwise remain.
    resetPoll(comErr);
    if (comErr) {
        // The catch-all may not stand in here. Without an entry for the communication error, the
        // reset values are the answer, and the status code and bits are ignored either way.
        if (const _StatusVPWInfo* entry = statusEntry(kStatusCommunicationError, false)) {
            takeStatusEntry(*entry);
        }
        return;
    }
    // Only the catch-all's answer is refined by the bit tables; the older
    // monitor refines a listed code's answer instead.
    if (stm_StatusTableData(statusCode)) {
        // iTabrixClass is not null here: an entry was found, and initTables loads tables only from
        // a tabrix's block.
        bitsData(statusCode, cBits, sBits, iTabrixClass->stm_ColorPrinter(), iTabrixClass->stm_MultiJumSupport());
    }
}

// True means that the catch-all's entry was taken. False covers both a listed code and no entry at
// all, so it does not show whether anything was found.
bool STM_Table::stm_StatusTableData(int32_t statusCode)
{
    iStatusNone = false;
    if (const _StatusVPWInfo* entry = statusEntry(statusCode, true)) {
        iStatusNone = sameCode(entry->statusCode, kStatusCatchAll);
        takeStatusEntry(*entry);
    }
    return iStatusNone;
}

// Equal codes are dropped only when they are neighbours: set bits with the codes 5, 5, 7, 5 leave
// 5, 7, 5.
void STM_Table::stm_TroubleCodeForSomeComsume(const _someComsumeInfo& entry, std::span<const int16_t> bits)
{
    std::ranges::fill(iTroubleCode, kStatusNoTrouble);
    size_t n = 0;
    for (const _bitMonitorInfo& b : entry.bitMonitor) {
        if (b.viewNo == 0) {
            break;
        }
        if (!bitIsSet(bits, b.bits)) {
            continue;
        }
        // A set bit without a trouble code ends the scan, so later bits add nothing. An unset bit
        // is passed over before this test and does not end it.
        if (b.troubleCode == kStatusNoTrouble) {
            break;
        }
        if (n == 0 || iTroubleCode[n - 1] != b.troubleCode) {
            appendAt(iTroubleCode, n, b.troubleCode);
        }
    }
}

void STM_Table::stm_PictCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits)
{
    // Slots that picturesOfCodes does not write keep -1, the same filler as in resetPoll.
    std::ranges::fill(iPictCode, -1);
    picturesOfCodes(pictCodesOfSetBits(entry, bits));
}

// True tells stm_PrintStatusData to keep the icon stored here; on false it stores the status
// entry's icon instead. The last icon decides, so the order given by entriesOfSetBits matters.
bool STM_Table::stm_IconCodeForPrintStatus(const _printStatusInfo& entry, std::span<const int16_t> bits)
{
    std::vector<int16_t> icons;
    for (const _StatusVPWInfo* status : entriesOfSetBits(entry, bits)) {
        iIconCode = status->iconCode;
        icons.push_back(status->iconCode);
    }
    if (icons.empty()) {
        return false;
    }
    const int16_t last = icons.back();
    if (last == 0) {
        return true;
    }
    // Icons from the first 0 on are not compared. With 3, 3 the answer is true, with 3, 4 it is
    // false, and 3, 0, 4, 3 is true because only the leading 3 is checked against the last icon.
    const auto beforeZero = std::ranges::find(icons, 0);
    return std::all_of(icons.begin(), beforeZero, [last](int16_t icon) { return icon == last; });
}

// A code is unknown when a bit record covers it but none of that record's bits is set. A code
// without such a record gives false.
bool STM_Table::stm_IsUnknownErrByStsCodeAndMultiBit(int32_t statusCode, std::span<const int16_t> cBits,
                                                     std::span<const int16_t> sBits) const
{
    if (statusCode >= kKnownByBitsFirst && statusCode <= kKnownByBitsLast) {
        return false;
    }
    if (iGeneration == kThirdTableGeneration) {
        const auto noneSet = [this](const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits) {
            const std::span entries = std::span(record.bitEntries).first(static_cast<size_t>(usedEntries(record)));
            return std::ranges::none_of(entries, [&](const _StsBt& b) { return bitIsSet(bits, b.btNum); });
        };
        // The warning record decides alone if it exists; the print-status record is consulted only
        // without one.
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
        // The end and bit fields arrive as member pointers, so one loop serves the three entry
        // types of generations 1 and 2.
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
    if (iGeneration == kSecondTableGeneration) {
        // The code must be the first in the record found. If it is listed further back, the search
        // goes on to the print-status table.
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
            // Only the first record listing the code is considered; later ones are not tried, but
            // the print-status table still is.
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

void STM_Table::stm_TableInfo_V3(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits)
{
    resetPoll_V3();
    // Here true means that any entry was taken, the catch-all included, unlike
    // stm_StatusTableData. The bit records are read only if the table has neither the code nor a
    // catch-all.
    if (stm_StatusTableData_V3(statusCode)) {
        return;
    }
    bitRecordData_V3(statusCode, cBits, sBits);
}

bool STM_Table::stm_StatusTableData_V3(int32_t statusCode)
{
    for (const _StatusTabbardInfo& entry : iTablesV3.statusTable) {
        // Whichever comes first in the table wins, so listed codes have to stand before the
        // catch-all.
        if (!sameCode(entry.statusCode, statusCode) && !sameCode(entry.statusCode, kStatusCatchAll)) {
            continue;
        }
        iSoundCode = entry.soundCode;
        iPrefErrCode = entry.prefErrCode;
        iIconCode = entry.iconCode;
        stm_PictCode_V3(entry.pictCode);
        // One check covers both vectors, as initTables gives them the same length.
        if (!iTonerErrCode.empty()) {
            iTonerErrCode[0] = entry.tonerErrCode;
            iOrderErrCode[0] = entry.orderErrCode;
        }
        iBitsStrnNo = 0;
        // After a catch-all match this is the catch-all's code, not the polled one.
        iBitsStringCode = static_cast<int16_t>(entry.statusCode);
        return true;
    }
    return false;
}

// A missing record or bit gives false. The records come from the generation 3 tables, which are
// empty for the other generations.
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

// ---------------------------------------------------------- accessors ----

void STM_Table::stm_AlertID(std::span<int16_t, 16> out, int16_t* count) const
{
    // The whole of iPictCode is copied, fillers included, so it must not be longer than the 16
    // elements of out. The optional count tells how many are in use.
    std::ranges::copy(iPictCode, out.begin());
    if (count != nullptr) {
        *count = iPictCount;
    }
}

int16_t STM_Table::stm_OptionResourceCode(int16_t optionID) const
{
    const auto& options = iGeneration == kThirdTableGeneration ? iTablesV3.optionTable : iTables.optionTable;
    // The option ID is a direct index into the table of the loaded generation. A negative ID or
    // one past the end gives 0.
    return optionID >= 0 && static_cast<size_t>(optionID) < options.size() ? options[static_cast<size_t>(optionID)] : 0;
}

}  // namespace statora
