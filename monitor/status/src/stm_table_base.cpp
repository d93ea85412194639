// STM_TableBase: reading a model's status tables and the lookups both
// monitors make the same way.

#include "monitor/status/stm_table_base.h"

#include <algorithm>

#include "monitor/status/stm_tabrix_base.h"

namespace statora {

namespace {

constexpr int16_t kNoTables = -1;
// Also the number that stm_BitStatusTableForStrnNo puts in place of 0.
constexpr int16_t kColourStrnNo = 137;
constexpr int16_t kMonoStrnNo = 132;
constexpr int32_t kConsumablesStatus = 2571;
// The print-status record that stm_judgeSBitsConsumeItem reads, whatever the current status is.
constexpr int32_t kUnitErrorsStatus = 4236;
// The part code under which stm_ReplacementPartsPageCount finds the page count in the replacement
// parts list.
constexpr int16_t kPartsEnd = 99;
// A picture entry's pictures; the first is the base picture.
constexpr size_t kPicturesOfACode = 8;
// Entry 15 of a print-status record holds the record's summary code.
constexpr size_t kSummaryEntry = 15;

using statuslib::appendAt;
using statuslib::bitIsSet;
using statuslib::listHolds;
using statuslib::recordHolding;
using statuslib::recordIndexHolding;

}  // namespace

// The rules carry the differences between the two monitors, so the shared lookups can branch on
// them. initTables must still run before a poll, since it sizes the per-bit vectors.
STM_TableBase::STM_TableBase(const Rules& rules)
    : iRules(rules), iPictCode(rules.pictures), iBitsTroubleStrnNo(rules.firstTroubleStrnNo)
{
}

// Returns 0 once the tables are loaded, or kNoTables. After a failure both table sets are empty
// and lookups find nothing, but the vectors have their length, so a poll can still reset them.
int16_t STM_TableBase::initTables(const STM_TabrixBase* tabrix, int16_t bitCount, int32_t printerID,
                                  bool wholeRecords)
{
    iGeneration = tabrix != nullptr ? tabrix->stm_VPWNewTableSupport() : 0;
    iBitCount = bitCount;
    const auto n = static_cast<size_t>(iBitCount);
    iOderBits.assign(n, kStatusNoBit);
    iTroubleCode.assign(n, kStatusNoTrouble);
    iTonerErrCode.assign(n, 0);
    iOrderErrCode.assign(n, 0);
    // Cleared before the checks below, so a failed load does not leave the previous model's tables
    // in use.
    iTables = {};
    iTablesV3 = {};
    const std::span<const uint8_t> block = tabrix != nullptr ? tabrix->vpwDataBlock() : std::span<const uint8_t>{};
    // A null tabrix also ends here, through its empty span, so the code below may use tabrix
    // without a check.
    if (block.empty()) {
        return kNoTables;
    }
    if (iGeneration == kThirdTableGeneration) {
        // 48 and 64 bits do not fit a 41-entry record: no tables, as for a
        // model without a block.
        if (iBitCount > statuslib::kMaxBitCount) {
            return kNoTables;
        }
        auto tables = statuslib::copyStatusTablesV3(
            block, {.bitCount = iBitCount,
                    .wholeRecords = wholeRecords,
                    .replacementParts = tabrix->stm_IsShowReplacementParts() != 0,
                    .countedWholeRecords = true});
        if (!tables) {
            return kNoTables;
        }
        iTablesV3 = std::move(*tables);
        statuslib::swapStatusTablesV3(iTablesV3, iBitCount);
        return 0;
    }
    // The printer ID matters only on this path: 43, 44 and 51 turn on troubleNumbers. Generation 3
    // does not look at it.
    auto tables = statuslib::copyStatusTablesV12(
        block, {.tableGeneration = iGeneration,
                .bitCount = iBitCount,
                .troubleNumbers = printerID == 43 || printerID == 44 || printerID == 51});
    if (!tables) {
        return kNoTables;
    }
    iTables = std::move(*tables);
    statuslib::swapStatusTablesV12(iTables);
    return 0;
}

// The stored code is read as signed 16 bits. A stored 40000 therefore becomes -25536, and a polled
// 40000 matches it only with narrowCodes, which cuts the polled code the same way.
bool STM_TableBase::sameCode(uint16_t stored, int32_t code) const
{
    const int32_t wanted = iRules.narrowCodes ? static_cast<int16_t>(code) : code;
    return static_cast<int16_t>(stored) == wanted;
}

// ------------------------------------------------ generations 1 and 2 ----

const _StatusVPWInfo* STM_TableBase::statusEntry(int32_t statusCode, bool orCatchAll) const
{
    for (const _StatusVPWInfo& entry : iTables.statusTable) {
        // Both tests run in one pass, so a catch-all placed before an exact match wins. The
        // pointer returned leads into iTables and is good until the next initTables.
        if (sameCode(entry.statusCode, statusCode) || (orCatchAll && sameCode(entry.statusCode, kStatusCatchAll))) {
            return &entry;
        }
    }
    return nullptr;
}

// Only slot 0 of the toner and trouble codes is written; the other slots keep what the reset put
// there. An empty pictures span means the loaded tables' own picture list.
void STM_TableBase::takeStatusEntry(const _StatusVPWInfo& entry, std::span<const _pictInfo> pictures)
{
    // The address is kept, so the entry must belong to a table that stays loaded; resetPoll clears
    // it before the next poll.
    iThisStatusInfo = &entry;
    iSoundCode = entry.soundCode;
    iPrefErrCode = entry.prefErrCode;
    iIconCode = entry.iconCode;
    if (!iTonerErrCode.empty()) {
        iTonerErrCode[0] = entry.tonerErrCode;
    }
    if (pictures.empty()) {
        stm_PictCode(entry.pictCode);
    } else {
        picturesFrom(pictures, entry.pictCode);
    }
    if (!iTroubleCode.empty()) {
        iTroubleCode[0] = entry.troubleCode;
    }
    // With -1 rather than 0, stm_BitStatusTableForStrnNo returns the number unchanged instead of
    // replacing it with 137. The bit tables may still overwrite it later in the poll.
    iBitsStrnNo = -1;
    iBitsTroubleStrnNo = -1;
    iBitsStringCode = static_cast<int16_t>(entry.statusCode);
}

void STM_TableBase::picturesFrom(std::span<const _pictInfo> table, int16_t pictCode)
{
    // Without a count from picturesOf, iPictCount keeps its earlier value.
    if (const auto count = statuslib::picturesOf(table, pictCode, iPictCode)) {
        iPictCount = *count;
    }
}

void STM_TableBase::stm_PictCode(int16_t pictCode)
{
    picturesFrom(iGeneration == kThirdTableGeneration ? iTablesV3.pictTable : iTables.pictTable, pictCode);
}

// Merges the pictures of several codes. Slot 0 takes the base picture of the last code found, and
// the other pictures are appended in turn. Entries 1, 5 and 2, 6, 7 give 2, 5, 6, 7 with a count
// of 4. If no code is found, neither the pictures nor the count change.
void STM_TableBase::picturesOfCodes(std::span<const int16_t> pictCodes)
{
    const auto& table = iGeneration == kThirdTableGeneration ? iTablesV3.pictTable : iTables.pictTable;
    size_t appended = 0;
    for (const int16_t pictCode : pictCodes) {
        const auto entry = std::ranges::find(table, pictCode, &_pictInfo::pictCode);
        if (entry == table.end()) {
            continue;
        }
        iPictCode[0] = entry->pictures[0];
        // The copy stops at a 0, after the entry's eight pictures, or when iPictCode is full.
        // Since appended lives outside the outer loop, each code continues where the one before it
        // stopped.
        for (size_t k = 1; k < kPicturesOfACode && entry->pictures[k] != 0 && 1 + appended < iPictCode.size(); ++k) {
            iPictCode[1 + appended++] = entry->pictures[k];
        }
        iPictCount = static_cast<int16_t>(1 + appended);
    }
}

std::vector<const _StatusVPWInfo*> STM_TableBase::entriesOfSetBits(const _printStatusInfo& record,
                                                                  std::span<const int16_t> bits) const
{
    // The codes come from the bits that are set, with iBitCount as the limit.
    const std::vector<int16_t> codes = statuslib::setStatusCodes(record, bits, static_cast<size_t>(iBitCount));
    std::vector<const _StatusVPWInfo*> entries;
    // The order matters to callers: the last entry decides the icon comparison and the base
    // picture. In table order an entry appears at most once, even if several set bits name its
    // code.
    if (iRules.entriesInTableOrder) {
        for (const _StatusVPWInfo& entry : iTables.statusTable) {
            if (std::ranges::find(codes, static_cast<int16_t>(entry.statusCode)) != codes.end()) {
                entries.push_back(&entry);
            }
        }
        return entries;
    }
    // Here the order follows the codes, and if several table entries share a code, each of them is
    // added.
    for (const int16_t code : codes) {
        for (const _StatusVPWInfo& entry : iTables.statusTable) {
            if (sameCode(entry.statusCode, code)) {
                entries.push_back(&entry);
            }
        }
    }
    return entries;
}

// Each picture code is kept once, at its first place. Entries with 4, 9, 4 give 4, 9, so
// picturesOfCodes takes the base picture from 9 if it has an entry for it.
std::vector<int16_t> STM_TableBase::pictCodesOfSetBits(const _printStatusInfo& record,
                                                       std::span<const int16_t> bits) const
{
    std::vector<int16_t> pictCodes;
    for (const _StatusVPWInfo* entry : entriesOfSetBits(record, bits)) {
        if (std::ranges::find(pictCodes, entry->pictCode) == pictCodes.end()) {
            pictCodes.push_back(entry->pictCode);
        }
    }
    return pictCodes;
}

// Callers treat a negative result as not found and must test for it before using it as an index.
int16_t STM_TableBase::stm_CBitsTableNo(int32_t statusCode) const
{
    return recordIndexHolding(iTables.warningBitTable, statusCode);
}

int16_t STM_TableBase::stm_SBitsTableNo(int32_t statusCode) const
{
    return recordIndexHolding(iTables.printStatusBitTable, statusCode);
}

// The fillers differ by field: pictures get -1, toner codes 0, and order bits and trouble codes
// their own marks for none. Readers depend on these to tell unused slots from real values.
void STM_TableBase::resetPoll(bool comErr)
{
    iHobnelComErr = comErr;
    iThisStatusInfo = nullptr;
    iBitsStrnNo = 0;
    iBitsStringCode = 0;
    iBitsTroubleStrnNo = -1;
    iSoundCode = iPrefErrCode = iIconCode = 0;
    iPictCount = 0;
    iParenthesis = false;
    std::ranges::fill(iOderBits, kStatusNoBit);
    std::ranges::fill(iTroubleCode, kStatusNoTrouble);
    std::ranges::fill(iTonerErrCode, 0);
    std::ranges::fill(iPictCode, -1);
    iCBitsTable = iSBitsTable = false;
}

void STM_TableBase::resetPoll_V3()
{
    std::ranges::fill(iTonerErrCode, 0);
    iBitsStrnNo = iBitsStringCode = iSoundCode = iPrefErrCode = iIconCode = iPictCount = 0;
    iCBitsTable = iSBitsTable = false;
    // Generation 3 fills unused picture slots with 0, where resetPoll uses -1.
    std::ranges::fill(iPictCode, 0);
    std::ranges::fill(iOderBits, kStatusNoBit);
}

void STM_TableBase::stm_BitsStringData(const _StatusVPWBitInfo& record, std::span<const int16_t> bits)
{
    // The order bits go straight into iOderBits. If no string results, the number and code taken
    // from the status entry stay.
    if (const auto named = statuslib::bitsStringOf(record, bits, iRules.bitRecordEntries, iOderBits)) {
        iBitsStrnNo = named->strnNo;
        iBitsStringCode = named->stringCode;
    }
}

// Refines a warning status. A sole set bit replaces the sound, preference and icon codes;
// otherwise those of the status entry stay. The trouble codes are rebuilt in both cases.
void STM_TableBase::stm_MultiWarningData(int32_t statusCode, std::span<const int16_t> bits)
{
    const _someComsumeInfo* record = recordHolding(iTables.multiWarningTable, statusCode);
    if (record == nullptr) {
        return;
    }
    iBitsTroubleStrnNo = record->troubleStrnNo;
    if (const _bitMonitorInfo* only = statuslib::soleSetBit(*record, bits)) {
        iSoundCode = only->soundCode;
        iPrefErrCode = only->prefErrCode;
        iIconCode = only->icon;
        if (only->pictCode != 0) {
            // A bit with picture code 0 has no picture of its own, so the exact entry for the
            // status supplies it. The catch-all is not accepted here.
            stm_PictCode(only->pictCode);
        } else if (const _StatusVPWInfo* status = statusEntry(statusCode, false)) {
            stm_PictCode(status->pictCode);
        }
    }
    stm_TroubleCodeForSomeComsume(*record, bits);
}

// Turns the set bits into one status code and takes over that code's entry. If no code or entry
// results, only iBitsTroubleStrnNo has changed.
void STM_TableBase::stm_PrintStatusData(int32_t statusCode, std::span<const int16_t> bits)
{
    const _printStatusInfo* record = recordHolding(iTables.printStatusTable, statusCode);
    if (record == nullptr) {
        return;
    }
    iBitsTroubleStrnNo = record->strnNo;
    const std::optional<int32_t> code = statuslib::printStatusCodeOfBits(*record, bits, printerStatusCode());
    if (!code) {
        return;
    }
    const _StatusVPWInfo* status = statusEntry(*code, true);
    if (status == nullptr) {
        return;
    }
    iSoundCode = status->soundCode;
    iPrefErrCode = status->prefErrCode;
    // The generation is tested first because stm_IconCodeForPrintStatus stores an icon itself and
    // must run for generation 2 only. When it returns true, its icon stands.
    if (iGeneration != kSecondTableGeneration || !stm_IconCodeForPrintStatus(*record, bits)) {
        iIconCode = status->iconCode;
    }
    stm_PictCodeForPrintStatus(*record, bits);
    stm_TonerErrCodeForPrintStatus(*record, bits);
    stm_TroubleCodeForPrintStatus(*record, bits);
}

// Writes from slot 0 on, one code for each entry, with zeros and repeats kept. This replaces the
// code that takeStatusEntry put in slot 0.
void STM_TableBase::stm_TonerErrCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits)
{
    size_t n = 0;
    for (const _StatusVPWInfo* entry : entriesOfSetBits(record, bits)) {
        appendAt(iTonerErrCode, n, entry->tonerErrCode);
    }
}

