// The toolkit-free parts of a status window's set-up and polling.

#include "monitor/app/stm_window_poll.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "common/system_queries.h"
#include "monitor/app/stm_utility.h"
#include "monitor/status/stm_check_status2.h"
#include "monitor/status/stm_printer_data.h"
#include "platform/core/root.h"

namespace statora {

namespace {

constexpr int32_t kUSB = 1;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// Turns a version text into hundredths: "2" gives 200, "1.5" gives 150 and "1.25" gives 125.
// Anything else, such as a third component or a letter, gives no value.
std::optional<int16_t> stm_bundleVersionHundredths(std::string_view text)
{
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    // The whole part needs one to three digits, and a dot must be followed by one or two. "1."
    // fails on the empty fraction, and "1.2.3" fails because everything after the first dot,
    // "2.3", is three characters long.
    if (whole.empty() || whole.size() > 3 || !std::all_of(whole.begin(), whole.end(), isDigit) ||
        (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 2)) ||
        !std::all_of(fraction.begin(), fraction.end(), isDigit)) {
        return std::nullopt;
    }
    int32_t value = 0;
    for (const char c : whole) {
        value = value * 10 + (c - '0');
    }
    int32_t hundredths = 0;
    // A missing second digit counts as zero, so ".5" becomes 50 and not 5.
    for (size_t i = 0; i < 2; ++i) {
        hundredths = hundredths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    value = value * 100 + hundredths;
    // Three whole digits can reach 99999 hundredths, so the sum is kept in 32 bits and refused
    // above 327.67 instead of wrapping in the cast.
    if (value > INT16_MAX) {
        return std::nullopt;
    }
    return static_cast<int16_t>(value);
}

bool stm_versionAccepted(int16_t compatibleVersion, std::string_view bundleVersion)
{
    const std::optional<int16_t> version = stm_bundleVersionHundredths(bundleVersion);
    // A version that can't be read is refused. A compatible version of 150 accepts "1.5" and
    // anything later.
    return version && compatibleVersion <= *version;
}

std::unique_ptr<STM_CheckStatus> stm_makeEvaluator(const STM_Tabrix& tabrix)
{
    if (tabrix.stm_VPWVersion() == 5) {
        return std::make_unique<STM_CheckStatus2>();
    }
    return std::make_unique<STM_CheckStatus>();
}

int32_t stm_getJobMode(STM_Tabrix& tabrix, int32_t ioType)
{
    // The result is a bit mask, and each early return gives 0, meaning no job features. Job
    // control together with reserve jobs, for example, gives 1 | 4 = 5.
    if (ioType != 3 && ioType != 4) {
        return 0;
    }
    if (ioType == 3 && tabrix.stm_unsupportATJobControlSupport() == 1) {
        return 0;
    }
    if (const int16_t hostBase = tabrix.stm_IsHostBase(); hostBase != 0 && hostBase != 3 && hostBase != 4) {
        return 0;
    }
    int32_t mode = 0;
    if (tabrix.stm_JobControlSupport()) {
        mode |= 1;
    }
    if (tabrix.stm_STMSpoolJobSupport() == 1) {
        mode |= 2;
    }
    if (tabrix.stm_ReserveJobSupport()) {
        mode |= 4;
    }
    // Bit 0x8 cancels bit 0x1: an answer of 1 sets the mode bit, while 9 does not.
    if (const int16_t password = tabrix.stm_PasswordJobSupport(); (password & 0x1) != 0 && (password & 0x8) == 0) {
        mode |= 8;
    }
    return mode;
}

std::optional<std::string> stm_dependFileBundlePath(uint32_t printerID)
{
    const std::string bundle = printerDataBundlePath(printerID);
    // Cuts the last seven characters without looking at them, so the path must end in ".bundle".
    const std::string application = bundle.substr(0, bundle.size() - std::string_view(".bundle").size()) + ".app";
    for (const std::string& candidate : {bundle, application}) {
        const std::string path = platform::core::path(candidate);
        std::error_code error;
        // The error_code overload keeps a file system error from throwing; such a candidate simply
        // counts as absent. The .bundle form is tried first and wins if both exist.
        if (std::filesystem::is_directory(path, error)) {
            return path;
        }
    }
    return std::nullopt;
}

std::unique_ptr<STM_WindowModel> stm_setUpModel(int32_t printerID, int32_t ioType, std::string_view bundleVersion)
{
    auto model = std::make_unique<STM_WindowModel>();
    model->tabrix.stm_Tabrix(printerID);
    // The tables must be loaded by the call above before they are asked anything, and stm_IsOK()
    // is tested first so that the version is read only from a good load.
    if (!model->tabrix.stm_IsOK() || !stm_versionAccepted(model->tabrix.stm_CompatibleVersion(), bundleVersion)) {
        return nullptr;
    }
    // Uses the ID reported by the loaded tables, not the one passed in.
    std::optional<std::string> dependFile = stm_dependFileBundlePath(model->tabrix.stm_PrinterID());
    if (!dependFile) {
        return nullptr;
    }
    model->dependFile = std::move(*dependFile);
    model->evaluator = stm_makeEvaluator(model->tabrix);
    model->jobMode = stm_getJobMode(model->tabrix, ioType);
    return model;
}

void stm_failedSetUp(const platform::locale::LocalizedStrings& strings, platform::ui::ViewFactory& views,
                     const std::function<void(const char* notification)>& post)
{
    // The two notifications bracket the alert, so the order of these three calls matters to
    // whoever observes them.
    post("stm_nowDisplayingEndAlert");
    STM_Utility::stm_showAlertBeforeQuit(strings, views);
    post("stm_thisWindowEnd_notify");
}

int16_t stm_clampNoticeInterval(int16_t stored, int32_t ioType)
{
    // Zero means no interval was chosen and must bypass the clamp, which would raise it to 6 or
    // 15. A stored 3 becomes 6 on USB and 15 elsewhere, and 90 becomes 60.
    if (stored == 0) {
        return 0;
    }
    const int16_t lowest = ioType == kUSB ? 6 : 15;
    return std::clamp<int16_t>(stored, lowest, 60);
}

bool stm_isNoticeOn(int16_t notice, int16_t noticePrintMonitor)
{
    constexpr uint32_t kLionVersion = 0x100700;
    // From this system version on, noticePrintMonitor no longer counts; below it both settings
    // must be on.
    if (getOSVersion(nullptr) >= kLionVersion) {
        return notice != 0;
    }
    return notice != 0 && noticePrintMonitor != 0;
}

int16_t stm_statusIntervalSeconds(bool comErr, int16_t noticeInterval, int32_t ioType)
{
    // A communication error overrides even a chosen notice interval.
    if (comErr) {
        return 30;
    }
    const int16_t chosen = stm_clampNoticeInterval(noticeInterval, ioType);
    if (chosen != 0) {
        return chosen;
    }
    return ioType == 3 || ioType == 4 ? 30 : 10;
}

void STM_PollTimer::start(uint64_t millis)
{
    millis_ = millis;
    // Kept apart from millis_ so that reset(), which zeroes millis_, can return to this interval
    // after its single poll.
    steadyMillis_ = millis;
    timer_ = loop_.startTimer(millis, true, poll_);
}

void STM_PollTimer::reset()
{
    // Due at once, once: a repeating timer of no interval would run on every
    // turn of the loop.
    millis_ = 0;
    timer_ = loop_.startTimer(0, false, [this] {
        poll_();
        // The poll may itself have called change() and started a timer; that one is kept.
        // Otherwise the last steady interval resumes, if there has been one.
        if (!timer_.isActive() && steadyMillis_ > 0) {
            start(steadyMillis_);
        }
    });
}

void STM_PollTimer::change(int16_t seconds)
{
    // Negative seconds count as zero, which asks for a poll at once.
    const uint64_t millis = static_cast<uint64_t>(std::max<int16_t>(seconds, 0)) * 1000;
    if (millis == 0) {
        reset();
    } else if (millis != millis_ || !timer_.isActive()) {
        // Reached only for a new interval or an idle timer. Restarting a running timer with the
        // same interval would push its next poll back on every call.
        start(millis);
    }
}

// The 30000 and 5000 given to job_ and spool_ match the intervals in start(), so change them
// together.
STM_WindowTimers::STM_WindowTimers(platform::ui::MainLoop& loop, STM_WindowPolls polls)
    : status_(loop, std::move(polls.status)), job_(loop, std::move(polls.job), 30000),
      docInfo_(loop, std::move(polls.docInfo)), spool_(loop, std::move(polls.spool), 5000),
      blink_(loop, std::move(polls.blink)), statusKey_(loop, std::move(polls.statusKey))
{}

void STM_WindowTimers::start(bool jobMonitoring)
{
    // Remembered so that stm_ResetStatusInterval() leaves the job and spool timers alone when they
    // were not started here.
    jobMonitoring_ = jobMonitoring;
    status_.start(30000);
    if (jobMonitoring) {
        job_.start(30000);
    }
    docInfo_.start(2000);
    if (jobMonitoring) {
        spool_.start(5000);
    }
    blink_.start(500);
    statusKey_.start(100);
}

void STM_WindowTimers::stm_ResetStatusInterval()
{
    status_.reset();
    if (jobMonitoring_) {
        spool_.reset();
        job_.reset();
    }
}

void STM_WindowTimers::stm_notifiedJobUpdate()
{
    // The status timer keeps its own rhythm; only the spool and job polls are brought forward.
    spool_.reset();
    job_.reset();
}

void STM_WindowTimers::stm_stopTimer()
{
    for (STM_PollTimer* timer : {&status_, &job_, &docInfo_, &spool_, &blink_, &statusKey_}) {
        timer->stop();
    }
}

}  // namespace statora
