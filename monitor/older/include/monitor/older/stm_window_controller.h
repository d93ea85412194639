#pragma once
// STM_MainWindow of the older monitor: the controller of one printer's status
// window. Its printer I/O (status reads, the SNMP job access, job checks,
// host-based commands) runs on the window's serial worker; the evaluation,
// the popup decision, the views and the timers stay on the main loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/zrk_status.h"
#include "monitor/app/stm_menu.h"
#include "monitor/app/stm_window_front.h"
#include "monitor/app/stm_window_poll.h"
#include "monitor/app/stm_worker_requests.h"
#include "monitor/older/stm_job_info.h"
#include "monitor/older/stm_main_window.h"
#include "monitor/older/stm_zrk_status.h"
#include "platform/gfx/geometry.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/serial_worker.h"
#include "platform/ui/view_factory.h"

namespace statora3 {

// The printer side of a window; every call runs on the window's serial
// worker, one after another. The job list lives here; the main loop shows a
// copy of its own, whose changes come back with the next check, clearing or
// sort.
class STM_WindowPrinter {
public:
    virtual ~STM_WindowPrinter() = default;
    // A fresh status record and the refresh's result.
    virtual int16_t readStatus(_ZRKStatus& record) = 0;
    // Opens the SNMP job access: the low byte of its result, 0 when open.
    virtual int16_t openConnection() = 0;
    // The display copy's changes made to the job list, then the printer's
    // jobs checked (with the end-of-job setting): a display copy of the
    // result.
    virtual std::unique_ptr<STM_CheckJobInfo> checkJobs(const STM_JobEdits& edits, int16_t endJobSetting) = 0;
    // The changes made, then the job list and its display list emptied.
    virtual std::unique_ptr<STM_CheckJobInfo> clearJobs(const STM_JobEdits& edits, int16_t endJobSetting) = 0;
    // The changes made, then the displayed job list rebuilt sorted.
    virtual std::unique_ptr<STM_CheckJobInfo> sortJobs(const STM_JobEdits& edits) = 0;
    // Takes in the new document information; the next check shows it.
    virtual void readDocInfo() = 0;
    // A host-based command over SNMP.
    virtual void sendCommand(int16_t command) = 0;
};

// The printer side over the older monitor's own classes: a status holder
// of the worker's (its record is copied out, never shared), the SNMP job
// access and the job information, which from then on only the worker uses
// (the main loop is handed display copies).
class STM_HolderPrinter final : public STM_WindowPrinter {
public:
    // The model is only read meanwhile; every object outlives this one.
    STM_HolderPrinter(STM_Tabrix& model, STM_SNMPControl& snmp, STM_CheckJobInfo& jobs, int32_t ioType, int32_t jobMode,
                      std::string queue, std::string entity, bool parvo);

    int16_t readStatus(_ZRKStatus& record) override;
    int16_t openConnection() override;
    std::unique_ptr<STM_CheckJobInfo> checkJobs(const STM_JobEdits& edits, int16_t endJobSetting) override;
    std::unique_ptr<STM_CheckJobInfo> clearJobs(const STM_JobEdits& edits, int16_t endJobSetting) override;
    std::unique_ptr<STM_CheckJobInfo> sortJobs(const STM_JobEdits& edits) override;
    void readDocInfo() override { jobs_.stm_ReadDocInfoFile(parvo_); }
    void sendCommand(int16_t command) override { snmp_.SNMPDoBJCCommand(command); }

private:
    STM_Tabrix& model_;
    STM_SNMPControl& snmp_;
    STM_CheckJobInfo& jobs_;
    int32_t ioType_;
    int32_t jobMode_;
    std::string queue_;
    std::string entity_;
    bool parvo_;
    STM_ZRKStatus reader_;
};

// Main loop: the record the worker read becomes the window's and is
// evaluated with the refresh's result.
void stm_takeStatus(STM_ZRKStatus& held, STM_CheckStatus& evaluator, const _ZRKStatus& record, int16_t result);

// What the controller reads and drives on the main loop: the evaluator and
// model, the settings, the window and its views.
class STM_WindowHost {
public:
    virtual ~STM_WindowHost() = default;

