// STM_CheckStatus: one poll's evaluation of the status record through the
// model's status tables.

#include "monitor/status/stm_check_status.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/system_queries.h"
#include "evaluator_helpers.h"
#include "monitor/app/stm_plist.h"
#include "monitor/app/stm_utility.h"
#include "monitor/status/stm_table.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"

namespace statora {

namespace {

// Turns one poll's status record into an effective status, a sound, alert pictures, an icon and
// flags for consumables that run low. stm_setInformation must first hand over the model, record
// and settings objects and build the status table. Each stm_CheckStatus then runs takeRecordState,
// looks the code up in that table and takes its results from there. Members carry the outcome
// between polls, and the remembered status and bit words decide whether a new sound is due.
// STM_CheckStatus2 shares the record reading, the bit tables and the sound memory, but draws its
// texts and codes from a list.
constexpr int32_t kCommunicationError = -1;
constexpr int32_t kUnknownStatus = -20;
constexpr int32_t kHostBasedNoAnswer = 7000;
constexpr uint32_t kMacOS107 = 0x100700;
constexpr int16_t kReadyIcon = 2101;
constexpr int16_t kNoSound = -1;
constexpr uint16_t kErrorBitsStatus = 4234;
constexpr uint8_t kExtendedErrorState = 130;
constexpr uint8_t kThirdGeneration = 2;

// The lookup code: ranges that share their table entry folded to its code.
int32_t foldedCode(int32_t status, uint8_t tableGeneration)
{
    // Codes of one range differ only in their low four bits, which are evaluated apart from the
    // lookup. So 4246 is looked up as 4241, while iThisStatus keeps 4246.
    if (inRange(status, 4241, 4255)) {
        return 4241;
    }
    if (inRange(status, 4273, 4287)) {
        return 4273;
    }
    // This range shares an entry only when the table generation is 2; with another value, 2020 is
    // looked up as 2020.
    if (tableGeneration == kThirdGeneration && inRange(status, 2017, 2031)) {
        return 2017;
    }
    return status;
}

// Appends the lowest bytes of the value, highest first, two digits each, with a blank after every
// fourth byte but none at the end. The value 65 gives "0041" for 2 bytes and "00000000 00000041"
// for 8.
void hexBytes(std::string& out, uint64_t value, int bytes)
{
    for (int k = bytes - 1; k >= 0; --k) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned>((value >> (8 * k)) & 0xFF));
        out += two;
        if (k > 0 && (bytes - k) % 4 == 0) {
            out += ' ';
        }
    }
}

}  // namespace

// Calls made from a constructor reach this class's own versions, even for a derived object. That
// is why the constructor of STM_CheckStatus2 runs two of these steps again.
STM_CheckStatus::STM_CheckStatus()
{
    stm_InitAlertID();
    stm_InitIconID();
    stm_InitIsConsumeFew();
    stm_makeCstRscNumTable();
    stm_MyHostName();
}

STM_CheckStatus::~STM_CheckStatus() = default;

void STM_CheckStatus::stm_setInformation(void* sender, void* center, int32_t ioType, STM_Tabrix* tabrix,
                                         STM_ZRKStatus* zrkStatus, STM_Plist* plist, const STM_Bundle* bundle)
{
    // The pointers must be stored before the table is built, since stm_DepndTable passes them on
    // to it.
    keepInformation(sender, center, ioType, tabrix, zrkStatus, plist, bundle);
    stm_DepndTable();
}

// Keeps the caller's pointers for all later polls, so the objects must outlive their use here. The
// model object is used at once and must not be null; the settings object may be null, and the
// methods that need it test for that.
void STM_CheckStatus::keepInformation(void* sender, void* center, int32_t ioType, STM_Tabrix* tabrix,
                                      STM_ZRKStatus* zrkStatus, STM_Plist* plist, const STM_Bundle* bundle)
{
    iMainWindowSender = sender;
    iCenter = center;
    iPIOXType = ioType;
    iTabrixClass = tabrix;
    iZRKStatusClass = zrkStatus;
    iPlistClass = plist;
    iDependFileBundle = bundle;
    iHostBase = tabrix->stm_IsHostBase();
    iPrinterID = tabrix->stm_PrinterID();
    // Comes after iTabrixClass is set, because the size of the bit tables is asked from the model.
    stm_InitBitTable();
}

