// The printer's reported settings into the newer window's settings object.

#include "panel/printer_settings.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "panel/settings_commands.h"

namespace panel {

namespace {

// Fills a settings object with a model's defaults, then overlays what the printer reports in a
// status record, a text reply or a set of MIB items. All of them write to the same RCP_Plist, so a
// later call replaces what an earlier one stored. From the reply and the MIB items a value is
// taken only where the environment records offer the feature. Many missing values leave their
// field alone, so the defaults have to be in place first. standbyFixUp works on the sleep mode the
// other steps left and belongs after them.
constexpr std::pair<int16_t, int16_t> kPaperID[] = {
    {13, 6},  {14, 8},  {15, 10}, {16, 44}, {24, 7},  {25, 9},  {30, 11}, {31, 12}, {32, 13}, {33, 14}, {34, 16},
    {35, 15}, {36, 17}, {37, 18}, {75, 5},  {38, 19}, {39, 20}, {76, 21}, {60, 28}, {64, 29}, {66, 30}, {43, 31},
    {44, 32}, {52, 33}, {53, 34}, {80, 22}, {81, 23}, {90, 24}, {91, 25}, {92, 26}, {99, 27}, {77, 35},
};
static_assert(std::size(kPaperID) == 32);

int16_t low16(int32_t v)
{
    // Keeps the low 16 bits, so a value outside int16 wraps around: 65537 becomes 1.
    return static_cast<int16_t>(v);
}

int16_t trayType(int16_t field)
{
    // Field values move up by one, so 0 becomes 1 and 3 becomes 4; 10 becomes 26 instead of 11.
    return field == 10 ? 26 : static_cast<int16_t>(field + 1);
}

// An optional sign and the leading digits, saturated to int16; 0 without digits.
int16_t decimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // The cap at 1048576 keeps value * 10 from overflowing on a long run of digits. It lies
        // above the int16 range, so the final clamp still sees such numbers as too large: "70000"
        // gives 32767 and "-70000" gives -32768.
        value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{1} << 20);
    }
    value = negative ? -value : value;
    return static_cast<int16_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '=' || c == '\n' || c == '\r';
}

int16_t onIsOne(const std::optional<std::string>& v)
{
    return v == "ON" ? 1 : 0;
}

}  // namespace

// Stores the codes themselves, not positions in the model's lists as
// RCP_Plist::rcp_setPlistDefaultData does.
void rcpSetPlistDefaultData(RCP_Plist& s, const _TabrixEnvironment& env, const _TabrixEnvironmentNext& next)
{
    // 100 is the code pagePopupPlans puts first in the tray size popup for a model with tray
    // detection; without detection the tray starts at the model's default size.
    s.rcp_setMPTraySize(env.mMPTrayAutoDetectSupport == 1 ? int16_t{100} : low16(env.mDefaultPaperSize));
    s.rcp_setLC1Size(low16(env.mDefaultPaperSize));
    s.rcp_setLC2Size(low16(env.mDefaultPaperSize));
    s.rcp_setLC3Size(low16(env.mDefaultPaperSize));
    s.rcp_setLC4Size(low16(env.mDefaultPaperSize));
    s.rcp_setMPTrayType(2);
    s.rcp_setLC1Type(2);
    s.rcp_setLC2Type(2);
    s.rcp_setLC3Type(2);
    s.rcp_setLC4Type(2);
    s.rcp_setWideA4(0);
    s.rcp_setDensity(3);
    s.rcp_setDotCorrection(0);
    s.rcp_setLanguage(env.misOverseas == 1 ? 1 : 0);
    s.rcp_setSleepMode(low16(env.mStandByDefault));
    s.rcp_setChTimeOut(low16(env.mIFTimeoutDefault));
    s.rcp_setPaperSource(1);
    s.rcp_setPaperSourcePriority(low16(env.mPaperSourcePriorityDefault));
    s.rcp_setAutoEjectPage(next.mRCPAutoEjectDefault);
    s.rcp_setSizeIgnore(0);
    s.rcp_setAutoContinue(0);
    s.rcp_setAvoidPageError(0);
    s.rcp_setTonerError(0);
    s.rcp_setParallelBufferSize(2);
    s.rcp_setUSBBufferSize(2);
    s.rcp_setAUXBufferSize(2);
    s.rcp_setUSBSpeed(1);
}

int16_t klxPagePaperToDriverPaper(int16_t paper)
{
    // The table isn't sorted by the printer's code (75 stands between 37 and 38), so it is scanned
    // from the start: 16 gives 44, and a code it lacks, such as 17, gives 1.
    for (const auto& [printer, driver] : kPaperID) {
        if (printer == paper) {
            return driver;
        }
    }
    return 1;
}

