#pragma once
// Waiting for the answer of a command job in the queue's state.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/printcore/scheduler.h"

namespace cmdaccess::jobroad {

// What one look at the queue's state found.
struct PollVerdict {
    bool done = false;  // the wait ends with result
    int32_t result = 0;
};

// Tells whether the command filter's reply in the queue's state can only be
// the job's own while the job still runs. The filter clears the earlier
// reply as it starts, and the queue runs one job at a time: once the job was
// seen processing and a later look found no reply of the filter, every
// reply since is the job's.
class OwnReplyWatch {
public:
    // One look while the job has not ended.
    void look(platform::printcore::Scheduler& scheduler, std::string_view queue, int jobId);
    bool repliesAreOwn() const { return cleared_; }

private:
    bool processing_ = false;
    bool cleared_ = false;
};

// Looks at the queue's state until the evaluator says done or the clock
// passes deadlineMillis. While jobId names a job that has not ended, the
// state is not evaluated (its answer may not be there yet, and what is
// there may belong to an earlier job), but each poll gives the watch, when
// there is one, a look. An unreadable state ends the wait with -1. Returns
// the verdict's result, or nullopt when the deadline passed; on success the
// queue's printer-state number goes to *printerState.
std::optional<int32_t>
waitForAnswer(platform::printcore::Scheduler& scheduler, std::string_view queue, std::optional<int> jobId,
              uint64_t deadlineMillis,
              const std::function<PollVerdict(const platform::printcore::QueueStatus&)>& evaluate,
              int32_t* printerState, OwnReplyWatch* watch = nullptr);

// One look at the queue's state: the verdict's result when it says done
// (the printer-state number then going to *printerState as above), -1 when
// the state is unreadable, else nullopt.
std::optional<int32_t> evaluateOnce(platform::printcore::Scheduler& scheduler, std::string_view queue,
                                    const std::function<PollVerdict(const platform::printcore::QueueStatus&)>& evaluate,
                                    int32_t* printerState);

// The number behind "ERRORCODE=" (as atoi reads it).
int32_t errorNumber(std::string_view text);

}  // namespace cmdaccess::jobroad
