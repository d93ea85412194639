#pragma once
// The toolkit-free parts of a status window's set-up and polling: the
// application's version against the model's, the evaluator the model needs,
// the poll interval, and a poll timer on the platform clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_tabrix.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"

namespace statora {

// A bundle version ("5.01", "5.1", "5") in hundredths (501, 510, 500);
// nullopt for anything else, or beyond what 16 bits hold.
std::optional<int16_t> stm_bundleVersionHundredths(std::string_view text);

// Whether an application of that bundle version may watch a model that
// needs the compatible version; an unreadable version never may.
bool stm_versionAccepted(int16_t compatibleVersion, std::string_view bundleVersion);

// The evaluation by the status list for models of VPW version 5, by the
// status tables for the others.
std::unique_ptr<STM_CheckStatus> stm_makeEvaluator(const STM_Tabrix& tabrix);

// The job-control mode: 1 the printer's jobs, 2 spooler jobs, 4 reserve
// jobs, 8 confidential jobs; only for network and AppleTalk queues of models
// that are not host-based (or of host-based kinds 3 and 4).
int32_t stm_getJobMode(STM_Tabrix& tabrix, int32_t ioType);
// Job monitoring (the job poll, spooler timer, jobs tab, end-of-job windows).
inline bool stm_isJobMonitoring(int32_t jobMode)
{
    return (jobMode & 0x5) != 0;
}

// The model's printer data bundle ("Printer<id>Data.bundle", else ".app");
// nullopt when neither is there.
std::optional<std::string> stm_dependFileBundlePath(uint32_t printerID);

// What a status window's set-up finds of its model: the model holder, the
// evaluator it needs, the printer data bundle and the job-control mode.
struct STM_WindowModel {
    STM_Tabrix tabrix;
    std::unique_ptr<STM_CheckStatus> evaluator;
    std::string dependFile;
    int32_t jobMode = 0;
};

// The model part of the set-up: nullptr when the model cannot be loaded,
// the application's version is older than the model needs (or unreadable)
// or the printer data bundle is missing; the window then fails its set-up.
std::unique_ptr<STM_WindowModel> stm_setUpModel(int32_t printerID, int32_t ioType, std::string_view bundleVersion);

// The failed set-up: the end alert is announced, shown (modal) and the
// window asks to be ended; no timer was made and no settings are written.
void stm_failedSetUp(const platform::locale::LocalizedStrings& strings, platform::ui::ViewFactory& views,
                     const std::function<void(const char* notification)>& post);

// A stored notice interval brought into what the notice settings offer:
// 0 (the default) or 6 (USB; 15 for other connections) to 60 seconds.
int16_t stm_clampNoticeInterval(int16_t stored, int32_t ioType);

// The status poll's interval in seconds: 30 while the printer does not
// answer, else the notice interval, else 30 for I/O types 3 and 4 and 10 for
// the others.
int16_t stm_statusIntervalSeconds(bool comErr, int16_t noticeInterval, int32_t ioType);

// Whether the end-of-job or the error notices are on: their own setting
// from OS 10.7, before that also the monitor's notices setting.
bool stm_isNoticeOn(int16_t notice, int16_t noticePrintMonitor);

// A repeating poll on the main loop. A reset makes it due at once, once;
// the poll then sets its interval (when it does not, the earlier interval
// resumes), and a steady interval keeps the running timer so that the next
// poll does not move.
class STM_PollTimer {
public:
    // steadyMillis: what a reset resumes at when the timer never ran before.
    STM_PollTimer(platform::ui::MainLoop& loop, std::function<void()> poll, uint64_t steadyMillis = 0)
        : loop_(loop), poll_(std::move(poll)), steadyMillis_(steadyMillis)
    {}

    void start(uint64_t millis);
    void reset();
    // Replaces the timer only when the interval differs or it is not running.
    void change(int16_t seconds);
    void stop() { timer_.cancel(); }
    bool isActive() const { return timer_.isActive(); }
    // The interval the timer runs at; 0 while a reset is due.
    uint64_t intervalMillis() const { return millis_; }

private:
    platform::ui::MainLoop& loop_;
    std::function<void()> poll_;
    platform::ui::Timer timer_;
    uint64_t millis_ = 0;
    uint64_t steadyMillis_ = 0;
};

// The six timers of a status window. The job and spooler polls run only
// with job monitoring, until a job update asks for them.
struct STM_WindowPolls {
    std::function<void()> status;     // every 30 s until the first poll sets it
    std::function<void()> job;        // 30 s
    std::function<void()> docInfo;    // 2 s
    std::function<void()> spool;      // 5 s
    std::function<void()> blink;      // 0.5 s
    std::function<void()> statusKey;  // 0.1 s
};

class STM_WindowTimers {
public:
    STM_WindowTimers(platform::ui::MainLoop& loop, STM_WindowPolls polls);

    // Creates the timers: job and spooler only with job monitoring.
    void start(bool jobMonitoring);
    // Status (and with job monitoring job and spooler) polls due at once.
    void stm_ResetStatusInterval();
    // Job and spooler polls due at once, with or without job monitoring.
    void stm_notifiedJobUpdate();
    void stm_ChangeStatusInterval(int16_t seconds) { status_.change(seconds); }
    void stm_ChangeJobStatusInterval(int16_t seconds) { job_.change(seconds); }
    // The spooler poll back at its 5 s after a reset.
    void stm_ChangeSpoolInterval() { spool_.change(5); }
    void stm_stopTimer();

    const STM_PollTimer& status() const { return status_; }
    const STM_PollTimer& job() const { return job_; }
    const STM_PollTimer& spool() const { return spool_; }

private:
    bool jobMonitoring_ = false;
    STM_PollTimer status_;
    STM_PollTimer job_;
    STM_PollTimer docInfo_;
    STM_PollTimer spool_;
    STM_PollTimer blink_;
    STM_PollTimer statusKey_;
};

}  // namespace statora
