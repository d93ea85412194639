#pragma once
// The decisions of the older monitor's status window that need no toolkit:
// when the window pops up, shrinks to its compact form, goes away or ends
// itself; the status and job periods; and where a host-based command goes.

#include <cstdint>
#include <functional>

#include "platform/gfx/geometry.h"

namespace statora3 {

class STM_CheckStatus;
class STM_Tabrix;
class STM_ZRKStatus;

// The job control mode, a sum of flags: 1 the printer's jobs, 4 reserve
// jobs, 8 password jobs. Only network queues (I/O types 3 and 4) of models
// that are not host-based, or of host-based kind 3, have one.
int32_t stm_getJobMode(STM_Tabrix& tabrix, int32_t ioType);

// What one status check found, for the popup decision.
struct STM_CheckFacts {
    bool comErrOrNoStatus = false;  // no status, or the printer did not answer
    bool comErr = false;
    bool popupStatus = false;            // the evaluator wants a popup for the status
    bool hostBaseError = false;          // the model is in a host-based error
    bool hostBasePrintingError = false;  // kind 1 or 2, in that error, printing here
    bool nothingPending = true;          // no document information waiting (and no notice shown)
    bool pmRunning = false;              // the printing system runs a job for the printer
    bool visible = false;
    bool detailsOpen = false;
    int32_t thisStatus = 0;      // the evaluator's current status
    uint16_t consumeStatus = 0;  // the record's consumption warning status
    uint16_t printStatus = 0;    // the record's print status
};

// The facts of the evaluator's last check and the record it checked; the
// window's own state (visible, details open, something pending) is left to
// the caller. The evaluator's popup wish is asked only when it counts: under
// a communication error or with a status.
STM_CheckFacts stm_checkFacts(STM_CheckStatus& evaluator, STM_Tabrix& model, const STM_ZRKStatus& record);

enum class STM_WindowAction {
    None,
    ShowDetails,  // show the window with its details, in front
    ShowPopup,    // show the compact window, in front
    OrderOut,
};

struct STM_PopupResult {
    STM_WindowAction action = STM_WindowAction::None;
    bool storeStatus = false;  // keep the record in the status file
    // Record today's date for the warnings shown: a popup for a status read,
    // not one for a missing answer.
    bool writePopupDate = false;
};

// A window ends itself this many ticks (60 s) after the first quiet check.
inline constexpr uint32_t kSelfEndTicks = 3600;

class STM_PopupControl {
public:
    explicit STM_PopupControl(bool launchManually) : iLaunchManualy(launchManually) {}

    // One check's decision; ticks come from the platform clock.
    STM_PopupResult vpw_IsWindowPopupControll(const STM_CheckFacts& facts);
    void stm_resetLastTickEndStatus() { iLastTickEndStatus = 0; }
    // The window is to end after this check.
    bool appDone() const { return iAppDone; }
    bool endPending() const { return iLastTickEndStatus != 0; }

private:
    void save(const STM_CheckFacts& facts);

    bool iLaunchManualy;
    bool iStatusInit = true;
    bool iAppDone = false;
    int64_t iLastTickEndStatus = 0;
    bool iSavedHobnelComErr = false;
    int32_t iSavedThisStatus = 0;
    uint16_t iSavedPrintStatus = 0;
    uint16_t iSavedConsumeStatus = 0;
};

// The status period in seconds: 30 under a communication error; 2 once
// right after a host-based command (the flag is cleared); else 30 for
// network queues (I/O types 3 and 4), 10 for the others.
int16_t stm_statusPeriod(bool comErr, bool& sentHostBase, int32_t ioType);
// The job period: 15 s while the job tab is in sight, else 30 s.
int16_t stm_jobPeriod(bool visible, bool detailsOpen, int16_t tab);

// Tabs (consumables "2", jobs "3") are in use with job monitoring (mode
// flags 1 or 4), the job tab asked for in the settings and a status read.
bool vpw_isTabEnabled(int32_t jobMode, bool showJobInfo, bool comErrOrNoStatus);

// The lower part of the window after a check or a resize.
struct STM_TabArea {
    bool tabViewShown = false;
    bool boxShown = false;           // the consumables view sits in the box at (4, 5)
    bool jobsSelectedFirst = false;  // no tab chosen yet in this run
    int16_t tabNumber = 0;           // 0 while the tab view is hidden
};
// `saveTabInfo` is the tab chosen in this run (0 none yet).
STM_TabArea vpw_updateTabView(bool tabsInUse, bool detailsOpen, int16_t saveTabInfo);
// A tab number that differs from the stored one: a non-zero number is
// stored, and it becomes this run's choice.
void stm_setTabInfo(int16_t number, int16_t& storedTab, int16_t& saveTabInfo);

// The window's frame (origin at its bottom left) taller by delta, or
// shorter for a negative delta, with its top edge where it was.
platform::gfx::Rect vpw_resizedFrame(const platform::gfx::Rect& frame, double delta);

// After a host-based command the evaluator's 4011 flag is cleared; these
// two models keep it while the printer still reports 4011.
bool stm_keepsStatus4011(int32_t printerID, int32_t thisStatus);

// The SNMP command for a host-based command status: 29 cancel (3), 31 the
// evaluator's out-warning (6), 30 anything else.
int16_t stm_hostBaseSNMPCommand(int16_t status);

enum class STM_HostBaseSent { Sent, HandedOver, NotHandedOver };

// Sends a host-based command status: over SNMP (`snmpCommand`) for network
// queues, through the relay's hand-over file for I/O types 1 and 2 (written
// for at most the hand-over limit). Printer I/O: run it on the worker.
STM_HostBaseSent vpw_sendHostBase(int16_t status, int32_t ioType, const char* queue,
                                  const std::function<void(int16_t command)>& snmpCommand);

}  // namespace statora3
