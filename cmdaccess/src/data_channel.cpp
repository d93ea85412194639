// Data channels: a queue's device held open across writes and reads.

#include "cmdaccess/data_channel.h"

#include <memory>

#include "cmdaccess/printer_address.h"
#include "common/cio_queries.h"
#include "common/io_handler.h"
#include "io_handler_limits.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "results.h"

// Keeps a queue's device open between calls, so that writes and reads go through one handler.
// Opening finds the address, sets up the instance, builds the handler on plain pointers to both
// and retries Open until a limit passes. The caller then owns the channel until closeDataChannel
// takes it back. Writes retry while the device is busy and end with a flush; reads retry while
// nothing has come. Other errors cancel the handler's work and go back to the caller.
struct DataChannel {
    // Destroyed in reverse: the handler before its address and instance.
    platform::iolink::OwnedAddress address;
    platform::iolink::OwnedInstance instance;
    std::unique_ptr<CIOHandler> handler;
};

namespace {

constexpr uint64_t kOpenSeconds = 30;
constexpr uint64_t kBusySeconds = 10;
constexpr uint64_t kReadSeconds = 10;
constexpr unsigned char kFlushModeZero = 0;
constexpr unsigned char kFlushModeOne = 1;
using cmdaccess::kNothingRead;

// Asked both on opening and on writing, so a caller should pass the same type to both: these types
// hand the queue name to the instance and flush with mode zero.
bool givesQueueToPlugin(_ModuleType type)
{
    return type == kModuleTypeFilter || type == kModuleTypeCommandFilter;
}

DataChannel* openChannel(_ZRKStatus* status, const char* queue, const char* pluginQueue)
{
    if (status == nullptr) {
        return nullptr;
    }
    // Owned locally until the end, so each early return frees whatever has been set up by then.
    auto channel = std::make_unique<DataChannel>();
    channel->address.reset(cmdaccess::cachedPrinterAddress(*status, queue));
    if (!channel->address) {
        return nullptr;
    }
    channel->instance.reset(IolinkIopexInstanceSetup(pluginQueue, nullptr, nullptr));
    uint64_t information = 0;
    // The type is a by-product: a failed query or a 0 leaves pIOXType as it was and does not stop
    // the opening. It is stored before the instance is checked, so it can be set even when the
    // result is nullptr.
    if (GetPrinterInfoCIO(channel->address.get(), &information, nullptr) == 0 && information != 0) {
        status->pIOXType = static_cast<int16_t>(information);
    }
    if (!channel->instance) {
        return nullptr;
    }
    channel->handler = std::make_unique<CIOHandler>(channel->address.get(), channel->instance.get());
    if (channel->handler->IOCTL(kXIOControlPrepare, nullptr) != 0) {
        return nullptr;
    }
    const cmdaccess::StepLimit limit(kOpenSeconds);
    // The limit is checked after a failed try, so Open runs at least once. Whatever error it gives
    // is retried.
    while (channel->handler->Open() != 0) {
        if (limit.passed()) {
            return nullptr;
        }
        cmdaccess::pauseBeforeRetry();
    }
    return channel.release();
}

int32_t writeChannel(DataChannel* channel, const void* buffer, long* length, unsigned char flushMode)
{
    // A missing channel or length is reported as 0, the same as success.
    if (channel == nullptr || !channel->handler || length == nullptr) {
        return 0;
    }
    CIOHandler& handler = *channel->handler;
    if (*length > 0) {
        // Write takes a mutable buffer but only reads it.
        char* bytes = const_cast<char*>(static_cast<const char*>(buffer));
        // Write gets the length by pointer and can change it, so the wanted count is kept to offer
        // the full buffer again on each retry.
        const long wanted = *length;
        int32_t result = handler.Write(bytes, length);
        // Busy means nothing was taken: ask again for a while, then say so.
        const cmdaccess::StepLimit busy(kBusySeconds);
        cmdaccess::PollPacer pacer;
        while (result == kXIOBusy && !busy.passed()) {
            pacer.beforeNextTry();
            *length = wanted;
            result = handler.Write(bytes, length);
        }
        if (result == kXIOBusy) {
            *length = 0;
            // No Cancel here: with the length at 0 the caller knows nothing was taken and can
            // offer the same bytes again.
            return result;
        }
        if (result != 0) {
            handler.Cancel();
            return result;
        }
    } else {
        *length = 0;
    }
    // Reached with a length of 0 or less as well, so an empty write serves as a plain flush.
    int32_t result = handler.Flush(flushMode);
    if (result == kXIOBusy) {
        const cmdaccess::StepLimit busy(kBusySeconds);
        cmdaccess::PollPacer pacer;
        while (result == kXIOBusy && !busy.passed()) {
            pacer.beforeNextTry();
            result = handler.Flush(flushMode);
        }
        // The bytes were taken; a device slow to drain them is no failure.
        if (result == kXIOBusy) {
            return 0;
        }
    }
    if (result != 0) {
        handler.Cancel();
    }
    return result;
}

}  // namespace

extern "C" DataChannel* openDataChannel(_ZRKStatus* status, const char* queue)
{
    return openChannel(status, queue, nullptr);
}

extern "C" DataChannel* openDataChannelForModuleType(_ZRKStatus* status, const char* queue, _ModuleType type)
{
    return openChannel(status, queue, givesQueueToPlugin(type) ? queue : nullptr);
}

extern "C" int32_t closeDataChannel(DataChannel* channel)
{
    // Takes ownership back, so the pointer must not be used afterwards. Close runs first, while
    // the address and instance still exist; nullptr is accepted.
    const std::unique_ptr<DataChannel> owned(channel);
    if (owned && owned->handler) {
        owned->handler->Close();
    }
    return 0;
}

extern "C" int32_t writeDataChannel(DataChannel* channel, const void* buffer, long* length)
{
    return writeChannel(channel, buffer, length, kFlushModeOne);
}

extern "C" int32_t writeDataChannelForRCP(DataChannel* channel, const void* buffer, long* length)
{
    return writeChannel(channel, buffer, length, kFlushModeZero);
}

extern "C" int32_t writeDataChannelForModuleType(DataChannel* channel, const void* buffer, long* length,
                                                 _ModuleType type)
{
    return writeChannel(channel, buffer, length, givesQueueToPlugin(type) ? kFlushModeZero : kFlushModeOne);
}

extern "C" int32_t readDataChannel(DataChannel* channel, void* buffer, long* length)
{
    if (channel == nullptr || !channel->handler || buffer == nullptr || length == nullptr || *length <= 0) {
        return kXIOParamErr;
    }
    CIOHandler& handler = *channel->handler;
    const long size = *length;
    const cmdaccess::StepLimit limit(kReadSeconds);
    cmdaccess::PollPacer pacer;
    for (;;) {
        // Every try offers the whole buffer, also after a try that got nothing.
        *length = size;
        const int32_t result = handler.Read(static_cast<char*>(buffer), length);
        // Just a real error ends the wait here; success with a length of 0 means no data yet and
        // leads to another try.
        if (result != 0) {
            handler.Cancel();
            return result;
        }
        if (*length > 0) {
            return 0;
        }
        // Checked after the read, so the device is asked at least once. The separate code lets the
        // caller tell silence from a device error.
        if (limit.passed()) {
            handler.Cancel();
            return kNothingRead;
        }
        pacer.beforeNextTry();
    }
}
