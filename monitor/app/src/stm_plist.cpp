// The monitor's per-printer settings. Stored files are outside input: a
// value of the wrong type or shape reads as its new-record value.

#include "monitor/app/stm_plist.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/app_state_files.h"
#include "common/preference_files.h"
#include "common/system_queries.h"
#include "monitor/app/stm_utility.h"
#include "platform/base/utf8_text.h"
#include "platform/cf/plist.h"
#include "platform/core/root.h"

namespace statora {

namespace cf = platform::cf;

namespace {

// Loads, checks and stores the monitor settings of one printer, keyed by its display name.
// stm_readPlistData is the entry: it sizes the lists from the printer's table, then either reads a
// stored dictionary field by field or creates defaults and stores them at once. fetchSettings and
// storeSettings pick the storage by OS version: an information list from 10.7, a property list in
// the user's folder before it. The connect-alert setting is loaded separately, by queue or from a
// common file. Getters and setters work in memory until stm_writePlistData saves the result.
constexpr uint32_t kLionVersion = 0x100700;
constexpr const char* kAlertFolder = "/Library/Preferences";
constexpr const char* kAlertFile = "/Library/Preferences/com.vorna.printer.page.Statora.plist";
// From 10.7 the information list of type 1, before the user defaults.
constexpr SettingsPlace kPlace{1, "com.vorna.printer.page.Statora.plist", "STM"};
constexpr float kNoPosition = -999.0F;

struct ColumnDefault {
    int16_t widthSecure;
    int16_t widthPlain;
};
// Pairs of secure and plain width by column: column 3 starts at 71 with security job control and
// at 95 without it. The last plain width is 0 because that column is then hidden.
constexpr std::array<ColumnDefault, STM_Plist::kColumns> kColumnDefaults{
    {{36, 36}, {76, 96}, {76, 96}, {71, 95}, {81, 95}, {75, 0}}};

bool fromLion()
{
    return getOSVersion(nullptr) >= kLionVersion;
}

// Selects which of the printer's two interval defaults stm_setPlistDefaultData takes; a type
// outside these four counts as local.
bool isNetwork(int32_t ioType)
{
    return ioType == 3 || ioType == 4 || ioType == 13 || ioType == 14;
}

// int16 fields keep the low 16 bits, as a stored short would.
int16_t shortOf(int64_t value)
{
    // For example, 70000 becomes 70000 - 65536 = 4464, and -1 stays -1.
    return static_cast<int16_t>(value);
}

}  // namespace

// The number's value toward zero; nullopt for anything but a finite number.
std::optional<int64_t> wholeNumber(const cf::Value* value)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const std::optional<int64_t> integer = value->asInteger()) {
        return integer;
    }
    const std::optional<double> real = value->asReal();
    // The bound keeps the cast below defined: 9.0e18 lies under the int64 limit of about 9.22e18.
    // With the truncation, 2.7 gives 2 and -2.7 gives -2; NaN and infinity give nullopt.
    if (!real || !std::isfinite(*real) || std::fabs(*real) >= 9.0e18) {
        return std::nullopt;
    }
    return static_cast<int64_t>(std::trunc(*real));
}

namespace {

// The user defaults of the monitor before OS 10.7: one property list per
// user.
std::optional<std::string> defaultsFile(const char* name)
{
    char user[256] = {};
    // The name becomes one folder of the path, so an empty name or one holding a slash would point
    // to another place; both give nullopt, as does a failed query.
    if (getOSUserName(user, sizeof user) != 0 || user[0] == '\0' || std::strchr(user, '/') != nullptr) {
        return std::nullopt;
    }
    return platform::core::path(std::string("/Users/") + user + "/Library/Preferences/" + name);
}

// Joins prefix and printer name: for kPlace and "Office" the key is "STMOffice".
std::string defaultsKey(const SettingsPlace& place, const char* displayName)
{
    return std::string(place.keyPrefix) + (displayName != nullptr ? displayName : "");
}

std::optional<cf::Value> readDictionaryFile(const std::string& file)
{
    cf::ReadResult read = cf::readPlistFile(file);
    if (!read.ok() || !read.value.is(cf::Type::Dict)) {
        return std::nullopt;
    }
    return std::move(read.value);
}

}  // namespace

