// STM_CheckStatus of the older monitor: one check of the status record.

#include "monitor/older/stm_check_status.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/system_queries.h"
#include "common/text_strings.h"
#include "monitor/older/stm_table.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_utility.h"
#include "monitor/older/stm_zrk_status.h"
#include "monitor/older/vpw_plist.h"
#include "platform/locale/localization.h"
#include "platform/locale/string_format.h"

namespace statora3 {

namespace {

// Turns one reading of the printer's status record into what a status window shows: a corrected
// code, bit arrays, texts, icons, a sound and the popup decision. stm_setInformation comes first,
// because it hands over the model, the record and the settings and creates the table object the
// later steps ask. stm_CheckStatus then works in a fixed order: who is printing, the bits, the
// corrected code, the table lookup, and from its answers the sound, pictures and low-supply flags.
// The text, popup and icon methods read those results afterwards. The previous code is kept
// between checks, both to hold a code and to notice a change.
constexpr const char* kSendHostBaseNotify = "vpw_sendHostBase_notify";
constexpr int16_t kReadyIcon = 2101;
constexpr size_t kNameField = 64;
constexpr size_t kSettingsRows = VPW_Plist::kRows;
constexpr int16_t kNoSound = -1;
constexpr int kNoColourBit = -1;
constexpr int16_t kNoRow = -1;

DateTimeRec wallToday()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    DateTimeRec date{};
    // struct tm counts years from 1900 and months from 0, so 100 and 0 become 2000 and 1. The time
    // of day stays zero, as stm_IsOneDay compares the date alone.
    date.year = static_cast<int16_t>(local.tm_year + 1900);
    date.month = static_cast<int16_t>(local.tm_mon + 1);
    date.day = static_cast<int16_t>(local.tm_mday);
    return date;
}

bool bitOf(uint32_t word, int bit)
{
    return ((word >> bit) & 1U) != 0;
}

bool within(int32_t s, int32_t low, int32_t high)
{
    return s >= low && s <= high;
}

// The first of a code's bits 1, 2, 4, 8 that is set, as 0 to 3; -1 none.
int firstColourBit(int32_t status)
{
    for (int k = 0; k < 4; ++k) {
        if (bitOf(static_cast<uint32_t>(status), k)) {
            return k;
        }
    }
    return kNoColourBit;
}

}  // namespace

// The clock is held as a callable, so the popup rules ask iToday for the date instead of reading
// the system time themselves. An alert entry of -1 means unused.
STM_CheckStatus::STM_CheckStatus() : iToday(wallToday)
{
    iAlertID.fill(-1);
    stm_MyHostName();
}

STM_CheckStatus::~STM_CheckStatus() = default;

// The model must not be null, as it is read at once, and the record goes straight to the table
// object. The settings may be null: the methods that use them check first and then go without
// sound, popup limits or stored dates.
void STM_CheckStatus::stm_setInformation(Notify notify, int32_t ioType, STM_Tabrix* tabrix, STM_ZRKStatus* zrkStatus,
                                         VPW_Plist* plist)
{
    iNotify = std::move(notify);
    iPIOXType = ioType;
    iTabrixClass = tabrix;
    iZRKStatusClass = zrkStatus;
    iPlistClass = plist;
    iHostBase = tabrix->stm_IsHostBase();
    iPrinterID = static_cast<uint32_t>(tabrix->stm_PrinterID());
    const int16_t warnings = STM_Utility::stm_getBitCount(tabrix->stm_GetFlagForBitCount());
    iCBits.assign(static_cast<size_t>(warnings), 0);
    // At least 32 entries, so a full 32-bit print status fits and the fixed entries up to 10 that
    // stm_setBitTables touches exist on models with few warnings.
    iSBits.assign(static_cast<size_t>(std::max<int16_t>(warnings, 32)), 0);
    iSTMTableClass = std::make_unique<STM_Table>();
    iSTMTableClass->stm_TableInit(tabrix, zrkStatus);
}

void STM_CheckStatus::stm_MyHostName()
{
    char name[kNameField] = {};
    if (getOSHostName(name, static_cast<int32_t>(kNameField)) == 0) {
        setHostName(name);
    }
}

void STM_CheckStatus::setHostName(const char* name)
{
    // The name is padded with blanks, not zeros, up to the end mark: "abc" is followed by 60
    // blanks and the mark at entry 63. decideWhoIsPrinting compares the whole padded field.
    iHostName.fill(' ');
    const size_t length = std::min(std::strlen(name), kNameField - 1);
    std::copy_n(name, length, iHostName.begin());
    iHostName[kNameField - 1] = '\0';
}

int16_t STM_CheckStatus::printStatusBitCount() const
{
    return STM_Utility::stm_getBitCount(iZRKStatusClass->stm_GetFlagForBitCount_ofPrintStatus());
}

uint32_t STM_CheckStatus::printStatusWord() const
{
    return iZRKStatusClass->stm_IsEBitExtended() ? iZRKStatusClass->stm_PrintStatusBit()
                                                 : iZRKStatusClass->stm_PrintStatus();
}

bool STM_CheckStatus::consumablePrintStatus() const
{
    if (iZRKStatusClass->stm_IsEBitExtended()) {
        return (iZRKStatusClass->stm_PrintStatusBit() & 0xFF) == 0x82;
    }
    // The top three of the 16 bits must read 011: 0x6123 passes, 0xE123 does not. Only then do the
    // print status bits count as supply bits in stm_SetIsConsumeFew and vpw_MainStatusErrBitsStr.
    return (iZRKStatusClass->stm_PrintStatus() & 0xE000) == 0x6000;
}

