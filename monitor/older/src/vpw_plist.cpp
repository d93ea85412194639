// VPW_Plist: the older monitor's per-printer settings. Stored files are
// outside input: a row or value of another shape reads as zeros, and lists
// keep at most the 16 rows the blocks have.

#include "monitor/older/vpw_plist.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/app_state_files.h"
#include "common/preference_files.h"
#include "common/system_queries.h"
#include "monitor/older/stm_tabrix.h"

namespace statora3 {

namespace cf = platform::cf;

namespace {

// Keeps one printer's monitor settings in memory and moves them to and from a stored dictionary
// found by the printer's display name. Reading either takes the stored dictionary or builds
// defaults from the model's warning list and stores those at once. The setters change memory only,
// and stm_writePlistData makes the changes last. The print monitor mode is not in the dictionary
// but is read and written separately for the queue. Row accessors share one range test, so a bad
// row reads as zero or null and a bad write is dropped.
constexpr uint32_t kLionVersion = 0x100700;
// From 10.7 the information list of type 0, before the user defaults.
constexpr statora::SettingsPlace kPlace{0, "com.vorna.printer.page.Statora3.plist", "VPW"};
constexpr float kNoPosition = -999.0F;
// This warning gets its row up front when defaults are built, so the search through the model's
// list passes over it.
constexpr int16_t kFirstWarning = 1;

// Display order of the model's popup warnings.
constexpr std::array<int16_t, 14> setupListTable{6, 1, 13, 8, 9, 2, 3, 4, 10, 5, 14, 12, 11, 7};

bool fromLion()
{
    return getOSVersion(nullptr) >= kLionVersion;
}

// A missing value or one that is no whole number gives 0. Larger numbers keep their low 16 bits,
// so 65537 becomes 1.
int16_t shortOf(const cf::Value* value)
{
    return static_cast<int16_t>(statora::wholeNumber(value).value_or(0));
}

// Exactly n numbers, else nullopt.
template <size_t N>
std::optional<std::array<int16_t, N>> numbers(const cf::Value* value)
{
    const cf::Array* items = value != nullptr ? value->asArray() : nullptr;
    if (items == nullptr || items->size() != N) {
        return std::nullopt;
    }
    std::array<int16_t, N> out{};
    for (size_t k = 0; k < N; ++k) {
        // One bad element rejects the whole row, so callers never see a half-read one.
        const std::optional<int64_t> n = statora::wholeNumber(&(*items)[k]);
        if (!n) {
            return std::nullopt;
        }
        out[k] = static_cast<int16_t>(*n);
    }
    return out;
}

bool inRows(int32_t row)
{
    return row >= 0 && static_cast<size_t>(row) < VPW_Plist::kRows;
}

}  // namespace

// The count bounds later loops over the fixed rows, so it is clamped here: -1 becomes 0 and 40
// becomes the row limit.
void VPW_Plist::vpw_setMonitorListCount(int16_t count)
{
    iMonitorListCount = std::clamp<int16_t>(count, 0, static_cast<int16_t>(kRows));
}

void VPW_Plist::stm_setDetailsWindowPosition(float left, float bottom)
{
    iDetailsLeft = left;
    iDetailsBottom = bottom;
}

// Loads the settings for one printer and remembers its model object, which is used again when
// defaults are built.
void VPW_Plist::stm_readPlistData(STM_Tabrix* tabrix, int32_t ioType, const char* queue, const char* displayName)
{
    iTabrixClass = tabrix;
    // The blocks are cleared first because a stored list may have fewer rows than the one held
    // before.
    iSetupListData = {};
    iDefaultSetupListData = {};
    iPopupWarningLimit = {};
    if (const std::optional<cf::Value> stored = statora::fetchSettings(kPlace, displayName)) {
        readSettings(*stored);
    } else {
        // The order matters: the first call builds the default rows and their count, and the
        // second copies that many rows into the live list.
        vpw_setMonitorWindowPopupDefault();
        vpw_setVPWPlistDefaultData();
        vpw_readLimitList(vpw_createLimitArray());
        statora::storeSettings(kPlace, displayName, settingsDictionary());
    }
    // From this version on the mode is not asked for and reads as 0.
    if (fromLion()) {
        iMonitorPrintMonitor = 0;
        return;
    }
    // Without a queue there is nobody to ask, and the mode stays 1.
    uint8_t mode = 1;
    if (queue != nullptr) {
        getPrinterInfoForVpwRunningMode(queue, static_cast<int16_t>(ioType), &mode);
    }
    iMonitorPrintMonitor = mode;
}

// The dictionary is stored even without a queue. Only the print monitor mode needs one.
void VPW_Plist::stm_writePlistData(int32_t ioType, const char* queue, const char* displayName)
{
    statora::storeSettings(kPlace, displayName, settingsDictionary());
    if (queue == nullptr) {
        return;
    }
    if (fromLion()) {
        setVPWPrintMonitorFlag(queue, iMonitorPrintMonitor);
    } else {
        setPrinterInfoForVpwRunningMode(queue, static_cast<int16_t>(ioType),
                                        static_cast<uint8_t>(iMonitorPrintMonitor & 0xFF));
    }
}

// Builds the default rows in the display order of setupListTable, taking only warnings the model
// lists. With kind 0 and model warnings 1, 6 and 13, warning 1 is placed in row 1, 6 goes to row
// 0, the cursor steps over row 1, and 13 goes to row 2, for a count of 3.
void VPW_Plist::vpw_setMonitorWindowPopupDefault()
{
    const int16_t kind = iTabrixClass != nullptr ? iTabrixClass->stm_IsHostBase() : 0;
    // Kinds 1 and 2 show warning 1 at the top, while the others leave row 0 free for the first
    // match.
    const size_t firstRow = kind == 1 || kind == 2 ? 0 : 1;
    iDefaultSetupListData[firstRow].WarningNo = kFirstWarning;
    iDefaultSetupListData[firstRow].PopupDefault = 1;
    size_t cursor = 0;
    // Without a model the count is 0, so the loop below never touches the null pointer.
    const int32_t count = iTabrixClass != nullptr ? iTabrixClass->stm_PopupWarningCount() : 0;
    for (const int16_t warning : setupListTable) {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t number = iTabrixClass->stm_PopupWarningListWarningNo(i);
            if (number == kFirstWarning || number != warning) {
                continue;
            }
            // Steps over the row filled up front so that it is not overwritten. The cursor then
            // counts that row too.
            if (cursor < kRows && iDefaultSetupListData[cursor].WarningNo == kFirstWarning) {
                ++cursor;
            }
            if (cursor >= kRows) {
                break;
            }
            _VPWSetupListData& row = iDefaultSetupListData[cursor++];
            row.WarningNo = static_cast<int16_t>(number);
            row.PopupDefault = iTabrixClass->stm_PopupWarningListPopupDefault(i) ? 1 : 0;
            // Without this support the field stays 0 from the clearing in stm_readPlistData.
            if (iTabrixClass->stm_IncludingRestrictSupport()) {
                row.IncludingRestrict = iTabrixClass->stm_PopupWarningListIncludingRestrict(i) ? 1 : 0;
            }
            // The first match ends the search, so a warning the model lists twice still gets one
            // row.
            break;
        }
    }
    iMonitorListCount = static_cast<int16_t>(cursor);
}