// Returns a copy of one printer's settings, or nullopt when there is no name, no stored entry, or
// an entry that is no dictionary. stm_readPlistData takes nullopt as a new printer and writes
// defaults.
std::optional<cf::Value> fetchSettings(const SettingsPlace& place, const char* displayName)
{
    if (displayName == nullptr) {
        return std::nullopt;
    }
    if (fromLion()) {
        cf::Value copy;
        if (getSTMInfoDict(place.listType, displayName, &copy) != 0 || !copy.is(cf::Type::Dict)) {
            return std::nullopt;
        }
        return copy;
    }
    const std::optional<std::string> file = defaultsFile(place.defaultsName);
    if (!file) {
        return std::nullopt;
    }
    std::optional<cf::Value> defaults = readDictionaryFile(*file);
    const cf::Value* stored = defaults ? defaults->find(defaultsKey(place, displayName)) : nullptr;
    if (stored == nullptr || !stored->is(cf::Type::Dict)) {
        return std::nullopt;
    }
    return *stored;
}

// Writes one printer's settings to the place fetchSettings reads from, so both must keep the same
// OS test and the same key. A null name stores nothing.
void storeSettings(const SettingsPlace& place, const char* displayName, cf::Value settings)
{
    if (displayName == nullptr) {
        return;
    }
    if (fromLion()) {
        setSTMInfoDict(place.listType, displayName, &settings);
        return;
    }
    const std::optional<std::string> file = defaultsFile(place.defaultsName);
    if (!file) {
        return;
    }
    // Keys of other printers and a file that is no dictionary: the file is
    // the user's own, so an unreadable one is replaced.
    cf::Value defaults = readDictionaryFile(*file).value_or(cf::Value(cf::Dict{}));
    // One file can hold the entries of several printers, so the entry is set in the dictionary
    // just read, and the others are written back with it.
    defaults.set(defaultsKey(place, displayName), std::move(settings));
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(*file).parent_path(), ignored);
    cf::writePlistFile(*file, defaults);
}

// Guards the order-online fields when defaults are set, settings are read and settings are
// written, so a printer without the function gets no such entries. A null printer table counts as
// no support.
bool STM_Plist::hasOrderOnline() const
{
    return iTabrixClass != nullptr && iTabrixClass->stm_OrderOnline() > 0;
}

bool STM_Plist::hasReplacementParts() const
{
    return iTabrixClass != nullptr && iTabrixClass->stm_IsShowReplacementParts() != 0;
}

// Gives the length of both limit lists. Without a printer table it counts the bits of 0.
int32_t STM_Plist::warningBitCount() const
{
    return STM_Utility::stm_getBitCount(iTabrixClass != nullptr ? iTabrixClass->stm_GetFlagForBitCount() : 0);
}

// Cuts a long path to fit the fixed array. The array is cleared first, which supplies the closing
// zero byte; path must therefore not point into iPath. Null leaves the array empty.
void STM_Plist::stm_setNoticeQGuidePath(const char* path)
{
    iPath.fill('\0');
    if (path == nullptr) {
        return;
    }
    const std::string_view given(path);
    std::memcpy(iPath.data(), given.data(), platform::base::utf8CutLength(given, iPath.size() - 1));
}