    // The record read becomes the holder's and is evaluated with the
    // refresh's result.
    virtual void evaluate(const _ZRKStatus& record, int16_t result) = 0;
    // The last evaluation: no answer from the printer, no status, a
    // host-based error.
    virtual bool comErr() const = 0;
    virtual bool noStatus() const = 0;
    virtual bool hostBaseError() const = 0;
    // What the check found, for the popup decision; asked once a check (the
    // controller fills in the window's state and what is pending).
    virtual STM_CheckFacts checkFacts() = 0;
    virtual void showDetailsCloseButton(bool shown) = 0;
    // The simple-status tab says the window is connecting to its printer.
    virtual void showConnecting() = 0;
    // The simple-status tab (with the manual's file, title and page) and
    // the consumables tab.
    virtual void updateTabs() = 0;
    virtual void playSound() = 0;
    // The evaluator's record of today's date for the warnings shown.
    virtual void writePopupDate() = 0;
    // Keeps the record in the status file after an outage.
    virtual void storeStatusRecord() = 0;
    virtual void postWindowEnd() = 0;

    // The window. Frames have their origin at the bottom left.
    virtual bool isVisible() const = 0;
    virtual int vpw_ArrowBtn() const = 0;
    virtual void vpw_setArrowBtnState(int value) = 0;
    virtual platform::gfx::Rect frame() const = 0;
    virtual void setFrame(const platform::gfx::Rect& frame, bool animate) = 0;
    // The screen's area for windows, in the same coordinates.
    virtual platform::gfx::Rect availableArea() const = 0;
    virtual void center() = 0;
    // Shows the window in front, key, the application in front.
    virtual void bringToFront() = 0;
    virtual void orderOut() = 0;
    // The status view lowered by that much at set-up.
    virtual void lowerStatusView(double by) = 0;
    // The simple-status tab's host-based area; 0 for host-based models.
    virtual double resizeVal() const = 0;
    virtual double tabViewHeight() const = 0;
    virtual double noTabBoxHeight() const = 0;
    virtual void hideTabArea() = 0;
    virtual void applyTabArea(const STM_TabArea& area) = 0;

    // The settings: the job tab wanted, the stored tab, the saved position
    // (-999 for none), and writing them.
    virtual bool showJobInfo() const = 0;
    virtual int16_t storedTab() const = 0;
    virtual void storeTab(int16_t tab) = 0;
    virtual platform::gfx::Point savedPosition() const = 0;
    virtual void writeSettings(const platform::gfx::Point& position) = 0;

    // Jobs and end-of-job notices: the display copy the jobs tab and the
    // notices read (replaced in place by each newer copy), and what they
    // show of it.
    virtual int16_t endJobSetting() const = 0;
    virtual STM_CheckJobInfo& shownJobs() = 0;
    virtual void refreshJobsTab() = 0;
    virtual int docInfoCount() const = 0;
    virtual int16_t noticesCount() const = 0;
    virtual int16_t lastDocInfoId() const = 0;
    virtual bool isShowWindow(int index) const = 0;
    virtual bool endJobWindowVisible() const = 0;
    // The single notice for the latest record, or one for a record of the
    // list; each brought forward (or the user's attention asked).
    virtual void showEndJobWindow() = 0;
    virtual void showOldEndJobWindow(int index) = 0;

    // Host-based commands: the status the simple-status tab stored, the
    // evaluator's 4011 flag and status, and the alert when the relay could
    // not be handed the command.
    virtual int16_t hbSendCommandStatus() const = 0;
    virtual void setStatus4011(bool set) = 0;
    virtual int32_t thisStatus() const = 0;
    virtual void handOverFailed() = 0;

