#pragma once
// STM_MainWindow: the controller of one printer's status window, its polls
// and its job-monitoring connection. The printer I/O runs on the window's
// serial worker; records and results come back to the main loop, where the
// evaluation, the views and the timers are handled.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "common/zrk_status.h"
#include "monitor/app/stm_check_job_info.h"
#include "monitor/app/stm_window_poll.h"
#include "monitor/app/stm_worker_requests.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/serial_worker.h"

namespace statora {

// What a job merge takes from the settings, read on the main loop.
struct STM_JobMergeOptions {
    bool noticeJobEnd = false;
    int16_t displayMode = 0;
    int16_t reserveDisplay = 0;
};

// The printer side of a window. Every call runs on the window's serial
// worker, one after another. The job list lives here; the main loop shows a
// copy of its own, whose changes come back with the next merge or clearing.
class STM_WindowPrinter {
public:
    virtual ~STM_WindowPrinter() = default;
    // A fresh status record; 0 when one was obtained, else the error.
    virtual int32_t readStatus(_ZRKStatus& record) = 0;
    // Opens the job-monitoring connection: 0 when open.
    virtual int16_t openJobConnection() = 0;
    // The display copy's changes made to the job list, then the job sources
    // merged into it: a display copy of the result.
    virtual std::unique_ptr<STM_CheckJobInfo> mergeJobs(const STM_JobEdits& edits,
                                                        const STM_JobMergeOptions& options) = 0;
    // The changes made, then the job list and its display list emptied.
    virtual std::unique_ptr<STM_CheckJobInfo> clearJobs(const STM_JobEdits& edits, bool noticeJobEnd) = 0;
    // The new document-information records taken in.
    virtual void readDocInfo() = 0;
    // Rebuilds the spooler job list: the query's status.
    virtual int32_t makeSpoolJobList() = 0;
    // The spooler jobs listed now.
    virtual int16_t spoolJobCount() = 0;
    // Asks the job-monitoring object to poll the printer at once.
    virtual void pollJobsNow() = 0;
};

// What the controller reads and drives on the main loop: the evaluator and
// the record holder, the settings, the views.
class STM_WindowHost {
public:
    virtual ~STM_WindowHost() = default;

    // A record the worker read becomes the held record and is evaluated
    // with the read's result.
    virtual void evaluate(const _ZRKStatus& record, int32_t result) = 0;
    virtual bool recordChanged() const = 0;
    virtual void storeRecord() = 0;
    virtual bool comErr() const = 0;
    virtual bool noStatus() const = 0;

    virtual void showCloseButton() = 0;
    // How long the first status read may take before the window shows a
    // printer that does not answer: a window the user asked for has a bound
    // (STM_MainWindow::kFirstReadBoundMillis, unless its set-up says
    // otherwise); one nobody asked for has none and waits for its read.
    virtual std::optional<uint64_t> firstReadBoundMillis() const = 0;
    // The quick guide of the status (only asked when the model has one and
    // the settings want it); the simple-status tab shows what it found.
    virtual void lookUpQuickGuide() = 0;
    virtual bool quickGuideWanted() const = 0;
    // The views' refresh after a change: simple-status tab, compact view
    // when visible, consumables tab when a status is there, the order and
    // guidance windows the evaluator asks for.
    virtual void refreshSimpleStatus() = 0;
    virtual bool statusWindowVisible() const = 0;
    virtual bool detailsWindowVisible() const = 0;
    virtual void refreshPopupView() = 0;
    virtual void refreshConsumables() = 0;
    // The order window when the model orders online and the evaluator asks.
    virtual void orderOnlineIfAsked() = 0;
    // True when the model has the guidance and the evaluator asks for it.
    virtual bool tonerGuidanceAsked() const = 0;
    virtual void showTonerGuidance() = 0;
    virtual void popupDecision() = 0;
    virtual void updateTabView() = 0;
    virtual void playSound() = 0;
    // The settings' notice interval (already clamped).
    virtual int16_t noticeInterval() const = 0;
    virtual bool appDone() const = 0;
    virtual void postWindowEnd() = 0;

    // Jobs: the settings a merge takes, the job list the jobs tab and the
    // end-of-job windows show (the main loop's copy), the jobs tab
    // refreshed after a merge, and the end-of-job windows made.
    virtual STM_JobMergeOptions jobMergeOptions() const = 0;
    virtual STM_CheckJobInfo& shownJobs() = 0;
    virtual void refreshJobsTab() = 0;
    virtual void createEndJobWindows() = 0;

    // Shift and Alt both held now.
    virtual bool shiftAndAltHeld() const = 0;
    // The blink phase for the compact view (when visible) and both tabs.
    virtual void blink(int16_t phase) = 0;
};

// The status record's way from the printer to the evaluator: read on the
// worker into a holder of the worker's own, then copied into the window's
// holder and evaluated on the main loop, so the views never see a record
// being written.
class STM_StatusHandOff {
public:
    // held and evaluator belong to the window and outlive the hand-off.
    STM_StatusHandOff(STM_ZRKStatus& held, STM_CheckStatus& evaluator) : held_(held), evaluator_(evaluator) {}

