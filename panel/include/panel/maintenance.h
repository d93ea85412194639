#pragma once
// The maintenance window's commands and lists: the job-language maintenance
// items, the host-based offset and humidity records, the offset sliders'
// values, the paper-type adjustment lists of the extended model record and
// the fog-density choice.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"

namespace panel {

// Maintenance items.
inline constexpr int32_t kItemOffsets = 1;
inline constexpr int32_t kItemHumidity = 2;
inline constexpr int32_t kItemStandby = 3;
inline constexpr int32_t kItemEngineSheet = 4;
inline constexpr int32_t kItemPaperType = 13;
inline constexpr int32_t kItemFogDensity = 14;
// Host-based codes.
inline constexpr int32_t kCodeFrontOffsets = 11;
inline constexpr int32_t kCodeHumidity = 12;

// The offset sliders: -5.00 to 5.00 in steps of 0.05.
inline constexpr double kOffsetLimit = 5.0;
inline constexpr double kOffsetStep = 0.05;
// The slider value clamped and put on its grid, in hundredths.
int32_t offsetHundredths(double value);
// The offset field's text: two decimals ("1.25", "-0.50").
std::string offsetText(double value);

// What the window's controls hold when an item is built.
struct MaintenanceValues {
    double frontLeft = 0, frontTop = 0, backLeft = 0, backTop = 0;
    int humidityIndex = 0;  // 0 normal, 1 high
    int standbyIndex = 0;   // 0 off, 1 on
    bool coverageSheet = false;
    int32_t paperType = 0;
    int32_t paperTypeValue = 0;
    int32_t fogDensity = 0;
};

// The item's job-language text; empty for an unknown item and for a paper
// type other than 2 and 13, whose keyword is unknown (nothing is sent).
std::string maintenanceItem(int32_t item, const MaintenanceValues& values);
// Whether the paper type has an adjustment keyword.
bool paperTypeAdjustable(int32_t type);

// The 15-byte record of code 11 (front offsets, each × 10 truncated, high
// byte first) or 12 (humidity); empty for other codes.
std::vector<uint8_t> maintenanceRecord(int32_t code, const MaintenanceValues& values);

// The extended record's paper-type adjustment lists (at most 40 records of
// at most 10 values).
struct PaperTypeAdjustmentSetting {
    // The first record's type, 0 without records.
    static int32_t getDefaultPaperType(const _TabrixEnvironmentNext& next);
    // The default of the first record of the type, 0 without one.
    static int32_t getDefaultPaperTypeValue(int32_t type, const _TabrixEnvironmentNext& next);
    // Every record's type as decimal text, in list order.
    static std::vector<std::string> getPaperTypeArray(const _TabrixEnvironmentNext& next);
    // The values of the first record of the type as decimal text.
    static std::vector<std::string> getPaperTypeValueArray(int32_t type, const _TabrixEnvironmentNext& next);
};

// The fog-density entries (at most 16) and the index of the last one equal
// to the default, 0 when none is.
std::vector<int32_t> fogDensities(const _TabrixEnvironmentNext& next);
int fogDefaultIndex(const _TabrixEnvironmentNext& next);

// Whether the maintenance window exists for the model.
bool hasMaintenance(const _TabrixEnvironment& env);
// Host-based for the maintenance window: an HB02 or HBS model.
bool maintenanceHostBased(const _TabrixEnvironment& env);

}  // namespace panel
