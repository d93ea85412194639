// The panel's per-printer settings: model defaults and the store.

#include "panel/rcp_plist.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "common/app_state_files.h"
#include "common/system_queries.h"
#include "platform/cf/plist.h"
#include "platform/core/root.h"

namespace panel {

namespace cf = platform::cf;

namespace {

// Keeps a printer's settings in a property list and supplies the model's defaults. RcpPlistKeys
// ties each stored key to a field, and both settingsDictionary and takeSettings walk that table,
// so writing and reading use the same names. fetchSettings and storeSettings choose the place by
// system version: the STM info dictionary above 0x1006FF, otherwise the user's defaults file. Set
// the defaults before reading, since a key missing from the store leaves its field alone and a
// printer without stored settings gets the current fields written.
constexpr uint32_t kLastBeforeLion = 0x1006FF;
// The lists have 32 elements and are read from position 1, so 31 is the last valid index.
constexpr int kLastListPosition = 31;

bool fromLion()
{
    return getOSVersion(nullptr) > kLastBeforeLion;
}

// The integer an entry of any kind stands for; nullopt for lists and
// dictionaries, which stand for none.
std::optional<int64_t> entryNumber(const cf::Value& entry)
{
    // The clamp bounds lie just inside the int64 range, because converting a double beyond it is
    // undefined: 1e30 becomes 9000000000000000000.
    if (const std::optional<double> number = entry.asNumber()) {
        return static_cast<int64_t>(std::clamp(*number, -9.0e18, 9.0e18));
    }
    if (const std::optional<bool> flag = entry.asBool()) {
        return *flag ? 1 : 0;
    }
    if (const std::string* text = entry.asString()) {
        // As a text's integer value: leading blanks, a sign and digits.
        const char* begin = text->c_str();
        while (*begin == ' ' || *begin == '\t') {
            ++begin;
        }
        // from_chars takes a minus sign but no plus, so the plus is skipped by hand. Without
        // digits value stays 0; "12 pt" gives 12.
        if (*begin == '+') {
            ++begin;
        }
        int64_t value = 0;
        std::from_chars(begin, text->c_str() + text->size(), value);
        return value;
    }
    return std::nullopt;
}

std::optional<std::string> defaultsFile()
{
    char user[256] = {};
    // The name becomes one path component below /Users/, so an empty name or one with a slash
    // gives no file.
    if (getOSUserName(user, sizeof user) != 0 || user[0] == '\0' || std::strchr(user, '/') != nullptr) {
        return std::nullopt;
    }
    return platform::core::path(std::string("/Users/") + user + "/Library/Preferences/" + kPanelDefaultsName);
}

std::string defaultsKey(const char* printer)
{
    return std::string("RCP_") + printer;
}

std::optional<cf::Value> readDefaults()
{
    const std::optional<std::string> file = defaultsFile();
    if (!file) {
        return std::nullopt;
    }
    cf::ReadResult read = cf::readPlistFile(*file);
    if (!read.ok() || !read.value.is(cf::Type::Dict)) {
        return std::nullopt;
    }
    return std::move(read.value);
}

std::optional<cf::Value> fetchSettings(const char* printer)
{
    if (fromLion()) {
        cf::Value copy;
        if (getSTMInfoDict(kPanelInfoListType, printer, &copy) != 0 || !copy.is(cf::Type::Dict)) {
            return std::nullopt;
        }
        return copy;
    }
    const std::optional<cf::Value> defaults = readDefaults();
    // stored points into defaults, which ends with this method; the return hands out a copy.
    const cf::Value* stored = defaults ? defaults->find(defaultsKey(printer)) : nullptr;
    if (stored == nullptr || !stored->is(cf::Type::Dict)) {
        return std::nullopt;
    }
    return *stored;
}

void storeSettings(const char* printer, const cf::Value& settings)
{
    if (fromLion()) {
        setSTMInfoDict(kPanelInfoListType, printer, &settings);
        return;
    }
    const std::optional<std::string> file = defaultsFile();
    if (!file) {
        return;
    }
    // The file is the user's own: one that is no dictionary is replaced.
    cf::Value defaults;  // an empty dictionary
    // The whole dictionary is read, one printer's entry is replaced and the result is written
    // back, so the entries of other printers stay.
    if (std::optional<cf::Value> read = readDefaults()) {
        defaults = std::move(*read);
    }
    defaults.set(defaultsKey(printer), settings);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(*file).parent_path(), ignored);
    cf::writePlistFile(*file, defaults);
}

// The first position (1 to count) whose entry equals value.
std::optional<int16_t> positionOf(const int32_t* list, int32_t count, int32_t value)
{
    // listCount limits the search to 31 entries, so the position fits int16.
    const int entries = listCount(count);
    for (int position = 1; position <= entries; ++position) {
        if (list[position] == value) {
            return static_cast<int16_t>(position);
        }
    }
    return std::nullopt;
}

}  // namespace

