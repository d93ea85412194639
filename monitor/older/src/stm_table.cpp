// STM_Table of the older monitor: the shared reader's copies of the model's
// tables, the built-in tables of old pictures and of host-based printers
// shared with another computer, and one check's lookups.

#include "monitor/older/stm_table.h"

#include <algorithm>

#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_utility.h"
#include "monitor/older/stm_zrk_status.h"

namespace statora3 {

namespace {

constexpr uint8_t kGeneration0 = 0;
constexpr uint8_t kGeneration1 = 1;
constexpr uint8_t kGeneration2 = 2;
constexpr int16_t kNoTables = -1;
constexpr int16_t kCommunicationError = -1;
constexpr int16_t kDefault = -20;
constexpr int16_t kNoBit = -1;
constexpr int16_t kNoTrouble = 99;
constexpr int16_t kColourStrnNo = 137;
constexpr int16_t kMonoStrnNo = 132;
constexpr int16_t kNoRecord = -1;
constexpr int32_t kConsumablesStatus = 2571;
constexpr int32_t kUnitErrorsStatus = 4236;
constexpr int16_t kPartsEnd = 99;
// Entry 15 of a print-status record holds the record's summary code.
constexpr size_t kSummaryEntry = 15;
// A bit record's bit entries: the summary entry follows them.
constexpr size_t kBitEntries = 16;

// Old picture set: the communication error and the default.
constexpr std::array<_StatusVPWInfo, 2> vpw_oldPictStatusTable{{
    {0xFFFF, 99, 0, 10, 99, 0, 2103},
    {0xFFEC, 99, 1, 11, 99, 0, 2110},
}};
constexpr std::array<_pictInfo, 2> vpw_oldPictTable{{
    {0, {2200, 2201}},
    {1, {2203, 2204}},
}};
// Host-based states in which another computer prints: a pair per state,
// the first for the old picture set.
constexpr std::array<_StatusVPWInfo, 8> vpw_HBShearingInfo{{
    {9024, 99, 0, 11, 0, 0, 2110},
    {9024, 99, 1, 11, 0, 0, 2110},
    {9026, 99, 2, 0, 0, 0, 2101},
    {9026, 99, 3, 0, 0, 0, 2101},
    {9022, 99, 4, 11, 0, 0, 2110},
    {9022, 99, 5, 11, 0, 0, 2110},
    {9020, 99, 6, 0, 0, 0, 2101},
    {9020, 99, 7, 0, 0, 0, 2101},
}};
constexpr std::array<_pictInfo, 8> vpw_HBShearingPict{{
    {0, {2203, 2204}},
    {1, {2013}},
    {2, {2011}},
    {3, {2012}},
    {4, {2203, 2204}},
    {5, {2013}},
    {6, {2011}},
    {7, {2012}},
}};

using statuslib::appendAt;
using statuslib::bitIsSet;
using statuslib::listHolds;
using statuslib::recordHolding;
using statuslib::recordIndexHolding;

bool sameCode(uint16_t stored, int32_t code)
{
    return static_cast<int16_t>(stored) == static_cast<int16_t>(code);
}

}  // namespace

int16_t STM_Table::stm_TableInit(STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus)
{
    iTabrixClass = tabrix;
    iZRKStatusClass = zrkStatus;
    iGeneration = tabrix != nullptr ? tabrix->stm_VPWNewTableSupport() : 0;
    const int16_t kind = tabrix != nullptr ? tabrix->stm_GetFlagForBitCount() : 0;
    iBitCount = STM_Utility::stm_getBitCount(kind);
    const auto n = static_cast<size_t>(iBitCount);
    iOderBits.assign(n, kNoBit);
    iTroubleCode.assign(n, kNoTrouble);
    iTonerErrCode.assign(n, 0);
    iOrderErrCode.assign(n, 0);
    iTables = {};
    iTablesV3 = {};
    const std::span<const uint8_t> block = tabrix != nullptr ? tabrix->vpwDataBlock() : std::span<const uint8_t>{};
    if (block.empty()) {
        return kNoTables;
    }
    if (iGeneration == kGeneration2) {
        auto tables =
            statuslib::copyStatusTablesV3(block, {.bitCount = iBitCount,
                                                  .wholeRecords = kind != 0,
                                                  .replacementParts = tabrix->stm_IsShowReplacementParts() != 0,
                                                  .countedWholeRecords = true});
        if (!tables) {
            return kNoTables;
        }
        iTablesV3 = std::move(*tables);
        statuslib::swapStatusTablesV3(iTablesV3, iBitCount);
        return 0;
    }
    const int32_t id = tabrix->stm_PrinterID();
    auto tables = statuslib::copyStatusTablesV12(
        block,
        {.tableGeneration = iGeneration, .bitCount = iBitCount, .troubleNumbers = id == 43 || id == 44 || id == 51});
    if (!tables) {
        return kNoTables;
    }
    iTables = std::move(*tables);
    statuslib::swapStatusTablesV12(iTables);
    return 0;
}

void STM_Table::reset()
{
    iHBOhterPrinting = false;
    iThisStatusInfo = nullptr;
    iStatusNone = false;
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
}

// ------------------------------------------------ generations 0 and 1 ----

void STM_Table::stm_TableInfo(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits,
                              bool comErr, int16_t whoIsPrinting, bool outWarningHeld)
{
    if (iGeneration == kGeneration2) {
        stm_TableInfo_V3(statusCode, cBits, sBits);
        return;
    }
    reset();
    iHobnelComErr = comErr;
    const bool oldPictures = iTabrixClass != nullptr && iTabrixClass->stm_VPWOldPictureType();
    if (comErr) {
        if (oldPictures) {
            takeStatusEntry(vpw_oldPictStatusTable[0], Pictures::OldPictures);
        } else if (const _StatusVPWInfo* entry = statusEntry(kCommunicationError, false)) {
            takeStatusEntry(*entry, Pictures::Model);
        }
    } else {
        int16_t kind = 0;
        const int16_t state = hostBasedState(statusCode, whoIsPrinting, outWarningHeld, kind);
        if (state != 0) {
            stm_ConsumeOtherData(static_cast<int16_t>(state / 10), static_cast<int16_t>(state % 10));
        } else if (!stm_StatusTableData(statusCode)) {
            firstGenerationBits(statusCode, cBits, sBits);
        }
    }
    vpw_setTroubleCodeForQuillet(sBits);
    vpw_AdjustPrefErrCode();
}

// The host-based state as 10 * first + second (11, 12, 21, 22), or 0.
int16_t STM_Table::hostBasedState(int32_t statusCode, int16_t whoIsPrinting, bool outWarningHeld, int16_t& kind) const
{
    if (iTabrixClass == nullptr || iZRKStatusClass == nullptr) {
        return 0;
    }
    kind = iTabrixClass->stm_IsHostBase();
    if (kind != 1 && kind != 2) {
        return 0;
    }
    int16_t state = 0;
    if (whoIsPrinting == 1) {
        if (statusCode > 2999) {
            state = 11;
        } else if (!iZRKStatusClass->stm_PowerSavingStatus()) {
            state = 12;
        }
    } else if ((kind == 2 && whoIsPrinting == 2) || (kind == 1 && iZRKStatusClass->stm_JobRunning())) {
        if (iTabrixClass->stm_IsErrHB()) {
            state = 21;
        } else if (outWarningHeld && iZRKStatusClass->stm_IsPMRunning()) {
            state = 22;
        }
    }
    if (kind == 2 && statusCode == 1001) {
        state = 22;
    }
    return state;
}

void STM_Table::stm_ConsumeOtherData(int16_t who, int16_t kind)
{
    const size_t pair = static_cast<size_t>((who - 1) * 2 + (kind - 1));
    if (pair >= vpw_HBShearingInfo.size() / 2) {
        return;
    }
    const bool oldPictures = iTabrixClass != nullptr && iTabrixClass->stm_VPWOldPictureType();
    iHBOhterPrinting = true;
    takeStatusEntry(vpw_HBShearingInfo[pair * 2 + (oldPictures ? 0 : 1)], Pictures::HostBased);
}

void STM_Table::firstGenerationBits(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits)
{
    if (iGeneration == kGeneration1) {
        if (const int16_t k = stm_CBitsTableNo(statusCode); k != kNoRecord) {
            iCBitsTable = true;
            stm_BitsStringData(iTables.warningBitTable[static_cast<size_t>(k)], cBits);
            stm_MultiWarningData(statusCode, cBits);
        } else if (const int16_t j = stm_SBitsTableNo(statusCode); j != kNoRecord) {
            iSBitsTable = true;
            stm_BitsStringData(iTables.printStatusBitTable[static_cast<size_t>(j)], sBits);
            if (iTabrixClass->stm_MultiJumSupport()) {
                stm_PrintStatusData(statusCode, sBits);
            }
        }
        return;
    }

    // Generation 0: the consumable records, then the print-status records.
    if (const int16_t k = recordIndexHolding(iTables.multiWarningTableOld, statusCode); k != kNoRecord) {
        const _someComsumeInfoOld& record = iTables.multiWarningTableOld[static_cast<size_t>(k)];
        iCBitsTable = true;
        iBitsTroubleStrnNo = record.troubleStrnNo;
        iBitsStringCode = static_cast<int16_t>(statusCode);
        iBitsStrnNo = iTabrixClass->stm_ColorPrinter() ? kColourStrnNo : kMonoStrnNo;
        size_t n = 0;
        size_t t = 0;
        const _bitMonitorInfoOld* only = nullptr;
        int set = 0;
        for (const _bitMonitorInfoOld& b : record.bitMonitor) {
            if (b.viewNo == 0) {
                break;
            }
            if (bitIsSet(cBits, b.bits)) {
                appendAt(iOderBits, n, b.bits);
                appendAt(iTroubleCode, t, b.troubleCode);
                iParenthesis = true;
                only = &b;
                ++set;
            }
        }
        if (set == 1) {
            iPrefErrCode = only->prefErrCode;
            iIconCode = only->icon;
        }
    }

    const _printStatusInfo* chosen = nullptr;
    size_t n = 0;
    bool otherRecords = false;
    for (const _printStatusInfo& record : iTables.printStatusTable) {
        if (!listHolds(record.statusCodes, statusCode)) {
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
                iBitsStringCode = b.sCode;
                iBitsStrnNo = record.strnNo;
                appendAt(iOderBits, n, b.bits);
                iSBitsTable = true;
            } else if (chosen == &record) {
                appendAt(iOderBits, n, b.bits);
            } else if (const int16_t summary = record.bitMonitor[kSummaryEntry].sCode; summary == 0) {
                std::ranges::fill(iOderBits, kNoBit);
                n = 0;
                otherRecords = true;
                break;
            } else if (otherRecords) {
                chosen = &record;
                appendAt(iOderBits, n, b.bits);
                iBitsStringCode = summary;
                iBitsStrnNo = record.strnNo;
                iParenthesis = true;
            }
        }
    }
    if (chosen != nullptr && iTabrixClass->stm_MultiJumSupport()) {
        stm_TroubleCodeForPrintStatus(*chosen, sBits);
        if (iBitsStringCode != -1) {
            stm_PrintStatusData(statusCode, sBits);
        }
    }
}

