// The older monitor's status window controller: its timers, its printer I/O
// on the window's serial worker and the steps that follow on the main loop.

#include "monitor/older/stm_window_controller.h"

#include <utility>

#include "monitor/older/results.h"
#include "monitor/older/stm_check_status.h"

namespace statora3 {

// Returns 0 with path filled, or kNoDependFile with path left as the caller had it, so path may be
// used only after a 0.
int16_t stm_SetDependFile(int32_t printerID, std::string& path)
{
    std::optional<std::string> found = statora::stm_dependFileBundlePath(static_cast<uint32_t>(printerID));
    if (!found) {
        return kNoDependFile;
    }
    path = std::move(*found);
    return 0;
}

STM_HolderPrinter::STM_HolderPrinter(STM_Tabrix& model, STM_SNMPControl& snmp, STM_CheckJobInfo& jobs, int32_t ioType,
                                     int32_t jobMode, std::string queue, std::string entity, bool parvo)
    : model_(model), snmp_(snmp), jobs_(jobs), ioType_(ioType), jobMode_(jobMode), queue_(std::move(queue)),
      entity_(std::move(entity)), parvo_(parvo)
{
    // The parameter queue was already moved from in the initialiser list, so the reader must be
    // given the member's text.
    reader_.stm_setInformation(queue_.c_str(), ioType_, &model_);
}

// The record is copied out whatever the result is, so a failed read also overwrites the caller's
// record; the two are to be judged together.
int16_t STM_HolderPrinter::readStatus(_ZRKStatus& record)
{
    const int16_t result = reader_.stm_SetData();
    record = *reader_.stm_ZRKStatus();
    return result;
}

int16_t STM_HolderPrinter::openConnection()
{
    return snmp_.stm_OpenConnection(static_cast<int16_t>(ioType_), model_, jobMode_, queue_.c_str(), entity_.c_str(),
                                    parvo_);
}

// The edits come from the list on display, while jobs_ is the worker's own list. They are applied
// before the check because the copy returned here replaces the displayed list; without that step
// the user's changes would vanish with the next check.
std::unique_ptr<STM_CheckJobInfo> STM_HolderPrinter::checkJobs(const STM_JobEdits& edits, int16_t endJobSetting)
{
    jobs_.stm_applyEdits(edits);
    jobs_.stm_checkJobInfo(0, endJobSetting);
    return jobs_.stm_copyForDisplay();
}

// Used in place of checkJobs when the printer gives no usable status: both the job list and its
// display list are emptied. The edits are still applied first, as in the other job requests.
std::unique_ptr<STM_CheckJobInfo> STM_HolderPrinter::clearJobs(const STM_JobEdits& edits, int16_t endJobSetting)
{
    jobs_.stm_applyEdits(edits);
    jobs_.stm_removeAllJobList();
    jobs_.stm_removeAllDispJobList(endJobSetting);
    return jobs_.stm_copyForDisplay();
}

// Rebuilds the display list from the jobs already held; unlike checkJobs it makes no new job
// check.
std::unique_ptr<STM_CheckJobInfo> STM_HolderPrinter::sortJobs(const STM_JobEdits& edits)
{
    jobs_.stm_applyEdits(edits);
    jobs_.stm_MakeDisplayJobList(true);
    return jobs_.stm_copyForDisplay();
}

void stm_takeStatus(STM_ZRKStatus& held, STM_CheckStatus& evaluator, const _ZRKStatus& record, int16_t result)
{
    *held.stm_ZRKStatus() = record;
    // The evaluator is passed only the result, so the record has to be in held before this call.
    evaluator.stm_CheckStatus(result, 0);
}

// Nothing is started here; the timers' callbacks capture this and begin with stm_start. popup_
// reads request_, not the moved-from parameter, so request_ must stay declared ahead of popup_ in
// the class.
STM_MainWindow::STM_MainWindow(platform::ui::MainLoop& loop, STM_WindowPrinter& printer, STM_WindowHost& host,
                               STM_WindowRequest request, int32_t jobMode, int16_t hostBaseKind,
                               int16_t jobCompleteType)
    : loop_(loop), printer_(printer), host_(host), request_(std::move(request)), iJobControlMode(jobMode),
      iHostBase(hostBaseKind), iJobCompleteType(jobCompleteType), popup_(request_.launchedByUser),
      opening_(loop, kOpenBoundMillis, kOpenTimedOut,
               [this](int16_t result, bool awaited) {
                   // The result is kept for the next job tick even when nobody waits. The exchange
                   // clears the flag as it tests it, so one waiting check runs once, and it runs
                   // whether the opening succeeded or failed.
                   iSNMPOpenErr = result;
                   if (awaited && std::exchange(checkWaiting_, false)) {
                       checkJobs();
                   }
               }),
      status_(loop, [this] { stm_TimerControl(); }), job_(
                                                         loop, [this] { stm_TimerJobControl(); }, 30000),
      docInfo_(loop, [this] { stm_TimerDocInfoControl(); }), blink_(loop, [this] { stm_BlinkIconControl(); }),
      statusKey_(loop, [this] { stm_TimerStatusControl(); }), worker_(loop)
{}

STM_MainWindow::~STM_MainWindow() = default;

void STM_MainWindow::stm_start()
{
    // Read before any status arrives, because vpw_updateTabView picks the tab from this value.
    saveTabInfo_ = host_.storedTab();
    // Only these two kinds open a connection. It is queued ahead of the first status read, which
    // therefore waits behind it on the worker.
    if (request_.ioType == 3 || request_.ioType == 4) {
        openConnection();
    }
    status_.start(30000);
    if (stm_isJobControlMode()) {
        job_.start(30000);
    }
    docInfo_.start(2000);
    blink_.start(500);
    // Host-based kinds 1 and 2 have no host-based area to take away.
    if (iHostBase != 1 && iHostBase != 2) {
        // One amount serves both steps: the status view goes down by as much as the window's
        // height loses.
        const double by = host_.resizeVal();
        host_.lowerStatusView(by);
        host_.setFrame(vpw_resizedFrame(host_.frame(), -by), true);
    }
    // A window nobody asked for waits for its read: a slow answer must not
    // pop up as a printer that does not answer.
    if (request_.launchedByUser) {
        firstReadBound_ = loop_.startTimer(kFirstReadBoundMillis, false, [this] { firstReadTimedOut(); });
        host_.showConnecting();
        stm_showWindow();
    }
    stm_Status();
}

// A printer that does not answer at once is shown as such: a user who opened
// the window is not left looking at "Connecting…" for the read's own bounds.
void STM_MainWindow::firstReadTimedOut()
{
    // The flag is set by whichever comes first, this bound or the read's answer, so the bound
    // counts at most once. The read itself goes on; its late answer still passes through
    // statusRead and replaces the empty record used here.
    if (!std::exchange(firstAnswered_, true) && !stopped_) {
        statusRead(_ZRKStatus{}, kFirstReadTimedOut);
    }
}

void STM_MainWindow::stm_failedSetUp(const platform::locale::LocalizedStrings& strings,
                                     platform::ui::ViewFactory& views,
                                     const std::function<void(const char* notification)>& post)
{
    // This code keeps stm_writePlistData from storing the settings of a window that was never set
    // up.
    iGeneralErrorCode = 1;
    statora::stm_failedSetUp(strings, views, post);
}

void STM_MainWindow::stm_stopTimer()
{
    // Work already handed to the worker is not called back. Its answers still arrive on the main
    // loop, where the handlers test this flag and drop them instead of touching the host.
    stopped_ = true;
    opening_.stop();
    firstReadBound_.cancel();
    for (statora::STM_PollTimer* timer : {&status_, &job_, &docInfo_, &blink_, &statusKey_}) {
        timer->stop();
    }
}

void STM_MainWindow::stm_Status()
{
    status_.reset();
    // Outside job control mode stm_start never started this timer, so it is left alone here too.
    if (stm_isJobControlMode()) {
        job_.reset();
    }
}

// The opening runs on the worker, so later printer I/O waits behind it; the
// window goes on, and a job check waits for the answer at most the bound.
void STM_MainWindow::openConnection()
{
    // The worker's lambda captures the printer and not the window, so no member of the window is
    // touched off the main loop.
    opening_.start(worker_, [printer = &printer_] { return printer->openConnection(); });
}

void STM_MainWindow::stm_TimerControl()
{
    statusReading_.run(
        worker_,
        [printer = &printer_] {
            // Record and result travel back together by value, so the main loop shares no record
            // with a read still under way.
            StatusAnswer answer;
            answer.result = printer->readStatus(answer.record);
            return answer;
        },
        [this](StatusAnswer answer) {
            // Noted even when the window is stopped, so the first-read bound has nothing left to
            // report.
            firstAnswered_ = true;
            firstReadBound_.cancel();
            if (!stopped_) {
                statusRead(answer.record, answer.result);
            }
        });
}

void STM_MainWindow::stm_TimerDocInfoControl()
{
    docInfoReading_.run(
        worker_,
        [printer = &printer_] {
            // The window uses no result of this read; the true only gives the run something to
            // return, and the answer handler ignores it.
            printer->readDocInfo();
            return true;
        },
        [](bool) {});
}

void STM_MainWindow::stm_notifiedJobSort()
{
    jobRequest([printer = &printer_](const STM_JobEdits& edits) { return printer->sortJobs(edits); },
               [this] { host_.refreshJobsTab(); });
}

// The common path of checking, clearing and sorting jobs: edits leave the displayed list, the
// request runs with them on the worker, and the copy it returns replaces the displayed list before
// done runs. So done can rely on the new list; after stm_stopTimer neither step happens.
void STM_MainWindow::jobRequest(std::function<std::unique_ptr<STM_CheckJobInfo>(const STM_JobEdits&)> request,
                                std::function<void()> done)
{
    using Jobs = std::unique_ptr<STM_CheckJobInfo>;
    // The capture is evaluated here, on the calling loop, so the edits are taken before the work
    // is queued and the worker never reaches into the displayed list.
    worker_.run<Jobs>([request = std::move(request), edits = host_.shownJobs().stm_takeEdits()](
                          const platform::ui::CancelFlag&) { return request(edits); },
                      [this, done = std::move(done)](Jobs jobs) {
                          if (!stopped_) {
                              host_.shownJobs().stm_replaceWithCopy(std::move(jobs));
                              done();
                          }
                      });
}

// Everything that follows one read, whether it answered or timed out. The evaluation must come
// first, as the close button, the tabs, the popup decision and the next interval are all drawn
// from it.
void STM_MainWindow::statusRead(const _ZRKStatus& record, int16_t result)
{
    host_.evaluate(record, result);
    host_.showDetailsCloseButton(!host_.hostBaseError());
    host_.updateTabs();
    popupDecision();
    vpw_updateTabView();
    // Asked only after popupDecision, which may have just shown the window or ordered it out; a
    // hidden window makes no sound.
    if (host_.isVisible()) {
        host_.playSound();
    }
    stm_ChangeStatusInterval();
    if (popup_.appDone()) {
        host_.postWindowEnd();
    }
}

void STM_MainWindow::popupDecision()
{
    // The host supplies the facts about the printer; the ones about the window itself are filled
    // in here, just before the decision.
    STM_CheckFacts facts = host_.checkFacts();
    facts.visible = host_.isVisible();
    facts.detailsOpen = host_.vpw_ArrowBtn() == 1;
    // Two things count as pending: documents in the displayed list under job control, and a
    // visible end-of-job window when iJobCompleteType is not 0. With job control on and 2
    // documents listed this is false; with none listed and no such window visible it is true.
    facts.nothingPending = !(stm_isJobControlMode() && host_.docInfoCount() != 0) &&
                           !(iJobCompleteType != 0 && host_.endJobWindowVisible());
    const STM_PopupResult result = popup_.vpw_IsWindowPopupControll(facts);
    // Storing the record and writing the popup date are decided apart from the action, so either
    // can happen even when the action is None.
    if (result.storeStatus) {
        host_.storeStatusRecord();
    }
    switch (result.action) {
    case STM_WindowAction::ShowDetails:
        stm_showWindow();
        break;
    case STM_WindowAction::ShowPopup:
        vpw_showPopupWindow();
        break;
    case STM_WindowAction::OrderOut:
        host_.orderOut();
        break;
    case STM_WindowAction::None:
        break;
    }
    if (result.writePopupDate) {
        host_.writePopupDate();
    }
}

void STM_MainWindow::stm_ChangeStatusInterval()
{
    iStatusInterval = stm_statusPeriod(host_.comErr(), iIsSendHB, request_.ioType);
    status_.change(iStatusInterval);
}

// Runs on the key timer: each tick with Shift and Alt still down resets the status and job timers
// again.
void STM_MainWindow::stm_TimerStatusControl()
{
    if (host_.shiftAndAltHeld()) {
        stm_Status();
    }
}

// The key check runs only while the chord is held, so idle windows take no
// wake-ups for it.
void STM_MainWindow::stm_keysChanged()
{
    if (stopped_ || !host_.shiftAndAltHeld()) {
        statusKey_.stop();
        return;
    }
    // Modifier changes may be reported several times during one hold. Only the first resets the
    // polls and starts the 100 timer; later ones leave the running timer in its rhythm.
    if (!statusKey_.isActive()) {
        stm_Status();
        statusKey_.start(100);
    }
}

void STM_MainWindow::stm_BlinkIconControl()
{
    host_.blink(iIconFrameCount);
    // The wrap keeps the phase from 0 to 32767. Without it, 32767 + 1 would be 32768, which
    // becomes -32768 when cast back to int16_t.
    iIconFrameCount = iIconFrameCount == 32767 ? 0 : static_cast<int16_t>(iIconFrameCount + 1);
}

void STM_MainWindow::stm_TimerJobControl()
{
    if (stm_isJobControlMode()) {
        // Tested ahead of the connection's state: with a communication error or no status the jobs
        // are cleared, and no opening is tried.
        if (stm_StmComErrpOrNoStatus()) {
            const int16_t setting = host_.endJobSetting();
            jobRequest([printer = &printer_,
                        setting](const STM_JobEdits& edits) { return printer->clearJobs(edits, setting); },
                       [this] { stm_CreateEndJobWindow(); });
        } else if (opening_.isOpening()) {
            // No check is queued now; the opening's callback starts it when the answer or the
            // bound comes.
            checkWaiting_ = true;
        } else if (iSNMPOpenErr != 0) {
            // The last opening failed, so this tick tries again. The flag is set before the
            // opening starts, so that its callback finds the check waiting. If it fails once more,
            // the next tick comes back to this branch.
            checkWaiting_ = true;
            openConnection();
        } else {
            checkJobs();
        }
    }
    stm_ChangeJobStatusInterval();
}

void STM_MainWindow::checkJobs()
{
    // The setting is read on the main loop and captured by value, so the worker does not have to
    // ask the host.
    const int16_t setting = host_.endJobSetting();
    jobRequest([printer = &printer_, setting](const STM_JobEdits& edits) { return printer->checkJobs(edits, setting); },
               [this] { jobsChecked(); });
}

void STM_MainWindow::jobsChecked()
{
    // The Jobs tab is refreshed only where it can be shown, but finished jobs are announced either
    // way.
    if (vpw_isTabEnabled()) {
        host_.refreshJobsTab();
    }
    stm_CreateEndJobWindow();
}

// The period depends on visibility, open details and the stored tab, so it is worked out afresh at
// the end of each job tick.
void STM_MainWindow::stm_ChangeJobStatusInterval()
{
    job_.change(stm_jobPeriod(host_.isVisible(), host_.vpw_ArrowBtn() == 1, host_.storedTab()));
}

void STM_MainWindow::stm_CreateEndJobWindow()
{
    if (iJobCompleteType != 0) {
        const int16_t last = host_.lastDocInfoId();
        // One window serves all notices, so it comes up only for a new document: if 7 was
        // announced last, a check that still ends in 7 returns here, and one that ends in 8 shows
        // the window and keeps 8.
        if (host_.noticesCount() < 1 || last == iLastDocInfoId) {
            return;
        }
        host_.showEndJobWindow();
        iLastDocInfoId = last;
        return;
    }
    // With type 0 there is no shared window: each listed document that asks for it gets a window
    // of its own.
    for (int index = 0; index < host_.docInfoCount(); ++index) {
        if (host_.isShowWindow(index)) {
            host_.showOldEndJobWindow(index);
        }
    }
}

void STM_MainWindow::stm_showWindow()
{
    vpw_ShowDetailWindow();
    host_.bringToFront();
}

void STM_MainWindow::stm_showWindowAndStaus()
{
    if (!host_.isVisible()) {
        host_.hideTabArea();
    }
    stm_showWindow();
    stm_Status();
}

void STM_MainWindow::vpw_ShowDetailWindow()
{
    // Only a hidden window is placed; one already on screen stays where the user has put it.
    // Without a usable stored origin it is centred.
    if (!host_.isVisible()) {
        host_.hideTabArea();
        // A stored place is kept on the screen as it is now.
        const platform::gfx::Point saved = host_.savedPosition();
        platform::gfx::Rect frame = host_.frame();
        if (const auto origin = statora::stm_storedDetailsOrigin(
                static_cast<float>(saved.x), static_cast<float>(saved.y), frame.size, host_.availableArea())) {
            frame.origin = *origin;
            host_.setFrame(frame, false);
        } else {
            host_.center();
        }
    }
    if (host_.vpw_ArrowBtn() != 1) {
        // The state is set before the resize, since that ends in vpw_updateTabView, which reads it
        // to choose what to show. Testing for 1 first keeps the height from being added twice to a
        // window already open.
        host_.vpw_setArrowBtnState(1);
        vpw_resizeWindowToSize(1);
    }
    vpw_keepOnScreen();
}

void STM_MainWindow::vpw_showPopupWindow()
{
    // The reverse of vpw_ShowDetailWindow: the details' height is taken off only if they were
    // open, so repeated popups do not shrink the window further.
    if (host_.vpw_ArrowBtn() == 1) {
        host_.vpw_setArrowBtnState(0);
        vpw_resizeWindowToSize(0);
    }
    host_.bringToFront();
}

void STM_MainWindow::vpw_resizeWindowToSize(int open)
{
    // The details are as high as whichever view they hold, the tabs or the plain box. With a
    // height of 200, opening adds 200 and closing passes -200.
    const double height = vpw_isTabEnabled() ? host_.tabViewHeight() : host_.noTabBoxHeight();
    // The area is hidden while the frame changes; vpw_updateTabView then brings back what belongs
    // to the new state.
    host_.hideTabArea();
    host_.setFrame(vpw_resizedFrame(host_.frame(), open == 1 ? height : -height), true);
    vpw_updateTabView();
}

// The top edge stays unless the window would leave the screen.
void STM_MainWindow::vpw_keepOnScreen()
{
    platform::gfx::Rect frame = host_.frame();
    const platform::gfx::Point kept = statora::stm_clampedOrigin(frame.origin, frame.size, host_.availableArea());
    if (kept.x != frame.origin.x || kept.y != frame.origin.y) {
        frame.origin = kept;
        host_.setFrame(frame, false);
    }
}

bool STM_MainWindow::vpw_isTabEnabled() const
{
    // The member hides the free function of the same name, so the namespace has to be spelled out.
    // The same goes for vpw_updateTabView, stm_setTabInfo and vpw_sendHostBase below.
    return statora3::vpw_isTabEnabled(iJobControlMode, host_.showJobInfo(), stm_StmComErrpOrNoStatus());
}

void STM_MainWindow::vpw_updateTabView()
{
    const STM_TabArea area = statora3::vpw_updateTabView(vpw_isTabEnabled(), host_.vpw_ArrowBtn() == 1, saveTabInfo_);
    host_.applyTabArea(area);
    // The area may have settled on another tab than the stored one; only then is the choice passed
    // on.
    if (area.tabNumber != host_.storedTab()) {
        stm_setTabInfo(area.tabNumber);
    }
    // Details that came in may have grown the window past the screen.
    vpw_keepOnScreen();
}

void STM_MainWindow::stm_setTabInfo(int16_t number)
{
    // The free function works on this local copy and on saveTabInfo_; the host's setting is
    // written only if the copy came back changed.
    int16_t stored = host_.storedTab();
    statora3::stm_setTabInfo(number, stored, saveTabInfo_);
    if (stored != host_.storedTab()) {
        host_.storeTab(stored);
    }
}

void STM_MainWindow::vpw_sendHostBase()
{
    // The status is taken once, before the send is queued, and the same value goes to
    // hostBaseSent. A read that lands in between can therefore not change which command the
    // outcome is judged by.
    const int16_t status = host_.hbSendCommandStatus();
    const int32_t ioType = request_.ioType;
    worker_.run<STM_HostBaseSent>(
        [printer = &printer_, status, ioType, queue = request_.queueName](const platform::ui::CancelFlag&) {
            return statora3::vpw_sendHostBase(status, ioType, queue.c_str(),
                                              [printer](int16_t command) { printer->sendCommand(command); });
        },
        [this, status](STM_HostBaseSent sent) {
            if (!stopped_) {
                hostBaseSent(status, sent);
            }
        });
}

void STM_MainWindow::hostBaseSent(int16_t status, STM_HostBaseSent sent)
{
    if (sent == STM_HostBaseSent::Sent) {
        // Cleared first and set again only if this printer and its present status call for it, so
        // a mark from an earlier command does not linger.
        host_.setStatus4011(false);
        if (stm_keepsStatus4011(request_.printerID, host_.thisStatus())) {
            host_.setStatus4011(true);
        }
    } else if (sent == STM_HostBaseSent::NotHandedOver) {
        host_.handOverFailed();
        // The command never left, so the window neither counts as having sent one nor changes its
        // polling.
        return;
    }
    // Status 6 leaves the polling as it is. For the others the flag must be set before the
    // interval is worked out, because stm_statusPeriod takes it as an argument.
    if (status != 6) {
        iIsSendHB = true;
        stm_ChangeStatusInterval();
    }
}

void STM_MainWindow::stm_writePlistData()
{
    // A window whose set-up failed must not overwrite the stored position and settings.
    if (iGeneralErrorCode != 0) {
        return;
    }
    host_.writeSettings(host_.frame().origin);
}

// All three must match: the same queue with another entity name or I/O type counts as a different
// window.
bool STM_MainWindow::stm_SameSTMWindow(int32_t ioType, std::string_view printerName, std::string_view entityName) const
{
    return ioType == request_.ioType && printerName == request_.queueName && entityName == request_.entityName;
}

}  // namespace statora3