namespace {

// A stored key and its field: an integer or a boolean one.
struct Key {
    const char* key;
    // Exactly one of number and flag is set in each table entry; settingsDictionary and
    // takeSettings test number and otherwise use flag without a test.
    int16_t RCP_Plist::*number = nullptr;
    uint8_t RCP_Plist::*flag = nullptr;
};

}  // namespace

// The key names are the stored format and differ from the field names in places, such as Standby
// for iSleepMode. After a rename, a value stored under the old name is no longer found.
// kStoredKeys has to equal the number of rows: with fewer rows the array would end in entries
// without a field.
struct RcpPlistKeys {
    // In the order of the fields.
    static constexpr std::array<Key, RCP_Plist::kStoredKeys> kKeys{{
        {"Standby", &RCP_Plist::iSleepMode},
        {"MPTraySize", &RCP_Plist::iMPTraySize},
        {"ChTimeOut", &RCP_Plist::iChTimeOut},
        {"TonerError", nullptr, &RCP_Plist::iTonerError},
        {"MPTrayType", &RCP_Plist::iMPTrayType},
        {"LC1Type", &RCP_Plist::iLC1Type},
        {"LC2Type", &RCP_Plist::iLC2Type},
        {"LC3Type", &RCP_Plist::iLC3Type},
        {"LC4Type", &RCP_Plist::iLC4Type},
        {"LC1Size", &RCP_Plist::iLC1Size},
        {"LC2Size", &RCP_Plist::iLC2Size},
        {"LC3Size", &RCP_Plist::iLC3Size},
        {"LC4Size", &RCP_Plist::iLC4Size},
        {"DotCorrect", nullptr, &RCP_Plist::iDotCorrect},
        {"PaperSourcePriority", &RCP_Plist::iPaperSourcePriority},
        {"TonerColor", &RCP_Plist::iTonerColor},
        {"TonerColorUnit", &RCP_Plist::iTonerColorUnit},
        {"ParallelBufferSize", &RCP_Plist::iParallelBufferSize},
        {"USBBufferSize", &RCP_Plist::iUSBBufferSize},
        {"AUXBufferSize", &RCP_Plist::iAUXBufferSize},
        {"AutoContinue", nullptr, &RCP_Plist::iAutoContinue},
        {"AvoidPageError", nullptr, &RCP_Plist::iAvoidPageError},
        {"USBSpeed", &RCP_Plist::iUSBSpeed},
        {"Language", &RCP_Plist::iLanguage},
        {"AutoEjectPage", nullptr, &RCP_Plist::iAutoEjectPage},
        {"SizeIgnore", nullptr, &RCP_Plist::iSizeIgnore},
        {"WideA4", nullptr, &RCP_Plist::iWideA4},
        {"Density", &RCP_Plist::iDensity},
        {"PaperSource", &RCP_Plist::iPaperSource},
    }};
};

// Brings a model's count into the range 0 to 31: -1 gives 0 and 40 gives 31.
int listCount(int32_t count)
{
    return std::clamp<int32_t>(count, 0, kLastListPosition);
}

int timeoutStepCount(const _TabrixEnvironment& env)
{
    if (env.mIFTimeoutMin > env.mIFTimeoutMax) {
        return 0;
    }
    if (env.mIFTimeoutStep <= 0) {
        return 1;
    }
    // Widened to 64 bits so the subtraction can't overflow. From 15 to 300 in steps of 15 gives
    // 285 / 15 + 1 = 20, before the cap.
    const int64_t steps = (int64_t{env.mIFTimeoutMax} - env.mIFTimeoutMin) / env.mIFTimeoutStep + 1;
    return static_cast<int>(std::min<int64_t>(steps, kMaxTimeoutSteps));
}

// Position 1 is the minimum itself; with minimum 15 and step 15, position 4 is 15 + 3 * 15 = 60. A
// negative step counts as 0.
int32_t timeoutStepValue(const _TabrixEnvironment& env, int position)
{
    return env.mIFTimeoutMin + (position - 1) * std::max(env.mIFTimeoutStep, 0);
}

