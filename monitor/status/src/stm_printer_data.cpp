// STM_PrinterData: the printer data bundle's typical settings and the
// status-list values of each poll.

#include "monitor/status/stm_printer_data.h"

#include <array>
#include <utility>

#include "monitor/status/results.h"
#include "platform/cf/plist.h"
#include "platform/core/root.h"
#include "statuslib/statlet.h"
#include "statuslib/status_list.h"

namespace statora {

namespace {

using platform::cf::Dict;
using platform::cf::Value;

// Null passes through, so nested lookups can be chained without a check at each step: a missing
// outer key surfaces as null at the end. A value that is not a dictionary also gives null.
const Dict* dictAt(const Dict* dict, std::string_view key)
{
    if (dict == nullptr) {
        return nullptr;
    }
    const auto it = dict->find(std::string(key));
    return it != dict->end() ? it->second.asDict() : nullptr;
}

// Same null rule as dictAt, but the value is returned whatever its type, so the caller has to
// check for the type it needs.
const Value* valueAt(const Dict* dict, std::string_view key)
{
    if (dict == nullptr) {
        return nullptr;
    }
    const auto it = dict->find(std::string(key));
    return it != dict->end() ? &it->second : nullptr;
}

}  // namespace

// For printer 43 the path ends in "Printer43Data.bundle".
std::string printerDataBundlePath(uint32_t printerID)
{
    return std::string(statlet::kPrinterDataFolder) + "Printer" + std::to_string(printerID) + "Data.bundle";
}

// Returns 0 only once a dictionary has been read. On failure the settings stay an empty
// dictionary, so the lookups below fall back to their defaults. Pointers handed out from the
// earlier settings must be fetched again after this call.
int32_t STM_PrinterData::stm_PrinterDataBundle(uint32_t printerID)
{
    iDependFileBundle = STM_Bundle::open(platform::core::path(printerDataBundlePath(printerID)));
    // Emptied before the first early return; otherwise a failed load would leave the previous
    // printer's settings answering for this one.
    iTypicalSettings = Value(Dict{});
    if (!iDependFileBundle) {
        return kNoPrinterData;
    }
    const std::optional<std::string> path = iDependFileBundle->pathForResource("TypicalSettings.plist");
    if (!path) {
        return kNoPrinterData;
    }
    platform::cf::ReadResult read = platform::cf::readPlistFile(*path);
    // A file that parses but whose root is not a dictionary counts as a failure, because setting()
    // needs a dictionary at the top.
    if (!read.ok() || read.value.asDict() == nullptr) {
        return kNoPrinterData;
    }
    iTypicalSettings = std::move(read.value);
    return 0;
}

int32_t STM_PrinterData::stm_ReadStsListParams(_ZRKStatus* record)
{
    // The new list is built before reset releases the previous poll's. A null result also drops
    // the old list, so stale values do not survive a failed read.
    iCurrentStatusDictionary.reset(GetStsParams(record));
    return iCurrentStatusDictionary ? 0 : kNoPrinterData;
}

const Value* STM_PrinterData::current(std::string_view key) const
{
    return iCurrentStatusDictionary ? iCurrentStatusDictionary->find(key) : nullptr;
}

// Gives 1 only if the poll holds the string "Other_Status". With no list read, or a code of
// another type, the answer is 0.
char STM_PrinterData::stm_IsUnknownStatus() const
{
    const Value* code = current("status code");
    return code != nullptr && code->asString() != nullptr && *code->asString() == "Other_Status" ? 1 : 0;
}

const Dict* STM_PrinterData::setting(std::string_view key) const
{
    return dictAt(iTypicalSettings.asDict(), key);
}

// Walks TonerErrCode, then the status code, then the bit, with both numbers as decimal text:
// status 2571 and bit 3 read "2571" and then "3". A missing step gives 0, which orderItem does not
// count as an order item.
int16_t STM_PrinterData::stm_TonerErrCode(int16_t statusCode, int16_t bit) const
{
    const Dict* bits = dictAt(setting("TonerErrCode"), std::to_string(statusCode));
    const Value* item = valueAt(bits, std::to_string(bit));
    const std::optional<int64_t> code = item != nullptr ? item->asInteger() : std::nullopt;
    return static_cast<int16_t>(code.value_or(0));
}

char STM_PrinterData::stm_OptionResourceCode(int16_t optionIndex) const
{
    // The position is the caller's optionIndex, so the order must not change. It does not follow
    // the tray numbers: CST_1 is index 5 and CST_5 is index 10.
    constexpr std::array<std::string_view, 11> kUnits{"CST_2",  "CST_3",  "CST_4",    "ADF", "Duplex", "CST_1",
                                                      "BCST_2", "BCST_3", "OptionMP", "FUT", "CST_5"};
    if (optionIndex < 0 || static_cast<size_t>(optionIndex) >= kUnits.size()) {
        return 0;
    }
    const Value* unit = valueAt(setting("OptionalUnit"), kUnits[static_cast<size_t>(optionIndex)]);
    const std::optional<bool> present = unit != nullptr ? unit->asBool() : std::nullopt;
    return present.value_or(false) ? 1 : 0;
}

// The User value is cut to 16 bits before it is compared with 1. A missing part, or a value that
// is not an integer, counts as not replaceable by the user.
bool STM_PrinterData::userReplaceable(std::string_view part) const
{
    const Value* user = valueAt(dictAt(setting("ReplacementParts"), part), "User");
    const std::optional<int64_t> value = user != nullptr ? user->asInteger() : std::nullopt;
    return value && static_cast<int16_t>(*value) == 1;
}

// Codes in the switch are order items on any model; codes in kParts depend on the model's
// settings. Code 22, for example, leads to FuserUnit and gives 1 only if that part's User is 1.
// Codes in neither list, such as 0, 3 and 9, give 0.
char STM_PrinterData::orderItem(int16_t item) const
{
    static constexpr std::array<std::pair<int16_t, std::string_view>, 14> kParts{{{5, "DevUnitK"},
                                                                                  {6, "DevUnitC"},
                                                                                  {7, "DevUnitM"},
                                                                                  {8, "DevUnitY"},
                                                                                  {20, "MaintenanceUnit"},
                                                                                  {21, "TransferUnit"},
                                                                                  {22, "FuserUnit"},
                                                                                  {23, "ADFMaintenanceUnit"},
                                                                                  {24, "MPRoller"},
                                                                                  {25, "C1Roller"},
                                                                                  {26, "C2Roller"},
                                                                                  {27, "C3Roller"},
                                                                                  {28, "C4Roller"},
                                                                                  {35, "C5Roller"}}};
    switch (item) {
    case 1:
    case 2:
    case 4:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return 1;
    default:
        break;
    }
    for (const auto& [code, part] : kParts) {
        if (code == item) {
            return userReplaceable(part) ? 1 : 0;
        }
    }
    return 0;
}

char STM_PrinterData::stm_judgeCBitsItemIsOrderItem(int16_t bit) const
{
    return orderItem(stm_TonerErrCode(2571, bit));
}

char STM_PrinterData::stm_judgeSBitsItemIsOrderItem(int16_t bit, int32_t statusCode) const
{
    // The status is cut to 16 signed bits before it becomes a key, so 40000 would be looked up as
    // "-25536".
    return orderItem(stm_TonerErrCode(static_cast<int16_t>(statusCode), bit));
}

const Value* STM_PrinterData::stm_MaxTab2PageCount() const
{
    return valueAt(dictAt(setting("ReplacementParts"), "Page"), "PageNum");
}

const Dict* STM_PrinterData::stm_ReplacementPartsList() const
{
    return setting("ReplacementParts");
}

// There are three outcomes: without a title table the key itself is the title, a title that is
// found is returned, and a table lacking this key or language gives nullopt.
std::optional<std::string> STM_PrinterData::stm_GetManualTitle(std::string_view key) const
{
    const Dict* titles = setting("ManualTitle");
    if (titles == nullptr || titles->empty()) {
        return std::string(key);
    }
    const std::optional<std::string> language =
        iApplicationBundle != nullptr ? iApplicationBundle->preferredLocalization() : std::nullopt;
    // An empty optional compares unequal to "Japanese", so a missing application bundle or
    // localization selects the "E" titles.
    const Value* title = valueAt(dictAt(titles, language == "Japanese" ? "J" : "E"), key);
    if (title == nullptr || title->asString() == nullptr) {
        return std::nullopt;
    }
    return *title->asString();
}

// The text "none" stands for a missing code, so callers never get an empty optional or a null
// here.
std::string STM_PrinterData::stm_GetPartsCode(std::string_view key) const
{
    const Value* code = valueAt(setting("PartsCode"), key);
    return code != nullptr && code->asString() != nullptr ? *code->asString() : std::string("none");
}

}  // namespace statora