const _StatusVPWInfo* STM_Table::statusEntry(int32_t statusCode, bool orDefault) const
{
    for (const _StatusVPWInfo& entry : iTables.statusTable) {
        if (sameCode(entry.statusCode, statusCode) || (orDefault && sameCode(entry.statusCode, kDefault))) {
            return &entry;
        }
    }
    return nullptr;
}

void STM_Table::takeStatusEntry(const _StatusVPWInfo& entry, Pictures pictures)
{
    iThisStatusInfo = &entry;
    iSoundCode = entry.soundCode;
    iPrefErrCode = entry.prefErrCode;
    iIconCode = entry.iconCode;
    iTonerErrCode[0] = entry.tonerErrCode;
    switch (pictures) {
    case Pictures::OldPictures:
        picturesFrom(vpw_oldPictTable, entry.pictCode);
        break;
    case Pictures::HostBased:
        picturesFrom(vpw_HBShearingPict, entry.pictCode);
        break;
    case Pictures::Model:
        stm_PictCode(entry.pictCode);
        break;
    }
    iTroubleCode[0] = entry.troubleCode;
    iBitsStrnNo = -1;
    iBitsTroubleStrnNo = -1;
    iBitsStringCode = static_cast<int16_t>(entry.statusCode);
}

bool STM_Table::stm_StatusTableData(int32_t statusCode)
{
    if (const _StatusVPWInfo* entry = statusEntry(statusCode, true)) {
        iStatusNone = sameCode(entry->statusCode, kDefault);
        const bool oldDefault = iStatusNone && iTabrixClass != nullptr && iTabrixClass->stm_VPWOldPictureType();
        takeStatusEntry(*entry, oldDefault ? Pictures::OldPictures : Pictures::Model);
        return iStatusNone;
    }
    // Neither the code nor a default: the reset values stand, so the texts
    // of no status show.
    iStatusNone = true;
    if (iTabrixClass != nullptr && iTabrixClass->stm_VPWOldPictureType()) {
        takeStatusEntry(vpw_oldPictStatusTable[1], Pictures::OldPictures);
    }
    return true;
}

