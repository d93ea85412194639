// STM_Table of the older monitor: the built-in tables of old pictures and
// of host-based printers shared with another computer, and one check's
// steps; the base reads the tables and makes the lookups both monitors
// share.

#include "monitor/older/stm_table.h"

#include <algorithm>
#include <array>
#include <vector>

#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_utility.h"
#include "monitor/older/stm_zrk_status.h"

namespace statora3 {

namespace {

// Turns one poll of the printer, a status code plus two sets of status bits, into the icon, sound,
// pictures and trouble codes the monitor shows. stm_TableInit must run first, since it stores the
// printer's description and has the base read its tables. Each stm_TableInfo call then resets the
// previous answer and fills a new one from the communication error, the host-based state, or the
// status table refined by the bits; third-generation tables take a path of their own. The answer
// stays in members shared with the base until the next poll, and the functions at the end read it
// out.
constexpr int16_t kDefault = statora::kStatusCatchAll;
constexpr int16_t kNoTrouble = statora::kStatusNoTrouble;
constexpr int32_t kUnitErrorsStatus = 4236;

// Old picture set: the communication error and the default.
constexpr std::array<_StatusVPWInfo, 2> vpw_oldPictStatusTable{{
    {0xFFFF, 99, 0, 10, 99, 0, 2103},
    {0xFFEC, 99, 1, 11, 99, 0, 2110},
}};
// The keys 0 and 1 are the third numbers of the two entries above. takeEntry pairs the two tables,
// so an entry and its pictures must be changed together.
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
// Keys 0 to 7 follow the third numbers of vpw_HBShearingInfo. The even ones serve the old picture
// set and the odd ones the other, as in the pairs above.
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

// The older monitor's rules where the two monitors' tables part.
constexpr statora::STM_TableBase::Rules kOlderRules{
    .pictures = 8,
    .narrowCodes = true,
    .anyListedCode = true,
    .entriesInTableOrder = true,
    .bitRecordEntries = 16,
    .bitRecordsToBitCount = true,
    .firstTroubleStrnNo = -1,
};

}  // namespace

STM_Table::STM_Table() : STM_TableBase(kOlderRules) {}

// Both pointers are kept for later polls and may be null. Without a tabrix the bit kind and the
// printer ID count as 0, and the bit tables are then not taken whole.
int16_t STM_Table::stm_TableInit(STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus)
{
    iTabrixClass = tabrix;
    iZRKStatusClass = zrkStatus;
    const int16_t kind = tabrix != nullptr ? tabrix->stm_GetFlagForBitCount() : 0;
    const int32_t id = tabrix != nullptr ? tabrix->stm_PrinterID() : 0;
    // Generation-2 bit tables of 24 and 40 bits are stored whole; the newer
    // monitor reads only its 40-bit ones whole.
    return initTables(tabrix, STM_Utility::stm_getBitCount(kind), id, kind != 0);
}

std::optional<int32_t> STM_Table::printerStatusCode() const
{
    // An empty result tells the caller that there is no status source, which a code of 0 could
    // not.
    return iZRKStatusClass != nullptr ? std::optional<int32_t>(iZRKStatusClass->stm_StatusCode()) : std::nullopt;
}

void STM_Table::takeEntry(const _StatusVPWInfo& entry, Pictures pictures)
{
    // Entries built into this file need the picture table that belongs to them; a model's entry
    // names no table here and leaves the pictures to the base.
    switch (pictures) {
    case Pictures::OldPictures:
        takeStatusEntry(entry, vpw_oldPictTable);
        break;
    case Pictures::HostBased:
        takeStatusEntry(entry, vpw_HBShearingPict);
        break;
    case Pictures::Model:
        takeStatusEntry(entry);
        break;
    }
}

// ------------------------------------------------ generations 0 and 1 ----

void STM_Table::stm_TableInfo(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits,
                              bool comErr, int16_t whoIsPrinting, bool outWarningHeld)
{
    // Tables of this generation use only the code and the bits; the communication error and the
    // host-based arguments play no part.
    if (iGeneration == statora::kThirdTableGeneration) {
        stm_TableInfo_V3(statusCode, cBits, sBits);
        return;
    }
    resetPoll(comErr);
    // Both flags are set only on some of the paths below, so they are cleared first lest the last
    // poll's answer show through.
    iHBOhterPrinting = false;
    iStatusNone = false;
    const bool oldPictures = iTabrixClass != nullptr && iTabrixClass->stm_VPWOldPictureType();
    // A communication error outranks everything else: neither the status code nor the bits are
    // looked at. If the model lists no such entry, the reset values stand.
    if (comErr) {
        if (oldPictures) {
            takeEntry(vpw_oldPictStatusTable[0], Pictures::OldPictures);
        } else if (const _StatusVPWInfo* entry = statusEntry(statora::kStatusCommunicationError, false)) {
            takeEntry(*entry, Pictures::Model);
        }
    } else {
        int16_t kind = 0;
        const int16_t state = hostBasedState(statusCode, whoIsPrinting, outWarningHeld, kind);
        if (state != 0) {
            // Splits the state into its digits, so 21 becomes who 2 and kind 1. A host-based state
            // replaces the status table and the bits altogether.
            stm_ConsumeOtherData(static_cast<int16_t>(state / 10), static_cast<int16_t>(state % 10));
        } else if (!stm_StatusTableData(statusCode)) {
            // A listed code's answer is refined by the bit tables; the newer
            // monitor refines only the catch-all's.
            bitsData(statusCode, cBits, sBits, iTabrixClass->stm_ColorPrinter(), iTabrixClass->stm_MultiJumSupport());
        }
    }
    // Both corrections work on the finished answer, so they come after every path above, the
    // communication error included.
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
    // A code from 3000 up gives 11. A lower one gives 12, unless the printer is saving power, in
    // which case the state stays 0.
    if (whoIsPrinting == 1) {
        if (statusCode > 2999) {
            state = 11;
        } else if (!iZRKStatusClass->stm_PowerSavingStatus()) {
            state = 12;
        }
    } else if ((kind == 2 && whoIsPrinting == 2) || (kind == 1 && iZRKStatusClass->stm_JobRunning())) {
        // Kind 2 gets here when whoIsPrinting is 2, kind 1 when a job is running. An error is
        // tested before the held warning, so 21 wins over 22.
        if (iTabrixClass->stm_IsErrHB()) {
            state = 21;
        } else if (outWarningHeld && iZRKStatusClass->stm_IsPMRunning()) {
            state = 22;
        }
    }
    // Must come last, because it overrides what was found above: with kind 2, whoIsPrinting 1 and
    // code 1001 the state is first 12 and then 22.
    if (kind == 2 && statusCode == 1001) {
        state = 22;
    }
    return state;
}

void STM_Table::stm_ConsumeOtherData(int16_t who, int16_t kind)
{
    // Numbers the four states 0 to 3: who 2 and kind 2 give pair 3, which is entries 6 and 7 with
    // code 9020. A negative result turns into a huge size_t, so the single comparison below
    // rejects it too.
    const size_t pair = static_cast<size_t>((who - 1) * 2 + (kind - 1));
    if (pair >= vpw_HBShearingInfo.size() / 2) {
        return;
    }
    const bool oldPictures = iTabrixClass != nullptr && iTabrixClass->stm_VPWOldPictureType();
    iHBOhterPrinting = true;
    takeEntry(vpw_HBShearingInfo[pair * 2 + (oldPictures ? 0 : 1)], Pictures::HostBased);
}

// Returns true when the answer is final, from the catch-all or from no entry at all, and false
// when a listed code was found that the caller must still refine with the bits.
bool STM_Table::stm_StatusTableData(int32_t statusCode)
{
    if (const _StatusVPWInfo* entry = statusEntry(statusCode, true)) {
        iStatusNone = sameCode(entry->statusCode, kDefault);
        // Only the catch-all switches to the old pictures; a listed code keeps the model's own
        // even on a printer with the old set.
        const bool oldDefault = iStatusNone && iTabrixClass != nullptr && iTabrixClass->stm_VPWOldPictureType();
        takeEntry(*entry, oldDefault ? Pictures::OldPictures : Pictures::Model);
        return iStatusNone;
    }
    // Neither the code nor a default: the reset values stand, so the texts
    // of no status show.
    iStatusNone = true;
    if (iTabrixClass != nullptr && iTabrixClass->stm_VPWOldPictureType()) {
        takeEntry(vpw_oldPictStatusTable[1], Pictures::OldPictures);
    }
    return true;
}

void STM_Table::stm_TroubleCodeForSomeComsume(const _someComsumeInfo& record, std::span<const int16_t> bits)
{
    size_t n = 0;
    int16_t before = kNoTrouble;
    bool any = false;
    for (const _bitMonitorInfo& b : record.bitMonitor) {
        // A view number of 0 ends the list before the array does.
        if (b.viewNo == 0) {
            break;
        }
        // Drops a code equal to the one added just before, so set bits with codes 7, 7, 8, 7 give
        // 7, 8, 7. The flag lets the first code through even if it equals the starting value of
        // before.
        if (!bitIsSet(bits, b.bits) || (any && b.troubleCode == before)) {
            continue;
        }
        appendAt(iTroubleCode, n, b.troubleCode);
        before = b.troubleCode;
        any = true;
    }
}

// Sets the icon only if all entries of the set bits agree on it: 10 and 10 give 10, while 10 and
// 11 return false and leave iIconCode alone. The empty case must be caught first, as back() needs
// an element.
bool STM_Table::stm_IconCodeForPrintStatus(const _printStatusInfo& record, std::span<const int16_t> bits)
{
    const auto entries = entriesOfSetBits(record, bits);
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
    picturesOfCodes(pictCodesOfSetBits(record, bits));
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
    // Stays empty for other printers, so the search below finds nothing and the code is left as it
    // is.
    std::span<const Change> changes;
    if (id == 25 || id == 27 || id == 155) {
        changes = kFirstFamily;
    } else if (id == 259 || id == 388) {
        changes = kSecondFamily;
    }
    // At most one change is applied, and its result is not looked up again. Code 221 becomes 1 on
    // printer 25 but 9 on printer 259.
    const auto change = std::ranges::find(changes, iPrefErrCode, &Change::from);
    if (change != changes.end()) {
        iPrefErrCode = change->to;
    }
}

void STM_Table::vpw_setTroubleCodeForQuillet(std::span<const int16_t> sBits)
{
    if (iTabrixClass == nullptr || iGeneration != statora::kSecondTableGeneration) {
        return;
    }
    const int32_t id = iTabrixClass->stm_PrinterID();
    if (id != 43 && id != 44 && id != 51 && !iTabrixClass->stm_VPWHowToManageForGLT()) {
        return;
    }
    // Collects codes without a number record as they are, up to the first code that has one; that
    // code is replaced by its numbers and the loop ends. With 5 and 7 in the list and a record 7
    // of 70 and 71, the result is 5, 70, 71.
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
    // Numbers can make the list longer than the member array, so the copy is limited to the
    // array's size.
    std::copy_n(list.begin(), std::min(list.size(), iTroubleCode.size()), iTroubleCode.begin());
    const bool unitError = iZRKStatusClass != nullptr && iZRKStatusClass->stm_StatusCode() == kUnitErrorsStatus;
    // Clearing the first slot makes vpw_TroubleCount return 0, so a unit error with one of these
    // bits set reports no trouble when only a single code was collected.
    if (unitError && list.size() == 1 && (bitIsSet(sBits, 10) || bitIsSet(sBits, 11))) {
        iTroubleCode[0] = kNoTrouble;
    }
}

// ------------------------------------------------------- generation 2 ----

void STM_Table::stm_TableInfo_V3(int32_t statusCode, std::span<const int16_t> cBits, std::span<const int16_t> sBits)
{
    resetPoll_V3();
    iStatusNone = true;
    // Takes the first entry that matches either the code or the catch-all, so the catch-all has to
    // stand after the listed codes or it would hide them.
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
    // The bits refine only a listed code; the catch-all's answer is complete at this point.
    if (iStatusNone) {
        return;
    }
    bitRecordData_V3(statusCode, cBits, sBits);
}

// ----------------------------------------------------------- answers ----

void STM_Table::stm_AlertID(std::span<int16_t, 8> out, int16_t* count) const
{
    // Copies the whole picture array, so it may hold no more than the 8 slots of the output. The
    // count is optional.
    std::ranges::copy(iPictCode, out.begin());
    if (count != nullptr) {
        *count = iPictCount;
    }
}

int16_t STM_Table::vpw_TroubleCount() const
{
    // The first kNoTrouble ends the list; if there is none, the count is the full array size.
    const auto end = std::ranges::find(iTroubleCode, kNoTrouble);
    return static_cast<int16_t>(end - iTroubleCode.begin());
}

int16_t STM_Table::vpw_TroubleCode(int16_t index) const
{
    // The sign is tested before the cast, since a negative index would turn into a large size_t.
    // An index outside the array reads as no trouble.
    return index >= 0 && static_cast<size_t>(index) < iTroubleCode.size() ? iTroubleCode[static_cast<size_t>(index)]
                                                                          : kNoTrouble;
}

const _TroubleInfo* STM_Table::vpw_TroubleInfo(int16_t index) const
{
    const int16_t code = vpw_TroubleCode(index);
    const auto record = std::ranges::find(iTables.troubleTable, code, &_TroubleInfo::troubleCode);
    // The pointer leads into the loaded table and is valid only while that table stays in place. A
    // code without a record gives nullptr, so callers must check.
    return record != iTables.troubleTable.end() ? &*record : nullptr;
}

}  // namespace statora3
