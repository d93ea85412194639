// STM_MainWindow: the status window controller's polls, their printer I/O on
// the window's serial worker and their answers on the main loop.

#include "monitor/app/stm_main_window.h"

#include <utility>

namespace statora {

namespace {

// Polls a printer for its status, jobs, document records and spool, with the printer I/O in worker
// tasks and the answers handled on the main loop. A status answer refreshes the host's views and
// sets the interval that the job poll also takes. Status, document and spool polls each keep a
// flag so that one slow read is not joined by a second. Job polls depend on the connection and may
// wait for its opening. After stm_stopTimer, late status, job and spool answers are dropped.
struct StatusAnswer {
    _ZRKStatus record{};
    int32_t result = 0;
};

struct SpoolAnswer {
    int32_t status = 0;
    int16_t count = 0;
};

}  // namespace

// The record is copied out by value, so take can use it later without going back to the reader.
int32_t STM_StatusHandOff::read(_ZRKStatus& record)
{
    const int32_t result = reader_.stm_SetData();
    record = *reader_.stm_ZRKStatus();
    return result;
}

void STM_StatusHandOff::take(const _ZRKStatus& record, int32_t result)
{
    held_.ST_setZRKStatus(&record);
    evaluator_.stm_CheckStatus(static_cast<int16_t>(result));
}

STM_MainWindow::STM_MainWindow(platform::ui::MainLoop& loop, STM_WindowPrinter& printer, STM_WindowHost& host,
                               int32_t ioType, int32_t jobMode)
    : loop_(loop), printer_(printer), host_(host), iPIOXType(ioType), iJobControlMode(jobMode),
      opening_(loop, kOpenBoundMillis, kOpenTimedOut,
               [this](int16_t result, bool awaited) { openAnswered(result, awaited); }),
      timers_(loop, STM_WindowPolls{[this] { stm_TimerControl(); }, [this] { stm_TimerJobControl(); },
                                    [this] { stm_TimerDocInfoControl(); }, [this] { stm_TimerSpoolControl(); },
                                    [this] { stm_BlinkIconControl(); }, [this] { stm_TimerStatusControl(); }}),
      worker_(loop)
{}

STM_MainWindow::~STM_MainWindow() = default;

void STM_MainWindow::stm_start()
{
    if (iPIOXType == 3 || iPIOXType == 4) {
        openConnection();
    }
    timers_.start(stm_isJobMonitoring(iJobControlMode));
    // A window nobody asked for waits for its read: a slow answer must not
    // pop up as a printer that does not answer.
    if (const std::optional<uint64_t> bound = host_.firstReadBoundMillis()) {
        firstReadBound_ = loop_.startTimer(*bound, false, [this] { firstReadTimedOut(); });
    }
    stm_Status();
}

// The user who opened the window is not left waiting for it through the
// read's own bounds.
void STM_MainWindow::firstReadTimedOut()
{
    // Whichever comes first, the bound or the answer, marks the first answer as given. The bound
    // reports an all-zero record with its own result code; the read itself goes on, and its answer
    // is still handled when it arrives.
    if (!std::exchange(firstAnswered_, true) && !stopped_) {
        statusRead(_ZRKStatus{}, kFirstReadTimedOut);
    }
}

void STM_MainWindow::stm_stopTimer()
{
    // Set first, so that an answer already on its way finds the window stopped.
    stopped_ = true;
    opening_.stop();
    firstReadBound_.cancel();
    timers_.stm_stopTimer();
}

// The opening runs on the worker, so every later printer task waits for it;
// the window itself goes on, and a job poll waits for the answer at most
// the bound.
void STM_MainWindow::openConnection()
{
    // Like the other worker tasks here, this one captures the printer's address and not this,
    // because the window's fields belong to the main loop. The printer must therefore outlive the
    // tasks.
    opening_.start(worker_, [printer = &printer_] { return printer->openJobConnection(); });
}

// A late answer still counts: the connection is there for the next job poll.
void STM_MainWindow::openAnswered(int16_t result, bool awaited)
{
    iSNMPOpenErr = result;
    // Several job polls may have set the flag meanwhile, yet one merge answers them all. It runs
    // whatever the result was; a stored error makes the next job poll open again.
    if (awaited && mergeWaiting_) {
        mergeWaiting_ = false;
        mergeJobs();
    }
}

void STM_MainWindow::stm_TimerControl()
{
    // A poll that finds a read still out is dropped, not queued, so a slow printer cannot pile up
    // tasks.
    if (statusReading_) {
        return;
    }
    statusReading_ = true;
    worker_.run<StatusAnswer>(
        [printer = &printer_](const platform::ui::CancelFlag&) {
            StatusAnswer answer;
            answer.result = printer->readStatus(answer.record);
            return answer;
        },
        [this](StatusAnswer answer) {
            statusReading_ = false;
            firstAnswered_ = true;
            firstReadBound_.cancel();
            if (!stopped_) {
                statusRead(answer.record, answer.result);
            }
        });
}

void STM_MainWindow::statusRead(const _ZRKStatus& record, int32_t result)
{
    host_.evaluate(record, result);
    host_.showCloseButton();
    if (host_.quickGuideWanted()) {
        host_.lookUpQuickGuide();
    }
    // Compared with the error kept from the previous answer, which is replaced only further down;
    // storing it earlier would hide the change.
    const bool comErrChanged = iSavedHobnelComErr != host_.comErr();
    if (host_.recordChanged() || comErrChanged || needTabChange) {
        needTabChange = false;
        host_.refreshSimpleStatus();
        if (host_.statusWindowVisible()) {
            host_.refreshPopupView();
        }
        if (vpw_isTabEnabled()) {
            host_.refreshConsumables();
        }
        host_.orderOnlineIfAsked();
        // The flag limits the guidance to once for this window, however often it is asked for.
        if (!iIsDoneTonerCollectGuidance && host_.tonerGuidanceAsked()) {
            host_.showTonerGuidance();
            iIsDoneTonerCollectGuidance = true;
        }
    }
    host_.popupDecision();
    host_.updateTabView();
    if (host_.detailsWindowVisible() || host_.statusWindowVisible()) {
        host_.playSound();
    }
    iSavedHobnelComErr = host_.comErr();
    // Worked out from this answer's communication error, so the pace of the polls can change with
    // each read.
    iStatusInterval = stm_statusIntervalSeconds(host_.comErr(), host_.noticeInterval(), iPIOXType);
    timers_.stm_ChangeStatusInterval(iStatusInterval);
    host_.storeRecord();
    if (host_.appDone()) {
        host_.postWindowEnd();
    }
}

// Without a usable status the jobs are cleared. While the connection is opening the merge is put
// off until the answer, and after a failed opening a new one is started and the merge waits for
// that. Otherwise it runs at once.
void STM_MainWindow::stm_TimerJobControl()
{
    if (stm_isJobMonitoring(iJobControlMode)) {
        if (stm_StmComErrpOrNoStatus()) {
            clearJobs();
        } else if (opening_.isOpening()) {
            mergeWaiting_ = true;
        } else if (iSNMPOpenErr != 0) {
            mergeWaiting_ = true;
            openConnection();
        } else {
            mergeJobs();
        }
    }
    // Done even when jobs are not monitored, so the job poll keeps the status poll's pace.
    timers_.stm_ChangeJobStatusInterval(iStatusInterval);
}

// Takes ownership of the list either way: when stopped it is discarded and false tells the caller
// to leave the host alone.
bool STM_MainWindow::showJobs(std::unique_ptr<STM_CheckJobInfo> jobs)
{
    if (stopped_) {
        return false;
    }
    host_.shownJobs().stm_replaceWithCopy(std::move(jobs));
    return true;
}

void STM_MainWindow::mergeJobs()
{
    using Jobs = std::unique_ptr<STM_CheckJobInfo>;
    // The edits and options are collected on the main loop while the task is being built, so the
    // worker never reaches into the host.
    worker_.run<Jobs>(
        [printer = &printer_, edits = host_.shownJobs().stm_takeEdits(), options = host_.jobMergeOptions()](
            const platform::ui::CancelFlag&) { return printer->mergeJobs(edits, options); },
        [this](Jobs jobs) {
            if (!showJobs(std::move(jobs))) {
                return;
            }
            if (vpw_isTabEnabled()) {
                host_.refreshJobsTab();
            }
            host_.createEndJobWindows();
        });
}

void STM_MainWindow::clearJobs()
{
    using Jobs = std::unique_ptr<STM_CheckJobInfo>;
    worker_.run<Jobs>(
        [printer = &printer_, edits = host_.shownJobs().stm_takeEdits(), notice = host_.jobMergeOptions().noticeJobEnd](
            const platform::ui::CancelFlag&) { return printer->clearJobs(edits, notice); },
        [this](Jobs jobs) {
            // Unlike a merge, this does not refresh the jobs tab, but it may still bring up
            // end-of-job notices.
            if (showJobs(std::move(jobs))) {
                host_.createEndJobWindows();
            }
        });
}

void STM_MainWindow::stm_TimerDocInfoControl()
{
    if (docReading_) {
        return;
    }
    docReading_ = true;
    worker_.run<bool>(
        [printer = &printer_](const platform::ui::CancelFlag&) {
            printer->readDocInfo();
            return true;
        },
        [this](bool) { docReading_ = false; });
}

void STM_MainWindow::stm_TimerSpoolControl()
{
    if (spoolAsking_) {
        return;
    }
    spoolAsking_ = true;
    // Bit 0x2 of the job mode decides: mode 6 lists the spooler, mode 5 does not.
    const bool listSpooler = (iJobControlMode & 0x2) != 0;
    worker_.run<SpoolAnswer>(
        [printer = &printer_, listSpooler, last = iLastSpoolJobCount](const platform::ui::CancelFlag&) {
            SpoolAnswer answer;
            // A window that does not list the spooler reports 0, which passes the tests against 6
            // like a good answer.
            answer.status = listSpooler ? printer->makeSpoolJobList() : 0;
            answer.count = printer->spoolJobCount();
            // Once more after the last job has gone, never with none before or after.
            if (answer.status <= 6 && (last != 0 || answer.count != 0)) {
                printer->pollJobsNow();
            }
            return answer;
        },
        [this](SpoolAnswer answer) {
            spoolAsking_ = false;
            if (!stopped_) {
                spoolAnswered(answer.status, answer.count);
            }
        });
}

// With 2 jobs before and 0 now, one more status read follows and the count becomes 0, so the next
// empty answer starts none. A status above 6 leaves the old count in place, and the change is then
// noticed at the next good answer.
void STM_MainWindow::spoolAnswered(int32_t status, int16_t count)
{
    if (status <= 6) {
        if (iLastSpoolJobCount != 0 || count != 0) {
            stm_Status();
        }
        iLastSpoolJobCount = count;
    }
    timers_.stm_ChangeSpoolInterval();
}

void STM_MainWindow::stm_TimerStatusControl()
{
    if (host_.shiftAndAltHeld()) {
        stm_Status();
    }
}

void STM_MainWindow::stm_BlinkIconControl()
{
    host_.blink(iIconFrameCount);
    // Starts again at 0 after 32767, which keeps the 16-bit frame number from going negative.
    iIconFrameCount = iIconFrameCount == 32767 ? 0 : static_cast<int16_t>(iIconFrameCount + 1);
}

}  // namespace statora