// Sets the plain fields of a new record. It reads iTabrixClass, so that must be set first, and it
// does not touch the limit lists or the columns, which stm_readPlistData fills by separate calls.
void STM_Plist::stm_setPlistDefaultData(int16_t ioType)
{
    iNoticeVer = kVersion;
    iNoticeErr = 1;
    iNoticeWarning = 0;
    iNoticeSounds = 0;
    iNoticeJobEnd = 0;
    const bool guide =
        iTabrixClass != nullptr && (iTabrixClass->stm_QuickGuideSupport() || iTabrixClass->stm_PDFVewerSupport());
    iNoticeQGuide = guide ? 1 : 0;
    if (iTabrixClass != nullptr) {
        iNoticeInterval = isNetwork(ioType) ? iTabrixClass->stm_STMIntervalDefaultNetwork()
                                            : iTabrixClass->stm_STMIntervalDefaultLocal();
    } else {
        iNoticeInterval = 0;
    }
    stm_setNoticeQGuidePath(" ");
    iTabInfo = 1;
    iDisplayMode = 0;
    iReserveDisplay = 0;
    iDetailsBottom = kNoPosition;
    iDetailsLeft = kNoPosition;
    iStatusBottom = -1;
    iStatusLeft = -1;
    iJobListOrder = 0;
    if (hasReplacementParts()) {
        iReplacePartsPage = 1;
    }
    if (hasOrderOnline()) {
        iOrderOnline_PopupAtOneParts = 0;
        iOrderOnline_IsDisplay = 1;
        iOrderOnline_ConnectAlert = 0;
    }
}

// Builds the stored form of a new list. For two warnings it is [[0, [0, 0, 0]], [1, [0, 0, 0]]],
// that is number, then year, month and day.
cf::Value STM_Plist::stm_createLimitArray() const
{
    cf::Array entries;
    for (int32_t i = 0; i < warningBitCount(); ++i) {
        entries.emplace_back(cf::Array{cf::Value(i), cf::Value(cf::Array{cf::Value(0), cf::Value(0), cf::Value(0)})});
    }
    return entries;
}

// Takes a stored list whole or not at all. One bad entry, or a count that differs from the
// printer's warning bits, discards it; the entries are then numbered 0, 1, 2 and so on with zero
// dates. The caller's list is replaced at the end, so it never holds a half-read state.
void STM_Plist::stm_readLimitList(const cf::Value& stored, std::vector<_PopupWarningLimit>& list) const
{
    const size_t count = static_cast<size_t>(warningBitCount());
    std::vector<_PopupWarningLimit> read(count, _PopupWarningLimit{});
    const cf::Array* entries = stored.asArray();
    bool whole = entries != nullptr && entries->size() == count;
    for (size_t i = 0; whole && i < count; ++i) {
        const cf::Array* entry = (*entries)[i].asArray();
        const cf::Array* date = entry != nullptr && entry->size() == 2 ? (*entry)[1].asArray() : nullptr;
        std::optional<int64_t> number;
        std::array<std::optional<int64_t>, 3> ymd;
        if (date != nullptr && date->size() == 3) {
            number = wholeNumber(&(*entry)[0]);
            for (size_t k = 0; k < 3; ++k) {
                ymd[k] = wholeNumber(&(*date)[k]);
            }
        }
        // A date of the wrong size leaves these optionals empty, so errors of shape and of number
        // meet in this one test.
        whole = number && ymd[0] && ymd[1] && ymd[2];
        if (whole) {
            read[i].warningBitsLimit = shortOf(*number);
            read[i].popupTime.year = shortOf(*ymd[0]);
            read[i].popupTime.month = shortOf(*ymd[1]);
            read[i].popupTime.day = shortOf(*ymd[2]);
        }
    }
    if (!whole) {
        read.assign(count, _PopupWarningLimit{});
        for (size_t i = 0; i < count; ++i) {
            read[i].warningBitsLimit = static_cast<int16_t>(i);
        }
    }
    list = std::move(read);
}

// Writes entry i as [i, [year, month, day]], the shape stm_readLimitList accepts.
cf::Value STM_Plist::stm_limitListToArray(const std::vector<_PopupWarningLimit>& list) const
{
    cf::Array entries;
    for (size_t i = 0; i < list.size(); ++i) {
        const DateTimeRec& d = list[i].popupTime;
        entries.emplace_back(cf::Array{cf::Value(static_cast<int>(i)),
                                       cf::Value(cf::Array{cf::Value(d.year), cf::Value(d.month), cf::Value(d.day)})});
    }
    return entries;
}