// Fills the toner codes as well, because bitsData may call it without stm_PrintStatusData
// following. Trouble codes are kept once wherever they recur: 5, 7, 5 leaves 5, 7, whereas
// STM_Table's consumables version drops only neighbouring repeats.
void STM_TableBase::stm_TroubleCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits)
{
    std::ranges::fill(iTroubleCode, kStatusNoTrouble);
    size_t toner = 0;
    size_t n = 0;
    for (const _StatusVPWInfo* entry : entriesOfSetBits(record, bits)) {
        appendAt(iTonerErrCode, toner, entry->tonerErrCode);
        // Only the first n slots are searched, so the filler behind them is not compared; n has to
        // stay within the vector's length.
        const auto held = std::span(iTroubleCode).first(n);
        if (entry->troubleCode != kStatusNoTrouble && std::ranges::find(held, entry->troubleCode) == held.end()) {
            appendAt(iTroubleCode, n, entry->troubleCode);
        }
    }
}

void STM_TableBase::bitsData(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits,
                             bool colour, bool multiJam)
{
    if (iGeneration == kSecondTableGeneration) {
        // The warning table is asked first, so a code held by both tables is treated as a warning
        // and sBits is not read.
        if (const int16_t k = stm_CBitsTableNo(statusCode); k >= 0) {
            iCBitsTable = true;
            stm_BitsStringData(iTables.warningBitTable[static_cast<size_t>(k)], cBits);
            stm_MultiWarningData(statusCode, cBits);
        } else if (const int16_t j = stm_SBitsTableNo(statusCode); j >= 0) {
            iSBitsTable = true;
            stm_BitsStringData(iTables.printStatusBitTable[static_cast<size_t>(j)], sBits);
            // Without multiJam the string and order bits are still set, but sound, icon, pictures
            // and trouble codes stay those of the status entry.
            if (multiJam) {
                stm_PrintStatusData(statusCode, sBits);
            }
        }
        return;
    }

    // From here on the older tables are used. Unlike above, a warning record does not end the
    // work: the print-status records are still scanned and may overwrite the string values.
    if (const _someComsumeInfoOld* record = recordHolding(iTables.multiWarningTableOld, statusCode)) {
        iCBitsTable = true;
        iBitsTroubleStrnNo = record->troubleStrnNo;
        iBitsStringCode = static_cast<int16_t>(statusCode);
        iBitsStrnNo = colour ? kColourStrnNo : kMonoStrnNo;
        size_t n = 0;
        size_t t = 0;
        const _bitMonitorInfoOld* only = nullptr;
        int set = 0;
        for (const _bitMonitorInfoOld& b : record->bitMonitor) {
            if (b.viewNo == 0) {
                break;
            }
            if (bitIsSet(cBits, b.bits)) {
                // Both lists grow once for each set bit, so the same slot in each belongs to the
                // same bit. The first set bit overwrites the trouble code taken from the status
                // entry.
                appendAt(iOderBits, n, b.bits);
                appendAt(iTroubleCode, t, b.troubleCode);
                iParenthesis = true;
                only = &b;
                ++set;
            }
        }
        // With exactly one set bit, only points to its entry. With several it would point to the
        // last, so the codes of the status entry are kept instead.
        if (set == 1) {
            iPrefErrCode = only->prefErrCode;
            iIconCode = only->icon;
        }
    }

    // The first record with a set bit is chosen. A later record with a set bit and no summary
    // clears the order bits; after that, one with a summary can take over. Say A has bit 3, B has
    // a set bit and summary 0, and C has bits 5 and 6 and summary 2500: the result is C, bits 5
    // and 6, code 2500. Without B, A keeps bit 3.
    const _printStatusInfo* chosen = nullptr;
    size_t n = 0;
    bool otherRecords = false;
    for (const _printStatusInfo& record : iTables.printStatusTable) {
        // The rule decides whether a record serves any code in its list or just the first one.
        const bool serves = iRules.anyListedCode ? listHolds(record.statusCodes, statusCode)
                                                 : sameCode(record.statusCodes[0], statusCode);
        if (!serves) {
            continue;
        }
        for (const _bitMonitorInfo2& b : record.bitMonitor) {
            if (b.sCode == 0) {
                break;
            }
            if (!bitIsSet(sBits, b.bits)) {
                continue;
            }
            if (chosen == nullptr) {
                chosen = &record;
                // The string code is that of the first set bit; further bits of the same record
                // add only their order bits.
                iBitsStringCode = b.sCode;
                iBitsStrnNo = record.strnNo;
                appendAt(iOderBits, n, b.bits);
                iSBitsTable = true;
            } else if (chosen == &record) {
                appendAt(iOderBits, n, b.bits);
            } else if (const int16_t summary = record.bitMonitor[kSummaryEntry].sCode; summary == 0) {
                std::ranges::fill(iOderBits, kStatusNoBit);
                // Resetting n along with the list lets a later record fill it from slot 0 again.
                n = 0;
                otherRecords = true;
                break;
            } else if (otherRecords) {
                // Once the record is chosen, its remaining set bits go through the branch above
                // and are appended after this one.
                chosen = &record;
                appendAt(iOderBits, n, b.bits);
                iBitsStringCode = summary;
                iBitsStrnNo = record.strnNo;
                iParenthesis = true;
            }
        }
    }
    if (chosen != nullptr && multiJam) {
        // Runs first, on the chosen record, so toner and trouble codes are filled even when the
        // next step is skipped. stm_PrintStatusData looks up its record by status code and may
        // replace them.
        stm_TroubleCodeForPrintStatus(*chosen, sBits);
        if (iBitsStringCode != -1) {
            stm_PrintStatusData(statusCode, sBits);
        }
    }
}