    // Before the first read; the model holder is only read meanwhile.
    void stm_setInformation(const char* queue, int32_t ioType, STM_Tabrix* tabrix)
    {
        reader_.stm_setInformation(queue, ioType, tabrix);
    }
    // Worker: one poll; a failed one hands the last record again.
    int32_t read(_ZRKStatus& record);
    // Main loop: the record becomes the window's, evaluated with the read's
    // result.
    void take(const _ZRKStatus& record, int32_t result);

private:
    STM_ZRKStatus reader_;
    STM_ZRKStatus& held_;
    STM_CheckStatus& evaluator_;
};

class STM_MainWindow {
public:
    // How long job polls wait for the connection's opening.
    static constexpr uint64_t kOpenBoundMillis = 10000;
    // iSNMPOpenErr when the opening did not answer within the bound.
    static constexpr int16_t kOpenTimedOut = -2;
    // The first status read of a window the user asked for: when it has not
    // answered this long after the start, the window shows a printer that
    // does not answer (the read's own answer still counts when it comes).
    // Later polls, and other windows, wait for their read.
    static constexpr uint64_t kFirstReadBoundMillis = 1500;
    // The read's result shown at that bound: no answer.
    static constexpr int32_t kFirstReadTimedOut = -1;

    // printer is used on the worker and host on the main loop; host
    // outlives the controller, printer its worker (keepWhileWorking).
    STM_MainWindow(platform::ui::MainLoop& loop, STM_WindowPrinter& printer, STM_WindowHost& host, int32_t ioType,
                   int32_t jobMode);
    ~STM_MainWindow();
    STM_MainWindow(const STM_MainWindow&) = delete;
    STM_MainWindow& operator=(const STM_MainWindow&) = delete;

    // The rest of a successful set-up: the connection opened on the worker
    // (I/O types 3 and 4), the timers, the first poll at once (with its
    // bound for a window the user asked for).
    void stm_start();

    void stm_TimerControl();
    void stm_TimerJobControl();
    void stm_TimerDocInfoControl();
    void stm_TimerSpoolControl();
    void stm_TimerStatusControl();
    void stm_BlinkIconControl();

    void stm_Status() { timers_.stm_ResetStatusInterval(); }
    void stm_notifiedJobUpdate() { timers_.stm_notifiedJobUpdate(); }
    // Stops the six timers; answers still coming from the worker are dropped.
    void stm_stopTimer();
    // The tab shown changed: the views are refreshed at the next status poll.
    void stm_tabChanged() { needTabChange = true; }

    int16_t stm_SNMPOpenErr() const { return iSNMPOpenErr; }
    bool stm_isOpening() const { return opening_.isOpening(); }
    int16_t stm_StatusInterval() const { return iStatusInterval; }
    int16_t stm_IconFrameCount() const { return iIconFrameCount; }
    bool stm_StmComErrpOrNoStatus() const { return host_.comErr() || host_.noStatus(); }
    bool vpw_isTabEnabled() const { return !stm_StmComErrpOrNoStatus(); }
    const STM_WindowTimers& timers() const { return timers_; }
    // The window's printer worker, for the jobs tab's requests: they run
    // after the polls asked before them.
    platform::ui::SerialWorker& stm_worker() { return worker_; }
    // What the printer side needs, kept by the worker until its last task
    // ends (platform::ui::SerialWorker::keepWhileWorking). Tasks reach the
    // printer, never the controller.
    void keepWhileWorking(std::shared_ptr<const void> keep) { worker_.keepWhileWorking(std::move(keep)); }

private:
    void openConnection();
    void openAnswered(int16_t result, bool awaited);
    void statusRead(const _ZRKStatus& record, int32_t result);
    void firstReadTimedOut();
    void mergeJobs();
    void clearJobs();
    // A display copy from the worker becomes the one shown.
    bool showJobs(std::unique_ptr<STM_CheckJobInfo> jobs);
    void spoolAnswered(int32_t status, int16_t count);

    platform::ui::MainLoop& loop_;
    STM_WindowPrinter& printer_;
    STM_WindowHost& host_;
    int32_t iPIOXType;
    int32_t iJobControlMode;
    int16_t iSNMPOpenErr = -1;
    int16_t iStatusInterval = 30;
    int16_t iLastSpoolJobCount = 0;
    int16_t iIconFrameCount = 0;
    bool iSavedHobnelComErr = false;
    bool iIsDoneTonerCollectGuidance = false;
    bool needTabChange = false;
    bool stopped_ = false;
    // The job connection's opening, awaited at most kOpenBoundMillis.
    STM_BoundedOpening opening_;
    // A job poll waiting for the opening.
    bool mergeWaiting_ = false;
    // A status read or spooler query in flight is not asked again.
    bool statusReading_ = false;
    bool spoolAsking_ = false;
    bool docReading_ = false;
    STM_WindowTimers timers_;
    // The first read's bound, until the first answer (or the bound) came.
    platform::ui::Timer firstReadBound_;
    bool firstAnswered_ = false;
    // Last: destroyed first, so no answer reaches a half-destroyed window.
    platform::ui::SerialWorker worker_;
};

}  // namespace statora