void STM_Table::picturesFrom(std::span<const _pictInfo> table, int16_t pictCode)
{
    if (const auto count = statuslib::picturesOf(table, pictCode, iPictCode)) {
        iPictCount = *count;
    }
}

void STM_Table::stm_PictCode(int16_t pictCode)
{
    picturesFrom(iGeneration == kGeneration2 ? iTablesV3.pictTable : iTables.pictTable, pictCode);
}

// The base picture of the last code found, the further pictures of every
// code after one another, up to the eight places.
void STM_Table::picturesOfCodes(std::span<const int16_t> pictCodes)
{
    const auto& table = iGeneration == kGeneration2 ? iTablesV3.pictTable : iTables.pictTable;
    size_t appended = 0;
    for (const int16_t pictCode : pictCodes) {
        const auto entry = std::ranges::find(table, pictCode, &_pictInfo::pictCode);
        if (entry == table.end()) {
            continue;
        }
        iPictCode[0] = entry->pictures[0];
        for (size_t k = 1; k < iPictCode.size() && entry->pictures[k] != 0 && 1 + appended < iPictCode.size(); ++k) {
            iPictCode[1 + appended++] = entry->pictures[k];
        }
        iPictCount = static_cast<int16_t>(1 + appended);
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
    if (const auto named = statuslib::bitsStringOf(record, bits, kBitEntries, iOderBits)) {
        iBitsStrnNo = named->strnNo;
        iBitsStringCode = named->stringCode;
    }
}

void STM_Table::stm_MultiWarningData(int32_t statusCode, std::span<const int16_t> bits)
{
    const _someComsumeInfo* found = recordHolding(iTables.multiWarningTable, statusCode);
    if (found == nullptr) {
        return;
    }
    const _someComsumeInfo& record = *found;
    iBitsTroubleStrnNo = record.troubleStrnNo;
    if (const _bitMonitorInfo* only = statuslib::soleSetBit(record, bits)) {
        iSoundCode = only->soundCode;
        iPrefErrCode = only->prefErrCode;
        iIconCode = only->icon;
        if (only->pictCode != 0) {
            stm_PictCode(only->pictCode);
        } else if (const _StatusVPWInfo* status = statusEntry(statusCode, false)) {
            stm_PictCode(status->pictCode);
        }
    }
    stm_TroubleCodeForSomeComsume(record, bits);
}

void STM_Table::stm_TroubleCodeForSomeComsume(const _someComsumeInfo& record, std::span<const int16_t> bits)
{
    size_t n = 0;
    int16_t before = kNoTrouble;
    bool any = false;
    for (const _bitMonitorInfo& b : record.bitMonitor) {
        if (b.viewNo == 0) {
            break;
        }
        if (!bitIsSet(bits, b.bits) || (any && b.troubleCode == before)) {
            continue;
        }
        appendAt(iTroubleCode, n, b.troubleCode);
        before = b.troubleCode;
        any = true;
    }
}

std::vector<const _StatusVPWInfo*> STM_Table::entriesOf(std::span<const int16_t> codes) const
{
    std::vector<const _StatusVPWInfo*> entries;
    for (const _StatusVPWInfo& entry : iTables.statusTable) {
        if (std::ranges::find(codes, static_cast<int16_t>(entry.statusCode)) != codes.end()) {
            entries.push_back(&entry);
        }
    }
    return entries;
}

void STM_Table::stm_PrintStatusData(int32_t statusCode, std::span<const int16_t> bits)
{
    const _printStatusInfo* record = recordHolding(iTables.printStatusTable, statusCode);
    if (record == nullptr) {
        return;
    }
    iBitsTroubleStrnNo = record->strnNo;
    const std::optional<int32_t> code = statuslib::printStatusCodeOfBits(
        *record, bits,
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
    if (iGeneration != kGeneration1 || !stm_IconCodeForPrintStatus(*record, bits)) {
        iIconCode = status->iconCode;
    }
    stm_PictCodeForPrintStatus(*record, bits);
    stm_TonerErrCodeForPrintStatus(*record, bits);
    stm_TroubleCodeForPrintStatus(*record, bits);
}

bool STM_Table::stm_IconCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits)
{
    const auto entries = entriesOf(statuslib::setStatusCodes(record, bits));
    if (entries.empty()) {
        return false;
    }
    const int16_t last = entries.back()->iconCode;
    if (std::ranges::any_of(entries, [&](const _StatusVPWInfo* e) { return e->iconCode != last; })) {
        return false;
    }
    iIconCode = last;
    return true;
}

void STM_Table::stm_PictCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits)
{
    std::vector<int16_t> pictCodes;
    for (const _StatusVPWInfo* entry : entriesOf(statuslib::setStatusCodes(record, bits))) {
        if (std::ranges::find(pictCodes, entry->pictCode) == pictCodes.end()) {
            pictCodes.push_back(entry->pictCode);
        }
    }
    picturesOfCodes(pictCodes);
}