    // Shift and Alt are held in the window; the views tell the controller
    // when this changes (stm_keysChanged).
    virtual bool shiftAndAltHeld() const = 0;
    virtual void blink(int16_t phase) = 0;
};

// The model's printer data bundle: 0 with its path, kNoDependFile when
// there is none.
int16_t stm_SetDependFile(int32_t printerID, std::string& path);

// The printer a window watches and how it was opened: the delegate's
// request.
using STM_WindowRequest = statora::STM_ManagerRequest;

class STM_MainWindow {
public:
    // How long a job check waits for the SNMP job access's opening.
    static constexpr uint64_t kOpenBoundMillis = 10000;
    // iSNMPOpenErr when the opening did not answer within the bound.
    static constexpr int16_t kOpenTimedOut = -2;
    // The first status read of a window the user asked for: when it has not
    // answered this long after the start, the window shows a printer that
    // does not answer (the read's own answer still counts when it comes).
    // Later polls, and other windows, wait for their read.
    static constexpr uint64_t kFirstReadBoundMillis = 1500;
    // The read's result shown at that bound: no answer.
    static constexpr int16_t kFirstReadTimedOut = -1;

    // printer is used on the worker and host on the main loop; both outlive
    // the controller. The model's job control mode and host-based kind and
    // job-complete indication type come from the set-up.
    STM_MainWindow(platform::ui::MainLoop& loop, STM_WindowPrinter& printer, STM_WindowHost& host,
                   STM_WindowRequest request, int32_t jobMode, int16_t hostBaseKind, int16_t jobCompleteType);
    ~STM_MainWindow();
    STM_MainWindow(const STM_MainWindow&) = delete;
    STM_MainWindow& operator=(const STM_MainWindow&) = delete;

    // The rest of a set-up whose model was usable: the SNMP job access
    // opened on the worker (I/O types 3 and 4), the timers, the window fitted
    // and the status checked at once; a window the user asked for shows at
    // once, connecting, and its first read has its bound.
    void stm_start();
    // A set-up whose model data or printer data bundle was unusable: the
    // end alert is announced and shown, the window asks to be ended (post
    // has the controller as object), and its settings are never written.
    void stm_failedSetUp(const platform::locale::LocalizedStrings& strings, platform::ui::ViewFactory& views,
                         const std::function<void(const char* notification)>& post);

    void stm_TimerControl();
    void stm_TimerJobControl();
    void stm_TimerDocInfoControl();
    void stm_BlinkIconControl();
    void stm_TimerStatusControl();
    // The modifier keys changed: Shift and Alt held together check at once
    // and every 0.1 s while they stay held; nothing polls for them else.
    void stm_keysChanged();
    void stm_Status();
    void stm_ResetStatusInterval() { stm_Status(); }
    void stm_notifiedJobUpdate() { job_.reset(); }
    void stm_notifiedJobSort();
    // Stops the timers; answers still coming from the worker are dropped.
    void stm_stopTimer();

    void stm_showWindow();
    void stm_showWindowAndStaus();
    void vpw_ShowDetailWindow();
    void vpw_showPopupWindow();
    void vpw_resizeWindowToSize(int open);
    void vpw_keepOnScreen();
    // The disclosure triangle changed.
    void vpw_resizeWindow() { vpw_resizeWindowToSize(host_.vpw_ArrowBtn()); }
    void vpw_updateTabView();
    void stm_setTabInfo(int16_t number);
    void stm_CreateEndJobWindow();
    // The simple-status tab stored a command status in the evaluator.
    void vpw_sendHostBase();
    void stm_writePlistData();
    void stm_resetLastTickEndStatus() { popup_.stm_resetLastTickEndStatus(); }

