#pragma once
// Waiting for the answer of a command job in the queue's state.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/printcore/scheduler.h"

namespace cmdaxa::jobroad {

// What one look at the queue's state found.
struct PollVerdict {
    bool done = false;  // the wait ends with result
    int32_t result = 0;
};

// Looks at the queue's state until the evaluator says done or the clock
// passes deadlineMillis. While jobId names a job that has not ended, the
// state is not evaluated (its answer is not there yet, and what is there
// belongs to an earlier job). An unreadable state ends the wait with -1.
// Returns the verdict's result, or nullopt when the deadline passed; on
// success the queue's printer-state number goes to *printerState.
std::optional<int32_t>
waitForAnswer(platform::printcore::Scheduler& scheduler, std::string_view queue, std::optional<int> jobId,
              uint64_t deadlineMillis,
              const std::function<PollVerdict(const platform::printcore::QueueStatus&)>& evaluate,
              int32_t* printerState);

// The number behind "ERRORCODE=" (as atoi reads it).
int32_t errorNumber(std::string_view text);

}  // namespace cmdaxa::jobroad
