#pragma once
// The process's cancel: SIGTERM (the scheduler cancels the job) and SIGPIPE
// (the reader of the printer data is gone) only mark it, so that every loop
// of the job can stop at its next check.

#include <atomic>
#include <cstdint>

namespace filter::job {

// The flag the handlers set; lock-free, since a handler stores into it.
std::atomic<int32_t>& processCancelFlag();

// Installs handler for both signals, without restarting interrupted reads
// (a blocked read of the job's input returns). The handler may only store
// into lock-free atomics.
void installCancelHandlers(void (*handler)(int));

}  // namespace filter::job
