// Free command bytes sent on a device handler of the direct road.

#include "command_bytes.h"

#include <vector>

#include "io_handler_limits.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/iolink/xio.h"

namespace cmdaccess {
namespace {

// Drives one write through a CXIOHandler in a fixed order: prepare, optional ultra-sleep control,
// open, flush until ready, write, flush until drained, close. A failure before the device is open
// returns at once; a later one goes through closeAfter. The timing argument changes only where
// pauses fall, not the order of steps.
constexpr uint64_t kWindowSeconds = 30;
constexpr uint64_t kDrainedCloseMillis = 3000;
constexpr intptr_t kUltraSleepArgument = 10;
constexpr int32_t kBusy = 1;
using platform::core::kParamErr;
constexpr unsigned char kFlushReady = 1;
constexpr unsigned char kFlushDrained = 0;

// Flush in the mode until it stops answering busy or the window passes;
// with pauseFirst every try comes after a pause, else only retries do.
int32_t flushWhileBusy(CXIOHandler& handler, unsigned char mode, bool pauseFirst, bool pauseRetries)
{
    const StepLimit window(kWindowSeconds);
    int32_t result = kBusy;
    // The first try runs whatever the window says. Only kBusy is tried again; any other result,
    // success or failure, ends the loop.
    for (bool first = true; result == kBusy && (first || !window.passed()); first = false) {
        if (first ? pauseFirst : pauseRetries) {
            pauseBeforeRetry();
        }
        result = handler.Flush(mode);
    }
    return result;
}

// Drops the result of Close so that the caller sees the failure that came first.
int32_t closeAfter(CXIOHandler& handler, int32_t result)
{
    handler.Close();
    return result;
}

}  // namespace

int32_t sendCommandBytes(CXIOHandler& handler, const char* data, int32_t length, CommandTiming timing, bool ultraSleep)
{
    if (data == nullptr || length <= 0) {
        return kParamErr;
    }
    const bool entrance = timing == CommandTiming::Entrance;
    const StepLimit openWindow(kWindowSeconds);
    if (const int32_t result = handler.IOCTL(kXIOControlPrepare, nullptr); result != 0) {
        return result;
    }
    if (ultraSleep) {
        // The number itself travels in the pointer argument, and the result is ignored, so a
        // refusal does not stop the send.
        handler.IOCTL(kXIOControlUltraSleep, reinterpret_cast<void*>(kUltraSleepArgument));
    }

    int32_t result = 0;
    // Any nonzero result is retried here, unlike in flushWhileBusy.
    for (bool first = true; first || (result != 0 && !openWindow.passed()); first = false) {
        if (entrance || !first) {
            pauseBeforeRetry();
        }
        result = handler.Open();
    }
    if (result != 0) {
        return result;
    }

    if (result = flushWhileBusy(handler, kFlushReady, entrance, true); result != 0) {
        return closeAfter(handler, result);
    }
    if (entrance) {
        pauseBeforeRetry();
    }
    std::vector<char> bytes(data, data + length);
    long written = length;
    if (result = handler.Write(bytes.data(), &written); result != 0) {
        return closeAfter(handler, result);
    }
    // Under ForModuleType both pause arguments are false, so busy answers are polled without a
    // pause between them.
    if (result = flushWhileBusy(handler, kFlushDrained, entrance, entrance); result != 0) {
        return closeAfter(handler, result);
    }
    if (entrance) {
        platform::core::delayMillis(kDrainedCloseMillis);
    } else {
        pauseBeforeRetry();
    }
    // A nonzero result here comes after the bytes have drained, so sending again could repeat the
    // command.
    return handler.Close();
}

}  // namespace cmdaccess