    // Same printer: queue and entity name and I/O type (not the display name).
    bool stm_SameSTMWindow(int32_t ioType, std::string_view printerName, std::string_view entityName) const;
    int32_t stm_windowID() const { return request_.windowID; }
    int32_t stm_PIOXType() const { return request_.ioType; }
    const std::string& stm_PrinterName() const { return request_.queueName; }
    const std::string& stm_DispPrinterName() const { return request_.displayName; }
    const std::string& stm_EntityName() const { return request_.entityName; }
    bool stm_isJobControlMode() const { return statora::stm_isJobMonitoring(iJobControlMode); }
    int32_t stm_jobControlMode() const { return iJobControlMode; }
    bool stm_StmComErrpOrNoStatus() const { return host_.comErr() || host_.noStatus(); }
    bool vpw_isTabEnabled() const;
    int16_t stm_SNMPOpenErr() const { return iSNMPOpenErr; }
    bool stm_isOpening() const { return opening_.isOpening(); }
    const statora::STM_PollTimer& keyTimer() const { return statusKey_; }
    int16_t stm_StatusInterval() const { return iStatusInterval; }
    int16_t stm_IconFrameCount() const { return iIconFrameCount; }
    int16_t saveTabInfo() const { return saveTabInfo_; }
    const statora::STM_PollTimer& statusTimer() const { return status_; }
    // The window's printer I/O worker, which the tab views share.
    platform::ui::SerialWorker& worker() { return worker_; }
    // What the printer side needs, kept by the worker until its last task
    // ends (platform::ui::SerialWorker::keepWhileWorking). Tasks reach the
    // printer, never the controller.
    void keepWhileWorking(std::shared_ptr<const void> keep) { worker_.keepWhileWorking(std::move(keep)); }
    const statora::STM_PollTimer& jobTimer() const { return job_; }

private:
    void openConnection();
    void statusRead(const _ZRKStatus& record, int16_t result);
    void firstReadTimedOut();
    void popupDecision();
    void stm_ChangeStatusInterval();
    void stm_ChangeJobStatusInterval();
    void checkJobs();
    void jobsChecked();
    void hostBaseSent(int16_t status, STM_HostBaseSent sent);
    // Runs a job request on the worker with the shown copy's changes; its
    // answer replaces the shown copy, then done runs (not once stopped).
    void jobRequest(std::function<std::unique_ptr<STM_CheckJobInfo>(const STM_JobEdits&)> request,
                    std::function<void()> done);

    platform::ui::MainLoop& loop_;
    STM_WindowPrinter& printer_;
    STM_WindowHost& host_;
    STM_WindowRequest request_;
    int32_t iJobControlMode;
    int16_t iHostBase;
    int16_t iJobCompleteType;
    STM_PopupControl popup_;
    int16_t saveTabInfo_ = 0;
    int16_t iLastDocInfoId = 0;
    int16_t iStatusInterval = 30;
    int16_t iIconFrameCount = 0;
    int16_t iSNMPOpenErr = -1;
    int16_t iGeneralErrorCode = 0;
    bool iIsSendHB = false;
    bool stopped_ = false;
    // The SNMP job access's opening, and a job check waiting for it.
    statora::STM_BoundedOpening opening_;
    bool checkWaiting_ = false;
    struct StatusAnswer {
        _ZRKStatus record{};
        int16_t result = 0;
    };
    // A status or document-information read in flight is not asked again.
    statora::STM_SingleRequest<StatusAnswer> statusReading_;
    statora::STM_SingleRequest<bool> docInfoReading_;
    statora::STM_PollTimer status_;
    statora::STM_PollTimer job_;
    statora::STM_PollTimer docInfo_;
    statora::STM_PollTimer blink_;
    statora::STM_PollTimer statusKey_;
    // The first read's bound, until the first answer (or the bound) came.
    platform::ui::Timer firstReadBound_;
    bool firstAnswered_ = false;
    // Last: destroyed first, so no answer reaches a half-destroyed window.
    platform::ui::SerialWorker worker_;
};

}  // namespace statora3
