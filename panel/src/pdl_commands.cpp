// The page-language settings page's commands.

#include "panel/pdl_commands.h"

#include <array>

#include "panel/settings_commands.h"

namespace panel {

namespace {

// Builds the text that carries the panel's page-language settings to the printer, and the word
// that resets a counter. pdlSettingsCommand walks the support flags in a fixed order and appends a
// code=value item for each supported setting, with small helpers turning panel codes into the
// printer's words. pdlResetStatus is a separate path: it picks one word and hands it to
// sendPageReset.
constexpr std::string_view kOpening{"\x1b\x01@ZRK \r\n"};
// The leading line break ends the DEFAULT line, which the items leave open.
constexpr std::string_view kClosing{"\r\n@ZRK \r\n"};

// The trailing space in each word separates it from the next item; item itself adds none.
std::string_view onOff(int16_t v)
{
    return v == 1 ? "ON " : "OFF ";
}

std::string_view bufferWord(int16_t v)
{
    return v == 1 ? "MIN " : v == 3 ? "MAX " : "SD ";
}

// With misOverseas at 1 and no detailed indication the value is a bare DI or EN, DI for codes 1
// and 8. Otherwise the time goes along: a code worth 300 seconds makes the command read "ST=EN
// ST=300 ".
std::string standbyValue(const _TabrixEnvironment& env, int16_t code)
{
    if (env.misOverseas == 1 && env.mStandbyDetailedIndicate == 0) {
        return code == 1 || code == 8 ? "DI " : "EN ";
    }
    if (const std::optional<int32_t> seconds = standbySeconds(code)) {
        return "EN ST=" + std::to_string(*seconds) + " ";
    }
    return "DI ";
}

std::string_view paperSourceWord(int16_t v)
{
    switch (v) {
    case 2:
    case 18:
    case 20:
    case 22:
        return "MP ";
    case 3:
        return "LC1 ";
    case 4:
        return "LC2 ";
    case 5:
        return "LC3 ";
    case 6:
        return "LC4 ";
    default:
        return "AUTO ";
    }
}

void item(std::string& command, std::string_view name, std::optional<std::string_view> value)
{
    // Without a value even the name is left out; a present but empty value still writes the name
    // and the equals sign.
    if (value) {
        command.append(name).append("=").append(*value);
    }
}

}  // namespace

std::optional<std::string_view> pdlPaperSizeName(int32_t code)
{
    // Returns a present but empty name, not nullopt, so item still writes the code, as in "C1=".
    if (code >= 35 && code <= 43) {
        return std::string_view{};
    }
    if (code == 44) {
        return "A6 ";
    }
    return paperSizeName(code);
}

std::optional<std::string_view> setLanguageString(int32_t code)
{
    static constexpr std::array<std::string_view, 13> kNames{"JA ", "EG ", "FR ", "GE ", "IT ", "SP ", "SW ",
                                                             "DA ", "DU ", "FI ", "PO ", "RU ", "NO "};
    // Code 20 lies past the 13 names, so it must be answered before the range check rejects it.
    if (code == 20) {
        return "CA ";
    }
    if (code < 0 || code >= static_cast<int32_t>(kNames.size())) {
        return std::nullopt;
    }
    return kNames[static_cast<size_t>(code)];
}

std::string pdlSettingsCommand(const _TabrixEnvironment& env, const _TabrixEnvironmentNext& next,
                               const RCP_Plist& settings, bool& printerRebootFlag)
{
    std::string command(kOpening);
    command += "@ZRK DEFAULT ";
    if (env.mStandBySupport == 1) {
        command += "ST=" + standbyValue(env, settings.rcp_SleepMode());
    }
    if (env.mMPTrayPaperSizeMenuSupport == 1) {
        item(command, "MS", pdlPaperSizeName(settings.rcp_MPTraySize()));
    }
    if (env.mIFTimeoutSupport == 1) {
        command += "CM=" + std::to_string(settings.rcp_ChTimeOut()) + "  ";
    }
    if (env.mParallelBufferSupport == 1) {
        item(command, "PF", bufferWord(settings.rcp_ParallelBufferSize()));
    }
    if (env.mUSBBufferSupport == 1) {
        item(command, "UB", bufferWord(settings.rcp_USBBufferSize()));
    }
    if (env.mIFCardBufferSupport == 1) {
        item(command, "AF", bufferWord(settings.rcp_AUXBufferSize()));
    }
    if (env.mTonerOutErrorSupport == 1) {
        item(command, "TE", onOff(settings.rcp_TonerError()));
    }
    if (env.mAutoContinueSupport == 1) {
        item(command, "AC", onOff(settings.rcp_AutoContinue()));
    }
    if (env.mRCPAvoidPageErrorSupport == 1) {
        item(command, "SG", settings.rcp_AvoidPageError() == 1 ? "ON " : env.misOverseas == 1 ? "AUTO " : "OFF ");
    }
    if (env.mDotCorrectionSupport == 1) {
        item(command, "DC", onOff(settings.rcp_DotCorrection()));
    }
    if (env.mRCPTrayPaperTypeCount != 0) {
        item(command, "MT", paperTypeName(settings.rcp_MPTrayType()));
    }
    if (env.mRCPCassettePaperTypeCount != 0) {
        const int16_t types[] = {settings.rcp_LC1Type(), settings.rcp_LC2Type(), settings.rcp_LC3Type(),
                                 settings.rcp_LC4Type()};
        for (int n = 1; n <= 4; ++n) {
            // Entries 3 to 6 of the list belong to cassettes 1 to 4: for n = 2, entry 4 decides
            // whether "2T" is written, with the type from types[1].
            if (env.mRCPCassettePaperTypeList[n + 2] != 0) {
                item(command, std::to_string(n) + "T", paperTypeName(types[n - 1]));
            }
        }
    }
    // Counts and sizes are paired by index, so both arrays must keep the same order: n = 3 reads
    // slot 2 of each and writes "C3".
    const int32_t sizeCounts[] = {next.mRCPPaperSizeList1Count, next.mRCPPaperSizeList2Count,
                                  next.mRCPPaperSizeList3Count, next.mRCPPaperSizeList4Count};
    const int16_t sizes[] = {settings.rcp_LC1Size(), settings.rcp_LC2Size(), settings.rcp_LC3Size(),
                             settings.rcp_LC4Size()};
    for (int n = 1; n <= 4; ++n) {
        if (sizeCounts[n - 1] > 0) {
            item(command, "C" + std::to_string(n), pdlPaperSizeName(sizes[n - 1]));
        }
    }
    if (env.mPaperSourcePrioritySupport == 1) {
        item(command, "MM", settings.rcp_PaperSourcePriority() == 1 ? "NM " : "LS ");
    }
    if (next.mRCPUSBSpeedSupport == 1) {
        item(command, "US", settings.rcp_USBSpeed() == 2 ? "FS " : "HS ");
    }
    if (next.mRCPDisplayLanguageListCount > 0) {
        // An unlisted language code yields nullopt, and the DG item is then dropped.
        item(command, "DG", setLanguageString(settings.rcp_Language()));
    }
    if (next.mRCPAutoEjectSupport == 1) {
        item(command, "AP", onOff(settings.rcp_AutoEjectPage()));
    }
    if (next.mRCPPaperSourceSupport == 1) {
        item(command, "PU", paperSourceWord(settings.rcp_PaperSource()));
    }
    if (next.mRCPPaperSizeFreeSupport == 1) {
        item(command, "SZ", onOff(settings.rcp_SizeIgnore()));
    }
    if (next.mRCPA4WideSupport == 1) {
        item(command, "WA", onOff(settings.rcp_WideA4()));
    }
    if (next.mRCPThicknessSupport == 1) {
        command += "DL=" + std::to_string(settings.rcp_Density()) + " ";
    }
    // The flag belongs to the caller and is consumed here: the reset words follow all the settings
    // in the same command, and the next command leaves them out unless the flag is set again.
    if (printerRebootFlag) {
        command += "PRINTERRESET EXEC ";
        printerRebootFlag = false;
    }
    command += kClosing;
    return command;
}

// A toner reset depends on the model. With no toner model numbers tonerValue is ignored; otherwise
// a value of 1 is told apart from all others. Where mHostbasedPrinter is non-zero the word is a
// digit, so value 1 gives "0" and any other gives "1". An unknown kind gives an empty word.
std::string pdlResetCounterWord(const _TabrixEnvironment& env, int32_t kind, int32_t tonerValue)
{
    if (kind == kResetOPCCounter) {
        return "CLEAROPCCOUNTER";
    }
    if (kind != kResetTonerCounter) {
        return {};
    }
    if (env.mTonerModelNumberCount == 0) {
        return "CLEARTONERCOUNTER";
    }
    if (env.mHostbasedPrinter == 0) {
        return tonerValue == 1 ? "CLEARTONERCOUNTER" : "CLEARLARGETONER";
    }
    return tonerValue == 1 ? "0" : "1";
}

int32_t pdlResetStatus(PanelLink& link, const _TabrixEnvironment& env, int32_t kind, int32_t tonerValue)
{
    return sendPageReset(link, pdlResetCounterWord(env, kind, tonerValue));
}

}  // namespace panel