void VPW_Plist::vpw_setVPWPlistDefaultData()
{
    iVPWPlistVer = 1;
    iMonitorSounds = 0;
    iMonitorShowJobInfo = 0;
    iMonitorJobEnd = 0;
    iTabInfo = 2;
    iMonitorListLow = 0;
    iDetailsBottom = kNoPosition;
    iDetailsLeft = kNoPosition;
    // Relies on the default rows and the list count being set already.
    std::copy_n(iDefaultSetupListData.begin(), iMonitorListCount, iSetupListData.begin());
}

// Each row is stored as warning number, popup default and restriction mark, the order in which
// vpw_readMonitorSetupList takes them back.
cf::Value VPW_Plist::vpw_setupListToArray() const
{
    cf::Array rows;
    for (int16_t j = 0; j < iMonitorListCount; ++j) {
        const _VPWSetupListData& r = iSetupListData[static_cast<size_t>(j)];
        rows.emplace_back(cf::Array{cf::Value(r.WarningNo), cf::Value(r.PopupDefault), cf::Value(r.IncludingRestrict)});
    }
    return rows;
}

// Writes all entries once one of them has a status code or a year. Otherwise a single entry is
// written, which vpw_readLimitList takes as an empty list.
cf::Value VPW_Plist::vpw_limitListToArray() const
{
    const bool any = std::ranges::any_of(iPopupWarningLimit, [](const _PopupWarningLimit& l) {
        return l.statusCodeLimit != 0 || l.popupTime.year != 0;
    });
    cf::Array entries;
    for (size_t i = 0; i < (any ? kRows : 1); ++i) {
        const _PopupWarningLimit& l = iPopupWarningLimit[i];
        entries.emplace_back(cf::Array{cf::Value(int{l.statusCodeLimit}), cf::Value(l.warningBitsLimit),
                                       cf::Value(l.prefLimit),
                                       cf::Value(cf::Array{cf::Value(l.popupTime.year), cf::Value(l.popupTime.month),
                                                           cf::Value(l.popupTime.day)})});
    }
    return entries;
}

