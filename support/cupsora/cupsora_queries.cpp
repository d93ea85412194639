// The exported questions about queues that go to a CUPS server.

#include <optional>
#include <string>
#include <string_view>

#include "cupsora/cupsora.h"
#include "cupsora_server.h"
#include "cupsora_text.h"
#include "platform/core/clock.h"
#include "platform/core/root.h"
#include "platform/printcore/scheduler.h"

namespace {

using cupsora::copyOut;
using cupsora::Lookup;
using cupsora::textOf;
using platform::printcore::Scheduler;

// Answers questions about print queues over a connection opened for each call and closed when it
// returns. The simple queries connect, run one lookup and copy its answer into the caller's
// buffer. The status request holds its connection longer: it looks the queue up, may print a
// status file, then repeats the lookup until the state message shows the idle mark or time runs
// out.
constexpr const char* kStatusFile = "/Library/Printers/VORNA/ZavadEduzero/RI2/env/status.pdf";
constexpr int kStateIdle = 3;
constexpr int kStateStopped = 5;
// In ticks of a sixtieth of a second: 1800 are 30 s, and the 150 of the poll step are 2.5 s.
constexpr uint32_t kIdleWaitTicks = 1800;
constexpr uint32_t kIdlePollTicks = 150;

// Looks the queue part of the name up on its server; nullopt when there is
// no connection (the out text is then left alone).
std::optional<cupsora::LookupResult> lookUpQueue(const char* queue, Lookup mode)
{
    const cupsora::QueueName name = cupsora::splitQueueName(textOf(queue));
    const Scheduler scheduler(name.server);
    if (!scheduler.connected()) {
        return std::nullopt;
    }
    // The result owns its answer string, so it stays valid after the connection closes on return.
    return cupsora::lookUp(scheduler.http(), name.queue, mode);
}

// One lookup of the status request: the state message goes to the caller's
// text, and the answer tells whether it holds "[idle]".
bool showsIdle(http_t* http, std::string_view queue, char* stateMessage)
{
    const cupsora::LookupResult found = cupsora::lookUp(http, queue, Lookup::StateMessage);
    // Copied on every poll, so after a time-out the caller holds the last message seen.
    copyOut(stateMessage, kCupsoraTextBytes, found.answer);
    return found.answer.find("[idle]") != std::string::npos;
}

void printStatusFile(const char* queue)
{
    const std::string file = platform::core::path(kStatusFile);
    cups_option_t option{const_cast<char*>("VORNALaser"), const_cast<char*>("status")};
    const Scheduler scheduler;
    if (scheduler.connected()) {
        cupsPrintFile2(scheduler.http(), queue, file.c_str(), "CUPS status", 1, &option);
    }
}

}  // namespace

extern "C" int32_t CupsoraGetStatus(const char* queue, char* stateMessage)
{
    const auto found = lookUpQueue(queue, Lookup::StateMessage);
    if (!found) {
        return kCupsoraNoServer;
    }
    copyOut(stateMessage, kCupsoraTextBytes, found->answer);
    // States are positive and error codes negative, so one return value carries both; a listed
    // queue without a state counts as a failure.
    return found->listed && found->state > 0 ? found->state : kCupsoraNoServer;
}

extern "C" int32_t CupsoraGetUri(const char* queue, char* uri)
{
    const auto found = lookUpQueue(queue, Lookup::Uri);
    if (!found) {
        return kCupsoraNoServer;
    }
    copyOut(uri, kCupsoraTextBytes, found->answer);
    return kCupsoraNoErr;
}

extern "C" int32_t CupsoraGetQueueFromURI(const char* deviceURI, char* queue)
{
    const Scheduler scheduler;
    if (!scheduler.connected()) {
        return kCupsoraNoServer;
    }
    const cupsora::LookupResult found = cupsora::lookUp(scheduler.http(), textOf(deviceURI), Lookup::QueueName);
    copyOut(queue, kCupsoraNameBytes, found.answer);
    return kCupsoraNoErr;
}

extern "C" int32_t CupsoraGetStatusRequest(const char* queue, char* stateMessage)
{
    const cupsora::QueueName name = cupsora::splitQueueName(textOf(queue));
    const Scheduler scheduler(name.server);
    if (!scheduler.connected()) {
        return kCupsoraNoServer;
    }
    const cupsora::LookupResult first = cupsora::lookUp(scheduler.http(), name.queue, Lookup::StateMessage);
    copyOut(stateMessage, kCupsoraTextBytes, first.answer);
    if (!first.listed || first.state <= 0) {
        return kCupsoraNoServer;
    }
    // Checked before anything is printed, so a stopped queue gets no job and no wait.
    if (first.state == kStateStopped) {
        return kCupsoraStopped;
    }
    // A queue in another state, such as processing, gets no job and is only polled.
    if (first.state == kStateIdle) {
        printStatusFile(queue);
    }
    const uint32_t start = platform::core::tickCount();
    while (!showsIdle(scheduler.http(), name.queue, stateMessage)) {
        // The test is strictly greater: at exactly 1800 ticks one more poll follows, so with exact
        // sleeps the time-out comes at 1950 ticks.
        if (platform::core::tickCount() - start > kIdleWaitTicks) {
            return kCupsoraTimeout;
        }
        platform::core::delayTicks(kIdlePollTicks);
    }
    return kCupsoraNoErr;
}