void STM_Table::stm_TonerErrCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits)
{
    size_t n = 0;
    for (const _StatusVPWInfo* entry : entriesOf(statuslib::setStatusCodes(record, bits))) {
        appendAt(iTonerErrCode, n, entry->tonerErrCode);
    }
}

void STM_Table::stm_TroubleCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits)
{
    std::ranges::fill(iTroubleCode, kNoTrouble);
    size_t toner = 0;
    size_t n = 0;
    for (const _StatusVPWInfo* entry : entriesOf(statuslib::setStatusCodes(record, bits))) {
        appendAt(iTonerErrCode, toner, entry->tonerErrCode);
        if (entry->troubleCode != kNoTrouble &&
            std::find(iTroubleCode.begin(), iTroubleCode.begin() + static_cast<std::ptrdiff_t>(n),
                      entry->troubleCode) == iTroubleCode.begin() + static_cast<std::ptrdiff_t>(n)) {
            appendAt(iTroubleCode, n, entry->troubleCode);
        }
    }
}

void STM_Table::vpw_AdjustPrefErrCode()
{
    if (iTabrixClass == nullptr) {
        return;
    }
    struct Change {
        int16_t from;
        int16_t to;
    };
    static constexpr std::array<Change, 4> kFirstFamily{{{220, 6}, {221, 1}, {223, 3}, {224, 5}}};
    static constexpr std::array<Change, 4> kSecondFamily{{{220, 8}, {221, 9}, {222, 3}, {223, 5}}};
    const int32_t id = iTabrixClass->stm_PrinterID();
    std::span<const Change> changes;
    if (id == 25 || id == 27 || id == 155) {
        changes = kFirstFamily;
    } else if (id == 259 || id == 388) {
        changes = kSecondFamily;
    }
    const auto change = std::ranges::find(changes, iPrefErrCode, &Change::from);
    if (change != changes.end()) {
        iPrefErrCode = change->to;
    }
}