// Resets the columns and also returns their stored form. The last column depends on security job
// control: with it, shown at its own index; without it, hidden with index -1 and width 0. So
// iIsSecurityJobControl must be set before the call.
cf::Value STM_Plist::stm_createJobListColumnWidth()
{
    const bool secure = iIsSecurityJobControl == 1;
    for (int i = 0; i < kColumns; ++i) {
        __JobListColumn& column = iJobListColumn[static_cast<size_t>(i)];
        const bool last = i == kColumns - 1;
        column.showColumn = static_cast<int16_t>(last ? (secure ? 1 : 0) : 1);
        column.columnIndex = last && !secure ? -1.0F : static_cast<float>(i);
        const ColumnDefault& width = kColumnDefaults[static_cast<size_t>(i)];
        column.columnWidth = secure ? width.widthSecure : width.widthPlain;
    }
    return stm_jobListColumnWidthToArray();
}

// Like the limit lists, the columns are taken whole or replaced by defaults. An entry is [shown,
// index, width], such as [1, 3, 95]; a missing column or a value that is no number rejects the
// set.
void STM_Plist::stm_readJobListColumnWidthArray(const cf::Value& stored)
{
    std::array<__JobListColumn, kColumns> read{};
    const cf::Array* columns = stored.asArray();
    bool whole = columns != nullptr && columns->size() == kColumns;
    for (size_t i = 0; whole && i < kColumns; ++i) {
        const cf::Array* entry = (*columns)[i].asArray();
        whole = entry != nullptr && entry->size() == 3;
        std::array<std::optional<int64_t>, 3> numbers;
        for (size_t k = 0; whole && k < 3; ++k) {
            numbers[k] = wholeNumber(&(*entry)[k]);
            whole = numbers[k].has_value();
        }
        if (whole) {
            read[i] = {shortOf(*numbers[0]), static_cast<float>(shortOf(*numbers[1])), shortOf(*numbers[2])};
        }
    }
    if (whole) {
        iJobListColumn = read;
    } else {
        stm_createJobListColumnWidth();
    }
}

cf::Value STM_Plist::stm_jobListColumnWidthToArray() const
{
    cf::Array columns;
    for (const __JobListColumn& column : iJobListColumn) {
        columns.emplace_back(cf::Array{cf::Value(column.showColumn), cf::Value(static_cast<int>(column.columnIndex)),
                                       cf::Value(column.columnWidth)});
    }
    return columns;
}

std::optional<cf::Value> STM_Plist::stm_ReadFromCommonLibrary()
{
    return readDictionaryFile(platform::core::path(kAlertFile));
}

// Before 10.7, ConnectAlert is kept in one file under /Library. It is written if the printer
// supports ordering and the folder may be written; the file's content is replaced by this one
// setting.
void STM_Plist::stm_WriteToCommonLibrary() const
{
    if (!hasOrderOnline() || !stm_checkAuthority()) {
        return;
    }
    const cf::Value content(
        cf::Dict{{"OrderOnlineSetting", cf::Value(cf::Dict{{"ConnectAlert", cf::Value(iOrderOnline_ConnectAlert)}})}});
    cf::writePlistFile(platform::core::path(kAlertFile), content);
}

// From 10.7 this is true without a look at the folder. Before that, access asks whether the
// process may write there. STM_OrderOnlineWindow disables its warning box when the answer is
// false.
bool STM_Plist::stm_checkAuthority()
{
    return fromLion() || ::access(platform::core::path(kAlertFolder).c_str(), W_OK) == 0;
}

