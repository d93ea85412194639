// Waits toward the printer as the scheduler shows them.

#include "platform/printcore/wait_notice.h"

#include <cstdio>
#include <utility>

#include "platform/core/clock.h"

namespace platform::printcore {

namespace {

// Tells the scheduler, through lines on standard error, that a wait for the printer is going on. A
// notice adds a state reason and a readable message, either at once or when stillWaiting() finds
// the grace time used up. Its destructor takes the reason back, so the object has to live exactly
// as long as the wait.
std::string atMost(uint64_t limitMs, bool inMinutes)
{
    if (limitMs == 0) {
        return {};
    }
    return inMinutes ? " (at most " + std::to_string(limitMs / 60000) + " min)"
                     : " (at most " + std::to_string(limitMs / 1000) + " s)";
}

std::string waitText(Awaited what, const std::string& printer, uint64_t limitMs)
{
    switch (what) {
    case Awaited::Connection:
        return "Connecting to printer " + printer;
    case Awaited::Status:
        return "Waiting for printer " + printer + " to answer its status request" + atMost(limitMs, false);
    case Awaited::Data:
        // A limit of 300000 ms reads "(at most 5 min)" here; a limit of 0 adds nothing to the
        // sentence.
        return "Printer " + printer + " is not taking data; waiting" + atMost(limitMs, true);
    case Awaited::Reply:
        break;
    }
    return "Waiting for printer " + printer + " to go on with the job" + atMost(limitMs, true);
}

}  // namespace

WaitNotice::WaitNotice(Awaited what, std::string printer, uint64_t limitMs, uint64_t graceMs)
    : what_(what), printer_(std::move(printer)), limitMs_(limitMs), start_(core::clock().nowMillis()),
      graceMs_(what == Awaited::Connection ? 0 : graceMs)
{
    if (graceMs_ == 0) {
        show();
    }
}

WaitNotice::~WaitNotice()
{
    // A wait that ended within its grace time wrote no reason, so there is none to take back.
    if (shown_) {
        statusLine(std::string("STATE: -") + reason());
    }
    if (what_ == Awaited::Connection && arrived_) {
        statusLine("STATE: -offline-report");
    }
}

// No timer runs here: the waiting code has to keep calling this. shown_ keeps repeated calls from
// announcing the wait twice.
void WaitNotice::stillWaiting()
{
    if (!shown_ && core::clock().nowMillis() - start_ >= graceMs_) {
        show();
    }
}

const char* WaitNotice::reason() const
{
    return graceMs_ == 0 ? "connecting-to-device" : "timed-out";
}

void WaitNotice::show()
{
    shown_ = true;
    statusLine(std::string("STATE: +") + reason());
    statusLine("INFO: " + waitText(what_, printer_, limitMs_));
}

void statusLine(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace platform::printcore
