// The maintenance window's commands and lists.

#include "panel/maintenance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "panel/host_commands.h"

namespace panel {

namespace {

// Counts taken from the environment data are clamped to these ceilings before the array beside
// them is read, so a record count of 50 yields 40 and a negative one yields none. A ceiling must
// not exceed its array's length.
constexpr int32_t kMaxAdjustmentRecords = 40;
constexpr int32_t kMaxAdjustmentValues = 10;
constexpr int32_t kMaxFogEntries = 16;

// The hex escape \x01 stops at '@' because that is no hex digit; a digit or a letter A to F placed
// there would be absorbed into the escape.
const std::string kFrame = "\x1b\x01@ZRK \r\n\x1b\x01@ZRK ";
const std::string kEnd = "\r\n\x1b\x01@ZRK \r\n";

std::string framedLine(const std::string& body)
{
    return kFrame + body + kEnd;
}

// The span points into next and copies nothing, so it must not outlive that object.
std::span<const _PaperTypeAdjustmentRecord> adjustmentRecords(const _TabrixEnvironmentNext& next)
{
    const int32_t count = std::clamp(next.mPaperTypeAdjustmentListCount, 0, kMaxAdjustmentRecords);
    return {next.mPaperTypeAdjustmentList, static_cast<size_t>(count)};
}

// With duplicate types the earliest record wins. The pointer refers into next, and nullptr means
// the type is not listed.
const _PaperTypeAdjustmentRecord* firstOfType(int32_t type, const _TabrixEnvironmentNext& next)
{
    for (const _PaperTypeAdjustmentRecord& record : adjustmentRecords(next)) {
        if (record.AdjustmentpaperType == type) {
            return &record;
        }
    }
    return nullptr;
}

// High byte first, low 16 bits only: 300 becomes 01 2C, and -1 becomes FF FF.
void appendWord(std::vector<uint8_t>& record, int32_t value)
{
    record.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    record.push_back(static_cast<uint8_t>(value & 0xFF));
}

}  // namespace

int32_t offsetHundredths(double value)
{
    // NaN would pass through the clamp and has no valid rounding. Infinities also become 0 here
    // instead of the limit.
    if (!std::isfinite(value)) {
        return 0;
    }
    const double clamped = std::clamp(value, -kOffsetLimit, kOffsetLimit);
    // Rounding to whole steps removes the floating-point residue of position times step. The
    // factor 5 below fits a step of 0.05: 0.12 is 2.4 steps, rounds to 2 and returns 10.
    const auto steps = static_cast<int32_t>(std::lround(clamped / kOffsetStep));
    return steps * 5;
}

// Formatting starts from the integer, so a tiny negative value prints as 0.00 and not as -0.00.
std::string offsetText(double value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", offsetHundredths(value) / 100.0);
    return text;
}

// These are the types maintenanceItem has keywords for. A type added here alone would go out under
// ADJUSTTH.
bool paperTypeAdjustable(int32_t type)
{
    return type == 2 || type == 13;
}

// An empty string means there is nothing to send, either for an unknown item or for a paper type
// without a keyword.
std::string maintenanceItem(int32_t item, const MaintenanceValues& values)
{
    switch (item) {
    case kItemOffsets:
        return framedLine("PRINTERCONFIG SCANOFFSET = " + offsetText(values.frontLeft) + " ") +
               framedLine("PRINTERCONFIG FEEDOFFSET = " + offsetText(values.frontTop) + " ") +
               framedLine("PRINTERCONFIG SCANOFFSETBACK = " + offsetText(values.backLeft) + " ") +
               framedLine("PRINTERCONFIG FEEDOFFSETBACK = " + offsetText(values.backTop) + " ");
    case kItemHumidity:
        return framedLine(std::string("PRINTERCONFIG HUMIDITY = ") + (values.humidityIndex == 0 ? "NORMAL " : "HIGH "));
    case kItemStandby:
        return framedLine(std::string("DEFAULT ST = ") + (values.standbyIndex == 0 ? "DI " : "EN "));
    case kItemEngineSheet:
        // Built by hand because this command goes out without the bare prefix lines framedLine
        // puts around a body.
        return std::string("\x1b\x01@ZRK PRINT ENGINESTATUSSHEET") + (values.coverageSheet ? " COVERAGESHEET" : "") +
               "\r\n";
    case kItemPaperType:
        // This test has to come first, since the choice below treats every type other than 2 as
        // ADJUSTTH.
        if (!paperTypeAdjustable(values.paperType)) {
            return {};
        }
        return framedLine(
            std::string(values.paperType == 2 ? "PRINTERCONFIG ADJUSTPL = " : "PRINTERCONFIG ADJUSTTH = ") +
            std::to_string(values.paperTypeValue) + " ");
    case kItemFogDensity:
        return framedLine("PRINTERCONFIG FOGDENSITY = " + std::to_string(values.fogDensity) + " ");
    default:
        return {};
    }
}

std::vector<uint8_t> maintenanceRecord(int32_t code, const MaintenanceValues& values)
{
    if (code != kCodeFrontOffsets && code != kCodeHumidity) {
        return {};
    }
    std::vector<uint8_t> record(10);
    // The header is written into ten bytes and then cut to nine, so the payload starts at index 9.
    // Both codes end up with 15 bytes.
    SetCmdMakeHB02(record.data(), static_cast<int16_t>(code));
    record.resize(9);
    if (code == kCodeFrontOffsets) {
        record.insert(record.end(), {0x09, 0x00});
        // Tenths, truncated toward zero, from the value on the slider's grid.
        appendWord(record, offsetHundredths(values.frontLeft) / 10);
        // An offset of 0.15 is 15 hundredths, and 15 / 10 gives 1, sent as 00 01; -0.15 gives -1,
        // sent as FF FF.
        appendWord(record, offsetHundredths(values.frontTop) / 10);
    } else {
        record.insert(record.end(), {0x0A, 0x00, 0x00, static_cast<uint8_t>(values.humidityIndex & 0xFF), 0x00, 0x00});
    }
    return record;
}

int32_t PaperTypeAdjustmentSetting::getDefaultPaperType(const _TabrixEnvironmentNext& next)
{
    const std::span<const _PaperTypeAdjustmentRecord> records = adjustmentRecords(next);
    return records.empty() ? 0 : records.front().AdjustmentpaperType;
}

// A result of 0 may be a real default or an unlisted type; callers cannot tell them apart.
int32_t PaperTypeAdjustmentSetting::getDefaultPaperTypeValue(int32_t type, const _TabrixEnvironmentNext& next)
{
    const _PaperTypeAdjustmentRecord* record = firstOfType(type, next);
    return record == nullptr ? 0 : record->AdjustmentDefault;
}

std::vector<std::string> PaperTypeAdjustmentSetting::getPaperTypeArray(const _TabrixEnvironmentNext& next)
{
    std::vector<std::string> types;
    for (const _PaperTypeAdjustmentRecord& record : adjustmentRecords(next)) {
        types.push_back(std::to_string(record.AdjustmentpaperType));
    }
    return types;
}

std::vector<std::string> PaperTypeAdjustmentSetting::getPaperTypeValueArray(int32_t type,
                                                                            const _TabrixEnvironmentNext& next)
{
    std::vector<std::string> values;
    if (const _PaperTypeAdjustmentRecord* record = firstOfType(type, next)) {
        const int32_t count = std::clamp(record->AdjustmentCount, 0, kMaxAdjustmentValues);
        for (int32_t i = 0; i < count; ++i) {
            values.push_back(std::to_string(record->AdjustmentList[i]));
        }
    }
    return values;
}

std::vector<int32_t> fogDensities(const _TabrixEnvironmentNext& next)
{
    const int32_t count = std::clamp(next.mRCPFogDensityListCount, 0, kMaxFogEntries);
    return std::vector<int32_t>(next.mRCPFogDensityList, next.mRCPFogDensityList + count);
}

// The loop runs to the end, so the last match wins: entries 1, 3, 3 with default 3 give index 2.
// No match, or an empty list, gives 0.
int fogDefaultIndex(const _TabrixEnvironmentNext& next)
{
    const std::vector<int32_t> entries = fogDensities(next);
    int index = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == next.mRCPFogDensityDefault) {
            index = static_cast<int>(i);
        }
    }
    return index;
}

bool hasMaintenance(const _TabrixEnvironment& env)
{
    return env.mHighHumiditySupport == 1 || env.mHideOperationStandby == 1 || env.mFrontSidePhysicalOffsetSupport == 1;
}

bool maintenanceHostBased(const _TabrixEnvironment& env)
{
    return env.mKLXPAGES02Support != 0 || env.mClassicHostbase != 0;
}

}  // namespace panel
