// ST_Table: loading a model's generation-3 status tables and looking up a
// status code with its set bits.

#include "st_table.h"

#include <algorithm>

#include "st_tabrix.h"
#include "st_utility.h"
#include "statlet_results.h"

namespace statlet {

namespace {

// Only models whose table-generation flag is 2 ship generation-3 tables;
// older blocks have another layout and are not read as this one.
constexpr uint8_t kThirdTableGeneration = 2;

// Loads a model's status tables into copies of its own and looks up a status code in them. A
// lookup first takes the code's status entry; if the code is known and has a bit record, the set
// bits then refine the string code, the string number and the order lists. stm_TableInit has to
// come before any lookup, since it sets the width and sizes those lists. Results stay in the
// object until the next lookup overwrites them.
constexpr uint16_t kUnknownStatus = 0xFFEC;
constexpr int16_t kNoBit = -1;  // 0xFFFF in the order list

// Codes whose bits never make the status unknown.
constexpr int32_t kKnownByBitsFirst = 2017;
constexpr int32_t kKnownByBitsLast = 2031;

using statuslib::bitIsSet;

}  // namespace

int16_t ST_Table::stm_TableInit(const ST_Tabrix* tabrix, const ST_ZRKStatus* zrkStatus)
{
    iTabrixClass = tabrix;
    iZRKStatusClass = zrkStatus;
    // Width and lists are set even when no tables can be loaded, so a later lookup still finds
    // lists of the right size. A null model counts as flag 0, which gives 16.
    iBitCount = ST_Utility::stm_getBitCount(tabrix != nullptr ? tabrix->stm_GetFlagForBitCount() : 0);
    iOderBits.assign(static_cast<size_t>(iBitCount), kNoBit);
    iOrderErrCode.assign(static_cast<size_t>(iBitCount), 0);
    return stm_TableInit_V3();
}

int16_t ST_Table::stm_TableInit_V3()
{
    // Emptied before the checks, so a failed reload does not leave the tables of an earlier model
    // in use.
    iTables = {};
    if (iTabrixClass == nullptr || iTabrixClass->stm_DependEnvPtr()->mVPWNewTableSupport != kThirdTableGeneration) {
        return kNoStatusTables;
    }
    const std::span<const uint8_t> block = iTabrixClass->vpwDataBlock();
    if (block.empty()) {
        return kNoStatusTables;
    }
    const statuslib::StatusTablesV3Layout layout{
        .bitCount = iBitCount,
        .wholeRecords = iTabrixClass->stm_GetFlagForBitCount() != 0,
        .replacementParts = iTabrixClass->stm_IsShowReplacementParts(),
    };
    std::optional<statuslib::StatusTablesV3> tables = statuslib::copyStatusTablesV3(block, layout);
    if (!tables) {
        return kNoStatusTables;
    }
    iTables = std::move(*tables);
    // Has to run once on each fresh copy: the lookups compare codes in host order, and a second
    // conversion would undo the first.
    stm_SetLittleEndian();
    return 0;
}

void ST_Table::stm_SetLittleEndian()
{
    stm_SetLittleEndian_V3();
}

void ST_Table::stm_SetLittleEndian_V3()
{
    statuslib::swapStatusTablesV3(iTables, iBitCount);
}

void ST_Table::stm_TableInfo(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits, bool a,
                             int16_t b, bool c)
{
    stm_TableInfo_V3(statusCode, cBits, sBits, a, b, c);
}

void ST_Table::stm_TableInfo_V3(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits,
                                bool, int16_t, bool)
{
    // Cleared first, because a code without a bit record, or an unknown one, ends the lookup
    // without setting these again.
    iBitsStrnNo = 0;
    iBitsStringCode = 0;
    iCBitsTable = false;
    iSBitsTable = false;
    std::fill(iOderBits.begin(), iOderBits.end(), kNoBit);
    // An unknown code ends here, and its bits are not consulted.
    if (stm_StatusTableData_V3(statusCode)) {
        return;
    }
    // The warning-bit table goes first; a code listed in both tables is judged by cBits alone.
    if (const _StatusTabbardBitInfo3* record = stm_cBitsTbl_V3(statusCode)) {
        iCBitsTable = true;
        stm_BitsStringData_V3(*record, cBits);
    } else if (const _StatusTabbardBitInfo3* record = stm_sBitsTbl_V3(statusCode)) {
        iSBitsTable = true;
        stm_BitsStringData_V3(*record, sBits);
    }
}

bool ST_Table::stm_StatusTableData_V3(int32_t statusCode)
{
    const _StatusTabbardInfo* taken = nullptr;
    bool unknown = true;
    for (const _StatusTabbardInfo& entry : iTables.statusTable) {
        // Table codes are compared as signed 16-bit numbers: an entry of 0xFFFF matches status -1,
        // and a status above 32767 matches none.
        if (static_cast<int16_t>(entry.statusCode) == statusCode) {
            taken = &entry;
            unknown = false;
            break;
        }
        // The unknown entry also ends the search, so entries placed after it are not reached.
        if (entry.statusCode == kUnknownStatus) {
            taken = &entry;
            break;
        }
    }
    // A table without its unknown entry answers as if it had been met.
    const int16_t orderErrCode = taken != nullptr ? taken->orderErrCode : 0;
    // The lists are empty until stm_TableInit has run. The first slot holds the status entry's
    // order code until a set bit replaces it.
    if (!iOrderErrCode.empty()) {
        iOrderErrCode[0] = orderErrCode;
    }
    iBitsStrnNo = 0;
    // 0xFFEC becomes -20 here, the value ST_CheckStatus compares with.
    iBitsStringCode = static_cast<int16_t>(taken != nullptr ? taken->statusCode : kUnknownStatus);
    return unknown;
}

const _StatusTabbardBitInfo3* ST_Table::findBitRecord(std::span<const _StatusTabbardBitInfo3> table,
                                                      int32_t statusCode) const
{
    const auto found = std::find_if(table.begin(), table.end(), [&](const _StatusTabbardBitInfo3& record) {
        return record.statusCode == statusCode;
    });
    return found != table.end() ? &*found : nullptr;
}

const _StatusTabbardBitInfo3* ST_Table::stm_cBitsTbl_V3(int32_t statusCode) const
{
    return findBitRecord(iTables.warningBitTable, statusCode);
}

const _StatusTabbardBitInfo3* ST_Table::stm_sBitsTbl_V3(int32_t statusCode) const
{
    return findBitRecord(iTables.printStatusBitTable, statusCode);
}

int16_t ST_Table::usedEntries(const _StatusTabbardBitInfo3& record) const
{
    // Keeps the walk inside the record's bit entries: at width 24 a count of 50 gives 24, and a
    // negative count gives 0.
    return std::clamp<int16_t>(record.count, 0, iBitCount);
}

void ST_Table::stm_BitsStringData_V3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits)
{
    // The summary entry follows the N bit entries: with width 24 it is entry 24. Its string number
    // stands when no listed bit is set, while the string code is then still that of the status
    // entry.
    const _StsBt& summary = record.bitEntries[std::min(iBitCount, statuslib::kMaxBitCount)];
    iBitsStrnNo = summary.strnNo;
    std::fill(iOderBits.begin(), iOderBits.end(), kNoBit);
    const _StsBt* remembered = nullptr;
    size_t listed = 0;
    const int16_t used = usedEntries(record);
    for (int16_t j = 0; j < used; ++j) {
        const _StsBt& entry = record.bitEntries[j];
        if (!bitIsSet(bits, entry.btNum)) {
            continue;
        }
        // At most N entries are walked, and both lists hold N.
        iOderBits[listed] = entry.btNum;
        iOrderErrCode[listed] = entry.bitMonitor.orderErrCode;
        ++listed;
        if (remembered == nullptr) {
            remembered = &entry;
            iBitsStrnNo = entry.strnNo;
        } else if (entry.bitMonitor.statusCode != remembered->bitMonitor.statusCode) {
            // The set bits disagree: the summary entry speaks for them.
            remembered = &summary;
            iBitsStrnNo = summary.strnNo;
            iBitsStringCode = static_cast<int16_t>(summary.bitMonitor.statusCode);
        }
    }
    // All set bits agree on a code. Two set bits with code 4100 and string numbers 3 and 4 give
    // code 4100 and, from the first, number 3.
    if (remembered != nullptr && remembered != &summary) {
        iBitsStringCode = static_cast<int16_t>(remembered->bitMonitor.statusCode);
    }
}