// ------------------------------------------------------- generation 3 ----

int STM_TableBase::usedEntries(const _StatusTabbardBitInfo3& record) const
{
    // The count comes from the table data and is clamped before it bounds a loop: a negative count
    // gives 0, and a count of 50 with 32 bits gives 32 when bitRecordsToBitCount is set.
    const int most = iRules.bitRecordsToBitCount ? iBitCount : statuslib::kBitRecordEntries;
    return std::clamp<int>(record.count, 0, most);
}

void STM_TableBase::bitRecordData_V3(int32_t statusCode, std::span<const int16_t> cBits,
                                     std::span<const int16_t> sBits)
{
    // A warning record takes precedence over a print-status one. Pictures of several bits are
    // merged only for print status, after the string step, whose pictures they then overwrite.
    if (const _StatusTabbardBitInfo3* record = stm_cBitsTbl_V3(statusCode)) {
        iCBitsTable = true;
        stm_BitsStringData_V3(*record, cBits);
    } else if (const _StatusTabbardBitInfo3* record = stm_sBitsTbl_V3(statusCode)) {
        iSBitsTable = true;
        stm_BitsStringData_V3(*record, sBits);
        stm_PictCodeForPrintStatus_V3(*record, sBits);
    }
}

const _StatusTabbardBitInfo3* STM_TableBase::stm_cBitsTbl_V3(int32_t statusCode) const
{
    // Null if no record has the code. The pointer leads into iTablesV3, so it must not be kept
    // across initTables.
    const auto& table = iTablesV3.warningBitTable;
    const auto record = std::ranges::find_if(table, [&](const auto& r) { return sameCode(r.statusCode, statusCode); });
    return record != table.end() ? &*record : nullptr;
}

