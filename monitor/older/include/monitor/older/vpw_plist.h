#pragma once
// VPW_Plist: one printer's monitoring settings in the older monitor (which
// warnings pop the status window up, sound, job tab and end-of-job notices,
// the last tab, the window's position and the per-bit popup dates), and
// Plist, the holder a status window keeps it in.

#include <array>
#include <cstdint>
#include <memory>

#include "monitor/app/stm_plist.h"
#include "platform/cf/value.h"

namespace statora3 {

class STM_Tabrix;

// One row of the setup list.
struct _VPWSetupListData {
    int16_t WarningNo;
    int16_t PopupDefault;  // 1 pop up, 0 do not, -1 mixed
    int16_t IncludingRestrict;
};
static_assert(sizeof(_VPWSetupListData) == 6);

// One warning bit's popup record; of the time only year, month and day.
struct _PopupWarningLimit {
    uint16_t statusCodeLimit;
    int16_t warningBitsLimit;
    int16_t prefLimit;
    DateTimeRec popupTime;
};
static_assert(sizeof(_PopupWarningLimit) == 20);

class VPW_Plist {
public:
    static constexpr size_t kRows = 16;

    // Loads the settings of `displayName` for the model (not owned, outlives
    // the settings); a printer seen for the first time gets the defaults,
    // stored at once. Stored values of another shape read as zeros and
    // lists keep at most 16 rows.
    void stm_readPlistData(STM_Tabrix* tabrix, int32_t ioType, const char* queue, const char* displayName);
    void stm_writePlistData(int32_t ioType, const char* queue, const char* displayName);

    int32_t vpw_MonitorPrintMonitor() const { return iMonitorPrintMonitor; }
    void vpw_setMonitorPrintMonitor(int32_t flag) { iMonitorPrintMonitor = flag; }
    int16_t vpw_MonitorListCount() const { return iMonitorListCount; }
    void vpw_setMonitorListCount(int16_t count);
    int16_t stm_NoticeSounds() const { return iMonitorSounds; }
    void stm_setNoticeSounds(int16_t on) { iMonitorSounds = on; }
    int16_t stm_MonitorShowJobInfo() const { return iMonitorShowJobInfo; }
    void vpw_setMonitorShowJobInfo(int16_t on) { iMonitorShowJobInfo = on; }
    int16_t stm_NoticeJobEnd() const { return iMonitorJobEnd; }
    void stm_setNoticeJobEnd(int16_t on) { iMonitorJobEnd = on; }
    int16_t stm_TabInfo() const { return iTabInfo; }
    void stm_setTabInfo(int16_t tab) { iTabInfo = tab; }
    int16_t vpw_MonitorListLow() const { return iMonitorListLow; }
    void vpw_setMonitorListLow(int16_t low) { iMonitorListLow = low; }
    int16_t vpw_PlistVer() const { return iVPWPlistVer; }
    float stm_DetailsWindowLeftPosition() const { return iDetailsLeft; }
    float stm_DetailsWindowBottomPosition() const { return iDetailsBottom; }
    void stm_setDetailsWindowPosition(float left, float bottom);

    // Rows 0 to 15; other rows answer 0 (NULL for a time) and setters
    // ignore them.
    int16_t vpw_SetupListData_WarningNo(int32_t row) const;
    int16_t vpw_SetupListData_PopupDefault(int32_t row) const;
    int16_t vpw_SetupListData_IncludingRestrict(int32_t row) const;
    int16_t vpw_SetupListData_DefaultValue(int32_t row) const;
    void vpw_setSetupListData_PopupDefault(int16_t value, int32_t row);
    uint16_t vpw_SetupListData_statusCodeLimit(int32_t row) const;
    int16_t vpw_SetupListData_warningBitsLimit(int32_t row) const;
    int16_t vpw_SetupListData_prefLimit(int32_t row) const;
    DateTimeRec* vpw_SetupListData_popupTime(int32_t row);
    int16_t stm_SetupListData_popupDate(int32_t row) const;
    void vpw_setSetupListData_statusCodeLimit(uint16_t value, int32_t row);
    void vpw_setSetupListData_warningBitsLimit(int16_t value, int32_t row);
    void vpw_setSetupListData_prefLimit(int16_t value, int32_t row);
    // Copies year, month and day.
    void vpw_setSetupListData_popupTime(const DateTimeRec* date, int32_t row);
    void stm_resetSetupListData_popupTime(int32_t row);
    // Rows in order up to the first without a status-code limit: limits and
    // dates zeroed.
    void vpw_resetAllWarningLimit_popupTime();

    // The default setup list of the model; the row count becomes the rows
    // filled.
    void vpw_setMonitorWindowPopupDefault();
    void vpw_setVPWPlistDefaultData();
    platform::cf::Value vpw_setupListToArray() const;
    platform::cf::Value vpw_limitListToArray() const;
    static platform::cf::Value vpw_createLimitArray();
    void vpw_readMonitorSetupList(const platform::cf::Value& stored);
    void vpw_readLimitList(const platform::cf::Value& stored);

private:
    platform::cf::Value settingsDictionary() const;
    void readSettings(const platform::cf::Value& stored);

    int16_t iVPWPlistVer = 0;
    int16_t iMonitorListCount = 0;
    int16_t iMonitorSounds = 0;
    int16_t iMonitorShowJobInfo = 0;
    int16_t iMonitorJobEnd = 0;
    int16_t iTabInfo = 0;
    int16_t iMonitorListLow = 0;
    float iDetailsBottom = 0;
    float iDetailsLeft = 0;
    int32_t iMonitorPrintMonitor = 0;
    std::array<_VPWSetupListData, kRows> iSetupListData{};
    std::array<_VPWSetupListData, kRows> iDefaultSetupListData{};
    std::array<_PopupWarningLimit, kRows> iPopupWarningLimit{};
    STM_Tabrix* iTabrixClass = nullptr;
};

// The holder of a status window's settings; hands them out shared.
class Plist {
public:
    Plist() : iSTMPlistClass(std::make_shared<VPW_Plist>()) {}
    std::shared_ptr<VPW_Plist> stm_iSTMPlistClass() const { return iSTMPlistClass; }

private:
    std::shared_ptr<VPW_Plist> iSTMPlistClass;
};

}  // namespace statora3