// Overwrites all five types and the four cassette sizes without a support check; a size code the
// table lacks becomes 1.
void rcpParseZRKStatus(RCP_Plist& s, const _ZRKStatus& status, const _TabrixEnvironment& env)
{
    s.rcp_setMPTrayType(trayType(status.typeOfTray));
    s.rcp_setLC1Type(trayType(status.typeOfCassette1));
    s.rcp_setLC2Type(trayType(status.typeOfCassette2));
    s.rcp_setLC3Type(trayType(status.typeOfCassette3));
    s.rcp_setLC4Type(trayType(status.typeOfCassette4));
    // Without the size menu the tray keeps the size set earlier, such as the one from the
    // defaults.
    if (env.mMPTrayPaperSizeMenuSupport == 1) {
        s.rcp_setMPTraySize(klxPagePaperToDriverPaper(status.sizeCodeOfTray));
    }
    s.rcp_setLC1Size(klxPagePaperToDriverPaper(status.sizeCodeOfCassette1));
    s.rcp_setLC2Size(klxPagePaperToDriverPaper(status.sizeCodeOfCassette2));
    s.rcp_setLC3Size(klxPagePaperToDriverPaper(status.sizeCodeOfCassette3));
    s.rcp_setLC4Size(klxPagePaperToDriverPaper(status.sizeCodeOfCassette4));
}

// Returns the word after the first match of name. With the text "DL = 4 DC=ON" and the name "DL"
// the scan passes "DL", then the run " = ", and returns "4". Gives nullopt when the name isn't
// found or nothing but separators follows.
std::optional<std::string> rcpExtractString(std::string_view text, std::string_view name)
{
    // find would match an empty name at position 0 and so return an unrelated word; an empty name
    // therefore counts as not found.
    const size_t at = name.empty() ? std::string_view::npos : text.find(name);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    size_t position = at;
    // Past the first token, then past the separators after it.
    while (position < text.size() && !isSeparator(text[position])) {
        ++position;
    }
    while (position < text.size() && isSeparator(text[position])) {
        ++position;
    }
    if (position >= text.size()) {
        return std::nullopt;
    }
    size_t end = position;
    while (end < text.size() && !isSeparator(text[end])) {
        ++end;
    }
    return std::string(text.substr(position, std::min(end - position, kExtractedValueBytes)));
}