bool ST_Table::stm_IsUnknownErrByStsCodeAndMultiBit(int32_t statusCode, std::span<const int16_t> cBits,
                                                    std::span<const int16_t> sBits) const
{
    if (statusCode >= kKnownByBitsFirst && statusCode <= kKnownByBitsLast) {
        return false;
    }
    const _StatusTabbardBitInfo3* record = stm_cBitsTbl_V3(statusCode);
    std::span<const int16_t> bits = cBits;
    if (record == nullptr) {
        record = stm_sBitsTbl_V3(statusCode);
        bits = sBits;
    }
    // Without a bit record there is nothing for the bits to contradict, so the code counts as
    // known.
    if (record == nullptr) {
        return false;
    }
    const int16_t used = usedEntries(*record);
    for (int32_t bit = 0; bit < iBitCount; ++bit) {
        if (!bitIsSet(bits, bit)) {
            continue;
        }
        for (int16_t j = 0; j < used; ++j) {
            if (record->bitEntries[j].btNum == bit) {
                // One set bit that the record lists is enough, whatever else is set.
                return false;
            }
        }
    }
    // Reached with no bit set, or only unlisted ones: if the record lists bits 2 and 5 and only
    // bit 7 is set, the status is unknown.
    return true;
}

void ST_Table::stm_BitStatusTableForOrderBits(std::span<int16_t> out) const
{
    // A shorter out loses the tail; in a longer one the rest keeps what the caller put there.
    std::copy_n(iOderBits.begin(), std::min(out.size(), iOderBits.size()), out.begin());
}

}  // namespace statlet