int32_t STM_CheckStatus::stm_DepndTable()
{
    iSTMTableClass = std::make_unique<STM_Table>();
    return iSTMTableClass->stm_TableInit(iTabrixClass, iZRKStatusClass);
}

void STM_CheckStatus::stm_InitBitTable()
{
    // Both tables get the same length, so a loop bounded by one may index the other. readBitTables
    // refills them on each poll without changing their size.
    const auto n = static_cast<size_t>(STM_Utility::stm_getBitCount(iTabrixClass->stm_GetFlagForBitCount()));
    iCBits.assign(n, 0);
    iSBits.assign(n, 0);
}

void STM_CheckStatus::stm_InitAlertID()
{
    iAlertID.fill(-1);
    iAlertIDCount = 0;
}

void STM_CheckStatus::stm_InitIsConsumeFew()
{
    iIsTonerFew = {};
    iIsLifeFew = {};
    iNeedGuidance = {};
    iIsWasteFew = iIsMaintenanceStatus = iIsTransferUnitStatus = iIs2ndTransferUnitStatus = false;
    iIsFuserUnitStatus = iIsADFMaintenanceStatus = iIsMPRollerStatus = false;
    iIsCRollerStatus = {};
}

void STM_CheckStatus::stm_MyHostName()
{
    // A nonzero result means no name was obtained, and the member stays as it was.
    if (getOSHostName(iHostName.data(), static_cast<int32_t>(iHostName.size())) != 0) {
        return;
    }
    const auto end = std::ranges::find(iHostName, '\0');
    std::fill(end, iHostName.end() - 1, ' ');
    iHostName.back() = '\0';
}

void STM_CheckStatus::stm_makeCstRscNumTable()
{
    iCasetRscNumbers = {};
    // The first number of a pair is a sum of cassette values, the second a picture.
    // STM_CheckStatus2::stm_CurrentOptionID builds such sums: 4 for a cassette plus 8 for its
    // large form gives 12, paired here with 2020.
    constexpr _iCstRscNumTable kPictures[] = {{1, 2019},  {4, 2014},  {12, 2020}, {16, 2015}, {48, 2021},
                                              {24, 2023}, {56, 2024}, {64, 2016}, {256, 2017}};
    std::ranges::copy(kPictures, iCasetRscNumbers.begin());
}

// ---------------------------------------------------------- one poll ----

// Steps 1 to 6 of a poll: communication error, job host, printing, bits,
// effective status, popup limits.
void STM_CheckStatus::takeRecordState(int32_t refresh)
{
    const int32_t code = iZRKStatusClass->stm_StatusCode();
    // Three ways to a communication error: the caller asks for it with a nonzero refresh, the
    // record holds -1, or a host-based printer reports 7000. For a printer that is not host-based,
    // 7000 stays an ordinary code.
    iStmComErr = refresh != 0 || code == kCommunicationError || (iHostBase != 0 && code == kHostBasedNoAnswer);
    takePrintHostName();
    iIsPrinting = iZRKStatusClass->stm_OtherIfRunning() != 0 ? 1 : 0;
    // The bits have to be ready before stm_setThisStatus, which passes them to the table to detect
    // unknown combinations. They are read even on a communication error, because the table lookup
    // takes them in that case too.
    stm_setBitTables();
    if (iStmComErr) {
        iThisStatus = kCommunicationError;
    } else {
        stm_setThisStatus();
    }
    stm_refreshPopupWarningLimit();
}

