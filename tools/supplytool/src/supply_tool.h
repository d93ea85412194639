#pragma once
// The supplies tool's work: the supplies a status record shows, their names
// in the user's language with the model's part codes, and the property list
// the print system's supply display reads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/zrk_status.h"
#include "modeltables/tabrix.h"
#include "statuslib/supplies_rules.h"

namespace supplytool {

// The tool's own resources folder, under the root.
inline constexpr std::string_view kSupplyToolResources =
    "/Library/Printers/VORNA/ZavadEduzero/Utilities/klxpageSupplyTool.app/Contents/Resources/";

inline constexpr int32_t kStoreFailed = -99;

// Printer MIB values of one supply.
struct SupplyEntry {
    uint32_t colour = 0;  // 0 none, 1 yellow, 2 magenta, 3 cyan, 4 black
    uint32_t suppliesClass = 0;
    std::string description;
    int8_t level = 0;
    uint32_t maxCapacity = 0;
    uint32_t supplyUnit = 0;
    uint32_t type = 0;
    uint32_t valid = 0;
};

using SupplyTypeTable = std::array<statuslib::SuppliesRule, statuslib::kSuppliesTypeCount>;

// Fills entry for one supply: its values, the level by the type's status
// rules when it has them and a record is given, and the description: the
// name from text followed by the model's part code, the type's default name
// when text or the name is missing. An entry whose name is found but whose
// part code is not is marked not valid. 0, or kStoreFailed.
int32_t StoreInfoFromZRK(uint32_t colour, uint32_t suppliesClass, int8_t level, uint32_t type, const char* modelIdKey,
                         const std::string* text, const SupplyTypeTable& typeTable, const _ZRKStatus* status,
                         SupplyEntry& entry);

// The supplies of the record, in the order they are counted; nullopt when
// there are none or an entry cannot be filled.
std::optional<std::vector<SupplyEntry>> suppliesFromStatus(const _TabrixEnvironment& env, const _ZRKStatus& status,
                                                           const std::string* text);

// True when every valid entry holds Printer MIB values.
bool entriesValid(const std::vector<SupplyEntry>& entries);

// The property list of the valid entries in the display order of their
// types. Descriptions are escaped, control characters dropped.
std::string suppliesPlist(const std::vector<SupplyEntry>& entries);

// The whole run for the arguments after the program name: the property
// list, or nullopt for any failure.
std::optional<std::string> supplyToolOutput(const std::vector<std::string_view>& arguments);

}  // namespace supplytool