void STM_Table::vpw_setTroubleCodeForQuillet(std::span<const int16_t> sBits)
{
    if (iTabrixClass == nullptr || iGeneration != kGeneration1) {
        return;
    }
    const int32_t id = iTabrixClass->stm_PrinterID();
    if (id != 43 && id != 44 && id != 51 && !iTabrixClass->stm_VPWHowToManageForGLT()) {
        return;
    }
    std::vector<int16_t> list;
    for (const int16_t code : iTroubleCode) {
        if (code == kNoTrouble) {
            break;
        }
        const auto record = std::ranges::find(iTables.troubleNumberTable, code, &_TroubleNumber::troubleCode);
        if (record == iTables.troubleNumberTable.end()) {
            list.push_back(code);
            continue;
        }
        for (const int16_t number : record->numbers) {
            if (number == -1) {
                break;
            }
            list.push_back(number);
        }
        break;
    }
    std::copy_n(list.begin(), std::min(list.size(), iTroubleCode.size()), iTroubleCode.begin());
    const bool unitError = iZRKStatusClass != nullptr && iZRKStatusClass->stm_StatusCode() == kUnitErrorsStatus;
    if (unitError && list.size() == 1 && (bitIsSet(sBits, 10) || bitIsSet(sBits, 11))) {
        iTroubleCode[0] = kNoTrouble;
    }
}