// Each block needs a model that offers the feature and a reply that holds the name. Otherwise the
// field keeps its value, except for the language and the sleep mode, which are written even when
// the reply lacks them.
void rcpParseCommandStr(RCP_Plist& s, std::string_view reply, const _TabrixEnvironment& env,
                        const _TabrixEnvironmentNext& next, const _ZRKStatus& status)
{
    const auto value = [&](std::string_view name) { return rcpExtractString(reply, name); };
    const auto buffer = [](const std::optional<std::string>& v) -> int16_t {
        return v == "MAX" ? 3 : v == "MIN" ? 1 : 2;
    };
    // Only "ON" has an effect; another answer leaves the flag as it was, so a 0 has to come from
    // the defaults.
    if (next.mRCPA4WideSupport == 1 && value("WA") == "ON") {
        s.rcp_setWideA4(1);
    }
    if (next.mRCPThicknessSupport == 1) {
        // A "?" is skipped because decimal would turn it into 0 and overwrite the density.
        if (const auto v = value("DL"); v && *v != "?") {
            s.rcp_setDensity(decimal(*v));
        }
    }
    if (env.mDotCorrectionSupport == 1 && value("DC") == "ON") {
        s.rcp_setDotCorrection(1);
    }
    if (env.mParallelBufferSupport == 1) {
        if (const auto v = value("PF")) {
            s.rcp_setParallelBufferSize(buffer(v));
        }
    }
    if (env.mUSBBufferSupport == 1) {
        if (const auto v = value("UB")) {
            s.rcp_setUSBBufferSize(buffer(v));
        }
    }
    if (env.mIFCardBufferSupport == 1) {
        if (const auto v = value("AF")) {
            s.rcp_setAUXBufferSize(buffer(v));
        }
    }
    if (env.mIFTimeoutSupport == 1) {
        if (const auto v = value("CM"); v && *v != "?") {
            s.rcp_setChTimeOut(decimal(*v));
        }
    }
    if (next.mRCPPaperSourceSupport == 1) {
        if (const auto v = value("PU")) {
            // digit stays 0 unless the value is exactly one character from 1 to 5, so 0 means no
            // cassette number below.
            const bool cassette = v->size() == 1 && (*v)[0] >= '1' && (*v)[0] <= '5';
            const int digit = cassette ? (*v)[0] - '0' : 0;
            int16_t source = *v == "AUTO" ? 1 : 0;
            if (env.misOverseas == 1) {
                // Overseas the code is the digit plus one: "3" gives 4, and an unknown word gives
                // 0.
                source = *v == "AUTO" ? 1 : static_cast<int16_t>(cassette ? digit + 1 : 0);
            } else if (*v != "AUTO") {
                const int16_t rest[] = {status.restOfCassette1, status.restOfCassette2, status.restOfCassette3,
                                        status.restOfCassette4};
                // The code is the digit plus two if the cassette's rest value isn't -1, and 2 if
                // it is: "2" gives 4 or 2. "5" and unknown words end as 1, the code of AUTO. The
                // range check also keeps the index inside rest.
                source = digit >= 1 && digit <= 4 ? static_cast<int16_t>(rest[digit - 1] != -1 ? digit + 2 : 2) : 1;
            }
            s.rcp_setPaperSource(source);
        }
    }
    if (next.mRCPAutoEjectSupport == 1) {
        if (const auto v = value("AP")) {
            s.rcp_setAutoEjectPage(static_cast<uint8_t>(onIsOne(v)));
        }
    }
    if (env.mRCPAvoidPageErrorSupport == 1) {
        if (const auto v = value("SG")) {
            s.rcp_setAvoidPageError(static_cast<uint8_t>(onIsOne(v)));
        }
    }
    if (next.mRCPUSBSpeedSupport == 1) {
        if (const auto v = value("US")) {
            s.rcp_setUSBSpeed(*v == "HS" ? 1 : 2);
        }
    }
    if (next.mRCPDisplayLanguageListCount > 0) {
        static constexpr std::pair<std::string_view, int16_t> kLanguages[] = {
            {"ENGLISH", 1},    {"FRENCH", 2},   {"GERMAN", 3},   {"ITALIAN", 4}, {"SPANISH", 5},
            {"SWEDISH", 6},    {"DANISH", 7},   {"DUTCH", 8},    {"FINNISH", 9}, {"PORTUGUESE", 10},
            {"NORWEGIAN", 12}, {"CATALAN", 20}, {"RUSSIAN", 11},
        };
        // Stored even without a match, so a missing or unknown DG word replaces an earlier
        // language with 0.
        int16_t language = 0;
        if (const auto v = value("DG")) {
            for (const auto& [word, code] : kLanguages) {
                if (*v == word) {
                    language = code;
                }
            }
        }
        s.rcp_setLanguage(language);
    }
    if (next.mRCPPaperSizeFreeSupport == 1) {
        if (const auto v = value("SZ")) {
            s.rcp_setSizeIgnore(static_cast<uint8_t>(onIsOne(v)));
        }
    }
    if (env.mAutoContinueSupport == 1) {
        if (const auto v = value("AC")) {
            s.rcp_setAutoContinue(static_cast<uint8_t>(onIsOne(v)));
        }
    }
    if (env.mTonerOutErrorSupport == 1) {
        if (const auto v = value("TE")) {
            s.rcp_setTonerError(static_cast<uint8_t>(onIsOne(v)));
        }
    }
    if (env.mStandBySupport == 1) {
        const auto v = value("ST");
        // A missing ST and a time without a standby code both end as 1. decimal tops out at 32767
        // seconds.
        s.rcp_setSleepMode(low16(v ? standbyCodeOfSeconds(decimal(*v)).value_or(1) : 1));
    }
}

// Maps MIB numbers to the codes of the language table above: 11 becomes 12 (NORWEGIAN) and 12
// becomes 20 (CATALAN). It is a single step, so 11 does not go on to 20.
int32_t setLanguageValue(int32_t mib)
{
    return mib == 11 ? 12 : mib == 12 ? 20 : mib;
}