const _StatusTabbardBitInfo3* STM_TableBase::stm_sBitsTbl_V3(int32_t statusCode) const
{
    const auto& table = iTablesV3.printStatusBitTable;
    const auto record = std::ranges::find_if(table, [&](const auto& r) { return sameCode(r.statusCode, statusCode); });
    return record != table.end() ? &*record : nullptr;
}

void STM_TableBase::stm_BitsStringData_V3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits)
{
    // The entry just behind the bit entries is the summary: index 40 for 40 bits, the last of 41.
    // This is why initTables refuses larger bit counts.
    const _StsBt& summary = record.bitEntries[iBitCount];
    // This number stays if no bit is set; the first set bit replaces it with its own.
    iBitsStrnNo = summary.strnNo;
    std::ranges::fill(iOderBits, kStatusNoBit);
    size_t n = 0;
    size_t toner = 0;
    size_t order = 0;
    const _StatusTabbardInfo* chosen = nullptr;
    bool single = false;
    for (int j = 0; j < usedEntries(record); ++j) {
        const _StsBt& b = record.bitEntries[j];
        if (!bitIsSet(bits, b.btNum)) {
            continue;
        }
        appendAt(iOderBits, n, b.btNum);
        appendAt(iTonerErrCode, toner, b.bitMonitor.tonerErrCode);
        appendAt(iOrderErrCode, order, b.bitMonitor.orderErrCode);
        if (chosen == nullptr) {
            iBitsStrnNo = b.strnNo;
            chosen = &b.bitMonitor;
            single = true;
        } else if (b.bitMonitor.statusCode != chosen->statusCode) {
            // Two set bits with different status codes, such as 100 and 200, switch to the summary
            // for good: single stays false even if a later bit has 100 again.
            chosen = &summary.bitMonitor;
            iBitsStrnNo = summary.strnNo;
            iBitsStringCode = static_cast<int16_t>(summary.bitMonitor.statusCode);
            single = false;
        }
    }
    // Holds when the set bits share one status code, and the first of them supplies the values.
    // With mixed codes, sound, preference and icon codes keep their reset values.
    if (single) {
        iBitsStringCode = static_cast<int16_t>(chosen->statusCode);
        iSoundCode = chosen->soundCode;
        iPrefErrCode = chosen->prefErrCode;
        iIconCode = chosen->iconCode;
        stm_PictCode(chosen->pictCode);
    }
}

