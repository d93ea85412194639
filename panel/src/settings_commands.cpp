// The settings window's commands.

#include "panel/settings_commands.h"

#include <array>

namespace panel {

namespace {

// Turns the settings chosen in the panel into the bytes a printer takes, either one text command
// or a set of host commands. Many settings hold a position, which listEntry looks up in one of the
// environment's 32-entry lists; the code found there is then named, numbered or reduced to a byte.
// settingsCommand joins the named items between an opening and a closing line, while
// hostSettingCommand lets commandSetOf pick the builder and fills either the packet or the list.
// Support flags in the environment decide which items appear. Nothing is sent here, and no state
// is kept between calls.
constexpr std::array<std::string_view, 34> kPaperSizeNames{
    "None ", "A2 ",  "B3 ",  "A3Long ", "A3Wide ", "A3 ", "B4 ",  "A4 ",  "B5 ",  "A5 ",  "LT ",  "HLT ",
    "LGL ",  "EXE ", "GLT ", "GLG ",    "B ",      "F4 ", "PC ",  "RPC ", "QPC ", "MON ", "C10 ", "DL ",
    "C5 ",   "C6 ",  "IB5 ", "Y0 ",     "Y4 ",     "Y6 ", "CH3 ", "CH4 ", "K2 ",  "K3 ",
};

// Code 1 is the first entry. Several codes share a name, for example 1, 2, 20 and 21 are all PL,
// so a name cannot be turned back into a single code.
constexpr std::array<std::string_view, 33> kPaperTypeNames{
    "PL ", "PL ", "PP ", "LH ", "PU ", "BO ", "RC ", "CO ", "TR ", "LA ", "TH ",
    "TN ", "TN ", "TH ", "ET ", "ET ", "CT ", "CT ", "TN ", "PL ", "PL ", "TN ",
    "CT ", "CT ", "TH ", "HQ ", "HQ ", "CT ", "CT ", "CT ", "CT ", "TH ", "TH ",
};

// Paper-size codes 5 to 34; every other code gives 0.
constexpr std::array<uint8_t, 30> kPaperNumbers{75, 13, 24, 14, 25, 15, 30, 31, 32, 33, 35, 34, 36, 37, 38,
                                                39, 76, 80, 81, 90, 91, 92, 99, 60, 64, 66, 43, 44, 52, 53};

constexpr std::string_view kOpening{"\x1b\x01@ZRK \r\n"};
// Starts with a line end because the DEFAULT line before it is built from items that end in a
// space, not in a line break.
constexpr std::string_view kClosing{"\r\n@ZRK \r\n"};

// The position's entry, or the default for position 0.
int32_t entryOrDefault(const int32_t (&list)[32], int32_t position, int32_t fallback)
{
    // Only position 0 takes the fallback. A position outside the list, such as 40 or -1, goes
    // through listEntry and gives 0 instead.
    return position == 0 ? fallback : listEntry(list, position);
}

std::string_view onOff(int value)
{
    // Exactly 1 means on here. The host command builders below differ: they take any nonzero toner
    // setting as on.
    return value == 1 ? "ON " : "OFF ";
}

// Pairs of standby code and seconds. Each code and each duration occurs once, so the two lookups
// below are exact inverses; a duplicate would make the first pair win. Codes 1 and 8 are left out
// because standbyText writes them as DI, without a time.
constexpr std::pair<int32_t, int32_t> kStandbySeconds[] = {{21, 60},  {22, 180}, {2, 300},   {3, 900},  {4, 1800},
                                                           {5, 3600}, {6, 7200}, {7, 10800}, {9, 14400}};

std::string standbyText(const _TabrixEnvironment& env, int32_t v)
{
    // Overseas models without the detailed indication get only the on or off word. Code 5 gives
    // "EN " here, but "EN ST=3600 " on the path below.
    if (env.misOverseas == 1 && env.mStandbyDetailedIndicate == 0) {
        return v == 1 || v == 8 ? "DI " : "EN ";
    }
    if (v == 1 || v == 8) {
        return "DI ";
    }
    const std::optional<int32_t> seconds = standbySeconds(v);
    return seconds ? "EN ST=" + std::to_string(*seconds) + " " : std::string();
}

std::string_view bufferText(int32_t v)
{
    switch (v) {
    case 1:
        return "MIN ";
    case 2:
        return "SD ";
    case 3:
        return "MAX ";
    default:
        return {};
    }
}

void item(std::string& command, std::string_view name, std::optional<std::string_view> value)
{
    // Only a missing value leaves the item out. An empty text is still a value and writes the name
    // and its equals sign. The separator between items is the trailing space that the value texts
    // carry themselves.
    if (value) {
        command.append(name).append("=").append(*value);
    }
}

std::optional<std::string_view> trayTypeName(const int32_t (&list)[32], int32_t position)
{
    // Position 0 stands for type code 2, whose name is PL. A position outside the list gives code
    // 0, which has no name, so the caller's item is dropped.
    return paperTypeName(position == 0 ? 2 : listEntry(list, position));
}

// The standby value byte of HB02: positions 1 to 7 only, the off entry 8
// as 0 and entries above it one lower.
uint8_t hb02Standby(const _TabrixEnvironment& env, int32_t position)
{
    if (position < 1 || position > 7) {
        return 0;
    }
    const int32_t v = listEntry(env.mStandByList, position);
    if (v == 8) {
        return 0;
    }
    // Code 8 has already been handled, so dropping 2 above it closes the gap it leaves: code 7
    // gives 6 and code 9 gives 7.
    return static_cast<uint8_t>(v > 8 ? v - 2 : v - 1);
}

uint8_t hostStandby(const _TabrixEnvironment& env, int32_t position)
{
    // Unlike hb02Standby, this keeps code 8 as an ordinary entry: 7 gives 6, 8 gives 7 and 9 gives
    // 8. Position 0 gives 0 without consulting the standby default.
    return position >= 1 && position <= 7 ? static_cast<uint8_t>(listEntry(env.mStandByList, position) - 1) : 0;
}

void appendRecord(std::vector<uint8_t>& records, int16_t function, uint8_t value)
{
    // The record starts zeroed and is appended whole, so bytes that neither SetCmdMakeHB02 nor the
    // value sets go out as 0, and the records lie back to back at a fixed size.
    uint8_t record[kHB02SettingBytes] = {};
    SetCmdMakeHB02(record, function);
    record[10] = value;
    records.insert(records.end(), std::begin(record), std::end(record));
}

}  // namespace

std::optional<int32_t> standbySeconds(int32_t code)
{
    for (const auto& [c, seconds] : kStandbySeconds) {
        if (c == code) {
            return seconds;
        }
    }
    return std::nullopt;
}

std::optional<int32_t> standbyCodeOfSeconds(int32_t seconds)
{
    // Needs an exact duration: 300 gives code 2, while 299 gives nothing, as there is no rounding
    // to the nearest step.
    for (const auto& [code, s] : kStandbySeconds) {
        if (s == seconds) {
            return code;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> paperSizeName(int32_t code)
{
    // Code 0, which listEntry returns for a position outside the list, is refused here too, so a
    // bad position ends up as no name rather than a wrong one.
    if (code < 1 || code > static_cast<int32_t>(kPaperSizeNames.size())) {
        return std::nullopt;
    }
    return kPaperSizeNames[static_cast<size_t>(code - 1)];
}

std::optional<std::string_view> paperTypeName(int32_t code)
{
    if (code < 1 || code > static_cast<int32_t>(kPaperTypeNames.size())) {
        return std::nullopt;
    }
    return kPaperTypeNames[static_cast<size_t>(code - 1)];
}

std::optional<uint8_t> postoGsNum(int32_t code)
{
    if (code < 0 || code > 63) {
        return std::nullopt;
    }
    // Three outcomes are kept apart: codes 5 to 34 have a number, the other codes from 0 to 63 are
    // valid but give 0, and anything beyond gives no value, which makes hb02SettingRecords leave
    // the paper record out.
    if (code < 5 || code > 34) {
        return 0;
    }
    // The table starts at code 5, so code 8, named A4 above, reads index 3 and gives 14.
    return kPaperNumbers[static_cast<size_t>(code - 5)];
}

int32_t listEntry(const int32_t (&list)[32], int32_t position)
{
    // Entry 0 is never read through here. Position 0 and positions past 31 give 0, so callers can
    // pass a setting straight from the property list without checking it first.
    return position >= 1 && position < 32 ? list[position] : 0;
}

std::string settingsCommand(const _TabrixEnvironment& env, const _TabrixEnvironmentNext* next,
                            const RCP_Plist& settings)
{
    std::string command(kOpening);
    command += "@ZRK DEFAULT ";
    if (env.mStandBySupport == 1) {
        // ST holds the word and, in the detailed form, a nested time: code 2 makes "ST=EN ST=300
        // ".
        item(command, "ST",
             standbyText(env, entryOrDefault(env.mStandByList, settings.rcp_SleepMode(), env.mStandByDefault)));
    }
    if (env.mMPTrayPaperSizeMenuSupport == 1) {
        const int32_t p = settings.rcp_MPTraySize();
        std::optional<int32_t> code;
        // Without automatic detection the positions match the list directly and 0 means the
        // default size.
        if (env.mMPTrayAutoDetectSupport != 1) {
            code = entryOrDefault(env.mPaperSizeList, p, env.mDefaultPaperSize);
        } else if (p == 0) {
            code = env.mDefaultPaperSize;
        } else if (p >= 2) {
            // With automatic detection position 1 is the automatic item, so the list entries are
            // shifted by one: position 3 reads entry 2. Position 1 leaves the code unset and no MS
            // item is written.
            code = listEntry(env.mPaperSizeList, p - 1);
        }
        // The automatic item has no name.
        item(command, "MS", code ? paperSizeName(*code) : std::nullopt);
    }
    if (env.mIFTimeoutSupport == 1) {
        const int p = settings.rcp_ChTimeOut();
        // Steps count from 1. A position of 0 or past the last step writes no CM item at all,
        // instead of falling back to a default.
        if (p >= 1 && p <= timeoutStepCount(env)) {
            command += "CM=" + std::to_string(timeoutStepValue(env, p)) + " ";
        }
    }
    if (env.mParallelBufferSupport == 1) {
        item(command, "PF",
             bufferText(entryOrDefault(env.mParallelBufferList, settings.rcp_ParallelBufferSize(),
                                       env.mParallelBufferDefault)));
    }
    if (env.mUSBBufferSupport == 1) {
        item(command, "UB",
             bufferText(entryOrDefault(env.mUSBBufferList, settings.rcp_USBBufferSize(), env.mUSBBufferDefault)));
    }
    if (env.mIFCardBufferSupport == 1) {
        item(command, "AF",
             bufferText(entryOrDefault(env.mIFCardBufferList, settings.rcp_AUXBufferSize(), env.mIFCardBufferDefault)));
    }
    if (env.mTonerOutErrorSupport == 1) {
        item(command, "TE", onOff(settings.rcp_TonerError()));
    }
    if (env.mAutoContinueSupport == 1) {
        item(command, "AC", onOff(settings.rcp_AutoContinue()));
        // SG has no support flag of its own; it is written together with AC.
        item(command, "SG", onOff(settings.rcp_AvoidPageError()));
    }
    if (env.mDotCorrectionSupport == 1) {
        item(command, "DC", onOff(settings.rcp_DotCorrection()));
    }
    if (env.mRCPTrayPaperTypeCount != 0) {
        item(command, "MT", trayTypeName(env.mRCPTrayPaperTypeList, settings.rcp_MPTrayType()));
    }
    if (env.mRCPCassettePaperTypeCount != 0) {
        const int16_t types[] = {settings.rcp_LC1Type(), settings.rcp_LC2Type(), settings.rcp_LC3Type(),
                                 settings.rcp_LC4Type()};
        for (int n = 1; n <= 4; ++n) {
            // Entries 3 to 6 of the type list decide whether cassettes 1 to 4 get an item, so
            // cassette 1 depends on entry 3. The type written is then looked up in the same list
            // by the cassette's own setting.
            if (env.mRCPCassettePaperTypeList[n + 2] != 0) {
                item(command, std::to_string(n) + "T", trayTypeName(env.mRCPCassettePaperTypeList, types[n - 1]));
            }
        }
    }
    if (env.mPaperSourcePrioritySupport == 1) {
        const int32_t v = entryOrDefault(env.mPaperSourcePriorityList, settings.rcp_PaperSourcePriority(),
                                         env.mPaperSourcePriorityDefault);
        item(command, "MM", v == 1 ? "NM " : v == 2 ? "LS " : "");
    }
    if (next != nullptr && next->mRCPUSBSpeedSupport == 1) {
        const int16_t speed = settings.rcp_USBSpeed();
        // Speeds 0 and 1 are both written as HS; only 2 gives FS.
        item(command, "US", speed == 0 || speed == 1 ? "HS " : speed == 2 ? "FS " : "");
    }
    command += kClosing;
    return command;
}

std::vector<uint8_t> hb02SettingRecords(const _TabrixEnvironment& env, const RCP_Plist& settings, bool eepromClear)
{
    std::vector<uint8_t> records;
    if (eepromClear) {
        // An EEPROM clear replaces all setting records. SetCmdMakeHB02 writes straight into the
        // vector, so the ten bytes must exist before the call, and it may not write past them for
        // this function.
        records.resize(10);
        SetCmdMakeHB02(records.data(), 8);
        // Sets the packet to its final length; bytes added by this resize are zero.
        records.resize(kHB02EEPROMBytes);
        return records;
    }
    if (env.mStandBySupport == 1) {
        appendRecord(records, 1, hb02Standby(env, settings.rcp_SleepMode()));
    }
    const int32_t p = settings.rcp_MPTraySize();
    std::optional<uint8_t> paper;
    if (env.mMPTrayAutoDetectSupport == 1) {
        // Positions 0 and 1 both send 0 when the tray detects its paper. From 2 on the list is
        // read one lower, as in settingsCommand, so position 2 uses entry 1.
        paper = p <= 1 ? std::optional<uint8_t>(0) : postoGsNum(listEntry(env.mPaperSizeList, p - 1));
    } else {
        // Position 0 does not use the default size as settingsCommand does: listEntry gives code 0
        // and the record carries 0.
        paper = postoGsNum(listEntry(env.mPaperSizeList, p));
    }
    // This record has no support flag; it is left out only when the size code lies outside 0 to
    // 63.
    if (paper) {
        appendRecord(records, 2, *paper);
    }
    if (env.mTonerOutErrorSupport == 1) {
        appendRecord(records, 4, settings.rcp_TonerError() != 0 ? 1 : 0);
    }
    if (env.mPaperSourcePrioritySupport == 1) {
        const int16_t priority = settings.rcp_PaperSourcePriority();
        // Takes the setting itself, without the priority list: 1 sends 1, 2 sends 0 and everything
        // else sends 2.
        appendRecord(records, 3, priority == 1 ? 1 : priority == 2 ? 0 : 2);
    }
    if (env.mCassettePaperSizeMenuSupport == 1) {
        // The two values are 14 and 30, the numbers kPaperNumbers holds for codes 8 and 11.
        appendRecord(records, 5, settings.rcp_LC1Size() == 1 ? 0x0E : 0x1E);
    }
    return records;
}

CommandList hbsSettingList(const _TabrixEnvironment& env, const RCP_Plist& settings, bool eepromClear)
{
    CommandList list;
    uint8_t command[CommandList::kEntryBytes] = {};
    if (eepromClear) {
        SetCmdMakeHBS(command, 15);
        // Command 15 goes alone and without a value byte; an EEPROM clear never carries the
        // standby setting along.
        list.add(std::span<const uint8_t>(command, hbsCommandLength(15)));
    } else if (env.mStandBySupport == 1) {
        SetCmdMakeHBS(command, 13);
        const size_t length = hbsCommandLength(13);
        // The value is placed right behind the command, whose length comes from hbsCommandLength,
        // so that length plus one must fit in kEntryBytes.
        command[length] = hostStandby(env, settings.rcp_SleepMode());
        list.add(std::span<const uint8_t>(command, length + 1));
    }
    return list;
}

CommandList hb01SettingList(const _TabrixEnvironment& env, const RCP_Plist& settings, bool eepromClear)
{
    CommandList list;
    // This command set gets no clear command here, so a clear request yields an empty list and
    // also suppresses the settings.
    if (eepromClear) {
        return list;
    }
    uint8_t command[3] = {};
    if (env.mStandBySupport == 1) {
        SetCmdMakeHB01(command, 0x24);
        command[2] = hostStandby(env, settings.rcp_SleepMode());
        list.add(command);
    }
    if (env.mTonerOutErrorSupport == 1) {
        SetCmdMakeHB01(command, 0x2D);
        // The buffer is reused from the standby command, so both the command and its value byte
        // have to be set again before it is added.
        command[2] = settings.rcp_TonerError() != 0 ? 1 : 0;
        list.add(command);
    }
    return list;
}

HostCommand hostSettingCommand(const _TabrixEnvironment& env, const RCP_Plist& settings, bool eepromClear)
{
    HostCommand command;
    command.set = commandSetOf(env);
    switch (command.set) {
    case CommandSet::HB02:
        command.packet = hb02SettingRecords(env, settings, eepromClear);
        break;
    case CommandSet::HBS:
        command.list = hbsSettingList(env, settings, eepromClear);
        break;
    case CommandSet::HB01:
        command.list = hb01SettingList(env, settings, eepromClear);
        break;
    // Neither the packet nor the list is filled for this set. The caller can tell from the set
    // field that both are empty on purpose.
    case CommandSet::PageLanguage:
        break;
    }
    return command;
}

}  // namespace panel