// An empty list still numbers its entries in the second field: entry 3 is 0, 3, 0 and a zero date.
cf::Value VPW_Plist::vpw_createLimitArray()
{
    cf::Array entries;
    for (int i = 0; i < static_cast<int>(kRows); ++i) {
        entries.emplace_back(cf::Array{cf::Value(0), cf::Value(i), cf::Value(0),
                                       cf::Value(cf::Array{cf::Value(0), cf::Value(0), cf::Value(0)})});
    }
    return entries;
}

// A row without exactly three whole numbers reads as zeros. Rows past the end of the stored list
// are left as they are.
void VPW_Plist::vpw_readMonitorSetupList(const cf::Value& stored)
{
    const cf::Array* rows = stored.asArray();
    if (rows == nullptr) {
        return;
    }
    for (size_t j = 0; j < std::min(rows->size(), kRows); ++j) {
        const auto row = numbers<3>(&(*rows)[j]).value_or(std::array<int16_t, 3>{});
        iSetupListData[j] = {row[0], row[1], row[2]};
    }
}

void VPW_Plist::vpw_readLimitList(const cf::Value& stored)
{
    const cf::Array* entries = stored.asArray();
    if (entries == nullptr) {
        return;
    }
    // A single entry is the short form of an empty list. The call repeats only once, because the
    // created list has an entry for each row.
    if (entries->size() == 1) {
        vpw_readLimitList(vpw_createLimitArray());
        return;
    }
    for (size_t j = 0; j < std::min(entries->size(), kRows); ++j) {
        _PopupWarningLimit& l = iPopupWarningLimit[j];
        // Zeroed before any test, so an entry skipped below reads as empty and keeps nothing from
        // before.
        l = {};
        const cf::Array* entry = (*entries)[j].asArray();
        // An entry is three numbers followed by a date array of year, month and day.
        if (entry == nullptr || entry->size() != 4) {
            continue;
        }
        const auto first = std::array<const cf::Value*, 3>{&(*entry)[0], &(*entry)[1], &(*entry)[2]};
        const auto date = numbers<3>(&(*entry)[3]);
        const bool whole =
            std::ranges::all_of(first, [](const cf::Value* v) { return statora::wholeNumber(v).has_value(); });
        if (!whole || !date) {
            continue;
        }
        // The trip through a signed short keeps the bits, so a stored 40000 turns negative and
        // comes back as 40000.
        l.statusCodeLimit = static_cast<uint16_t>(shortOf(first[0]));
        l.warningBitsLimit = shortOf(first[1]);
        l.prefLimit = shortOf(first[2]);
        l.popupTime.year = (*date)[0];
        l.popupTime.month = (*date)[1];
        l.popupTime.day = (*date)[2];
    }
}

// The keys must match those in readSettings, or a value would be stored and not found again.
cf::Value VPW_Plist::settingsDictionary() const
{
    return cf::Value(cf::Dict{
        {"VPWPlistVer", cf::Value(iVPWPlistVer)},
        {"MonitorListCount", cf::Value(iMonitorListCount)},
        {"MonitorSound", cf::Value(iMonitorSounds)},
        {"MonitorShowJobInfo", cf::Value(iMonitorShowJobInfo)},
        {"MonitorJobEnd", cf::Value(iMonitorJobEnd)},
        {"TabInfo", cf::Value(iTabInfo)},
        {"MonitorListLow", cf::Value(iMonitorListLow)},
        {"SetupList", vpw_setupListToArray()},
        {"LimitList", vpw_limitListToArray()},
        {"DetailsBottom", cf::Value(static_cast<double>(iDetailsBottom))},
        {"DetailsLeft", cf::Value(static_cast<double>(iDetailsLeft))},
    });
}

// Takes over the keys that are present. A field whose key is missing keeps the value it had.
void VPW_Plist::readSettings(const cf::Value& stored)
{
    const std::pair<const char*, int16_t*> scalars[] = {
        {"VPWPlistVer", &iVPWPlistVer},       {"MonitorListCount", &iMonitorListCount},
        {"MonitorSound", &iMonitorSounds},    {"MonitorShowJobInfo", &iMonitorShowJobInfo},
        {"MonitorJobEnd", &iMonitorJobEnd},   {"TabInfo", &iTabInfo},
        {"MonitorListLow", &iMonitorListLow},
    };
    for (const auto& [key, field] : scalars) {
        if (const cf::Value* value = stored.find(key)) {
            *field = shortOf(value);
        }
    }
    // The count came straight from the file, so it goes through the clamping setter before
    // anything loops over it.
    vpw_setMonitorListCount(iMonitorListCount);
    if (const cf::Value* rows = stored.find("SetupList")) {
        vpw_readMonitorSetupList(*rows);
    }
    if (const cf::Value* limits = stored.find("LimitList")) {
        vpw_readLimitList(*limits);
    }
    for (const auto& [key, field] :
         {std::pair{"DetailsBottom", &iDetailsBottom}, std::pair{"DetailsLeft", &iDetailsLeft}}) {
        if (const cf::Value* value = stored.find(key)) {
            // A value that is no number, or is infinite or NaN, becomes 0.
            const std::optional<double> real = value->asReal();
            *field = real && std::isfinite(*real) ? static_cast<float>(*real) : 0.0F;
        }
    }
}

