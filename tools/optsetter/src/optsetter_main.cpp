// Optsetter: a PPD fitted to the printer's installed options on standard
// output. Run by an administrator: "Optsetter <device-uri> in.ppd > out.ppd"
// (from the printer) or "Optsetter in.ppd <queue> > out.ppd" (from the
// queue's current PPD), then "lpadmin -p <queue> -P out.ppd".

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "optsetter.h"
#include "platform/base/write_all.h"
#include "platform/core/system_log.h"

namespace {

std::atomic<int32_t> cancelFlag{0};
static_assert(std::atomic<int32_t>::is_always_lock_free);

// Only raises the flag: the printer read's waits see it and end the read.
extern "C" void JobCancel(int /*signal*/)
{
    cancelFlag.store(1, std::memory_order_relaxed);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::core::openSystemLog("Optsetter ");
    struct sigaction action {};
    action.sa_handler = JobCancel;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGPIPE, &action, nullptr);

    std::string out;
    std::string err;
    int status =
        optsetter::runOptsetter(std::span<const char* const>(argv, static_cast<size_t>(argc)), cancelFlag, out, err);
    if (!platform::base::writeAll(STDOUT_FILENO, out)) {
        err += "Optsetter: cannot write the PPD: " + std::string(std::strerror(errno)) + "\n";
        status = 1;
    }
    platform::base::writeAll(STDERR_FILENO, err);
    platform::core::closeSystemLog();
    return status;
}