void STM_TableBase::stm_PictCodeForPrintStatus_V3(const _StatusTabbardBitInfo3& record,
                                                  std::span<const int16_t> bits)
{
    std::vector<int16_t> pictCodes;
    for (int j = 0; j < usedEntries(record) && pictCodes.size() < static_cast<size_t>(iBitCount); ++j) {
        const _StsBt& b = record.bitEntries[j];
        // A picture code shared by several bits is collected once; otherwise its pictures would be
        // appended again for each bit.
        if (bitIsSet(bits, b.btNum) && std::ranges::find(pictCodes, b.bitMonitor.pictCode) == pictCodes.end()) {
            pictCodes.push_back(b.bitMonitor.pictCode);
        }
    }
    picturesOfCodes(pictCodes);
}

const _StsBt* STM_TableBase::judgedEntry(const _StatusTabbardBitInfo3* record, int16_t bit) const
{
    if (record == nullptr) {
        return nullptr;
    }
    // The search covers the bit entries and leaves out the summary behind them. It goes by bit
    // number, not position, and does not depend on the record's count.
    const auto entries = std::span(record->bitEntries).first(static_cast<size_t>(iBitCount));
    const auto entry = std::ranges::find(entries, bit, &_StsBt::btNum);
    return entry != entries.end() ? &*entry : nullptr;
}

