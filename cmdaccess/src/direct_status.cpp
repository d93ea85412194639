// The direct status request: the busy flag, the opening of the device and
// the storing of the record around the road of the model.

#include "cmdaccess/direct_status.h"

#include <cstring>
#include <memory>

#include "cmdaccess/busy_flag.h"
#include "cmdaccess/io_handler.h"
#include "cmdaccess/printer_address.h"
#include "common/status_files.h"
#include "direct_status_roads.h"
#include "io_handler_limits.h"
#include "model_flags.h"
#include "platform/iolink/owned.h"
#include "results.h"

namespace {

using cmdaccess::kCancelled;
using cmdaccess::kNoAddress;
using cmdaccess::kPrinterBusy;
using platform::core::kParamErr;
constexpr uint64_t kHostBasedSettleMillis = 2000;

bool printerHeld(key_t key)
{
    return shm_check(key) >= 0;
}

void storeRecord(const _ZRKStatus& status)
{
    char queue[sizeof status.statusFileName + 1] = {};
    std::memcpy(queue, status.statusFileName, sizeof status.statusFileName);
    addZRKStatusDF(&status, queue, status.pIOXType);
}

}  // namespace

int32_t cmdaccess::statusFromPrinter(CXIOHandler* handler, _TabrixEnvironment* environment, _ZRKStatus* status,
                                     _ModuleType moduleType, CancelCheck cancel)
{
    if (handler == nullptr || environment == nullptr || status == nullptr) {
        return kParamErr;
    }
    if (cancel.raised()) {
        return kCancelled;
    }
    const cmdaccess::ModelFlags model = cmdaccess::modelFlags(environment->mPrinterID);
    if (model.ultraSleepSupport != 0) {
        constexpr intptr_t kUltraSleepArgument = 10;
        handler->IOCTL(kXIOControlUltraSleep, reinterpret_cast<void*>(kUltraSleepArgument));
    }
    const bool s04Printer = model.s04Printer != 0;

    const int32_t ioType = status->pIOXType > 10 ? status->pIOXType - 10 : status->pIOXType;
    if (ioType == 0) {
        status->isVPWOpen = 0;
        return kParamErr;
    }
    const key_t key = makeKey(status->printerID, ioType);
    if (printerHeld(key)) {
        return kPrinterBusy;
    }
    if (environment->mHostbasedPrinter == 1 && environment->mKLXPAGES03Support == 0 && !s04Printer) {
        platform::core::delayMillis(kHostBasedSettleMillis);
        if (cancel.raised()) {
            return kCancelled;
        }
        if (printerHeld(key)) {
            return kPrinterBusy;
        }
    }

    cmdaccess::RoadLimits limits = cmdaccess::roadLimitsFor(moduleType);
    limits.cancel = cancel;
    const cmdaccess::StepLimit openLimit(limits.open, cancel);
    if (printerHeld(key)) {
        return kPrinterBusy;
    }
    for (;;) {
        const int32_t opened = handler->Open();
        if (opened == 0) {
            break;
        }
        if (cancel.raised()) {
            handler->Close();
            return kCancelled;
        }
        if (openLimit.passed()) {
            status->isVPWOpen = 0;
            storeRecord(*status);
            return opened;
        }
        cmdaccess::pauseBeforeRetry();
        if (printerHeld(key)) {
            return kPrinterBusy;
        }
    }

    // Another asker may have taken the printer since the check: then it is
    // busy, and the record must not pass for a fresh answer. A segment that
    // holds nothing but that we may not remove (another user's) keeps us
    // from no printer: we ask without a flag of our own.
    const int32_t flag = shm_alloc(key);
    if (flag < 0 && printerHeld(key)) {
        handler->Close();
        return kPrinterBusy;
    }
    // A device without a back channel (a file) never answers: polling it would only wait out the reply limit.
    XIOXInfo info{};
    const bool oneWay = handler->GetInfo(&info) == 0 && info.channelKind == kXIOChannelOneWay;
    if (oneWay || !cmdaccess::runStatusRoad(cmdaccess::statusRoadOf(*environment, s04Printer), *handler, *environment,
                                            *status, ioType, limits)) {
        status->statusCode = -1;
    }
    handler->Close();
    status->isVPWOpen = 0;
    storeRecord(*status);
    if (flag >= 0) {
        shm_free(flag);
    }
    return cancel.raised() ? kCancelled : 0;
}

extern "C" int32_t getStatusFromPrinterSub(CXIOHandler* handler, _TabrixEnvironment* environment, _ZRKStatus* status,
                                           _ModuleType moduleType)
{
    return cmdaccess::statusFromPrinter(handler, environment, status, moduleType, {});
}

extern "C" int32_t getStatusFromPrinter(_TabrixEnvironment* environment, _ZRKStatus* status)
{
    if (status == nullptr) {
        return kNoAddress;
    }
    const platform::iolink::OwnedAddress address(cmdaccess::addressFromRecord(*status));
    if (!address) {
        return kNoAddress;
    }
    IOHandler handler(address.get(), nullptr, nullptr);
    return getStatusFromPrinterSub(&handler, environment, status, kModuleTypeOther);
}
