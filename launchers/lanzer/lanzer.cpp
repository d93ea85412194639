// The status-monitor launcher's loop, its event handlers and the hand-over
// of one launch record.

#include "lanzer.h"

#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/app_state_files.h"
#include "common/debug_log.h"
#include "common/launch_event.h"
#include "common/launch_params.h"
#include "common/pref_records.h"
#include "common/preference_files.h"
#include "launchers/application_paths.h"
#include "modeltables/tabrix.h"
#include "platform/core/clock.h"
#include "platform/core/os_version.h"
#include "platform/core/root.h"
#include "platform/events/launch.h"

namespace lanzer {

std::atomic<int32_t> sigFlag{0};
// The signal handler stores to this flag, and a handler may only touch a lock-free atomic: one
// that took a lock could deadlock against the code it interrupted.
static_assert(std::atomic<int32_t>::is_always_lock_free);

namespace {

namespace ev = platform::events;
namespace launch = kernova::launch;

constexpr uint64_t kTicksPerSecond = 60;
constexpr uint64_t kFastTicks = 60;     // a wait of the first cycles: 1 s
constexpr uint64_t kSlowTicks = 300;    // later: 5 s
constexpr uint64_t kFastCycles = 10;    // cycles after which the waits grow
constexpr uint32_t kLifeTicks = 18000;  // 300 s from the start

constexpr ev::FourCharCode kOpenDocuments = ev::fourCharCode("odoc");

}  // namespace

void sigHandler(int)
{
    sigFlag.store(1);
}

std::optional<Lanzer> Lanzer::initAEStuff(int32_t* error)
{
    // Open-application and quit are always taken; open-documents carries no
    // documents here.
    std::optional<ev::EventReceiver> receiver = ev::EventReceiver::open(
        launch::kLanzerSocketSignature, {{ev::kCoreEventClass, kOpenDocuments, 0, 0, 0}}, error);
    if (!receiver) {
        return std::nullopt;
    }
    return Lanzer(std::move(*receiver));
}

void Lanzer::handle(const ev::Event& event)
{
    // Quit only raises the flag. handleEventsFor sees it once the queue is drained, so the wait
    // ends there instead of running to its deadline.
    if (event == ev::quitApplicationEvent()) {
        sigFlag.store(1);
        return;
    }
    // AEOpenHandler and AEDocHandler: fast cycles again.
    if (event.eventClass == ev::kCoreEventClass &&
        (event.eventID == ev::kOpenApplication || event.eventID == kOpenDocuments)) {
        // The wait in progress keeps its deadline, which is already computed; the shorter length
        // counts from the next wait on.
        gMySleep_ = kFastTicks;
        count2_ = 0;
    }
}

// Drains the queued events with receives that do not wait, then waits on the descriptor until more
// come or the time is up. The deadline is fixed on entry, so events never lengthen a wait. A
// refused event is skipped and the draining goes on.
void Lanzer::handleEventsFor(uint64_t millis)
{
    platform::core::Clock& clock = platform::core::clock();
    const uint64_t deadline = clock.nowMillis() + millis;
    for (;;) {
        for (bool more = true; more;) {
            const ev::EventReceiver::Received received = receiver_.receive(0);
            switch (received.outcome) {
            case ev::EventReceiver::Outcome::Event:
                handle(received.event);
                break;
            case ev::EventReceiver::Outcome::Refused:
                break;
            case ev::EventReceiver::Outcome::TimedOut:
                more = false;
                break;
            case ev::EventReceiver::Outcome::Failed: {
                // No events any more; the wait itself still counts.
                const uint64_t now = clock.nowMillis();
                clock.sleepMillis(deadline > now ? deadline - now : 0);
                return;
            }
            }
        }
        const uint64_t now = clock.nowMillis();
        // Must come before the wait below: deadline - now is unsigned and would wrap if the
        // deadline had passed.
        if (sigFlag.load() != 0 || now >= deadline) {
            return;
        }
        clock.waitDescriptor(receiver_.fd(), POLLIN, deadline - now);
    }
}

void Lanzer::run()
{
    // The ticks are unsigned, so the difference taken below stays right even if the counter wraps
    // once.
    const uint32_t start = platform::core::tickCount();
    for (;;) {
        // The division leaves no remainder because both wait lengths are multiples of 60: 60 ticks
        // give 1000 ms, 300 give 5000 ms.
        handleEventsFor(gMySleep_ / kTicksPerSecond * 1000);
        if (sigFlag.load() != 0) {
            return;
        }
        // The count rises after the wait, so the eleventh cycle makes the change: without open
        // events there are eleven waits of 1 s, and the first of 5 s ends at 16 s.
        if (++count2_ > kFastCycles) {
            gMySleep_ = kSlowTicks;
        }
        // An open event makes the cycles fast again but gives no more time.
        if (platform::core::tickCount() - start > kLifeTicks) {
            // The limit is tested before the look at the file, so a record that waits at this
            // moment is not taken. Without open events the cycle at 296 s has 17760 ticks and goes
            // on; the next, at 301 s, has 18060 and ends.
            return;
        }
        if (takeLaunchFile() == Outcome::Ended) {
            return;
        }
    }
}

// The launch file is already deleted when this is called, so a dropped record is not tried again;
// run() goes on to its next wait.
Lanzer::Outcome Lanzer::drop(const char* queue, const std::string& reason) const
{
    DebugPrintf("Lanzer: the launch record of \"%s\" is dropped: %s\n", queue, reason.c_str());
    return Outcome::Dropped;
}

Lanzer::Outcome Lanzer::takeLaunchFile()
{
    _LaunchParam file{};
    if (readAndDeleteLaunchFile(&file) != 0) {
        return Outcome::NoFile;
    }
    const char* queue = reinterpret_cast<const char*>(file.PrinterName);

    // Is the monitor wanted after printing on this queue?
    int32_t flag = 1;
    // Older systems keep the flag in the printer's information. If that cannot be read, the 1 set
    // above stands and the monitor counts as wanted.
    if (platform::core::osAtLeast(platform::core::kOsCachesFolder)) {
        flag = isVPWPrintMonitorFlag(queue);
    } else if (_PrinterInfo info{}; readPrinterInfoPref(queue, &info) == 0) {
        flag = info.printMonitorFlag;
    }
    if (flag == 0) {
        return Outcome::Ended;
    }

    // The file's 784 bytes lead the event's record; its last 8 stay zero.
    _LaunchParam2 record{};
    std::memcpy(&record, &file, sizeof file);
    // From here to the second swap the fields are in host order, so Mode, ID and Signature can be
    // compared and changed.
    LaunchParam2Swap(&record);
    if (record.Mode == launch::kModeStop) {
        return Outcome::Ended;
    }

    _TabrixEnvironment env;
    std::memset(&env, 0, sizeof env);
    env.mMajorVersion = 1;
    // Done for the shared status monitor too, so an unknown printer ID drops the record before a
    // path is chosen.
    if (PPGetDependEnvironment(record.ID, &env) != 0) {
        return drop(queue, "no model data for printer ID " + std::to_string(record.ID));
    }

    std::string path;
    ev::FourCharCode signature = launch::kStatusMonitorSignature;
    if (record.Signature == launch::kStatusMonitorSignature) {
        path = launchers::kStatusMonitorPath;
    } else {
        const std::optional<std::string> own = launchers::modelMonitorPath(env);
        if (!own) {
            return drop(queue, "the model names no usable monitor application");
        }
        path = *own;
        signature = env.mSTMSignature;
        // The event has to carry the signature of the monitor that receives it, so the model's
        // replaces whatever the file held.
        record.Signature = env.mSTMSignature;
    }
    path = platform::core::path(path);
    // Back to the file's byte order, and only once Signature is final, so that it is swapped along
    // with the rest.
    LaunchParam2Swap(&record);

    const ev::Event event = launch::launchEvent(&record, sizeof record);
    const int32_t sent = ev::sendEvent(signature, event);
    // Only kProcNotFound leads on to starting the application; any other error drops the record.
    if (sent != ev::kProcNotFound) {
        return sent == 0 ? Outcome::Delivered
                         : drop(queue, "the monitor could not be reached (" + std::to_string(sent) + ")");
    }
    if (!ev::isApplicationPackage(path)) {
        return drop(queue, path + " is not installed");
    }
    // The event goes along with the start, so nothing has to be sent once the monitor is up.
    if (const int32_t opened = ev::openApplication(path, &event); opened != 0) {
        return drop(queue, path + " could not be started (" + std::to_string(opened) + ")");
    }
    return Outcome::Delivered;
}

int lanzerMain()
{
    struct sigaction action {};
    action.sa_handler = sigHandler;
    ::sigemptyset(&action.sa_mask);
    // Kept so that the caller's SIGINT handling comes back whether or not the socket could be
    // taken.
    struct sigaction previous {};
    ::sigaction(SIGINT, &action, &previous);

    int32_t error = 0;
    std::optional<Lanzer> lanzer = Lanzer::initAEStuff(&error);
    int result = 0;
    if (!lanzer) {
        std::fprintf(stderr, "Lanzer: cannot take its event socket (%d)\n", static_cast<int>(error));
        result = 1;
    } else {
        // A flag left set by an earlier run in the same process would end this one at its first
        // wait.
        sigFlag.store(0);
        lanzer->run();
    }
    ::sigaction(SIGINT, &previous, nullptr);
    return result;
}

}  // namespace lanzer