// Turns the fields into the stored dictionary. Parts for replacement and ordering appear just for
// printers that support them. ConnectAlert is added on request, and readSettings does not read it
// back from here, as its value comes by queue or from the common file.
cf::Value STM_Plist::settingsDictionary(bool withConnectAlert) const
{
    cf::Value settings(cf::Dict{
        {"NoticeVer", cf::Value(iNoticeVer)},
        {"NoticeErr", cf::Value(iNoticeErr)},
        {"NoticeWarning", cf::Value(iNoticeWarning)},
        {"NoticeSound", cf::Value(iNoticeSounds)},
        {"NoticeJobEnd", cf::Value(iNoticeJobEnd)},
        {"NoticeQGuide", cf::Value(iNoticeQGuide)},
        {"NoticeInterval", cf::Value(iNoticeInterval)},
        {"PathQGuide", cf::Value(iPath.data())},
        {"TabInfo", cf::Value(iTabInfo)},
        {"DisplayMode", cf::Value(iDisplayMode)},
        {"ReserveDisplay", cf::Value(iReserveDisplay)},
        {"DetailsBottom", cf::Value(static_cast<double>(iDetailsBottom))},
        {"DetailsLeft", cf::Value(static_cast<double>(iDetailsLeft))},
        {"StatusBottom", cf::Value(iStatusBottom)},
        {"StatusLeft", cf::Value(iStatusLeft)},
        {"JobListOrder", cf::Value(iJobListOrder)},
        {"LimitList", stm_limitListToArray(iPopupWarningLimit)},
        {"JobListColumnWidth", stm_jobListColumnWidthToArray()},
    });
    if (hasReplacementParts()) {
        settings.set("ReplacePartsPage", cf::Value(iReplacePartsPage));
    }
    if (hasOrderOnline()) {
        cf::Value order(cf::Dict{
            {"PopupAtOneParts", cf::Value(iOrderOnline_PopupAtOneParts)},
            {"IsDisplay", cf::Value(iOrderOnline_IsDisplay)},
            {"LimitList(Order)", stm_limitListToArray(iOrderOnline_PopupWarningLimit)},
        });
        if (withConnectAlert) {
            order.set("ConnectAlert", cf::Value(iOrderOnline_ConnectAlert));
        }
        settings.set("OrderOnlineSetting", std::move(order));
    }
    return settings;
}

