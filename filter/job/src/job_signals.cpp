// The process's cancel signals.

#include "filter/job/job_signals.h"

#include <csignal>

static_assert(std::atomic<int32_t>::is_always_lock_free, "the cancel flag is set from a signal handler");

namespace filter::job {
namespace {

std::atomic<int32_t> cancelFlag{0};

}  // namespace

std::atomic<int32_t>& processCancelFlag()
{
    return cancelFlag;
}

void installCancelHandlers(void (*handler)(int))
{
    // Zeroed flags leave out SA_RESTART, so a blocking call that either signal interrupts can
    // return with EINTR and let its caller look at the cancel flag.
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace filter::job
