// The relay's state reasons, "INFO:" lines and the job's "ERROR:" line.

#include "job_notices.h"

#include <atomic>
#include <mutex>

#include "hb_protocol.h"
#include "io_handlers.h"

namespace ferlay {

namespace {

// Keeps what is known about the current job's printer and its first failure, and turns it into one
// error line. Waits note a failure as it happens; reportJobFailure words it later, at most once
// until resetJobNotices runs. The mutex guards the noted failure between threads, while the
// data-sent mark is a separate atomic.
struct Notices {
    std::mutex mutex;
    std::string printer;
    bool failed = false;
    Failure failure = Failure::NotTaking;
    uint64_t limitMs = 0;
    int16_t statusCode = 0;
    bool reported = false;
};

Notices& notices()
{
    static Notices shared;
    return shared;
}

// Set by the relay thread, read by the caller's thread after the join.
std::atomic<uint8_t> gDataSent{0};

// Whole seconds, rounded down: 1500 ms gives 1.
constexpr uint64_t seconds(uint64_t ms)
{
    return ms / 1000;
}

constexpr uint64_t minutes(uint64_t ms)
{
    return ms / 60000;
}

// Only Unreachable uses the limit passed in; the other texts that name a time take it from the
// constants, so NotTaking reads 3600000 / 60000 = 60 min. Stuck leaves the switch for the shared
// return below.
std::string failureText(Failure what, const std::string& printer, uint64_t limitMs, int16_t statusCode)
{
    switch (what) {
    case Failure::Unreachable:
        return "Printer " + printer + " could not be reached within " + std::to_string(seconds(limitMs)) + " s";
    case Failure::NoStatus:
        return "Printer " + printer + " did not answer its status request within " +
               std::to_string(seconds(kEmptyStatusLimitMs)) + " s";
    case Failure::NotTaking:
        return "Printer " + printer + " took no data for " + std::to_string(minutes(kBusyPrinterLimitMs)) + " min";
    case Failure::Closed:
        return "Printer " + printer + " ended the connection before it had taken the job";
    case Failure::NoReply:
        return "Printer " + printer + " did not answer the print protocol's request";
    case Failure::Stuck:
        break;
    }
    return "Printer " + printer + " did not go on with the job for " + std::to_string(minutes(kProtocolWaitLimitMs)) +
           " min (status code " + std::to_string(statusCode) + ")";
}

uint64_t limitOf(Awaited what)
{
    switch (what) {
    case Awaited::Connection:
        // A connection has no fixed limit here and falls through to 0.
        break;
    case Awaited::Status:
        return kEmptyStatusLimitMs;
    case Awaited::Data:
        return kBusyPrinterLimitMs;
    case Awaited::Reply:
        return kProtocolWaitLimitMs;
    }
    return 0;
}

}  // namespace

WaitNotice::WaitNotice(Awaited what, uint64_t graceMs)
    : platform::printcore::WaitNotice(what, printerName(), limitOf(what), graceMs)
{}

void setPrinterName(const char* queue, const char* device)
{
    Notices& n = notices();
    const std::lock_guard lock(n.mutex);
    n.printer = queue != nullptr ? queue : "";
    // Queue "lab" with device "usb0" gives "lab (usb0)"; without a device the brackets are left
    // out.
    if (device != nullptr && device[0] != '\0') {
        n.printer += std::string(" (") + device + ")";
    }
}

const std::string& printerName()
{
    // Set before the job's waits, changed only between jobs.
    return notices().printer;
}

void noteFailure(Failure what, uint64_t limitMs)
{
    Notices& n = notices();
    const std::lock_guard lock(n.mutex);
    if (!n.failed) {
        n.failed = true;
        n.failure = what;
        n.limitMs = limitMs;
        // The status code is copied now, so the later error line shows the one that held at the
        // failure, not one that arrived afterwards.
        n.statusCode = protocol().status.statusCode;
    }
}

// The printer's name stays; setPrinterName replaces it.
void resetJobNotices()
{
    Notices& n = notices();
    const std::lock_guard lock(n.mutex);
    n.failed = false;
    n.reported = false;
    gDataSent.store(0);
}

void noteDataSent()
{
    gDataSent.store(1);
}

bool dataSent()
{
    return gDataSent.load() != 0;
}

void reportJobFailure()
{
    Notices& n = notices();
    std::string text;
    bool unreachable = false;
    {
        // The lock covers the test and the text only; the lines are written after it is released,
        // so slow output does not hold up noteFailure.
        const std::lock_guard lock(n.mutex);
        if (n.reported) {
            return;
        }
        n.reported = true;
        text = n.failed ? failureText(n.failure, n.printer, n.limitMs, n.statusCode)
                        : "Printer " + n.printer + " did not take the job";
        unreachable = n.failed && n.failure == Failure::Unreachable;
    }
    if (unreachable) {
        platform::printcore::statusLine("STATE: +offline-report");
    }
    platform::printcore::statusLine("ERROR: " + text);
}

}  // namespace ferlay