// Copies a stored record into the fields. For the plain number keys in the two tables, an absent
// key leaves the field as it was, and a value that is no number takes the default from fresh.
void STM_Plist::readSettings(const cf::Value& stored, int16_t ioType)
{
    // Supplies the defaults for unusable values. It needs the same printer table before they are
    // set, since the guide flag, the interval and the parts page depend on it.
    STM_Plist fresh;
    fresh.iTabrixClass = iTabrixClass;
    fresh.stm_setPlistDefaultData(ioType);

    struct ShortKey {
        const char* key;
        int16_t STM_Plist::*field;
    };
    static constexpr ShortKey kShortKeys[] = {
        {"NoticeVer", &STM_Plist::iNoticeVer},           {"NoticeErr", &STM_Plist::iNoticeErr},
        {"NoticeWarning", &STM_Plist::iNoticeWarning},   {"NoticeSound", &STM_Plist::iNoticeSounds},
        {"NoticeJobEnd", &STM_Plist::iNoticeJobEnd},     {"NoticeQGuide", &STM_Plist::iNoticeQGuide},
        {"NoticeInterval", &STM_Plist::iNoticeInterval}, {"TabInfo", &STM_Plist::iTabInfo},
        {"DisplayMode", &STM_Plist::iDisplayMode},       {"ReserveDisplay", &STM_Plist::iReserveDisplay},
        {"StatusBottom", &STM_Plist::iStatusBottom},     {"StatusLeft", &STM_Plist::iStatusLeft},
        {"JobListOrder", &STM_Plist::iJobListOrder},
    };
    for (const ShortKey& k : kShortKeys) {
        if (const cf::Value* value = stored.find(k.key)) {
            const std::optional<int64_t> number = wholeNumber(value);
            this->*k.field = number ? shortOf(*number) : fresh.*k.field;
        }
    }
    struct RealKey {
        const char* key;
        float STM_Plist::*field;
    };
    static constexpr RealKey kRealKeys[] = {{"DetailsBottom", &STM_Plist::iDetailsBottom},
                                            {"DetailsLeft", &STM_Plist::iDetailsLeft}};
    for (const RealKey& k : kRealKeys) {
        if (const cf::Value* value = stored.find(k.key)) {
            const std::optional<int64_t> number = wholeNumber(value);
            this->*k.field = number ? static_cast<float>(static_cast<int32_t>(*number)) : fresh.*k.field;
        }
    }
    if (const cf::Value* path = stored.find("PathQGuide")) {
        const std::string* text = path->asString();
        // The text must leave room for the closing zero byte, so its size has to be below the
        // array's. A longer one is not cut but replaced by a single space, the same value a new
        // record gets.
        stm_setNoticeQGuidePath(text != nullptr && text->size() < iPath.size() ? text->c_str() : " ");
    }
    if (hasReplacementParts()) {
        if (const cf::Value* page = stored.find("ReplacePartsPage")) {
            const std::optional<int64_t> number = wholeNumber(page);
            iReplacePartsPage = number ? shortOf(*number) : fresh.iReplacePartsPage;
        }
    }
    if (const cf::Value* limits = stored.find("LimitList")) {
        stm_readLimitList(*limits, iPopupWarningLimit);
    }
    if (const cf::Value* columns = stored.find("JobListColumnWidth")) {
        stm_readJobListColumnWidthArray(*columns);
    }
    const cf::Value* order = stored.find("OrderOnlineSetting");
    if (hasOrderOnline() && order != nullptr && order->is(cf::Type::Dict)) {
        const std::optional<int64_t> atOne = wholeNumber(order->find("PopupAtOneParts"));
        const std::optional<int64_t> display = wholeNumber(order->find("IsDisplay"));
        iOrderOnline_PopupAtOneParts = atOne ? shortOf(*atOne) : 0;
        iOrderOnline_IsDisplay = display ? shortOf(*display) : 0;
        if (const cf::Value* limits = order->find("LimitList(Order)")) {
            stm_readLimitList(*limits, iOrderOnline_PopupWarningLimit);
        }
    }
}

// Loads the settings of one printer. A printer without a stored record gets defaults, which are
// written at once so that a later read can find them. tabrix is kept as a pointer and must outlive
// its use here.
void STM_Plist::stm_readPlistData(STM_Tabrix* tabrix, int32_t ioType, int32_t jobControl, const char* queue,
                                  const char* displayName)
{
    // Set first, because warningBitCount and the support tests below read it.
    iTabrixClass = tabrix;
    const size_t count = static_cast<size_t>(warningBitCount());
    iPopupWarningLimit.assign(count, _PopupWarningLimit{});
    iOrderOnline_PopupWarningLimit.assign(count, _PopupWarningLimit{});
    // Either of the bits 4 and 8 turns it on: 8 gives 1, 3 gives 0. It has to be set before the
    // columns are read or created, as their defaults depend on it.
    iIsSecurityJobControl = (jobControl & (4 | 8)) != 0 ? 1 : 0;
    iJobListColumn = {};

    if (const std::optional<cf::Value> stored = fetchSettings(kPlace, displayName)) {
        readSettings(*stored, static_cast<int16_t>(ioType));
    } else {
        stm_setPlistDefaultData(static_cast<int16_t>(ioType));
        // Running the new array through the reader gives both lists their numbers 0, 1, 2 and so
        // on by the same path as stored data.
        stm_readLimitList(stm_createLimitArray(), iPopupWarningLimit);
        stm_readLimitList(stm_createLimitArray(), iOrderOnline_PopupWarningLimit);
        stm_createJobListColumnWidth();
        storeSettings(kPlace, displayName, settingsDictionary(false));
    }

    if (fromLion()) {
        // From 10.7 the alert is asked for by queue, and the common file and the running mode
        // below are not used.
        if (hasOrderOnline()) {
            iOrderOnline_ConnectAlert = static_cast<int16_t>(isOrderOnlineConnectAlert(queue));
        }
        iNoticePrintMonitor = 0;
        return;
    }
    // A common file without a usable number leaves the alert as it stands; when no dictionary can
    // be read, the file is written from the present value.
    if (const std::optional<cf::Value> common = stm_ReadFromCommonLibrary()) {
        const cf::Value* order = common->find("OrderOnlineSetting");
        const std::optional<int64_t> alert = wholeNumber(order != nullptr ? order->find("ConnectAlert") : nullptr);
        if (hasOrderOnline() && alert) {
            iOrderOnline_ConnectAlert = shortOf(*alert);
        }
    } else {
        stm_WriteToCommonLibrary();
    }
    uint8_t mode = 1;
    if (queue != nullptr) {
        getPrinterInfoForVpwRunningMode(queue, static_cast<int16_t>(ioType), &mode);
    }
    iNoticePrintMonitor = mode;
}