void STM_CheckStatus::stm_CheckStatus(int32_t readError, int32_t second)
{
    // Before stm_setInformation there is nothing to check, and the earlier results stay as they
    // are.
    if (iTabrixClass == nullptr || iZRKStatusClass == nullptr) {
        return;
    }
    const int32_t recorded = iZRKStatusClass->stm_StatusCode();
    // Three things count as a communication error: a failed read, a recorded code of -1, and 7000
    // on a host-based model.
    iStmComErr = readError != 0 || recorded == -1 || (iHostBase != 0 && recorded == 7000);
    // Cleared on each check, because readPrintingHostName sets it only when the name carries an
    // interface mark.
    iPrintPIOXType = 0;
    if (hostBased12()) {
        readPrintingHostName();
    }
    // Has to come before stm_setThisStatus, which picks its code by iIsPrinting.
    decideWhoIsPrinting();
    stm_setBitTables();
    if (iStmComErr) {
        iThisStatus = -1;
    } else {
        stm_setThisStatus(iPIOXType, second);
    }
    if (!iStmComErr && hostBased12()) {
        iTabrixClass->stm_setShowButtonStatus(static_cast<int16_t>(iThisStatus));
    }
    stm_refreshPopupWarningLimit();
    int32_t code = iThisStatus;
    // The folded code serves the table lookup only: 4250 is looked up as 4241. iThisStatus keeps
    // the original, whose low bits still name the colours for the popup rows and the toner flags.
    if (within(code, 4241, 4255)) {
        code = 4241;
    } else if (within(code, 4273, 4287)) {
        code = 4273;
    } else if (iTabrixClass->stm_VPWNewTableSupport() == 2 && within(code, 2017, 2031)) {
        code = 2017;
    }
    iSTMTableClass->stm_TableInfo(code, iCBits, iSBits, iStmComErr, iIsPrinting, iOutWarningStatus);
    iStmNoStatus = !iStmComErr && iSTMTableClass->stm_StatusStringCode() == -20;
    stm_SoundCode();
    iAlertID.fill(-1);
    iAlertIDCount = 0;
    // The list was filled with -1 just before, so entries the table does not write cannot carry
    // over from the last check.
    iSTMTableClass->stm_AlertID(iAlertID, &iAlertIDCount);
    const int16_t icon = iSTMTableClass->stm_StatusIconCode();
    // Two phases for blinking: phase 0 shows code 0, which maps to "icon_none", and phase 1 the
    // real icon. The ready icon stands in both and so does not blink.
    iIconID = {icon == kReadyIcon ? kReadyIcon : int16_t{0}, icon};
    // Without a usable status the low-supply flags keep the values of the last good check.
    if (!iStmNoStatus && !iStmComErr) {
        if (iTabrixClass->stm_BlinkIconMutualSupport()) {
            stm_SetIsConsumeFewByStatus();
            stm_SetIsConsumeFew();
        } else {
            vpw_SetIsConsumeFewOldModel();
        }
        // Must follow the branch above: both ways start by clearing the flags, while this step
        // only adds to the life flags.
        stm_SetIsBarFew();
    }
    // Stored last, since stm_setThisStatus compares the new code with the one from the check
    // before.
    iLastStatus = iThisStatus;
}

void STM_CheckStatus::readPrintingHostName()
{
    // The field holds 64 characters; the copy keeps the last for the end
    // mark, so at most 63 are taken.
    iPrintHostName.fill('\0');
    strnCopy(iPrintHostName.data(), iZRKStatusClass->stm_HostName(), static_cast<int32_t>(kNameField - 1));
    // Walks back from entry 62 over blanks and zeros to the last real character. Only that one can
    // be the interface mark; the loop ends there whether or not it is.
    for (size_t i = kNameField - 1; i-- > 0;) {
        const char c = iPrintHostName[i];
        if (c == ' ' || c == '\0') {
            continue;
        }
        if (c >= '#' && c <= '&') {
            // The marks '#' to '&' are 35 to 38 in ASCII and give 1 to 4, so '%' gives 3. The mark
            // is then blanked so that it does not take part in the name comparison.
            iPrintPIOXType = static_cast<int16_t>(c - 34);
            iPrintHostName[i] = ' ';
        }
        break;
    }
    iPrintHostName[kNameField - 1] = '\0';
    // A leading double backslash is dropped by moving the name two places down; the two freed
    // places at the end become zeros.
    if (iPrintHostName[0] == '\\' && iPrintHostName[1] == '\\') {
        std::memmove(iPrintHostName.data(), iPrintHostName.data() + 2, kNameField - 2);
        iPrintHostName[kNameField - 2] = '\0';
        iPrintHostName[kNameField - 1] = '\0';
    }
}

// Sets iIsPrinting: 3 when the job counts as this computer's, 1 when another interface has the
// printer, 2 when a job runs under another name, and 0 when none of these holds. The first two
// tests return at once, so they win over the host name.
void STM_CheckStatus::decideWhoIsPrinting()
{
    iIsPrinting = 0;
    if (iZRKStatusClass->stm_OtherIfRunning() != 0) {
        iIsPrinting = iPIOXType == 10 ? 3 : 1;
        return;
    }
    // On host base 2 the mark taken from the name decides: a mark that differs from our own
    // interface means someone else prints. Interface type 10 is exempt, and no mark (0) proves
    // nothing.
    if (iHostBase == 2 && iPrintPIOXType != 0 && iPrintPIOXType != iPIOXType && iPIOXType != 10) {
        iIsPrinting = 1;
        return;
    }
    if (strCmp(iPrintHostName.data(), iHostName.data()) == 0) {
        iIsPrinting = 3;
    } else if (iZRKStatusClass->stm_JobRunning()) {
        iIsPrinting = 2;
    }
    const bool anyButton =
        iTabrixClass->stm_DataReprintHB() || iTabrixClass->stm_ContinuHB() || iTabrixClass->stm_PrintCancelHB();
    const bool blankName =
        std::all_of(iPrintHostName.begin(), iPrintHostName.begin() + 63, [](char c) { return c == ' '; });
    // A job that runs without any host name is taken as ours on models with a reprint, continue or
    // cancel button. This overrides the 2 set above. A name made up of the interface mark alone is
    // blank by now and counts too.
    if (anyButton && iZRKStatusClass->stm_JobRunning() && blankName) {
        iIsPrinting = 3;
    }
}

void STM_CheckStatus::stm_setBitTables()
{
    std::ranges::fill(iCBits, 0);
    std::ranges::fill(iSBits, 0);
    const uint16_t warnings = iZRKStatusClass->stm_ConsumptionWarningStatus();
    const uint16_t warnings2 = iZRKStatusClass->stm_ConsumptionWarningStatus2();
    const bool twenty = iTabrixClass->stm_IsConsumptionWarning20bit() != 0;
    for (int i = 0; i < warningBitCount(); ++i) {
        // Entries from 16 up come from the second word, and only on 20-bit models: entry 17 is its
        // bit 1. Other models leave them 0.
        const bool set = i < 16 ? bitOf(warnings, i) : twenty && bitOf(warnings2, i - 16);
        iCBits[static_cast<size_t>(i)] = set ? 1 : 0;
    }
    // With colour model 2 only entry 6 of the toner group 6 to 9 can stay set. The size test
    // covers models that count fewer warnings.
    if (iZRKStatusClass->stm_ColorModel() == 2) {
        for (const size_t i : {7U, 8U, 9U}) {
            if (i < iCBits.size()) {
                iCBits[i] = 0;
            }
        }
    }
    // The word is chosen by the bit count: the wide status word for 32 bits, the plain one
    // otherwise.
    const int16_t psBits = printStatusBitCount();
    const uint32_t word =
        psBits == 32 ? iZRKStatusClass->stm_PrintStatusBit() : uint32_t{iZRKStatusClass->stm_PrintStatus()};
    for (int i = 0; i < psBits && static_cast<size_t>(i) < iSBits.size(); ++i) {
        iSBits[static_cast<size_t>(i)] = bitOf(word, i) ? 1 : 0;
    }
    auto& s = iSBits;
    const int32_t status = iZRKStatusClass->stm_StatusCode();
    if (status == 4234) {
        const auto any = [&](std::initializer_list<size_t> entries) {
            return std::ranges::any_of(entries, [&](size_t e) { return s[e] != 0; });
        };
        if (iPrinterID == 46 || iPrinterID == 47) {
            if (s[2] != 0) {
                s[2] = s[1] != 0 ? 1 : 0;
                s[1] = 0;
            }
            if (any({3, 4, 5, 10})) {
                s[3] = s[1] != 0 ? 1 : 0;
                s[1] = s[4] = s[5] = s[10] = 0;
            }
        } else if (iPrinterID == 43 || iPrinterID == 44 || iPrinterID == 51) {
            // Any of entries 3, 4, 5 and 10 is reported as entry 3 alone, so one entry stands for
            // the whole group.
            if (any({3, 4, 5, 10})) {
                s[3] = 1;
                s[4] = s[5] = s[10] = 0;
            }
        } else if (iPrinterID == 68) {
            // The same folding for this model: entries 6, 7 and 8 become entry 6.
            if (any({6, 7, 8})) {
                s[6] = 1;
                s[7] = s[8] = 0;
            }
        }
    }
    // The code itself carries the colours here, so its low four bits replace entries 0 to 3. 4243
    // ends in 0011: entries 0 and 1 are set, 2 and 3 cleared, whatever the record's bits said.
    if (iTabrixClass->stm_VPWJudgebyStatusCode() == 1 && (within(status, 4241, 4255) || within(status, 4273, 4287))) {
        for (int k = 0; k < 4; ++k) {
            s[static_cast<size_t>(k)] = bitOf(static_cast<uint32_t>(status), k) ? 1 : 0;
        }
    }
}

