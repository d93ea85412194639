// The supplies rule table and the waste toner's level by status.

#include "statuslib/supplies_rules.h"

#include <algorithm>
#include <initializer_list>

namespace statuslib {

namespace {

// A supply of this class fills up with use, so its level starts at 0 and ends at 100, while the
// other classes run from 100 down to 0.
constexpr uint32_t kFilledClass = 4;

constexpr int8_t kFull = 100;
constexpr int8_t kNearForConsumed = 20;
constexpr int8_t kNearForFilled = 80;

// Records of these versions and below carry the 16-bit warning and print
// status fields the older rules read.
constexpr int16_t kLastShortWarningVersion = 144;
constexpr int16_t kLastShortPrintStatusVersion = 145;

// The two warning bit numbers count from bit 0 of the 64-bit value joined from hi and lo, so 7
// lies in lo and 35 is bit 3 of hi.
constexpr uint32_t kEndWarningBit = 7;    // of consumptionWarningStatus3
constexpr uint32_t kNearWarningBit = 35;  // of consumptionWarningStatus3
constexpr uint16_t kPrintStatusEndByte = 0x82;
constexpr uint32_t kPrintStatusEndBit = 0x100;

// The list must fit the fixed codes array, because std::copy does no bounds check here. The count
// records how many leading entries are in use, and contains() looks no further.
SuppliesCodeList codes(std::initializer_list<uint16_t> list)
{
    SuppliesCodeList out;
    std::copy(list.begin(), list.end(), out.codes.begin());
    out.count = static_cast<int16_t>(list.size());
    return out;
}

SuppliesRule named(const char* nameKey, const char* defaultName)
{
    SuppliesRule rule;
    rule.display = 1;
    rule.nameKey = nameKey;
    rule.defaultName = defaultName;
    return rule;
}

// The index is the supply type. Types without a line here keep a default SuppliesRule.
std::array<SuppliesRule, kSuppliesTypeCount> makeRules()
{
    std::array<SuppliesRule, kSuppliesTypeCount> rules{};
    rules[1] = named("VPST_SUPPLIES_NAME_MAINTENANCE", "Maintenance unit");
    rules[3] = named("VPST_SUPPLIES_NAME_TONER", "Toner cartridge");
    rules[9] = named("VPST_SUPPLIES_NAME_OPC", "Photoconductor unit");
    rules[10] = named("VPST_SUPPLIES_NAME_TONER", "Toner cartridge");
    rules[11] = named("VPST_SUPPLIES_NAME_OILROLL", "Oil roll");
    rules[21] = named("VPST_SUPPLIES_NAME_TONER", "Toner cartridge");

    // Assigning named() replaces the whole rule in the slot, so the status lists and masks have to
    // be filled in afterwards through the reference.
    SuppliesRule& waste = rules[4] = named("VPST_SUPPLIES_NAME_WASTETONER", "Waste toner collector");
    waste.levelByStatus = 1;
    waste.nearList = codes({2011});
    waste.warningList = codes({2571});
    waste.warningMask = 0x0002;
    waste.endList = codes({4023, 4029, 4233});
    waste.printStatusList = codes({4235, 4236, 4237, 4238});
    waste.printStatusMask = 0x6010;
    return rules;
}

}  // namespace

// The code is compared as unsigned, as the lists store it, so -1 would match an entry of 65535.
// Clamping the count keeps the search inside the array.
bool SuppliesCodeList::contains(int16_t statusCode) const
{
    const auto used = codes.begin() + std::clamp<int16_t>(count, 0, static_cast<int16_t>(codes.size()));
    return std::find(codes.begin(), used, static_cast<uint16_t>(statusCode)) != used;
}

const std::array<SuppliesRule, kSuppliesTypeCount>& suppliesRules()
{
    static const std::array<SuppliesRule, kSuppliesTypeCount> rules = makeRules();
    return rules;
}

// A type beyond the table gets one shared default rule, so callers need no range check before
// asking.
const SuppliesRule& suppliesRule(uint32_t type)
{
    static const SuppliesRule empty;
    return type < kSuppliesTypeCount ? suppliesRules()[type] : empty;
}

// The tests run in order: warning bits, print status, near list, end list. A listed code whose
// bits are not set falls through to the later tests. Status 2011 with the waste toner rule gives
// 80 for class 4 and 20 for another class; 4023 gives 100 and 0.
int8_t suppliesLevelByStatus(const SuppliesRule& rule, uint32_t suppliesClass, const _ZRKStatus& record)
{
    const bool filled = suppliesClass == kFilledClass;
    const int8_t start = filled ? 0 : kFull;
    const int8_t nearLevel = filled ? kNearForFilled : kNearForConsumed;
    const int8_t endLevel = filled ? kFull : 0;
    const int16_t status = record.statusCode;

    if (rule.warningList.contains(status)) {
        if (record.version <= kLastShortWarningVersion) {
            const auto warnings = static_cast<uint16_t>(record.consumptionWarningStatus);
            if ((warnings & rule.warningMask) == rule.warningMask) {
                return nearLevel;
            }
        } else {
            // The high half is widened before the shift, since shifting a 32-bit value by 32 is
            // undefined.
            const uint64_t warnings =
                uint64_t{record.consumptionWarningStatus3.hi} << 32 | record.consumptionWarningStatus3.lo;
            // End is tested before near, so a record with both bits set reports the end level.
            if ((warnings >> kEndWarningBit & 1) != 0) {
                return endLevel;
            }
            if ((warnings >> kNearWarningBit & 1) != 0) {
                return nearLevel;
            }
        }
    }
    if (rule.printStatusList.contains(status)) {
        const auto printStatus = static_cast<uint16_t>(record.printStatus);
        if (record.version <= kLastShortPrintStatusVersion) {
            // The whole mask must be set: with 0x6010, a print status of 0x6000 does not count as
            // the end.
            if ((printStatus & rule.printStatusMask) == rule.printStatusMask) {
                return endLevel;
            }
        } else if ((printStatus & 0xFF) == kPrintStatusEndByte && (record.printStatusBit & kPrintStatusEndBit) != 0) {
            return endLevel;
        }
    }
    if (rule.nearList.contains(status)) {
        return nearLevel;
    }
    if (rule.endList.contains(status)) {
        return endLevel;
    }
    // This also covers a listed warning or print status code whose bits were clear, such as 2571
    // without its warning bits.
    return start;
}

}  // namespace statuslib