// ------------------------------------------------------- generation 2 ----

void STM_Table::stm_TableInfo_V3(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits)
{
    std::ranges::fill(iTonerErrCode, 0);
    iBitsStrnNo = iBitsStringCode = 0;
    iSoundCode = iPrefErrCode = iIconCode = 0;
    iPictCount = 0;
    iCBitsTable = iSBitsTable = false;
    iPictCode.fill(0);
    std::ranges::fill(iOderBits, kNoBit);
    iStatusNone = true;
    const auto entry = std::ranges::find_if(iTablesV3.statusTable, [&](const _StatusTabbardInfo& e) {
        return sameCode(e.statusCode, statusCode) || sameCode(e.statusCode, kDefault);
    });
    if (entry == iTablesV3.statusTable.end()) {
        return;
    }
    iStatusNone = sameCode(entry->statusCode, kDefault);
    iSoundCode = entry->soundCode;
    iPrefErrCode = entry->prefErrCode;
    iIconCode = entry->iconCode;
    stm_PictCode(entry->pictCode);
    iTonerErrCode[0] = entry->tonerErrCode;
    iOrderErrCode[0] = entry->orderErrCode;
    iBitsStrnNo = 0;
    iBitsStringCode = static_cast<int16_t>(entry->statusCode);
    if (iStatusNone) {
        return;
    }
    if (const _StatusTabbardBitInfo3* record = bitRecordV3(iTablesV3.warningBitTable, statusCode)) {
        iCBitsTable = true;
        bitsStringDataV3(*record, cBits);
    } else if (const _StatusTabbardBitInfo3* record = bitRecordV3(iTablesV3.printStatusBitTable, statusCode)) {
        iSBitsTable = true;
        bitsStringDataV3(*record, sBits);
        std::vector<int16_t> pictCodes;
        const int used = std::clamp<int>(record->count, 0, iBitCount);
        for (int j = 0; j < used; ++j) {
            const _StsBt& b = record->bitEntries[j];
            if (bitIsSet(sBits, b.btNum) && std::ranges::find(pictCodes, b.bitMonitor.pictCode) == pictCodes.end()) {
                pictCodes.push_back(b.bitMonitor.pictCode);
            }
        }
        picturesOfCodes(pictCodes);
    }
}

