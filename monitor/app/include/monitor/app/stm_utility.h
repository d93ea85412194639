#pragma once
// STM_LaunchPrefInfo, one entry of the monitor's printer list, and
// STM_Utility: window titles, status-bit widths and the alert before the
// monitor quits.

#include <cstdint>
#include <string>

#include "cmdaccess/launch_pref.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/view_factory.h"

namespace statora {

class STM_LaunchPrefInfo {
public:
    int32_t stm_Info_ID() const { return iInfo.LaunchParamInfo.ID; }
    void stm_setInfo_ID(int32_t id) { iInfo.LaunchParamInfo.ID = id; }
    int16_t stm_Info_PIOXType() const { return iInfo.LaunchParamInfo.PIOXType; }
    void stm_setInfo_PIOXType(int16_t type) { iInfo.LaunchParamInfo.PIOXType = type; }
    // Pointers into the entry's record, valid while the entry lives; the
    // setters keep at most 255 bytes, cut on a UTF-8 character boundary
    // (NULL gives an empty text).
    const char* stm_Info_PrinterName() const;
    void stm_setInfo_PrinterName(const char* name);
    const char* stm_Info_PrinterNameIOType() const;
    void stm_setInfo_PrinterNameIOType(const char* name);
    const char* stm_Info_EntityName() const;
    void stm_setInfo_EntityName(const char* name);
    bool stm_LaunchFlag() const { return iLaunchFlag; }
    // Only the lowest bit counts.
    void stm_setLaunchFlag(int flag) { iLaunchFlag = (flag & 1) != 0; }
    int16_t stm_Info_Dummy_PIOXType() const { return isDummyIO; }
    void stm_setInfo_Dummy_PIOXType(int16_t value) { isDummyIO = value; }

private:
    _LaunchPrefInfo iInfo{};
    bool iLaunchFlag = false;
    int16_t isDummyIO = 0;
};

// The operations take the application's strings table, which the
// application loads once.
struct STM_Utility {
    // The caption of `key`, a blank, the printer name, two blanks and the
    // connection's word (none for I/O types other than 1 to 4).
    static std::string stm_SetDialogTitle(const platform::locale::LocalizedStrings& strings, const std::string& key,
                                          const char* printerName, int16_t ioType);
    // Status bits of a width type: 1 24, 2 40, 3 48, 4 64, 100 32, else 16.
    static int16_t stm_getBitCount(int32_t type);
    // The critical alert shown before the monitor quits; modal for the
    // application.
    static void stm_showAlertBeforeQuit(const platform::locale::LocalizedStrings& strings,
                                        platform::ui::ViewFactory& views);
};

}  // namespace statora