void STM_CheckStatus::stm_CheckStatus(int32_t refresh)
{
    takeRecordState(refresh);
    // Everything below reads its results from the table object, so this lookup must come first.
    // Only the argument is folded; iThisStatus keeps the finer code for the comparison with the
    // next poll.
    iSTMTableClass->stm_TableInfo(foldedCode(iThisStatus, iTabrixClass->stm_VPWNewTableSupport()), iCBits, iSBits,
                                  iStmComErr);
    iStmNoStatus = !iStmComErr && iSTMTableClass->stm_StatusStringCode() == kUnknownStatus;
    stm_SoundCode();
    // Refills the IDs with -1 first, so that entries of a longer list from the poll before do not
    // remain behind a shorter one.
    stm_InitAlertID();
    iSTMTableClass->stm_AlertID(iAlertID, &iAlertIDCount);
    // The first slot is filled only for the ready icon: 2101 gives {2101, 2101}, any other icon x
    // gives {0, x}.
    iIconID = {0, iSTMTableClass->stm_StatusIconCode()};
    if (iIconID[1] == kReadyIcon) {
        iIconID[0] = kReadyIcon;
    }
    // Without a known status the consumable flags are not touched, so those of the last evaluated
    // poll stay in force.
    if (!iStmNoStatus && !iStmComErr) {
        // Must run before the bit evaluation: it clears the flags and sets those the code implies,
        // and the two methods below only add to them.
        stm_SetIsConsumeFewByStatus();
        if (iTabrixClass->stm_IsTypicalConsumeWarning() != 0) {
            stm_SetIsConsumeFewCustum();
        } else {
            stm_SetIsConsumeFew();
        }
    }
    iLastStatus = iThisStatus;
}

// The job's host name from the record, with the I/O type a host-based
// printer marks its last character with.
void STM_CheckStatus::takePrintHostName()
{
    iPrintPIOXType = 0;
    // For other printers the I/O type becomes 0, while the host name keeps its former content.
    if (iHostBase != 1 && iHostBase != 2) {
        return;
    }
    // All 64 positions, never past the record's field: the marker may sit
    // in the last one, which the terminator replaces afterwards.
    const char* name = iZRKStatusClass->stm_HostName();
    iPrintHostName.fill('\0');
    for (size_t k = 0; k < iPrintHostName.size() && name[k] != '\0'; ++k) {
        iPrintHostName[k] = name[k];
    }
    // Walks back from the last position over blanks and stops at the first other character, a NUL
    // included. A marker therefore counts only as the last character before the blank padding.
    for (size_t k = iPrintHostName.size(); k-- > 0;) {
        const char c = iPrintHostName[k];
        if (c == ' ') {
            continue;
        }
        // The characters with codes 35 to 38 stand for types 1 to 4. A name ending in '$', code
        // 36, gives type 2, and the marker is blanked so that it does not show up in the name.
        if (c != '\0' && c - 34 >= 1 && c - 34 <= 4) {
            iPrintPIOXType = static_cast<int16_t>(c - 34);
            iPrintHostName[k] = ' ';
        }
        break;
    }
    iPrintHostName.back() = '\0';
    if (iPrintHostName[0] == '\\' && iPrintHostName[1] == '\\') {
        // Drops the two leading backslashes. Source and target overlap, hence memmove; the moved
        // part ends with the terminator, and the position before the last is cleared because the
        // move leaves its old character there.
        std::memmove(iPrintHostName.data(), iPrintHostName.data() + 2, iPrintHostName.size() - 2);
        iPrintHostName[iPrintHostName.size() - 2] = '\0';
    }
}

void STM_CheckStatus::readBitTables()
{
    const size_t n = iCBits.size();
    // The model's bit count picks the source: above 24 the 64-bit word holds all warnings,
    // otherwise a 16-bit word with a possible extension does.
    if (n > 24) {
        const uint64_t w = iZRKStatusClass->stm_ConsumptionWarningStatus3();
        for (size_t i = 0; i < n; ++i) {
            iCBits[i] = static_cast<int16_t>((w >> i) & 1);
        }
    } else {
        const uint16_t w = iZRKStatusClass->stm_ConsumptionWarningStatus();
        const uint16_t w2 = iZRKStatusClass->stm_ConsumptionWarningStatus2();
        const bool twenty = iTabrixClass->stm_IsConsumptionWarning20bit() != 0;
        for (size_t i = 0; i < n; ++i) {
            // Positions from 16 on come from the second word, but only on models with 20-bit
            // warnings: position 18 is bit 2 of that word. On other models they read 0.
            iCBits[i] = static_cast<int16_t>(i < 16 ? (w >> i) & 1 : twenty ? (w2 >> (i - 16)) & 1 : 0);
        }
    }
    // The error bits have a width of their own, given by the record and not by the model. It may
    // differ from the table's length, so the copy stops at the shorter of the two and the fill
    // leaves the rest at 0.
    const size_t m =
        static_cast<size_t>(STM_Utility::stm_getBitCount(iZRKStatusClass->stm_GetFlagForBitCount_ofPrintStatus()));
    const uint32_t e = m > 24 ? iZRKStatusClass->stm_PrintStatusBit() : iZRKStatusClass->stm_PrintStatus();
    std::ranges::fill(iSBits, 0);
    for (size_t i = 0; i < std::min(m, iSBits.size()); ++i) {
        iSBits[i] = static_cast<int16_t>((e >> i) & 1);
    }
}