// Returns the bit's toner code, or 0 if the record or the bit is missing, so 0 does not tell these
// cases from an entry whose code is 0.
int16_t STM_TableBase::stm_judgeCBitsConsumeItem(int16_t bit) const
{
    const _StsBt* entry = judgedEntry(stm_cBitsTbl_V3(kConsumablesStatus), bit);
    return entry != nullptr ? entry->bitMonitor.tonerErrCode : 0;
}

int16_t STM_TableBase::stm_judgeSBitsConsumeItem(int16_t bit) const
{
    const _StsBt* entry = judgedEntry(stm_sBitsTbl_V3(kUnitErrorsStatus), bit);
    return entry != nullptr ? entry->bitMonitor.tonerErrCode : 0;
}

int16_t STM_TableBase::stm_ReplacementPartsCode(int16_t index) const
{
    return statuslib::replacementPartCode(iTablesV3.replacementParts, index);
}

int16_t STM_TableBase::stm_IsReplacementPartsChengeByServiceman(int16_t partCode) const
{
    return statuslib::replacementPartValue(iTablesV3.replacementParts, partCode);
}

int16_t STM_TableBase::stm_ReplacementPartsPageCount() const
{
    // The page count is stored like a part's value, so the lookup by part code also serves here.
    return stm_IsReplacementPartsChengeByServiceman(kPartsEnd);
}

// ----------------------------------------------------------- answers ----

int16_t STM_TableBase::stm_BitStatusTableForStrnNo()
{
    // The replacement is stored, not just returned, so later reads of the member see 137 too. For
    // this reason the method is not const.
    if (iBitsStrnNo == 0) {
        iBitsStrnNo = kColourStrnNo;
    }
    return iBitsStrnNo;
}

void STM_TableBase::stm_BitStatusTableForOrderBits(std::span<int16_t> out) const
{
    // Copies as many as both sides can hold. If out is longer, its remaining elements are left
    // untouched, so the caller should fill them beforehand.
    std::copy_n(iOderBits.begin(), std::min(out.size(), iOderBits.size()), out.begin());
}

void STM_TableBase::stm_TonerErrCode(std::span<int16_t> out) const
{
    // The same limit applies as for the order bits: a short out gets the first codes, and a long
    // one keeps its tail.
    std::copy_n(iTonerErrCode.begin(), std::min(out.size(), iTonerErrCode.size()), out.begin());
}

}  // namespace statora