// Starts from the recorded code, lets the host-based rules hold or replace it, then folds ranges
// into single codes. The folds run in order and later ones see the results of earlier ones. Needs
// iIsPrinting and the last status from before this check.
void STM_CheckStatus::stm_setThisStatus(int32_t ioType, int32_t second)
{
    int32_t s = iZRKStatusClass->stm_StatusCode();
    if (!hostBased12()) {
        // A recorded -2 brings no new state on these models, so the previous code stays.
        if (s == -2) {
            s = iLastStatus;
        }
    } else {
        if (ioType != 10) {
            if (!iOutWarningStatus) {
                if (iTabrixClass->stm_OutWarningStatus(static_cast<int16_t>(s))) {
                    // A first out-warning code asks for a host command, but only when the job is
                    // not another's: on host base 1 anything except 1 will do, on host base 2 it
                    // must be 3.
                    if ((iHostBase == 1 && iIsPrinting != 1) || (iHostBase == 2 && iIsPrinting == 3)) {
                        // Stored before the notification, so that a receiver which asks for the
                        // command finds 6 already there.
                        iSTMTableClass->vpw_setHBSendCommandStatus(6);
                        if (iNotify) {
                            iNotify(kSendHostBaseNotify);
                        }
                        iOutWarningStatus = true;
                    } else if (iHostBase == 2 && iIsPrinting != 1 && iIsPrinting != 2 && iIsPrinting != 3) {
                        s = 1000;
                    }
                }
            } else if (iTabrixClass->stm_OutWarningStatus(static_cast<int16_t>(s)) ||
                       !iTabrixClass->stm_OutWarningStatus(static_cast<int16_t>(iLastStatus)) || second == 1) {
                iOutWarningStatus = false;
            } else if (iTabrixClass->stm_ClassicHostbase()) {
                if (s < iLastStatus) {
                    s = iLastStatus;
                } else {
                    iOutWarningStatus = false;
                }
            } else if (s > 2999) {
                iOutWarningStatus = false;
            } else {
                s = iLastStatus;
            }
        }
        if ((iPrinterID == 49 || iPrinterID == 178) && s == 4011) {
            // On these two models 4011 stands only when the job may be ours. Host base 1 turns it
            // into 4999 if another interface prints; otherwise it needs iIsPrinting 3, and
            // iStatus4011 can make it 1000 instead of 4999 unless iIsPrinting is 1.
            if (iHostBase == 1) {
                s = iIsPrinting == 1 ? 4999 : 4011;
            } else if (iIsPrinting != 3) {
                s = 4999;
                if (iStatus4011 && iIsPrinting != 1) {
                    s = 1000;
                }
            }
        }
        // Tests the recorded code again, not `s`, so a recorded 3000 becomes 3999 on interface
        // types 3 and 4 even if a rule above had changed it.
        if (iHostBase == 2 && iZRKStatusClass->stm_StatusCode() == 3000 && (ioType == 3 || ioType == 4)) {
            s = 3999;
        }
    }
    // The corrections read the code as a 16-bit value.
    const auto u = static_cast<uint16_t>(s);
    // Codes above 32767 turn negative here: 40001 becomes -25535. That is why the 40001 tests
    // below cast back to unsigned.
    s = static_cast<int16_t>(u);
    // The digits given up here come back in stm_OutlineStatus, which appends them from the
    // recorded code. Host base 1 keeps its codes unfolded.
    if (iHostBase != 1 && within(s, 6000, 6999)) {
        // Models that show service-call codes keep 6000 and mark the others.
        s = iTabrixClass->stm_IsShowServiceCallErrCode() != 0 && s != 6000 ? 6001 : 6000;
    }
    if (within(s, 4116, 4199)) {
        s = 4116;
    }
    // Comes before the test for 40001 and 40002 below, so that one applies only to models with
    // table support 0, where 40001 becomes 20001.
    if (iTabrixClass->stm_VPWNewTableSupport() != 0 && within(static_cast<uint16_t>(s), 40001, 40999)) {
        s = 4999;
    }
    if (iTabrixClass->stm_ClassicHostbase() && within(s, 4000, 4060)) {
        s = 4000;
    }
    if (static_cast<uint16_t>(s) == 40001 || static_cast<uint16_t>(s) == 40002) {
        s = static_cast<uint16_t>(s) - 20000;
    }
    iThisStatus = s;
}

void STM_CheckStatus::stm_refreshPopupWarningLimit()
{
    if (iPlistClass == nullptr) {
        return;
    }
    const uint16_t word = iZRKStatusClass->stm_ConsumptionWarningStatus();
    for (int16_t i = 0; i < warningBitCount() && static_cast<size_t>(i) < kSettingsRows; ++i) {
        // Once a warning bit goes out its popup date is erased, so the same warning can pop up
        // again on the same day. Without this it would stay quiet until the next day.
        if (iPlistClass->stm_SetupListData_popupDate(i) != 0 && !bitOf(word, i)) {
            iPlistClass->stm_resetSetupListData_popupTime(i);
        }
    }
}

void STM_CheckStatus::stm_SoundCode()
{
    iSoundCode = kNoSound;
    if (iPlistClass == nullptr || iPlistClass->stm_NoticeSounds() != 1) {
        return;
    }
    const uint64_t cWord = iZRKStatusClass->stm_ConsumptionWarningStatus();
    const uint32_t sWord = printStatusWord();
    // With an unchanged code only a changed bit word may sound, and only if the table says that
    // kind of bit matters for this status.
    if (iThisStatus == iLastStatusForSound) {
        const bool cChanged = cWord != iLastCbitForSound && iSTMTableClass->stm_WarningBitStatus();
        const bool sChanged = sWord != iLastSbitForSound && iSTMTableClass->stm_ErrBitStatus();
        if (!cChanged && !sChanged) {
            return;
        }
    }
    iSoundCode = vpw_ChangeSoundCode();
    // These are stored only when a sound was decided. While sounds are off they keep their old
    // values, so the first check after switching on compares with the state of the last decision.
    iLastStatusForSound = iThisStatus;
    iLastSbitForSound = sWord;
    iLastCbitForSound = cWord;
}