void STM_CheckStatus::stm_setBitTables()
{
    const auto s = static_cast<uint16_t>(iZRKStatusClass->stm_StatusCode());
    readBitTables();
    // stm_SetIsConsumeFew turns warning bits 7 to 9 into iIsTonerFew[1] to [3]. Clearing them
    // here, before any lookup, keeps them from counting on color model 2.
    if (iZRKStatusClass->stm_ColorModel() == 2) {
        iCBits[7] = iCBits[8] = iCBits[9] = 0;
    }
    auto& b = iSBits;
    if (s == kErrorBitsStatus) {
        if (iPrinterID == 46 || iPrinterID == 47) {
            // Bit 2 survives only together with bit 1, and then uses bit 1 up. So the next step
            // sets bit 3 only if bit 1 was on without bit 2: bits 1 and 4 become bit 3 alone,
            // while bits 1, 2 and 4 become bit 2 alone.
            if (b[2] != 0 && b[1] != 0) {
                b[2] = 1;
                b[1] = 0;
            } else if (b[2] != 0) {
                b[2] = b[1] = 0;
            }
            if (b[3] != 0 || b[4] != 0 || b[5] != 0 || b[10] != 0) {
                b[3] = b[1] != 0 ? 1 : 0;
                b[1] = b[4] = b[5] = b[10] = 0;
            }
        } else if (iPrinterID == 43 || iPrinterID == 44 || iPrinterID == 51) {
            // Bits 3, 4, 5 and 10 are merged into bit 3, so the table sees one error: with 4 and
            // 10 on, only 3 is left of the group.
            if (b[3] != 0 || b[4] != 0 || b[5] != 0 || b[10] != 0) {
                b[3] = 1;
                b[4] = b[5] = b[10] = 0;
            }
        } else if (iPrinterID == 68) {
            if (b[6] != 0 || b[7] != 0 || b[8] != 0) {
                b[6] = 1;
                b[7] = b[8] = 0;
            }
        }
    }
    // Code 4234 lies outside both ranges tested there, so this step never overwrites the bits
    // merged above.
    judgeErrorBitsByStatusCode();
}

// Models that judge by status code take the error bits from its low four.
void STM_CheckStatus::judgeErrorBitsByStatusCode()
{
    const auto s = static_cast<uint16_t>(iZRKStatusClass->stm_StatusCode());
    if (iTabrixClass->stm_VPWJudgebyStatusCode() == 1 && (inRange(s, 4241, 4255) || inRange(s, 4273, 4287))) {
        // Replaces bits 0 to 3, set or not, and leaves the higher ones alone. Code 4246 is 4240 +
        // 6, so bits 1 and 2 go on and bits 0 and 3 go off.
        for (size_t k = 0; k < 4 && k < iSBits.size(); ++k) {
            iSBits[k] = static_cast<int16_t>((s >> k) & 1);
        }
    }
}

void STM_CheckStatus::stm_setThisStatus()
{
    iThisStatus = iZRKStatusClass->stm_StatusCode();
    // As an unsigned 16-bit value, -20 is 65516. That lies outside all ranges tested below, so an
    // unknown status passes through them unchanged.
    if (iSTMTableClass->stm_IsUnknownErrByStsCodeAndMultiBit(iThisStatus, iCBits, iSBits)) {
        iThisStatus = kUnknownStatus;
        iStmNoStatus = true;
    }
    const auto c = static_cast<uint16_t>(iThisStatus);
    if (iHostBase != 1 && inRange(c, 6000, 6999)) {
        // All service codes end up as one of two: 6123 becomes 6001 on models that show the error
        // code and 6000 on others, and 6000 itself stays.
        iThisStatus = iTabrixClass->stm_IsShowServiceCallErrCode() != 0 && c != 6000 ? 6001 : 6000;
    }
    if (inRange(c, 4116, 4199)) {
        iThisStatus = 4116;
    }
    if (iTabrixClass->stm_VPWNewTableSupport() != 0 && inRange(c, 40001, 40999)) {
        iThisStatus = 4999;
    }
    // Comes after the 4999 rule on purpose: c still holds the reported code, so 40001 ends as
    // 20001 even on models with new tables, while 40003 stays 4999 there.
    if (c == 40001 || c == 40002) {
        iThisStatus = c - 20000;
    }
}

