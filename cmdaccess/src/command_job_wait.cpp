// The polling loop of the command-job readers.

#include "command_job_wait.h"

#include <cups/ipp.h>

#include <cstdlib>
#include <string>

#include "platform/core/clock.h"
#include "results.h"

namespace cmdaccess::jobroad {
namespace {

// The scheduler is asked again after this pause rather than in a tight loop.
constexpr uint64_t kPollPauseMillis = 50;

// The command filter empties the marker message as it starts.
bool holdsFilterReply(const platform::printcore::QueueStatus& state)
{
    return state.markerMessage && !state.markerMessage->empty();
}

}  // namespace

void OwnReplyWatch::look(platform::printcore::Scheduler& scheduler, std::string_view queue, int jobId)
{
    if (cleared_) {
        return;
    }
    // The job's state is asked first: a state read after it is seen
    // processing no longer changes by an earlier job.
    if (!processing_) {
        processing_ = scheduler.activeJobState(jobId) == IPP_JSTATE_PROCESSING;
    }
    if (processing_) {
        const std::optional<platform::printcore::QueueStatus> state = scheduler.queueStatus(queue);
        cleared_ = state && !holdsFilterReply(*state);
    }
}

std::optional<int32_t> evaluateOnce(platform::printcore::Scheduler& scheduler, std::string_view queue,
                                    const std::function<PollVerdict(const platform::printcore::QueueStatus&)>& evaluate,
                                    int32_t* printerState)
{
    const std::optional<platform::printcore::QueueStatus> state = scheduler.queueStatus(queue);
    if (!state) {
        return cmdaccess::kSchedulerFailed;
    }
    const PollVerdict verdict = evaluate(*state);
    if (!verdict.done) {
        return std::nullopt;
    }
    if (verdict.result == 0 && printerState != nullptr) {
        *printerState = state->printerState;
    }
    return verdict.result;
}

std::optional<int32_t>
waitForAnswer(platform::printcore::Scheduler& scheduler, std::string_view queue, std::optional<int> jobId,
              uint64_t deadlineMillis,
              const std::function<PollVerdict(const platform::printcore::QueueStatus&)>& evaluate,
              int32_t* printerState, OwnReplyWatch* watch)
{
    auto& clock = platform::core::clock();
    bool ended = !jobId.has_value();
    for (;;) {
        if (!ended) {
            ended = scheduler.jobEnded(*jobId);
            if (!ended && watch != nullptr) {
                watch->look(scheduler, queue, *jobId);
            }
        }
        if (ended) {
            if (const std::optional<int32_t> result = evaluateOnce(scheduler, queue, evaluate, printerState)) {
                return result;
            }
        }
        if (clock.nowMillis() > deadlineMillis) {
            return std::nullopt;
        }
        clock.sleepMillis(kPollPauseMillis);
    }
}

int32_t errorNumber(std::string_view text)
{
    const std::string digits(text.substr(0, 31));
    return static_cast<int32_t>(std::atoi(digits.c_str()));
}

}  // namespace cmdaccess::jobroad