int16_t STM_CheckStatus::vpw_ChangeSoundCode() const
{
    const int16_t c = iSTMTableClass->stm_StatusSoundCode();
    // The table's codes run from 0 to 12; the unsigned cast also turns away negative ones, as -5
    // reads as 65531.
    if (c == kNoSound || static_cast<uint16_t>(c) > 12) {
        return kNoSound;
    }
    if (iTabrixClass->stm_VPWSoundVersion() == 1) {
        // Version 1 sounds follow the first set: code 3 plays as 15.
        return static_cast<int16_t>(c + 12);
    }
    static constexpr std::array<uint32_t, 8> kRenumbered{10, 15, 16, 17, 18, 20, 22, 24};
    if (std::ranges::find(kRenumbered, iPrinterID) != kRenumbered.end() && !iStmComErr && !iStmNoStatus) {
        // These models number their sounds with a gap: 7 becomes 8, but 8 becomes 11. The
        // communication error and no-status sounds keep the table's number.
        return static_cast<int16_t>(c <= 7 ? c + 1 : c + 3);
    }
    return c;
}

void STM_CheckStatus::stm_InitIsConsumeFew()
{
    iIsTonerFew.fill(false);
    iIsLifeFew.fill(false);
    iIsWasteFew = false;
    iIsOilRollFew = false;
}