bool STM_CheckStatus::wideWarnings() const
{
    return iTabrixClass->stm_IsWarning40bit() || iTabrixClass->stm_IsWarning48bit() ||
           iTabrixClass->stm_IsWarning64bit();
}

uint64_t STM_CheckStatus::currentWarningBits() const
{
    return wideWarnings() ? iZRKStatusClass->stm_ConsumptionWarningStatus3()
                          : iZRKStatusClass->stm_ConsumptionWarningStatus();
}

uint32_t STM_CheckStatus::currentPrintStatusBits() const
{
    return iZRKStatusClass->stm_IsEBitExtended() ? iZRKStatusClass->stm_PrintStatusBit()
                                                 : iZRKStatusClass->stm_PrintStatus();
}

void STM_CheckStatus::stm_refreshPopupWarningLimit()
{
    if (iPlistClass == nullptr) {
        return;
    }
    const uint64_t w = currentWarningBits();
    const bool orderOnline = iTabrixClass->stm_OrderOnline() > 0;
    for (int32_t i = 0; i < bitCount(); ++i) {
        // Only items whose warning has gone are handled. Resetting their popup time lets a later
        // return of the warning start afresh, while a warning that persists keeps its limit. The
        // online order popup has a separate time, reset only on models that support ordering.
        if (((w >> i) & 1) != 0) {
            continue;
        }
        if (iPlistClass->stm_SetupListData_popupDate(i) != 0) {
            iPlistClass->stm_resetSetupListData_popupTime(i);
        }
        if (orderOnline && iPlistClass->stm_SetupListData_OrderOnlinePopupDate(i) != 0) {
            iPlistClass->stm_resetSetupListData_OrderOnlinePopupTime(i);
        }
    }
}

// Sounds need both the sound setting and at least one of the warning and error notices. The
// argument decides how the sound setting is read: this class accepts any nonzero value,
// STM_CheckStatus2 only 1. Without settings there is no sound.
bool STM_CheckStatus::soundsNoticed(bool soundsSetToOne) const
{
    if (iPlistClass == nullptr) {
        return false;
    }
    // On systems before kMacOS107 the notices also depend on the print monitor setting; from that
    // version on it is ignored.
    const bool from107 = getOSVersion(nullptr) >= kMacOS107;
    const bool monitor = iPlistClass->stm_NoticePrintMonitor() != 0;
    const int16_t setting = iPlistClass->stm_NoticeSounds();
    const bool sounds = (soundsSetToOne ? setting == 1 : setting != 0) && (from107 || monitor);
    const bool notices =
        (iPlistClass->stm_NoticeWarning() == 1 || iPlistClass->stm_NoticeErr() == 1) && (from107 || monitor);
    return sounds && notices;
}

void STM_CheckStatus::stm_SoundCode()
{
    // Reset on each poll, so a sound code lasts for just the poll in which something changed.
    iSoundCode = kNoSound;
    if (!soundsNoticed(false)) {
        return;
    }
    bool changed = iLastStatusForSound != iThisStatus;
    if (!changed) {
        // With an unchanged status, a difference in the bits counts only if the table marks the
        // status as one described by those bits. A second low toner can then sound again under the
        // same code.
        if (iSTMTableClass->stm_WarningBitStatus()) {
            changed = iLastCbitForSound != currentWarningBits();
        }
        if (iSTMTableClass->stm_ErrBitStatus()) {
            changed = changed || iLastSbitForSound != currentPrintStatusBits();
        }
    }
    if (changed) {
        stm_ChangeSoundCode();
        // Stored only when a change was handled. While sounds are switched off the method returns
        // earlier, so the first poll after switching them on is compared with the last state that
        // was handled.
        rememberSoundState();
    }
}

