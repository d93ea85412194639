#pragma once
// STM_Plist, the settings of one status window (notices, poll interval,
// quick-guide path, tabs, window position, job columns, order online and
// the two popup-limit lists), and Plist, the holder a window takes them
// from. Stored per printer under its display name.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "monitor/status/stm_tabrix.h"
#include "platform/cf/value.h"

extern "C" {

struct DateTimeRec {
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t hour;
    int16_t minute;
    int16_t second;
    int16_t dayOfWeek;
};
static_assert(sizeof(DateTimeRec) == 14);

struct __JobListColumn {
    int16_t showColumn;
    float columnIndex;
    int16_t columnWidth;
};

struct _PopupWarningLimit {
    int16_t warningBitsLimit;
    DateTimeRec popupTime;
};
static_assert(sizeof(_PopupWarningLimit) == 16);
}

namespace statora {

// Where a monitor keeps one printer's settings dictionary: from OS 10.7 in
// the information list of `listType` under the display name; before, in
// the user's defaults file `defaultsName` under `keyPrefix` and the name.
struct SettingsPlace {
    int16_t listType;
    const char* defaultsName;
    const char* keyPrefix;
};
// The stored dictionary; nullopt when there is none (or no dictionary).
std::optional<platform::cf::Value> fetchSettings(const SettingsPlace& place, const char* displayName);
// Stores it, keeping the other printers' entries of the defaults file.
void storeSettings(const SettingsPlace& place, const char* displayName, platform::cf::Value settings);
// A stored number's value toward zero; nullopt for anything but a finite
// number.
std::optional<int64_t> wholeNumber(const platform::cf::Value* value);

class STM_Plist {
public:
    static constexpr int kColumns = 6;
    static constexpr int16_t kVersion = 1;

    // Loads the printer's settings; a printer without stored ones gets the
    // new record, stored at once. The model holder must outlive this object.
    void stm_readPlistData(STM_Tabrix* tabrix, int32_t ioType, int32_t jobControl, const char* queue,
                           const char* displayName);
    // Stores the settings, the connect alert and the print-monitor flag.
    void stm_writePlistData(int32_t ioType, const char* queue, const char* displayName);
    // The new-record values of the stored scalars.
    void stm_setPlistDefaultData(int16_t ioType);

    platform::cf::Value stm_createLimitArray() const;
    // A stored list of another length or shape resets the list to the
    // new-record form.
    void stm_readLimitList(const platform::cf::Value& stored, std::vector<_PopupWarningLimit>& list) const;
    platform::cf::Value stm_limitListToArray(const std::vector<_PopupWarningLimit>& list) const;
    platform::cf::Value stm_createJobListColumnWidth();
    // A stored table of another shape gives the new-record columns.
    void stm_readJobListColumnWidthArray(const platform::cf::Value& stored);
    platform::cf::Value stm_jobListColumnWidthToArray() const;

    // The machine-wide connect alert file before OS 10.7.
    static std::optional<platform::cf::Value> stm_ReadFromCommonLibrary();
    void stm_WriteToCommonLibrary() const;
    static bool stm_checkAuthority();

    int32_t stm_NoticePrintMonitor() const { return iNoticePrintMonitor; }
    void stm_setNoticePrintMonitor(int32_t value) { iNoticePrintMonitor = value; }
    int16_t stm_NoticeErr() const { return iNoticeErr; }
    void stm_setNoticeErr(int16_t value) { iNoticeErr = value; }
    int16_t stm_NoticeWarning() const { return iNoticeWarning; }
    void stm_setNoticeWarning(int16_t value) { iNoticeWarning = value; }
    int16_t stm_NoticeSounds() const { return iNoticeSounds; }
    void stm_setNoticeSounds(int16_t value) { iNoticeSounds = value; }
    int16_t stm_NoticeJobEnd() const { return iNoticeJobEnd; }
    void stm_setNoticeJobEnd(int16_t value) { iNoticeJobEnd = value; }
    int16_t stm_NoticeQGuide() const { return iNoticeQGuide; }
    void stm_setNoticeQGuide(int16_t value) { iNoticeQGuide = value; }
    int16_t stm_NoticeInterval() const { return iNoticeInterval; }
    void stm_setNoticeInterval(int16_t value) { iNoticeInterval = value; }
    const char* stm_QuickGuidePath() const { return iPath.data(); }
    // Keeps at most 255 bytes, cut on a UTF-8 character boundary.
    void stm_setNoticeQGuidePath(const char* path);
    int16_t stm_TabInfo() const { return iTabInfo; }
    // Anything but 1, 2 or 3 is stored as 1.
    void stm_setTabInfo(int16_t tab) { iTabInfo = tab >= 1 && tab <= 3 ? tab : 1; }
    int16_t stm_DisplayMode() const { return iDisplayMode; }
    void stm_setDisplayMode(int16_t value) { iDisplayMode = value; }
    int16_t stm_ReserveDisplay() const { return iReserveDisplay; }
    void stm_setReserveDisplay(int16_t value) { iReserveDisplay = value; }
    // Columns 0 to 5; another column answers 0 and is not set.
    int16_t stm_ShowColumn(int16_t column) const;
    void stm_setShowColumn(int16_t column, int16_t shown);
    int16_t stm_ColumnIndex(int16_t column) const;
    void stm_setColumnIndex(int16_t column, int16_t position);
    float stm_ColumnWidth(int16_t column) const;
    void stm_setColumnWidth(int16_t column, float width);
    int16_t stm_JobListOrder() const { return iJobListOrder; }
    void stm_setJobListOrder(int16_t value) { iJobListOrder = value; }
    float stm_DetailsWindowLeftPosition() const { return iDetailsLeft; }
    float stm_DetailsWindowBottomPosition() const { return iDetailsBottom; }
    void stm_setDetailsWindowPosition(float left, float bottom)
    {
        iDetailsLeft = left;
        iDetailsBottom = bottom;
    }
    int16_t stm_ReplacePartsPage() const { return iReplacePartsPage; }
    void stm_setReplacePartsPage(int16_t value) { iReplacePartsPage = value; }
    int16_t stm_OrderOnline_IsDisplay() const { return iOrderOnline_IsDisplay; }
    void stm_setOrderOnline_IsDisplay(int16_t value) { iOrderOnline_IsDisplay = value; }
    int16_t stm_OrderOnline_ConnectAlert() const { return iOrderOnline_ConnectAlert; }
    void stm_setOrderOnline_ConnectAlert(int16_t value) { iOrderOnline_ConnectAlert = value; }
    int16_t stm_OrderOnline_PopupAtOneParts() const { return iOrderOnline_PopupAtOneParts; }
    void stm_setOrderOnline_PopupAtOneParts(int16_t value) { iOrderOnline_PopupAtOneParts = value; }
    int16_t stm_MonitorShowJobInfo() const { return 0; }