// Stores 1-based positions in the model's lists, not the values, unlike rcpSetPlistDefaultData. A
// list without entries leaves its field as it was; a default that isn't in its list falls back to
// a fixed position.
void RCP_Plist::rcp_setPlistDefaultData(_TabrixEnvironment env, const _TabrixEnvironmentNext* next)
{
    if (env.mStandByCount > 0) {
        iSleepMode = positionOf(env.mStandByList, env.mStandByCount, env.mStandByDefault).value_or(2);
    }
    if (env.mMPTrayAutoDetectSupport == 1) {
        iMPTraySize = 1;
    } else if (env.mPaperSizeCount > 0) {
        iMPTraySize = positionOf(env.mPaperSizeList, env.mPaperSizeCount, env.mDefaultPaperSize).value_or(1);
    }
    if (env.mPaperSourcePriorityCount > 0) {
        iPaperSourcePriority =
            positionOf(env.mPaperSourcePriorityList, env.mPaperSourcePriorityCount, env.mPaperSourcePriorityDefault)
                .value_or(2);
    }
    iMPTrayType = iLC1Type = iLC2Type = iLC3Type = iLC4Type = 1;
    iLC1Size = iLC2Size = iLC3Size = iLC4Size = 1;
    iTonerError = iDotCorrect = iAutoContinue = iAvoidPageError = 0;
    iParallelBufferSize = iUSBBufferSize = iAUXBufferSize = 2;
    if (env.mIFTimeoutSupport == 1 && env.mHostbasedPrinter == 0) {
        const int steps = timeoutStepCount(env);
        for (int position = 1; position <= steps; ++position) {
            // If no step equals the default, iChTimeOut keeps its earlier value.
            if (timeoutStepValue(env, position) == env.mIFTimeoutDefault) {
                iChTimeOut = static_cast<int16_t>(position);
                break;
            }
        }
    } else {
        iChTimeOut = 1;
    }
    iUSBSpeed = 1;
    iLanguage = env.misOverseas == 1 ? 1 : 0;
    iAutoEjectPage = next != nullptr && next->mRCPAutoEjectSupport == 1 ? next->mRCPAutoEjectDefault : 0;
    iSizeIgnore = iWideA4 = 0;
    iDensity = 3;
    iPaperSource = 1;
}

cf::Value RCP_Plist::settingsDictionary() const
{
    cf::Value dictionary(cf::Dict{});
    for (const Key& key : RcpPlistKeys::kKeys) {
        if (key.number != nullptr) {
            dictionary.set(key.key, cf::Value(int64_t{this->*key.number}));
        } else {
            // Flags go out as booleans and the other fields as integers; entryNumber accepts both,
            // and numeric text, when reading back.
            dictionary.set(key.key, cf::Value(this->*key.flag != 0));
        }
    }
    return dictionary;
}

void RCP_Plist::takeSettings(const cf::Value& dictionary)
{
    for (const Key& key : RcpPlistKeys::kKeys) {
        const cf::Value* entry = dictionary.find(key.key);
        const std::optional<int64_t> number = entry != nullptr ? entryNumber(*entry) : std::nullopt;
        // A missing key, a list or a dictionary leaves the field unchanged.
        if (!number) {
            continue;
        }
        if (key.number != nullptr) {
            this->*key.number = static_cast<int16_t>(*number);
        } else {
            this->*key.flag = *number != 0 ? 1 : 0;
        }
    }
}

void RCP_Plist::rcp_readPlistData(const char* printer, _TabrixEnvironment, const _TabrixEnvironmentNext*)
{
    if (printer == nullptr) {
        return;
    }
    if (const std::optional<cf::Value> stored = fetchSettings(printer)) {
        takeSettings(*stored);
        return;
    }
    // Nothing usable is stored yet, so the current fields become the stored settings.
    storeSettings(printer, settingsDictionary());
}

void RCP_Plist::rcp_writePlistData(const char* printer) const
{
    if (printer != nullptr) {
        storeSettings(printer, settingsDictionary());
    }
}

// Looks only in the user's defaults file, whatever the system version, so its answer can differ
// from what fetchSettings finds.
bool hasDefaultsEntry(const char* printer)
{
    if (printer == nullptr) {
        return false;
    }
    const std::optional<cf::Value> defaults = readDefaults();
    const cf::Value* stored = defaults ? defaults->find(defaultsKey(printer)) : nullptr;
    return stored != nullptr && stored->is(cf::Type::Dict);
}

void RCP_SettingWindw::flagsChanged(platform::ui::Modifiers held) const
{
    if (!iCenter) {
        return;
    }
    using platform::ui::Modifier;
    // All three keys must be held; once one is released, the next call sends the transmission
    // notification again.
    const bool chord = held.has(Modifier::Control) && held.has(Modifier::Alt) && held.has(Modifier::Shift);
    iCenter(chord ? RCP_EEPROM_CLEAR_NOTIFY : RCP_TRANSMISSION_NOTIFY, this);
}

}  // namespace panel