void STM_CheckStatus::rememberSoundState()
{
    iLastStatusForSound = iThisStatus;
    iLastSbitForSound = currentPrintStatusBits();
    iLastCbitForSound = currentWarningBits();
}

void STM_CheckStatus::stm_ChangeSoundCode()
{
    // Each listed code gives its value minus 115, such as 128 to 13 and 140 to 25. Gaps like 130,
    // 135 and 136 are silent, as is anything outside the list.
    switch (iSTMTableClass->stm_StatusSoundCode()) {
    case 128:
        iSoundCode = 13;
        break;
    case 129:
        iSoundCode = 14;
        break;
    case 131:
        iSoundCode = 16;
        break;
    case 132:
        iSoundCode = 17;
        break;
    case 133:
        iSoundCode = 18;
        break;
    case 134:
        iSoundCode = 19;
        break;
    case 137:
        iSoundCode = 22;
        break;
    case 138:
        iSoundCode = 23;
        break;
    case 139:
        iSoundCode = 24;
        break;
    case 140:
        iSoundCode = 25;
        break;
    default:
        iSoundCode = kNoSound;
    }
}

// ------------------------------------------------------- consumables ----

bool STM_CheckStatus::errorBitState() const
{
    const uint16_t p = iZRKStatusClass->stm_PrintStatus();
    // With extended error bits the state is a number in the low byte; otherwise bits 13 and 14
    // must both be on. Unless this holds, the error bits are not used for the consumable flags.
    if (iZRKStatusClass->stm_IsEBitExtended()) {
        return (p & 0xFF) == kExtendedErrorState;
    }
    return (p & (1U << 13)) != 0 && (p & (1U << 14)) != 0;
}

void STM_CheckStatus::stm_SetIsConsumeFewByStatus()
{
    stm_InitIsConsumeFew();
    const auto s = static_cast<uint16_t>(iZRKStatusClass->stm_StatusCode());
    // The low four bits of a range code name the items: 2019 is 2016 + 3, so flags 0 and 1 are
    // set. This uses the code as reported, since the effective status may already be replaced.
    const auto eachSetBit = [s](std::array<bool, 4>& flags) {
        for (size_t k = 0; k < 4; ++k) {
            if ((s >> k) & 1) {
                flags[k] = true;
            }
        }
    };
    switch (s) {
    case 2001:
    case 2566:
    case 4000:
    case 4001:
    case 4230:
    case 4259:
        iIsTonerFew[0] = true;
        break;
    case 4260:
    case 4261:
    case 4262:
        // Codes 4260 to 4262 map to indexes 1 to 3; 4259 is index 0 and handled above.
        iIsTonerFew[static_cast<size_t>(s - 4259)] = true;
        break;
    case 4022:
    case 4028:
        iIsLifeFew[0] = true;
        break;
    case 2011:
    case 4023:
    case 4029:
    case 4233:
        iIsWasteFew = true;
        break;
    default:
        if (inRange(s, 2017, 2031) || inRange(s, 4049, 4063) || inRange(s, 4065, 4079) || inRange(s, 4241, 4255)) {
            eachSetBit(iIsTonerFew);
        } else if (inRange(s, 2049, 2063)) {
            eachSetBit(iIsLifeFew);
        }
    }
}

void STM_CheckStatus::stm_SetIsConsumeFew()
{
    const bool e = errorBitState();
    // Both lookups treat a position beyond the table as off, so the fixed bit numbers below also
    // work with short tables.
    const auto c = [this](size_t i) { return i < iCBits.size() && iCBits[i] != 0; };
    const auto s = [this, e](size_t i) { return e && i < iSBits.size() && iSBits[i] != 0; };
    // Index 0 stands apart because it has two warning bits: bit 0, and bit 10 on models with
    // several photoconductors. Indexes 1 to 3 use bits 11 to 13 in the loop below. Old values are
    // kept in each expression, so flags set from the status code survive.
    iIsLifeFew[0] = iIsLifeFew[0] || c(0) || (c(10) && iTabrixClass->stm_MultiPhotoconductorSupport()) || s(4);
    iIsWasteFew = iIsWasteFew || c(1) || s(8);
    for (size_t k = 0; k < 4; ++k) {
        iIsTonerFew[k] = iIsTonerFew[k] || c(6 + k) || s(k);
    }
    for (size_t k = 1; k < 4; ++k) {
        iIsLifeFew[k] = iIsLifeFew[k] || c(10 + k) || s(4 + k);
    }
}