// A reported 0 counts as a value, so unlike the text reply these items can also switch wide A4 and
// dot correction off.
void rcpParseMibStr(RCP_Plist& s, const MibItems& items, const _TabrixEnvironment& env,
                    const _TabrixEnvironmentNext& next)
{
    // An item whose group went unanswered counts as missing: reading it as
    // 0 would store values no control offers (a density of 0).
    const auto value = [&](const char* key) -> std::optional<int32_t> {
        const auto found = items.find(key);
        return found != items.end() ? found->second : std::nullopt;
    };
    const auto boolean = [](int32_t v) -> uint8_t { return v != 0 ? 1 : 0; };
    if (next.mRCPA4WideSupport == 1) {
        if (const auto v = value("vpPrtWideA4")) {
            s.rcp_setWideA4(boolean(*v));
        }
    }
    if (next.mRCPThicknessSupport == 1) {
        if (const auto v = value("vpPrtDensity")) {
            s.rcp_setDensity(low16(*v));
        }
    }
    if (env.mDotCorrectionSupport == 1) {
        if (const auto v = value("vpPrtDotCorrection")) {
            s.rcp_setDotCorrection(boolean(*v));
        }
    }
    if (env.mParallelBufferSupport == 1) {
        if (const auto v = value("vpPrtParallelIfBufferSize")) {
            s.rcp_setParallelBufferSize(low16(*v));
        }
    }
    if (env.mUSBBufferSupport == 1) {
        if (const auto v = value("vpPrtUsbIfBufferSize")) {
            s.rcp_setUSBBufferSize(low16(*v));
        }
    }
    if (env.mIFCardBufferSupport == 1) {
        if (const auto v = value("vpPrtAuxIfBufferSize")) {
            s.rcp_setAUXBufferSize(low16(*v));
        }
    }
    if (env.mIFTimeoutSupport == 1) {
        if (const auto v = value("vpPrtIfTimeout")) {
            s.rcp_setChTimeOut(low16(*v));
        }
    }
    if (next.mRCPPaperSourceSupport == 1) {
        if (const auto v = value("prtInputDefaultIndex")) {
            s.rcp_setPaperSource(low16(*v));
        }
    }
    if (next.mRCPAutoEjectSupport == 1) {
        if (const auto v = value("vpPrtAutoEjectPage")) {
            s.rcp_setAutoEjectPage(boolean(*v));
        }
    }
    if (env.mRCPAvoidPageErrorSupport == 1) {
        if (const auto v = value("vpPrtPageProtect")) {
            s.rcp_setAvoidPageError(boolean(*v));
        }
    }
    if (next.mRCPUSBSpeedSupport == 1) {
        if (const auto v = value("vpPrtUsbIfSpeedMode")) {
            s.rcp_setUSBSpeed(low16(*v));
        }
    }
    if (next.mRCPPaperSizeFreeSupport == 1) {
        if (const auto v = value("vpPrtSizeIgnore")) {
            s.rcp_setSizeIgnore(boolean(*v));
        }
    }
    if (env.mStandBySupport == 1) {
        const auto timeout = value("vpPrtStandbyTimeout");
        const auto onOff = value("vpPrtStandbyOnOff");
        // Both items are needed to choose a code; with one missing the sleep mode stays as it was.
        if (timeout && onOff) {
            int32_t code = 1;
            // The timeout times 60 gives seconds, so 15 becomes 900. The upper bound, 35791394, is
            // the largest value whose product still fits int32. Outside the range, or with the
            // switch not at 1, the code stays 1.
            if (*onOff == 1 && *timeout >= 0 && *timeout <= std::numeric_limits<int32_t>::max() / 60) {
                code = standbyCodeOfSeconds(*timeout * 60).value_or(1);
            }
            s.rcp_setSleepMode(low16(code));
        }
    }
    if (env.mAutoContinueSupport == 1) {
        // Unlike the items above, a missing one is stored as 0 here and for the toner error below.
        // The toner error also takes only 1 as on, not every nonzero number.
        s.rcp_setAutoContinue(boolean(value("vpPrtAutoContinue").value_or(0)));
    }
    if (env.mTonerOutErrorSupport == 1) {
        s.rcp_setTonerError(value("vpPrtTonerError").value_or(0) == 1 ? 1 : 0);
    }
    if (next.mRCPDisplayLanguageListCount > 0) {
        if (const auto v = value("prtConsoleLocalization")) {
            s.rcp_setLanguage(low16(setLanguageValue(*v)));
        }
    }
}

// Sleep modes 1 and 8 are kept if the model's list holds either of them; otherwise the list's
// first entry takes their place. With a list of 2, 3, 4 a mode of 8 becomes 2.
void standbyFixUp(RCP_Plist& s, const _TabrixEnvironment& env, bool sleepOffFlag)
{
    const int16_t standby = s.rcp_SleepMode();
    if (env.mHideOperationStandby != 1 || sleepOffFlag || (standby != 8 && standby != 1)) {
        return;
    }
    for (int position = 1; position <= listCount(env.mStandByCount); ++position) {
        if (env.mStandByList[position] == 1 || env.mStandByList[position] == 8) {
            return;
        }
    }
    s.rcp_setSleepMode(low16(listEntry(env.mStandByList, 1)));
}

}  // namespace panel