    // Popup-limit entries 0 to n - 1; another index answers 0 (NULL for a
    // date) and is not set.
    int16_t stm_SetupListData_warningBitsLimit(int32_t i) const;
    DateTimeRec* stm_SetupListData_popupTime(int32_t i);
    int16_t stm_SetupListData_popupDate(int32_t i) const;
    int16_t stm_SetupListData_OrderOnlineWarningBitsLimit(int32_t i) const;
    DateTimeRec* stm_SetupListData_OrderOnlinePopupTime(int32_t i);
    int16_t stm_SetupListData_OrderOnlinePopupDate(int32_t i) const;
    void stm_setSetupListData_warningBitsLimit(int16_t number, int32_t i);
    void stm_setSetupListData_popupTime(const DateTimeRec* date, int32_t i);
    void stm_setSetupListData_OrderOnlinePopupTime(const DateTimeRec* date, int32_t i);
    void stm_resetSetupListData_popupTime(int32_t i);
    void stm_resetSetupListData_OrderOnlinePopupTime(int32_t i);
    void stm_resetAllWarningLimit_popupTime();

    int32_t warningBitCount() const;

private:
    platform::cf::Value settingsDictionary(bool withConnectAlert) const;
    void readSettings(const platform::cf::Value& stored, int16_t ioType);
    bool hasOrderOnline() const;
    bool hasReplacementParts() const;

    int16_t iNoticeVer = 0;
    int16_t iNoticeErr = 0;
    int16_t iNoticeWarning = 0;
    int16_t iNoticeSounds = 0;
    int16_t iNoticeJobEnd = 0;
    int16_t iNoticeQGuide = 0;
    int16_t iNoticeInterval = 0;
    std::array<char, 256> iPath{};
    int16_t iTabInfo = 0;
    int16_t iDisplayMode = 0;
    int16_t iReserveDisplay = 0;
    float iDetailsBottom = 0;
    float iDetailsLeft = 0;
    int16_t iStatusBottom = 0;
    int16_t iStatusLeft = 0;
    std::array<__JobListColumn, kColumns> iJobListColumn{};
    int16_t iJobListOrder = 0;
    int32_t iNoticePrintMonitor = 0;
    STM_Tabrix* iTabrixClass = nullptr;
    std::vector<_PopupWarningLimit> iPopupWarningLimit;
    int32_t iIsSecurityJobControl = 0;
    int16_t iReplacePartsPage = 0;
    int16_t iOrderOnline_IsDisplay = 0;
    int16_t iOrderOnline_ConnectAlert = 0;
    int16_t iOrderOnline_PopupAtOneParts = 0;
    std::vector<_PopupWarningLimit> iOrderOnline_PopupWarningLimit;
};

// Each status window takes its own settings object from a holder and keeps
// it after the holder is gone.
class Plist {
public:
    Plist() : iSTMPlistClass(std::make_shared<STM_Plist>()) {}
    std::shared_ptr<STM_Plist> stm_iSTMPlistClass() const { return iSTMPlistClass; }

private:
    std::shared_ptr<STM_Plist> iSTMPlistClass;
};

}  // namespace statora