// Here the status table, not fixed bit numbers, says which item a bit stands for; item 0 means
// none. The same item can come from a warning bit and an error bit, and only the latter passes
// true.
void STM_CheckStatus::stm_SetIsConsumeFewCustum()
{
    const bool e = errorBitState();
    for (int16_t i = 0; i < bitCount(); ++i) {
        if (iCBits[static_cast<size_t>(i)] != 0) {
            if (const int16_t item = iSTMTableClass->stm_judgeCBitsConsumeItem(i); item != 0) {
                stm_setConsumeFewFlag(item, false);
            }
        }
        if (e && iSBits[static_cast<size_t>(i)] != 0) {
            if (const int16_t item = iSTMTableClass->stm_judgeSBitsConsumeItem(i); item != 0) {
                stm_setConsumeFewFlag(item, true);
            }
        }
    }
}

void STM_CheckStatus::stm_setConsumeFewFlag(int16_t item, bool isError)
{
    const auto toner = [&](size_t k) {
        iIsTonerFew[k] = true;
        // Guidance is wanted only when the toner is reported by an error bit; a mere warning sets
        // the low flag alone.
        if (isError) {
            iNeedGuidance[k] = true;
        }
    };
    switch (item) {
    case 1:
        toner(0);
        break;
    case 10:
    case 11:
    case 12:
        toner(static_cast<size_t>(item - 9));
        break;
    // Two item numbers lead to the same flag throughout this group: 2 and 29 to index 0, 13 and 30
    // to index 1, up to 15 and 32 to index 3.
    case 2:
    case 29:
        iIsLifeFew[0] = true;
        break;
    case 13:
    case 14:
    case 15:
        iIsLifeFew[static_cast<size_t>(item - 12)] = true;
        break;
    case 30:
    case 31:
    case 32:
        iIsLifeFew[static_cast<size_t>(item - 29)] = true;
        break;
    case 3:
        iIsOilRollFew = true;
        break;
    case 4:
        iIsWasteFew = true;
        break;
    case 20:
        iIsMaintenanceStatus = true;
        break;
    case 21:
        iIsTransferUnitStatus = true;
        break;
    case 22:
        iIsFuserUnitStatus = true;
        break;
    case 23:
        iIsADFMaintenanceStatus = true;
        break;
    case 24:
        iIsMPRollerStatus = true;
        break;
    case 25:
    case 26:
    case 27:
    case 28:
        iIsCRollerStatus[static_cast<size_t>(item - 25)] = true;
        break;
    case 33:
        iIs2ndTransferUnitStatus = true;
        break;
    case 35:
        iIsCRollerStatus[4] = true;
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ readers ----

int16_t STM_CheckStatus::stm_PrefErrCode() const
{
    // The table exists only after stm_DepndTable, which the setup of STM_CheckStatus2 does not
    // call; such objects answer 0.
    return iSTMTableClass != nullptr ? iSTMTableClass->stm_StatusPrefErrCode() : 0;
}

std::string STM_CheckStatus::stm_getStatusDataStr() const
{
    // Gives status code, warnings and error bits, joined by hyphens, as in "4234-0041-6004". They
    // come straight from the record. The code is written as a signed 16-bit number, so 40001
    // appears as -25535.
    std::string out = std::to_string(static_cast<int16_t>(iZRKStatusClass->stm_StatusCode())) + "-";
    if (wideWarnings()) {
        hexBytes(out, iZRKStatusClass->stm_ConsumptionWarningStatus3(), 8);
    } else {
        hexBytes(out, iZRKStatusClass->stm_ConsumptionWarningStatus(), 2);
    }
    out += '-';
    if (STM_Utility::stm_getBitCount(iZRKStatusClass->stm_GetFlagForBitCount_ofPrintStatus()) == 32) {
        hexBytes(out, iZRKStatusClass->stm_PrintStatusBit(), 4);
    } else {
        hexBytes(out, iZRKStatusClass->stm_PrintStatus(), 2);
    }
    return out;
}

}  // namespace statora