// Writes the fields back along the OS split used in reading. Before 10.7, ConnectAlert goes into
// the printer's dictionary as well as the common file; from 10.7 it goes out by queue instead.
void STM_Plist::stm_writePlistData(int32_t ioType, const char* queue, const char* displayName)
{
    const bool lion = fromLion();
    storeSettings(kPlace, displayName, settingsDictionary(!lion));
    if (!lion) {
        stm_WriteToCommonLibrary();
        if (queue != nullptr) {
            setPrinterInfoForVpwRunningMode(queue, static_cast<int16_t>(ioType),
                                            static_cast<uint8_t>(iNoticePrintMonitor & 0xFF));
        }
        return;
    }
    if (hasOrderOnline() && stm_checkAuthority()) {
        setOrderOnlineConnectAlert(queue, iOrderOnline_ConnectAlert);
    }
    if (queue != nullptr) {
        setVPWPrintMonitorFlag(queue, iNoticePrintMonitor);
    }
}

// The column accessors share one rule: a column below 0 or from kColumns on reads as 0 and is
// ignored by the setters.
int16_t STM_Plist::stm_ShowColumn(int16_t column) const
{
    return column >= 0 && column < kColumns ? iJobListColumn[static_cast<size_t>(column)].showColumn : 0;
}

void STM_Plist::stm_setShowColumn(int16_t column, int16_t shown)
{
    if (column >= 0 && column < kColumns) {
        iJobListColumn[static_cast<size_t>(column)].showColumn = shown;
    }
}

int16_t STM_Plist::stm_ColumnIndex(int16_t column) const
{
    return column >= 0 && column < kColumns
               ? static_cast<int16_t>(iJobListColumn[static_cast<size_t>(column)].columnIndex)
               : 0;
}

void STM_Plist::stm_setColumnIndex(int16_t column, int16_t position)
{
    if (column >= 0 && column < kColumns) {
        iJobListColumn[static_cast<size_t>(column)].columnIndex = static_cast<float>(position);
    }
}

float STM_Plist::stm_ColumnWidth(int16_t column) const
{
    return column >= 0 && column < kColumns
               ? static_cast<float>(iJobListColumn[static_cast<size_t>(column)].columnWidth)
               : 0.0F;
}

void STM_Plist::stm_setColumnWidth(int16_t column, float width)
{
    // The width is stored as a short, so NaN, infinity and sizes of 32768 or more are ignored, and
    // the fraction is dropped: 95.7 becomes 95.
    if (column >= 0 && column < kColumns && std::isfinite(width) && std::fabs(width) < 32768.0F) {
        iJobListColumn[static_cast<size_t>(column)].columnWidth = static_cast<int16_t>(width);
    }
}