void STM_CheckStatus::stm_SetIsConsumeFewByStatus()
{
    stm_InitIsConsumeFew();
    // Uses the recorded code, not iThisStatus, because the corrections there fold several of these
    // codes together.
    const int32_t s = iZRKStatusClass->stm_StatusCode();
    const auto colours = [&](std::array<bool, 4>& flags) {
        for (int k = 0; k < 4; ++k) {
            flags[static_cast<size_t>(k)] = flags[static_cast<size_t>(k)] || bitOf(static_cast<uint32_t>(s), k);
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
        return;
    case 2010:
        if (iPrinterID == 258 || iPrinterID == 387 || iTabrixClass->stm_ClassicHostbase()) {
            iIsTonerFew[0] = true;
        } else {
            iIsLifeFew[0] = true;
        }
        return;
    case 4022:
    case 4028:
        iIsLifeFew[0] = true;
        return;
    case 2011:
    case 4023:
    case 4029:
    case 4233:
        iIsWasteFew = true;
        return;
    case 4260:
    case 4261:
    case 4262:
        // 4260 to 4262 give entries 1 to 3; 4259, handled above, is entry 0.
        iIsTonerFew[static_cast<size_t>(s - 4259)] = true;
        return;
    default:
        break;
    }
    // Each range starts just above a multiple of 16, so the low four bits are the colours: 2021
    // ends in 0101 and flags entries 0 and 2.
    if (within(s, 2017, 2031) || within(s, 4049, 4063) || within(s, 4065, 4079) || within(s, 4241, 4255)) {
        colours(iIsTonerFew);
    } else if (within(s, 2049, 2063)) {
        colours(iIsLifeFew);
    }
}

// Adds the warning and print status bits to what the status code gave; it clears nothing, so it
// has to run after stm_SetIsConsumeFewByStatus.
void STM_CheckStatus::stm_SetIsConsumeFew()
{
    const bool p = consumablePrintStatus();
    const auto c = [&](size_t i) { return i < iCBits.size() && iCBits[i] != 0; };
    // Print status bits count only while the word describes supplies; otherwise the same positions
    // say something else.
    const auto s = [&](size_t i) { return p && i < iSBits.size() && iSBits[i] != 0; };
    // With one photoconductor its warning is bit 0. With several, bit 10 is the first and bits 11
    // to 13 the others.
    const size_t photoK = iTabrixClass->stm_MultiPhotoconductorSupport() ? 10 : 0;
    iIsLifeFew[0] = iIsLifeFew[0] || c(photoK) || s(4);
    iIsWasteFew = iIsWasteFew || c(1) || s(8);
    for (size_t k = 0; k < 4; ++k) {
        iIsTonerFew[k] = iIsTonerFew[k] || c(6 + k) || s(k);
    }
    for (size_t k = 1; k < 4; ++k) {
        iIsLifeFew[k] = iIsLifeFew[k] || c(10 + k) || s(4 + k);
    }
}

std::vector<int16_t> STM_CheckStatus::tonerErrCodes() const
{
    // Entries the table leaves alone read 0, which matches none of the codes searched for. The
    // list is empty when the model counts no warnings, so callers test that before reading the
    // first entry.
    std::vector<int16_t> codes(iCBits.size(), 0);
    iSTMTableClass->stm_TonerErrCode(codes);
    return codes;
}

void STM_CheckStatus::vpw_SetIsConsumeFewOldModel()
{
    stm_InitIsConsumeFew();
    const std::vector<int16_t> codes = tonerErrCodes();
    const auto listed = [&](int16_t code) { return std::ranges::find(codes, code) != codes.end(); };
    const bool jamBits = iTabrixClass->stm_MultiJumSupport() && iSTMTableClass->stm_ErrBitStatus();
    const bool multiWarning = iTabrixClass->stm_MultiWarningSupport();
    // The sources are tried in order and the first that applies is used alone: listed codes of the
    // error bits, then warning bits 6 to 9, then the single code of the status.
    if (jamBits) {
        static constexpr std::array<int16_t, 4> kTonerCodes{1, 10, 11, 12};
        for (size_t k = 0; k < 4; ++k) {
            iIsTonerFew[k] = listed(kTonerCodes[k]);
        }
    } else if (multiWarning) {
        for (size_t k = 0; k < 4; ++k) {
            iIsTonerFew[k] = 6 + k < iCBits.size() && iCBits[6 + k] != 0;
        }
    } else if (!codes.empty() && codes[0] == 1) {
        if (iTabrixClass->stm_ColorPrinter()) {
            for (int k = 0; k < 4; ++k) {
                iIsTonerFew[static_cast<size_t>(k)] = bitOf(static_cast<uint32_t>(iThisStatus), k);
            }
        } else {
            iIsTonerFew = {true, false, false, false};
        }
    }
    // Here both sources may add: warning bit 1 or a listed code 4. Only without either of them
    // does the first code decide alone.
    if (multiWarning || jamBits) {
        iIsWasteFew = (multiWarning && iCBits.size() > 1 && iCBits[1] != 0) || (jamBits && listed(4));
    } else {
        iIsWasteFew = !codes.empty() && codes[0] == 4;
    }
}

void STM_CheckStatus::stm_SetIsBarFew()
{
    const std::vector<int16_t> codes = tonerErrCodes();
    const auto listed = [&](int16_t a, int16_t b) {
        return std::ranges::find(codes, a) != codes.end() || std::ranges::find(codes, b) != codes.end();
    };
    const auto c = [&](size_t i) { return i < iCBits.size() && iCBits[i] != 0; };
    const bool jamBits = iTabrixClass->stm_MultiJumSupport() && iSTMTableClass->stm_ErrBitStatus();
    const bool multiWarning = iTabrixClass->stm_MultiWarningSupport();
    if (iTabrixClass->stm_PhotoconductorSupport() && !iTabrixClass->stm_MultiPhotoconductorSupport()) {
        if (multiWarning || jamBits) {
            // The flag is joined with its old value, because the status code or the old-model path
            // may have set it earlier in this check.
            iIsLifeFew[0] = iIsLifeFew[0] || (multiWarning && c(0)) || (jamBits && listed(2, 29));
        } else if (!codes.empty() && (codes[0] == 2 || codes[0] == 29)) {
            iIsLifeFew[0] = true;
        }
    } else if (iTabrixClass->stm_MultiPhotoconductorSupport()) {
        // Each photoconductor has two codes; either flags it. Code 13 or 30 means entry 1, as does
        // warning bit 11.
        static constexpr std::array<std::pair<int16_t, int16_t>, 4> kUnits{{{2, 29}, {13, 30}, {14, 31}, {15, 32}}};
        for (size_t k = 0; k < 4; ++k) {
            iIsLifeFew[k] =
                iIsLifeFew[k] || (multiWarning && c(10 + k)) || (jamBits && listed(kUnits[k].first, kUnits[k].second));
        }
    }
    // Worked out afresh, unlike the life flags, so models without an oil roll end with false.
    iIsOilRollFew = false;
    if (iTabrixClass->stm_OilRollSupport()) {
        iIsOilRollFew = (multiWarning && c(2)) || (jamBits && listed(3, 3));
    }
}

// Maps a status to the settings row that holds its popup date: 2020 has bit 2 set and gives row 8,
// 2050 has bit 1 and gives row 11. With several colours only the lowest counts. -1 means the
// status has no once-a-day rule.
int16_t STM_CheckStatus::onceADayRow(int32_t status) const
{
    if (within(status, 2017, 2031)) {
        const int k = firstColourBit(status);
        return k == kNoColourBit ? kNoRow : static_cast<int16_t>(6 + k);
    }
    if (within(status, 2049, 2063)) {
        const int k = firstColourBit(status);
        return k == kNoColourBit ? kNoRow : static_cast<int16_t>(10 + k);
    }
    return status == 2010 ? int16_t{0} : kNoRow;
}

// A missing text comes back as a single blank, which callers test for. The key is remembered so
// that they can also drop a text that merely repeats its key.
std::string STM_CheckStatus::lookup(const platform::locale::LocalizedStrings* strings, const std::string& key)
{
    iLastKey = key;
    const std::optional<std::string_view> text = strings != nullptr ? strings->find(key) : std::nullopt;
    return text ? std::string(*text) : std::string(" ");
}

std::string STM_CheckStatus::stm_OutlineStatus()
{
    const int16_t c = iSTMTableClass->stm_StatusStringCode();
    const int32_t recorded = iZRKStatusClass->stm_StatusCode();
    const bool otherComputer = iSTMTableClass->stm_HBOhterPrinting();
    const bool oldest = iTabrixClass->stm_VPWNewTableSupport() == 0;
    // Negative table codes stand for "use the recorded code", except -1 and -20, which get fixed
    // numbers just below that depend on the table generation.
    int32_t n = c < 0 ? recorded : c;
    if (c == -1) {
        n = oldest ? 9000 : 7000;
    } else if (c == -20) {
        n = oldest ? 9001 : 1999;
        iStmNoStatus = iStmNoStatus || !oldest;
    }
    const std::string key = "STR_" + std::to_string(n);
    std::string text;
    // Texts about another computer and the oldest models' fixed numbers are in the application's
    // strings; the rest are in the model's.
    if (otherComputer || (oldest && (c == -1 || c == -20))) {
        text = lookup(iMainStrings, key);
    } else {
        text = lookup(iModelStrings, key);
        if (text == " ") {
            text = lookup(iMainStrings, "STR_9001");
            // A status without a text counts as no status from here on. stm_MainStatus reads this
            // mark, so it gives the matching long text only if this method ran first.
            iStmNoStatus = true;
        }
    }
    // Codes are written by the typed formatter: a localised text is never
    // used as a format.
    const std::string digits = std::to_string(recorded);
    // Drops the leading digit: 6123 leaves "123".
    const std::string lastDigits = digits.size() > 1 ? digits.substr(1) : std::string();
    if (iTabrixClass->stm_IsShowServiceCallErrCode() != 0 && iThisStatus == 6001) {
        const std::string mark = lookup(iMainStrings, "TEXT_9031");
        const std::array<std::string_view, 3> parts{text, mark, lastDigits};
        text = platform::locale::formatString("%@%@%@", parts);
    } else if (iHostBase == 2 && iThisStatus == 6000) {
        const std::string mark = lookup(iMainStrings, "TEXT_9030");
        // These models show the short form with an E before it, so 6123 ends in " E123". A plain
        // 6000 is written in full, as it has no detail to show.
        const bool shortCode = (iPrinterID == 49 || iPrinterID == 78 || iPrinterID == 196) && recorded != 6000;
        const std::array<std::string_view, 3> parts{text, mark, shortCode ? lastDigits : digits};
        text = platform::locale::formatString(shortCode ? "%@%@ E%@" : "%@%@%@", parts);
    }
    return text == iLastKey ? std::string() : text;
}

namespace {

// The sign of the table stays in the key: table -1009, entry 17 gives "STRN_-1009_17".
std::string strnKey(int32_t table, int32_t entry)
{
    return "STRN_" + std::to_string(table) + "_" + std::to_string(entry);
}

// Unlike lookup, it tells a missing text from a blank one and leaves iLastKey alone.
std::optional<std::string> found(const platform::locale::LocalizedStrings* strings, const std::string& key)
{
    const std::optional<std::string_view> text = strings != nullptr ? strings->find(key) : std::nullopt;
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

}  // namespace

std::string STM_CheckStatus::stm_getStringForDependFileSTRN(int16_t table, int16_t entry) const
{
    return found(iModelStrings, strnKey(table, entry)).value_or("none");
}

void STM_CheckStatus::chooseBitsStrnNo()
{
    // Entry 17 is the first colour word, so finding it shows that the model brings its own colour
    // texts. Otherwise table 137 is used, which stm_ColorMultiBitsStr reads from the application's
    // strings.
    if (stm_getStringForDependFileSTRN(-1009, 17) != "none") {
        iBitsStrnNo = iZRKStatusClass->stm_ColorModel() == 3 ? -1008 : -1009;
    } else {
        iBitsStrnNo = 137;
    }
}

std::vector<int16_t> STM_CheckStatus::orderedBits() const
{
    // Filled with -1 first, so the list ends where the table stopped writing. A completely filled
    // list has no -1 and is kept whole.
    std::vector<int16_t> bits(iCBits.size(), -1);
    iSTMTableClass->stm_BitStatusTableForOrderBits(bits);
    const auto end = std::ranges::find(bits, int16_t{-1});
    bits.erase(end, bits.end());
    return bits;
}

std::string STM_CheckStatus::stm_MainStatus()
{
    const int16_t c = iSTMTableClass->stm_StatusStringCode();
    const bool oldest = iTabrixClass->stm_VPWNewTableSupport() == 0;
    if (c == -1 || c == -20 || iStmNoStatus) {
        const std::string text = oldest ? lookup(iMainStrings, c == -1 ? "TEXT_9000" : "TEXT_9001")
                                        : lookup(iModelStrings, c == -1 ? "TEXT_7001" : "TEXT_11999");
        return text == iLastKey ? std::string() : text;
    }
    const int32_t n = c < 0 ? iZRKStatusClass->stm_StatusCode() : c;
    std::string text;
    if (iSTMTableClass->stm_HBOhterPrinting()) {
        // When another computer prints, the long text is one number above the status text's, in
        // the application's strings.
        text = lookup(iMainStrings, "TEXT_" + std::to_string(n + 1));
    } else if ((n == 10002 && iPrinterID == 52) || (n == 2571 && (iPrinterID == 55 || iPrinterID == 56))) {
        return stm_MainStatus600KKit();
    } else {
        text = lookup(iModelStrings, "TEXT_" + std::to_string(n));
    }
    iBitsStrnNo = 0;
    if (text == iLastKey) {
        text.clear();
    }
    // "^0" marks where the list of warnings or errors goes. Text without it is finished here.
    const size_t mark = text.rfind("^0");
    if (mark == std::string::npos) {
        return text;
    }
    // Must come before the lists are built, as their colour words are read from the table chosen
    // here.
    chooseBitsStrnNo();
    const bool warnings = iSTMTableClass->stm_WarningBitStatus();
    const bool errors = iSTMTableClass->stm_ErrBitStatus();
    if (!warnings && !errors) {
        return text;
    }
    // If both kinds of bits apply, the errors are listed and the warnings left out.
    const std::string list = errors ? vpw_MainStatusErrBitsStr() : vpw_MainStatusWarningBitsStr();
    return text.replace(mark, 2, list);
}

std::string STM_CheckStatus::vpw_MainStatusWarningBitsStr()
{
    std::string list;
    const platform::locale::LocalizedStrings* strings = iModelStrings;
    std::array<bool, 2> first{true, true};
    const bool colour = iTabrixClass->stm_ColorPrinter() || iZRKStatusClass->stm_ColorModel() != 0;
    for (const int16_t b : orderedBits()) {
        if (b >= warningBitCount()) {
            break;
        }
        int16_t t = 0;
        if (iTabrixClass->stm_VPWNewTableSupport() != 0) {
            t = iSTMTableClass->stm_BitStatusTableForStrnNo();
        } else {
            t = iSTMTableClass->vpw_BitsTroubleStrnNo();
            if (t == 0) {
                strings = iMainStrings;
                t = iTabrixClass->stm_ColorPrinter() ? int16_t{137} : int16_t{132};
            }
        }
        // Entries count from 1, so bit 6 is entry 7. A bit without a text is skipped and leaves no
        // empty line.
        const std::optional<std::string> text = found(strings, strnKey(t, b + 1));
        if (!text) {
            continue;
        }
        list += *text;
        // Bits 6 to 9 and 10 to 13 form two groups, and each puts its colours into one
        // parenthesis. On models without colour no bit belongs to a group.
        const int group = colour && within(b, 6, 9) ? 0 : colour && within(b, 10, 13) ? 1 : -1;
        if (group >= 0) {
            // Gets the whole list, not just the new text, because a further colour is added to the
            // parenthesis of the line before.
            list = stm_ColorMultiBitsStr(b, first[static_cast<size_t>(group)], list, 2);
            first[static_cast<size_t>(group)] = false;
        }
        list += "\r";
    }
    return list;
}

std::string STM_CheckStatus::vpw_MainStatusErrBitsStr()
{
    std::string list;
    std::array<bool, 2> first{true, true};
    const bool colour = iTabrixClass->stm_ColorPrinter() || iZRKStatusClass->stm_ColorModel() != 0;
    const bool consumables = consumablePrintStatus();
    const int16_t n = warningBitCount();
    for (const int16_t b : orderedBits()) {
        if (b >= n) {
            break;
        }
        const int16_t t = iSTMTableClass->stm_BitStatusTableForStrnNo();
        std::string text = lookup(iModelStrings, strnKey(t, b + 1));
        // A lone "*" sends the lookup to a later block of the same table. With 16 warnings, bit 3
        // moves from entry 4 to entry 20, or to 36 with colour model 3.
        if (text == "*") {
            const int32_t entry = b + 1 + (iZRKStatusClass->stm_ColorModel() == 3 ? 2 * n : n);
            text = lookup(iModelStrings, strnKey(t, entry));
        }
        list += text;
        if (colour && consumables) {
            // Print status bits 0 to 3 and 4 to 7 are the colour groups here, against 6 to 9 and
            // 10 to 13 in the warning list.
            const int group = within(b, 0, 3) ? 0 : within(b, 4, 7) ? 1 : -1;
            if (group >= 0) {
                list = stm_ColorMultiBitsStr(b, first[static_cast<size_t>(group)], list, 1);
                first[static_cast<size_t>(group)] = false;
            }
            list += "\r";
        } else if (iTabrixClass->stm_VPWNewTableSupport() != 0) {
            list += "\r";
        }
    }
    return list;
}

// Puts a colour word into the text's last "()". The first colour of a group opens a parenthesis
// and later ones join it. Entries 21, 22 and 23 of the chosen table are the opening, the closing
// and the separator, 17 to 20 the colours. Text without "()" comes back unchanged, save on four
// printers when the table asks for the parenthesis.
std::string STM_CheckStatus::stm_ColorMultiBitsStr(int16_t bit, bool first, const std::string& text, int16_t kind) const
{
    std::string out = text;
    if (const size_t mark = out.rfind("()"); mark != std::string::npos) {
        out.erase(mark, 2);
    } else {
        const bool goesOn = (iPrinterID == 40 || iPrinterID == 41 || iPrinterID == 167 || iPrinterID == 168) &&
                            iSTMTableClass->stm_Parenthesis() != 0;
        if (!goesOn) {
            return out;
        }
    }
    const platform::locale::LocalizedStrings* strings = iBitsStrnNo == 137 ? iMainStrings : iModelStrings;
    const auto entry = [&](int32_t e) { return found(strings, strnKey(iBitsStrnNo, e)).value_or(" "); };
    int32_t e = 0;
    const bool custom = iTabrixClass->stm_IsCustomColorStrBits() != 0;
    if (custom) {
        const int16_t item =
            kind == 1 ? iSTMTableClass->stm_judgeSBitsConsumeItem(bit) : iSTMTableClass->stm_judgeCBitsConsumeItem(bit);
        // Each row lists the supply items of one colour, so an item in the second row gives entry
        // 18. Kind 1, the print status bits, uses only the first three columns.
        static constexpr std::array<std::array<int16_t, 5>, 4> kItems{
            {{1, 2, 5, 16, 29}, {6, 10, 13, 17, 30}, {7, 11, 14, 18, 31}, {8, 12, 15, 19, 32}}};
        for (size_t k = 0; k < kItems.size(); ++k) {
            const auto used = std::span(kItems[k]).first(kind == 1 ? 3 : 5);
            if (std::ranges::find(used, item) != used.end()) {
                e = static_cast<int32_t>(17 + k);
            }
        }
    } else if (kind == 1 && within(bit, 0, 7)) {
        // Both groups of four repeat the colours in the same order: bit 6 gives 19. For warnings
        // the count starts at bit 6, so bit 11 gives 18.
        e = 17 + bit % 4;
    } else if (kind == 2 && within(bit, 6, 13)) {
        e = 17 + (bit - 6) % 4;
    }
    if (first) {
        return out + entry(21) + entry(e) + entry(22);
    }
    const std::string closing = entry(22);
    // Cuts the list at the previous closing, which also drops the line end and the repeated text
    // of this bit. If the three entries were "(", ")" and ",", then "A(x)\rA" would become "A(x"
    // and end as "A(x,y)".
    if (const size_t close = out.rfind(closing); close != std::string::npos) {
        out.replace(close, closing.size(), ".");
        out.erase(out.rfind('.'));
    }
    return out + entry(23) + entry(e) + closing;
}

std::string STM_CheckStatus::stm_MainStatus600KKit()
{
    chooseBitsStrnNo();
    bool bit5 = false;
    bool bit14 = false;
    bool other = false;
    for (const int16_t b : orderedBits()) {
        // Bits 5 and 14 have sentences of their own; any other bit calls for the general part with
        // the warning list.
        bit5 = bit5 || b == 5;
        bit14 = bit14 || b == 14;
        other = other || (b != 5 && b != 14);
    }
    const auto part = [&](int16_t e) { return stm_getStringForDependFileSTRN(-1100, e); };
    std::string text;
    if (other) {
        text = part(1) + vpw_MainStatusWarningBitsStr();
    }
    if (bit14) {
        text += part(2);
    }
    if (bit5) {
        text += part(3);
    }
    // With no bit set all three parts are shown, without a list.
    if (!other && !bit14 && !bit5) {
        text = part(1) + part(2) + part(3);
    }
    return text + part(4);
}

// Code 0 means no popup and 99 a popup whatever the settings say. Other codes are looked up by
// warning number: a matching row with 1 pops up, 0 does not, and -1 (mixed) pops up if the warning
// was not yet shown today.
bool STM_CheckStatus::vpw_IsPopupStatusCodeForVPW()
{
    const int16_t p = stm_PrefErrCode();
    if (p == 0) {
        return false;
    }
    if (p == 99) {
        return true;
    }
    if (iPlistClass == nullptr) {
        return false;
    }
    bool result = false;
    for (int16_t i = 0; i < static_cast<int16_t>(kSettingsRows); ++i) {
        if (iPlistClass->vpw_SetupListData_WarningNo(i) != p) {
            continue;
        }
        const int16_t byDefault = iPlistClass->vpw_SetupListData_PopupDefault(i);
        if (byDefault == 1) {
            result = true;
        } else if (byDefault == -1) {
            // 2571 can stand for several warnings at once, so one set bit that has not been shown
            // today is enough. The search ends here, without looking at further rows.
            if (iThisStatus == 2571) {
                for (int16_t j = 0; j < warningBitCount() && static_cast<size_t>(j) < kSettingsRows; ++j) {
                    if (iCBits[static_cast<size_t>(j)] != 0 && vpw_IsPopupWarningStatus(j)) {
                        result = true;
                    }
                }
                break;
            }
            if (const int16_t row = onceADayRow(iThisStatus); row >= 0 && vpw_IsPopupWarningStatus(row)) {
                result = true;
            }
        }
    }
    return result;
}

bool STM_CheckStatus::vpw_IsPopupWarningStatus(int16_t row)
{
    const DateTimeRec today = iToday();
    // The row is marked with its own number first, so the loop finds it even if the settings had
    // no mark for it yet. Asking therefore changes the settings in memory.
    iPlistClass->vpw_setSetupListData_warningBitsLimit(row, row);
    bool answer = false;
    for (int16_t i = 0; i < static_cast<int16_t>(kSettingsRows); ++i) {
        if (iPlistClass->vpw_SetupListData_warningBitsLimit(i) != row) {
            continue;
        }
        const DateTimeRec* shown = iPlistClass->vpw_SetupListData_popupTime(i);
        // A zeroed date equals no real day, so a warning whose date was reset may pop up at once.
        if (shown != nullptr && !stm_IsOneDay(*shown, today)) {
            answer = true;
        }
    }
    return answer;
}

bool STM_CheckStatus::stm_IsOneDay(const DateTimeRec& a, const DateTimeRec& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Records today for the warnings of the current status. Until it has run, vpw_IsPopupWarningStatus
// goes on answering true for them on the same day.
void STM_CheckStatus::vpw_writePopupDateToPlist()
{
    if (iPlistClass == nullptr) {
        return;
    }
    const DateTimeRec today = iToday();
    if (iThisStatus == 2571) {
        for (int16_t i = 0; i < warningBitCount() && static_cast<size_t>(i) < kSettingsRows; ++i) {
            if (iCBits[static_cast<size_t>(i)] != 0) {
                iPlistClass->vpw_setSetupListData_popupTime(&today, i);
            }
        }
    } else if (within(iThisStatus, 2049, 2063)) {
        for (int k = 0; k < 4; ++k) {
            if (bitOf(static_cast<uint32_t>(iThisStatus), k)) {
                iPlistClass->vpw_setSetupListData_popupTime(&today, static_cast<int16_t>(10 + k));
            }
        }
    } else if (const int16_t row = onceADayRow(iThisStatus); row >= 0) {
        iPlistClass->vpw_setSetupListData_popupTime(&today, row);
    }
}

int16_t STM_CheckStatus::stm_PrefErrCode() const
{
    return iSTMTableClass != nullptr ? iSTMTableClass->stm_StatusPrefErrCode() : 0;
}

int16_t STM_CheckStatus::stm_IsSizeBeforeErr() const
{
    const int16_t p = stm_PrefErrCode();
    // Only code 8, and 220 on printer 259, depend on a setting; both use the row with warning
    // number 8. Everything else, and a list without that row, answers 1.
    if (iPlistClass == nullptr || (p != 8 && !(p == 220 && iPrinterID == 259))) {
        return 1;
    }
    for (int16_t i = 0; i < static_cast<int16_t>(kSettingsRows); ++i) {
        if (iPlistClass->vpw_SetupListData_WarningNo(i) == 8) {
            // The mixed value -1 counts as on.
            return iPlistClass->vpw_SetupListData_PopupDefault(i) != 0 ? 1 : 0;
        }
    }
    return 1;
}

void STM_CheckStatus::stm_resetOutWaringStatus()
{
    // Cleared only while the current code is an out-warning code; the next check then treats the
    // code as new and may ask for the host command again.
    if (iTabrixClass != nullptr && iTabrixClass->stm_OutWarningStatus(static_cast<int16_t>(iThisStatus))) {
        iOutWarningStatus = false;
    }
}

int16_t STM_CheckStatus::vpw_TroubleCount() const
{
    return iSTMTableClass != nullptr ? iSTMTableClass->vpw_TroubleCount() : 0;
}

const _TroubleInfo* STM_CheckStatus::vpw_TroubleTable() const
{
    return vpw_TroubleCount() > 0 ? iSTMTableClass->vpw_TroubleInfo(iTroubleTableIndex) : nullptr;
}

void STM_CheckStatus::vpw_setHBSendCommandStatus(int16_t status)
{
    if (iSTMTableClass != nullptr) {
        iSTMTableClass->vpw_setHBSendCommandStatus(status);
    }
}

int16_t STM_CheckStatus::vpw_HBSendCommandStatus() const
{
    return iSTMTableClass != nullptr ? iSTMTableClass->vpw_HBSendCommandStatus() : 0;
}

const char* STM_CheckStatus::stm_PrinterIconFileName(int16_t iconCode)
{
    switch (iconCode) {
    case 2101:
        return "1ready";
    case 2102:
        return "2cover";
    case 2103:
        return "3com";
    case 2105:
        return "5toner";
    case 2106:
        return "6load";
    case 2107:
        return "7eject";
    case 2108:
        return "8jam";
    case 2109:
        return "9staple";
    case 2110:
        return "10error";
    // Code 0, the blank phase of a blinking icon, also ends up here.
    default:
        return "icon_none";
    }
}

const char* STM_CheckStatus::stm_CassetteImgFileName(int16_t index)
{
    switch (index) {
    case 0:
        return "Tray";
    case 1:
        return "cst1";
    case 2:
        return "cst2";
    case 3:
        return "cst3";
    case 4:
        return "cst4";
    case 7:
        return "MPcst";
    default:
        return "icon_none";
    }
}

const char* STM_CheckStatus::stm_LifeImgFileName(int16_t index) const
{
    switch (index) {
    case 0:
        // The black unit has its own picture only where the model has one unit per colour.
        return iTabrixClass != nullptr && iTabrixClass->stm_MultiPhotoconductorSupport() ? "PhotoK" : "Photo";
    case 1:
        return "PhotoC";
    case 2:
        return "PhotoM";
    case 3:
        return "PhotoY";
    default:
        return "icon_none";
    }
}

void STM_CheckStatus::stm_PlaySound() const
{
    if (iSoundCode < 0 || !iSoundPlayer) {
        return;
    }
    char name[8];
    // Files are named by two digits, so code 3 plays "03". The codes reach 24 at most (12 + 12),
    // so the name fits the buffer.
    std::snprintf(name, sizeof name, "%02d", static_cast<int>(iSoundCode));
    iSoundPlayer(name);
}

std::optional<std::string> STM_CheckStatus::stm_PrinterImgFileName(int32_t pictNo) const
{
    const std::array<platform::locale::TypedArgument, 1> code{int64_t{pictNo}};
    const std::string name = platform::locale::formatTyped("PICT_%d.tif", code);
    // The model's bundle is asked first, so its picture wins over one of the same name in the
    // application's.
    for (const platform::bundle::Bundle* bundle : {iDependFileBundle, iApplicationBundle}) {
        if (bundle != nullptr) {
            if (std::optional<std::string> path = platform::locale::localizedResourcePath(*bundle, name)) {
                return path;
            }
        }
    }
    return std::nullopt;
}

std::optional<int16_t> STM_CheckStatus::alertPicture(int16_t phase) const
{
    const std::span<const int16_t> codes = alertID();
    if (codes.empty()) {
        return std::nullopt;
    }
    const auto count = static_cast<int32_t>(codes.size());
    // The double remainder keeps the index in range for negative phases too: with three pictures,
    // phase 4 gives 1 and phase -1 gives 2.
    return codes[static_cast<size_t>(((phase % count) + count) % count)];
}

std::string STM_CheckStatus::stm_PrinterImg(int16_t phase) const
{
    const std::optional<int16_t> code = alertPicture(phase);
    return code ? stm_PrinterImgFileName(*code).value_or(std::string()) : std::string();
}

const char* STM_CheckStatus::stm_StatusIcon(int16_t phase) const
{
    return stm_PrinterIconFileName(iIconID[static_cast<size_t>(phase & 1)]);
}

const char* STM_CheckStatus::stm_WasteIcon(int16_t phase) const
{
    // A low supply blinks by showing no icon on even phases; otherwise the picture stays. The
    // toner, tray and life icons follow the same rule.
    return iIsWasteFew && (phase & 1) == 0 ? "icon_none" : "Waste";
}

const char* STM_CheckStatus::stm_TonerImgFileName(int16_t index) const
{
    static constexpr std::array<const char*, 4> kToners{"TonerK", "TonerC", "TonerM", "TonerY"};
    if (index < 0 || index > 3) {
        return "icon_none";
    }
    // With colour model 3 each toner position shows the black picture.
    return iZRKStatusClass != nullptr && iZRKStatusClass->stm_ColorModel() == 3 ? kToners[0]
                                                                                : kToners[static_cast<size_t>(index)];
}

const char* STM_CheckStatus::stm_TonerIcon(int16_t index, int16_t phase) const
{
    const bool few = index >= 0 && index < 4 && iIsTonerFew[static_cast<size_t>(index)];
    return few && (phase & 1) == 0 ? "icon_none" : stm_TonerImgFileName(index);
}

const char* STM_CheckStatus::stm_CassetIcon(int16_t index, int16_t phase) const
{
    // The red zone list counts trays from 1, the other calls from 0. A tray blinks only if it is
    // on that list and at 19 or less; without a record it does not blink.
    const bool redZone =
        iTabrixClass != nullptr && iTabrixClass->stm_PaperfewRedZoneList(static_cast<int16_t>(index + 1)) != 0;
    const bool low = iZRKStatusClass != nullptr && iZRKStatusClass->stm_RestOfTray(static_cast<uint16_t>(index)) <= 19;
    return redZone && low && (phase & 1) == 0 ? "icon_none" : stm_CassetteImgFileName(index);
}

void STM_CheckStatus::vpw_TroublePopUpMenuTitle(std::vector<std::string>& titles) const
{
    for (int16_t i = 0; i < warningBitCount(); ++i) {
        const int16_t code = iSTMTableClass->vpw_TroubleCode(i);
        // 99 ends the model's trouble list before the warning count is reached.
        if (code == 99) {
            break;
        }
        const std::string key = strnKey(191, code + 1);
        // A title without a text shows its key, so the menu keeps one title per trouble and
        // positions still match.
        titles.push_back(found(iModelStrings, key).value_or(key));
    }
}

const char* STM_CheckStatus::stm_LifeIcon(int16_t index, int16_t phase) const
{
    return stm_IsLifeFew(index) && (phase & 1) == 0 ? "icon_none" : stm_LifeImgFileName(index);
}

bool STM_CheckStatus::stm_IsLifeFew(int16_t index) const
{
    return index >= 0 && index < 4 && iIsLifeFew[static_cast<size_t>(index)];
}

}  // namespace statora3