const _StatusTabbardBitInfo3* STM_Table::bitRecordV3(const std::vector<_StatusTabbardBitInfo3>& table,
                                                     int32_t code) const
{
    const auto record = std::ranges::find_if(
        table, [&](const _StatusTabbardBitInfo3& r) { return r.statusCode == static_cast<int16_t>(code); });
    return record != table.end() ? &*record : nullptr;
}

void STM_Table::bitsStringDataV3(const _StatusTabbardBitInfo3& record, std::span<const int16_t> bits)
{
    const _StsBt& summary = record.bitEntries[iBitCount];
    iBitsStrnNo = summary.strnNo;
    std::ranges::fill(iOderBits, kNoBit);
    size_t n = 0;
    size_t toner = 0;
    size_t order = 0;
    const _StatusTabbardInfo* chosen = nullptr;
    bool single = false;
    const int used = std::clamp<int>(record.count, 0, iBitCount);
    for (int j = 0; j < used; ++j) {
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
            chosen = &summary.bitMonitor;
            iBitsStrnNo = summary.strnNo;
            iBitsStringCode = static_cast<int16_t>(summary.bitMonitor.statusCode);
            single = false;
        }
    }
    if (single) {
        iBitsStringCode = static_cast<int16_t>(chosen->statusCode);
        iSoundCode = chosen->soundCode;
        iPrefErrCode = chosen->prefErrCode;
        iIconCode = chosen->iconCode;
        stm_PictCode(chosen->pictCode);
    }
}

int16_t STM_Table::judged(const _StatusTabbardBitInfo3* record, int16_t bit) const
{
    if (record == nullptr) {
        return 0;
    }
    const auto entries = std::span(record->bitEntries).first(static_cast<size_t>(iBitCount));
    const auto entry = std::ranges::find(entries, bit, &_StsBt::btNum);
    return entry != entries.end() ? entry->bitMonitor.tonerErrCode : 0;
}

int16_t STM_Table::stm_judgeCBitsConsumeItem(int16_t bit) const
{
    return judged(bitRecordV3(iTablesV3.warningBitTable, kConsumablesStatus), bit);
}

int16_t STM_Table::stm_judgeSBitsConsumeItem(int16_t bit) const
{
    return judged(bitRecordV3(iTablesV3.printStatusBitTable, kUnitErrorsStatus), bit);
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

// ----------------------------------------------------------- answers ----

void STM_Table::stm_AlertID(std::span<int16_t, 8> out, int16_t* count) const
{
    std::ranges::copy(iPictCode, out.begin());
    if (count != nullptr) {
        *count = iPictCount;
    }
}

int16_t STM_Table::stm_BitStatusTableForStrnNo()
{
    if (iBitsStrnNo == 0) {
        iBitsStrnNo = kColourStrnNo;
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

int16_t STM_Table::vpw_TroubleCount() const
{
    const auto end = std::ranges::find(iTroubleCode, kNoTrouble);
    return static_cast<int16_t>(end - iTroubleCode.begin());
}

int16_t STM_Table::vpw_TroubleCode(int16_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < iTroubleCode.size() ? iTroubleCode[static_cast<size_t>(index)]
                                                                          : kNoTrouble;
}

const _TroubleInfo* STM_Table::vpw_TroubleInfo(int16_t index) const
{
    const int16_t code = vpw_TroubleCode(index);
    const auto record = std::ranges::find(iTables.troubleTable, code, &_TroubleInfo::troubleCode);
    return record != iTables.troubleTable.end() ? &*record : nullptr;
}

}  // namespace statora3
