#pragma once
// The supplies rule table by Printer MIB supplies type, the order in which
// supply types are shown, and the waste toner's level from a status record:
// the system's one rule, shared by the status string library and the
// supplies tool so that their levels never disagree for one status.

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/zrk_status.h"

namespace statuslib {

// Up to 10 status codes of one level rule.
struct SuppliesCodeList {
    std::array<uint16_t, 10> codes{};
    int16_t count = 0;

    bool contains(int16_t statusCode) const;
};

struct SuppliesRule {
    uint32_t display = 0;  // the entry's mIsDisp
    const char* nameKey = nullptr;
    const char* defaultName = nullptr;
    uint32_t levelByStatus = 0;
    SuppliesCodeList nearList;
    SuppliesCodeList warningList;
    SuppliesCodeList endList;
    SuppliesCodeList printStatusList;
    uint16_t warningMask = 0;
    uint16_t printStatusMask = 0;
};

inline constexpr size_t kSuppliesTypeCount = 35;  // types 0 to 34

// The rules, indexed by supplies type; types without a rule are empty.
const std::array<SuppliesRule, kSuppliesTypeCount>& suppliesRules();
// The rule of a type; the empty rule for a type beyond the table.
const SuppliesRule& suppliesRule(uint32_t type);

// Supply types in the order they are shown (3, 21, 9, 4, 20, 15, 11, 1),
// zeros after them. A constant: callers that need the list to write into
// take a copy.
inline constexpr std::array<int16_t, kSuppliesTypeCount> kTurnOfDisplayParts = {3, 21, 9, 4, 20, 15, 11, 1};

// The level a rule with levelByStatus gives a supply of that class: it
// starts full (100, or 0 for a receptacle that is filled: class 4) and the
// first of these that fires sets the near level (20, or 80 for class 4) or
// the end level (0, or 100 for class 4):
// - a status of the warning list: for records of version up to 144 the near
//   level when every bit of the warning mask is set in
//   consumptionWarningStatus; for later records the end level when bit 7 of
//   consumptionWarningStatus3 is set, else the near level when its bit 35 is;
// - a status of the print-status list: for records of version up to 145 the
//   end level when every bit of the print-status mask is set in printStatus;
//   for later records the end level when printStatus's low byte is 0x82 and
//   bit 8 of printStatusBit is set;
// - a status of the near list: the near level; of the end list: the end
//   level.
int8_t suppliesLevelByStatus(const SuppliesRule& rule, uint32_t suppliesClass, const _ZRKStatus& record);

}  // namespace statuslib
