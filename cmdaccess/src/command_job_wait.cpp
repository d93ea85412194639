// The polling loop of the command-job readers.

#include "command_job_wait.h"

#include <cstdlib>
#include <string>

#include "platform/core/clock.h"
#include "results.h"

namespace cmdaxa::jobroad {
namespace {

// The scheduler is asked again after this pause rather than in a tight loop.
constexpr uint64_t kPollPauseMillis = 50;

}  // namespace

std::optional<int32_t>
waitForAnswer(platform::printcore::Scheduler& scheduler, std::string_view queue, std::optional<int> jobId,
              uint64_t deadlineMillis,
              const std::function<PollVerdict(const platform::printcore::QueueStatus&)>& evaluate,
              int32_t* printerState)
{
    auto& clock = platform::core::clock();
    bool ended = !jobId.has_value();
    for (;;) {
        if (!ended) {
            ended = scheduler.jobEnded(*jobId);
        }
        if (ended) {
            const std::optional<platform::printcore::QueueStatus> state = scheduler.queueStatus(queue);
            if (!state) {
                return cmdaccess::kSchedulerFailed;
            }
            const PollVerdict verdict = evaluate(*state);
            if (verdict.done) {
                if (verdict.result == 0 && printerState != nullptr) {
                    *printerState = state->printerState;
                }
                return verdict.result;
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

}  // namespace cmdaxa::jobroad
