// The status monitors' request: while a job prints, the print system holds
// the printer's status line, and the device is left to the job.

#include <cstring>

#include "cmdaccess/entrances.h"
#include "cmdaccess/queue_info.h"
#include "cmdaccess/status_text_parse.h"
#include "common/cupsora_calls.h"
#include "common/status_files.h"
#include "model_flags.h"
#include "platform/core/errors.h"
#include "platform/core/os_version.h"

namespace {

using platform::core::kParamErr;
constexpr size_t kStateMessageBytes = 1024;
constexpr int32_t kPrinterProcessing = 4;
constexpr int32_t kPrinterStopped = 5;

// The scheduler call fills a 16-bit type, hence the local that is widened afterwards. On that road
// ioType is written even when the call fails, so callers go by the result.
int32_t queueIOType(const char* queue, int32_t& ioType)
{
    if (platform::core::osAtLeast(platform::core::kOsQueueTypeFromScheduler)) {
        int16_t type = 0;
        const int32_t result = c_CupsoraGetInterfaceTypeFromQueueName(queue, &type);
        ioType = type;
        return result;
    }
    return getInterfaceIOTypeFromQueueName(queue, &ioType);
}

}  // namespace

extern "C" int32_t GetStatusV2ForVPW(const char* queue, _TabrixEnvironment* env, void* /*ignored*/, _ZRKStatus* status)
{
    if (queue == nullptr || env == nullptr || status == nullptr) {
        return kParamErr;
    }
    // A model without an extended record reads as 0 here and can still take the host-based parser
    // below.
    const uint8_t s04Printer = cmdaccess::modelFlags(env->mPrinterID).s04Printer;
    int32_t ioType = 0;
    if (const int32_t result = queueIOType(queue, ioType); result != 0) {
        return result;
    }
    char message[kStateMessageBytes] = {};
    const int32_t state = c_CupsoraGetStatus(queue, message);
    // No state to report: the call succeeds and the status record stays as the caller passed it.
    if (state == 0) {
        return 0;
    }
    message[kStateMessageBytes - 1] = '\0';
    // The marker in the message decides, not the state number. With it the status comes from the
    // text alone and the printer is not asked.
    if (std::strstr(message, "[process]") != nullptr) {
        const auto length = static_cast<int32_t>(std::strlen(message));
        if (env->mHostbasedPrinter == 1 && s04Printer == 0) {
            parseStatusHB(message, length, status, ioType);
        } else {
            parseStatus(message, length, status);
        }
        // Set after the parse, so these two values hold whatever the parser wrote.
        status->isPMRunning = 1;
        status->CUPSStatus = kPrinterProcessing;
        return 0;
    }
    status->isPMRunning = 0;
    // Another state leaves CUPSStatus as it came in.
    if (state == kPrinterStopped) {
        status->CUPSStatus = kPrinterStopped;
    }
    const int32_t result = getStatusFromPrinterEntrance(env, status, queue);
    if (result != 0) {
        // The record carries the failure as well as the result, and the call below still runs on
        // it.
        status->statusCode = -1;
    }
    addZRKStatusDF(status, queue, static_cast<int16_t>(ioType));
    return result;
}