namespace {

// Range test behind the list accessors, giving nullptr for an index outside the list. The pointer
// is valid until stm_readPlistData assigns the list anew.
_PopupWarningLimit* entryAt(std::vector<_PopupWarningLimit>& list, int32_t i)
{
    return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}

const _PopupWarningLimit* entryAt(const std::vector<_PopupWarningLimit>& list, int32_t i)
{
    return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}

// Copies year, month and day and leaves the entry's number alone. A null entry, from an index out
// of range, or a null date changes nothing.
void setDate(_PopupWarningLimit* entry, const DateTimeRec* date)
{
    if (entry != nullptr && date != nullptr) {
        entry->popupTime.year = date->year;
        entry->popupTime.month = date->month;
        entry->popupTime.day = date->day;
    }
}

void clearDate(_PopupWarningLimit* entry)
{
    if (entry != nullptr) {
        entry->popupTime.year = 0;
        entry->popupTime.month = 0;
        entry->popupTime.day = 0;
    }
}

// 0 is also the default number of a list's first entry, so the result alone does not show whether
// i was in range.
int16_t numberAt(const std::vector<_PopupWarningLimit>& list, int32_t i)
{
    const _PopupWarningLimit* entry = entryAt(list, i);
    return entry != nullptr ? entry->warningBitsLimit : 0;
}

// Hands out a pointer into the list, so a change by the caller goes straight into the settings and
// is stored by the next stm_writePlistData.
DateTimeRec* dateAt(std::vector<_PopupWarningLimit>& list, int32_t i)
{
    _PopupWarningLimit* entry = entryAt(list, i);
    return entry != nullptr ? &entry->popupTime : nullptr;
}

// A result of 0 means a cleared date or an index out of range, as calendar days start at 1.
int16_t dayAt(const std::vector<_PopupWarningLimit>& list, int32_t i)
{
    const _PopupWarningLimit* entry = entryAt(list, i);
    return entry != nullptr ? entry->popupTime.day : 0;
}

}  // namespace

int16_t STM_Plist::stm_SetupListData_warningBitsLimit(int32_t i) const
{
    return numberAt(iPopupWarningLimit, i);
}

DateTimeRec* STM_Plist::stm_SetupListData_popupTime(int32_t i)
{
    return dateAt(iPopupWarningLimit, i);
}

int16_t STM_Plist::stm_SetupListData_popupDate(int32_t i) const
{
    return dayAt(iPopupWarningLimit, i);
}

int16_t STM_Plist::stm_SetupListData_OrderOnlineWarningBitsLimit(int32_t i) const
{
    return numberAt(iOrderOnline_PopupWarningLimit, i);
}

DateTimeRec* STM_Plist::stm_SetupListData_OrderOnlinePopupTime(int32_t i)
{
    return dateAt(iOrderOnline_PopupWarningLimit, i);
}

int16_t STM_Plist::stm_SetupListData_OrderOnlinePopupDate(int32_t i) const
{
    return dayAt(iOrderOnline_PopupWarningLimit, i);
}

void STM_Plist::stm_setSetupListData_warningBitsLimit(int16_t number, int32_t i)
{
    if (_PopupWarningLimit* entry = entryAt(iPopupWarningLimit, i)) {
        entry->warningBitsLimit = number;
    }
}

void STM_Plist::stm_setSetupListData_popupTime(const DateTimeRec* date, int32_t i)
{
    setDate(entryAt(iPopupWarningLimit, i), date);
}

void STM_Plist::stm_setSetupListData_OrderOnlinePopupTime(const DateTimeRec* date, int32_t i)
{
    setDate(entryAt(iOrderOnline_PopupWarningLimit, i), date);
}

void STM_Plist::stm_resetSetupListData_popupTime(int32_t i)
{
    clearDate(entryAt(iPopupWarningLimit, i));
}

void STM_Plist::stm_resetSetupListData_OrderOnlinePopupTime(int32_t i)
{
    clearDate(entryAt(iOrderOnline_PopupWarningLimit, i));
}

// Clears the dates of the general list; the numbers stay, and the order-online list is untouched.
void STM_Plist::stm_resetAllWarningLimit_popupTime()
{
    for (_PopupWarningLimit& entry : iPopupWarningLimit) {
        clearDate(&entry);
    }
}

}  // namespace statora