// The test is against the block size, not the list count, so an unused row inside the block can be
// read too.
int16_t VPW_Plist::vpw_SetupListData_WarningNo(int32_t row) const
{
    return inRows(row) ? iSetupListData[static_cast<size_t>(row)].WarningNo : 0;
}

int16_t VPW_Plist::vpw_SetupListData_PopupDefault(int32_t row) const
{
    return inRows(row) ? iSetupListData[static_cast<size_t>(row)].PopupDefault : 0;
}

int16_t VPW_Plist::vpw_SetupListData_IncludingRestrict(int32_t row) const
{
    return inRows(row) ? iSetupListData[static_cast<size_t>(row)].IncludingRestrict : 0;
}

int16_t VPW_Plist::vpw_SetupListData_DefaultValue(int32_t row) const
{
    return inRows(row) ? iDefaultSetupListData[static_cast<size_t>(row)].PopupDefault : 0;
}

void VPW_Plist::vpw_setSetupListData_PopupDefault(int16_t value, int32_t row)
{
    if (inRows(row)) {
        iSetupListData[static_cast<size_t>(row)].PopupDefault = value;
    }
}

uint16_t VPW_Plist::vpw_SetupListData_statusCodeLimit(int32_t row) const
{
    return inRows(row) ? iPopupWarningLimit[static_cast<size_t>(row)].statusCodeLimit : 0;
}

int16_t VPW_Plist::vpw_SetupListData_warningBitsLimit(int32_t row) const
{
    return inRows(row) ? iPopupWarningLimit[static_cast<size_t>(row)].warningBitsLimit : 0;
}

int16_t VPW_Plist::vpw_SetupListData_prefLimit(int32_t row) const
{
    return inRows(row) ? iPopupWarningLimit[static_cast<size_t>(row)].prefLimit : 0;
}

// Points into this object's own block, so writes through it change the settings, and a later read
// of the settings changes what it shows.
DateTimeRec* VPW_Plist::vpw_SetupListData_popupTime(int32_t row)
{
    return inRows(row) ? &iPopupWarningLimit[static_cast<size_t>(row)].popupTime : nullptr;
}

int16_t VPW_Plist::stm_SetupListData_popupDate(int32_t row) const
{
    return inRows(row) ? iPopupWarningLimit[static_cast<size_t>(row)].popupTime.day : 0;
}

void VPW_Plist::vpw_setSetupListData_statusCodeLimit(uint16_t value, int32_t row)
{
    if (inRows(row)) {
        iPopupWarningLimit[static_cast<size_t>(row)].statusCodeLimit = value;
    }
}

void VPW_Plist::vpw_setSetupListData_warningBitsLimit(int16_t value, int32_t row)
{
    if (inRows(row)) {
        iPopupWarningLimit[static_cast<size_t>(row)].warningBitsLimit = value;
    }
}

void VPW_Plist::vpw_setSetupListData_prefLimit(int16_t value, int32_t row)
{
    if (inRows(row)) {
        iPopupWarningLimit[static_cast<size_t>(row)].prefLimit = value;
    }
}

// Copies only the three date parts and leaves any other field of the record alone. A null date
// changes nothing.
void VPW_Plist::vpw_setSetupListData_popupTime(const DateTimeRec* date, int32_t row)
{
    if (inRows(row) && date != nullptr) {
        DateTimeRec& t = iPopupWarningLimit[static_cast<size_t>(row)].popupTime;
        t.year = date->year;
        t.month = date->month;
        t.day = date->day;
    }
}

void VPW_Plist::stm_resetSetupListData_popupTime(int32_t row)
{
    const DateTimeRec none{};
    vpw_setSetupListData_popupTime(&none, row);
}

// Stops at the first entry without a status code, so with codes 5, 0 and 7 only the first is
// reset. The status codes themselves stay.
void VPW_Plist::vpw_resetAllWarningLimit_popupTime()
{
    for (size_t i = 0; i < kRows && iPopupWarningLimit[i].statusCodeLimit != 0; ++i) {
        iPopupWarningLimit[i].warningBitsLimit = 0;
        iPopupWarningLimit[i].prefLimit = 0;
        stm_resetSetupListData_popupTime(static_cast<int32_t>(i));
    }
}

}  // namespace statora3
