// The printer's settings as its MIB codes them.

#include "test_support/printer_mib.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace test_support {
namespace {

// The printer codes on and off as 3 and 4 for most switches, as 1 and 2
// for a few.
int32_t switchValue(std::string_view text, int32_t on, int32_t off)
{
    // Any text but exactly "ON" takes the off code, so "OFF", an empty text and "on" all count as
    // off.
    return text == "ON" ? on : off;
}

// The fallback 3 covers everything but the two names, so the "SD" in everySettingDefaults gives 3.
int32_t bufferValue(std::string_view text)
{
    return text == "MAX" ? 1 : text == "MIN" ? 2 : 3;
}

// Text that matches neither form, such as the default "AUTO", falls through to 1.
int32_t paperSourceValue(std::string_view text)
{
    if (text == "MP") {
        return 2;
    }
    if (text.size() == 3 && text.starts_with("LC")) {
        // "LC1" gives 1 + 2 = 3 and "LC2" gives 4, above the 1 and 2 that the fallback and "MP"
        // take. The third character has to be a digit.
        return text[2] - '0' + 2;
    }
    return 1;
}

// The code is the position in the table, so the order of the rows matters: "JAPANESE" or "JA" is
// 0, "ENGLISH" or "EG" is 1, "CA" is 12. An unknown name has no code, and settingsMibObjects then
// leaves the object out.
std::optional<int32_t> languageValue(std::string_view text)
{
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"JAPANESE", "JA"},   {"ENGLISH", "EG"},   {"FRENCH", "FR"},  {"GERMAN", "GE"}, {"ITALIAN", "IT"},
        {"SPANISH", "SP"},    {"SWEDISH", "SW"},   {"DANISH", "DA"},  {"DUTCH", "DU"},  {"FINNISH", "FI"},
        {"PORTUGUESE", "PO"}, {"NORWEGIAN", "NO"}, {"CATALAN", "CA"},
    };
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (text == kNames[i].first || text == kNames[i].second) {
            return static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

// The keys are the ones settingsMibObjects looks up. A state holding this whole map yields 17
// objects from 16 settings, because "ST" feeds two.
std::map<std::string, std::string> everySettingDefaults()
{
    return {{"WA", "OFF"}, {"DL", "2"},    {"DC", "OFF"}, {"PF", "SD"},  {"UB", "SD"}, {"AF", "SD"},
            {"CM", "60"},  {"PU", "AUTO"}, {"AP", "OFF"}, {"SG", "OFF"}, {"US", "HS"}, {"DG", "ENGLISH"},
            {"SZ", "OFF"}, {"AC", "OFF"},  {"TE", "OFF"}, {"ST", "900"}};
}

// The objects come in the order of the add calls below, not in the order of the map.
std::vector<MibObjectValue> settingsMibObjects(const PrinterState& state, uint32_t enterprise)
{
    const std::string prefix = ".1.3.6.1.4.1." + std::to_string(enterprise) + ".1.2.2.";
    const std::string printerMib = ".1.3.6.1.2.1.43.5.1.1.";
    std::vector<MibObjectValue> objects;
    // A setting missing from the state adds no object. The codes are optional so that presence is
    // tested, not the number: "JAPANESE" codes as 0 and is still added.
    const auto add = [&](const char* item, const std::string& oid, auto code) {
        const auto found = state.defaults.find(item);
        if (found != state.defaults.end()) {
            if (const std::optional<int32_t> value = code(found->second)) {
                objects.push_back({oid, *value});
            }
        }
    };
    // Text that does not start with a number reads as 0 and is still reported.
    const auto number = [](const std::string& text) -> std::optional<int32_t> { return std::atoi(text.c_str()); };
    const auto threeFour = [](const std::string& text) -> std::optional<int32_t> { return switchValue(text, 3, 4); };
    const auto oneTwo = [](const std::string& text) -> std::optional<int32_t> { return switchValue(text, 1, 2); };
    const auto buffer = [](const std::string& text) -> std::optional<int32_t> { return bufferValue(text); };
    add("PU", printerMib + "6.1", [](const std::string& t) -> std::optional<int32_t> { return paperSourceValue(t); });
    add("CM", prefix + "3.1.1.2.1.1", number);
    add("AP", prefix + "5.1.1.27.1.1", threeFour);
    add("SZ", prefix + "5.1.1.17.1.1", threeFour);
    add("AC", prefix + "5.1.1.18.1.1", threeFour);
    add("SG", prefix + "5.1.1.19.1.1", oneTwo);
    add("TE", prefix + "3.1.1.4.1.1", threeFour);
    add("WA", prefix + "5.1.1.4.1.1", threeFour);
    add("DL", prefix + "5.1.1.10.1.1", number);
    add("DC", prefix + "5.1.1.28.1.1", oneTwo);
    add("PF", prefix + "4.2.1.4.1.1", buffer);
    add("UB", prefix + "4.7.1.2.1.1", buffer);
    add("AF", prefix + "4.4.1.2.1.1", buffer);
    add("US", prefix + "4.7.1.3.1.1", [](const std::string& t) -> std::optional<int32_t> { return t == "HS" ? 1 : 2; });
    // Standby: the time in seconds when on, "DI" when off.
    add("ST", prefix + "3.1.1.9.1.1",
        [](const std::string& t) -> std::optional<int32_t> { return std::atoi(t.c_str()) / 60; });
    // With "900" the object above carries 900 / 60 = 15 and this one 1. With "DI" they carry 0, as
    // atoi finds no number, and 2.
    add("ST", prefix + "3.1.1.13.1.1",
        [](const std::string& t) -> std::optional<int32_t> { return t == "DI" ? 2 : 1; });
    add("DG", printerMib + "10.1", [](const std::string& t) { return languageValue(t); });
    return objects;
}

}  // namespace test_support
