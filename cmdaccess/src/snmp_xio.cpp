// SNMP channels over the I/O framework: the printer's device is opened
// through the framework and SNMP messages are carried by its pass-through.

#include "cmdaccess/snmp_xio.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "cmdaccess/printer_address.h"
#include "common/cio_queries.h"
#include "common/io_handler.h"
#include "common/status_files.h"
#include "model_flags.h"
#include "modeltables/tabrix.h"
#include "platform/core/clock.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "platform/iolink/snmp_passthrough.h"
#include "results.h"

namespace {

// The tries and the time for each are handed over in every pass-through record; the code here
// makes a single IOCTL call per message and does not repeat it.
constexpr uint64_t kTries = 3;
constexpr uint64_t kTryMillis = 3000;
constexpr uint64_t kOpenPauseMillis = 1000;
constexpr uint64_t kOpenLimitMillis = 15000;
constexpr uintptr_t kUltraSleepArgument = 10;
constexpr size_t kMessageBytes = 5000;

using Address = platform::iolink::OwnedAddress;
using Instance = platform::iolink::OwnedInstance;

bool ultraSleepModel(int printerID)
{
    return cmdaccess::modelFlags(printerID).ultraSleepSupport != 0;
}

// The queue's address, or the one its status file keeps.
Address channelAddress(const char* queue, short ioType)
{
    if (Address address{IolinkCreateCIOAddressFromQName(queue)}) {
        return address;
    }
    auto record = std::make_unique<_ZRKStatus>();
    std::memset(record.get(), 0, sizeof *record);
    // An unreadable status file leaves no address at all, which makes SNMPOpenWithXIO give up
    // before it sets up an instance.
    if (readZRKStatusFromDF(record.get(), queue, ioType) != 0) {
        return nullptr;
    }
    return Address{cmdaccess::addressFromRecord(*record)};
}

// The device may be busy with another host for a while.
bool openWithin(CIOHandler& handler, uint64_t limitMillis)
{
    platform::core::Clock& clock = platform::core::clock();
    const uint64_t start = clock.nowMillis();
    // The limit is checked only after a failed attempt, so the device is tried at least once. With
    // a limit of 15000 ms and pauses of 1000 ms, an Open that fails at once is tried about 16
    // times. A slow Open is not interrupted and can run past the limit.
    while (handler.Open() != 0) {
        if (clock.nowMillis() - start >= limitMillis) {
            return false;
        }
        clock.sleepMillis(kOpenPauseMillis);
    }
    return true;
}

// On entry responseLength holds the room in the response buffer, on return the size of the answer.
// It is updated on failure too. The smaller of the two sizes is reported, so a caller with room
// for 5000 bytes never sees more than 5000, whatever the record says.
int32_t passThrough(CIOHandler& handler, const void* request, uint64_t requestLength, void* response,
                    uint64_t* responseLength)
{
    XIOSNMPPassThroughRecord record{request, requestLength, response, *responseLength, kTries, kTryMillis};
    const int32_t result = handler.IOCTL(kXIOControlSNMP, &record);
    *responseLength = std::min(record.responseSize, *responseLength);
    return result;
}

}  // namespace

// Members are released in reverse order: the handler before the instance
// whose interface it holds.
struct SNMPXIOHandle {
    Instance instance;
    // The handler is built from this address's raw pointer, so the address is declared before the
    // handler and outlives it.
    Address address;
    std::unique_ptr<CIOHandler> handler;
};

// Builds the channel in the order its parts depend on each other: address, instance, handler, open
// device. Each early return destroys the half-built handle and with it whatever was already
// acquired. Only a handle whose device is open reaches the caller, who then owns it and gives it
// back through SNMPCloseWithXIO.
extern "C" CMDAXA_EXPORT SNMPXIOHandle* SNMPOpenWithXIO(char* queue, short ioType, int printerID)
{
    if (queue == nullptr) {
        return nullptr;
    }
    const bool ultraSleep = ultraSleepModel(printerID);
    auto handle = std::unique_ptr<SNMPXIOHandle>(new (std::nothrow) SNMPXIOHandle{});
    if (!handle) {
        return nullptr;
    }
    handle->address = channelAddress(queue, ioType);
    if (!handle->address) {
        return nullptr;
    }
    handle->instance.reset(IolinkIopexInstanceSetup(nullptr, nullptr, nullptr));
    if (!handle->instance) {
        return nullptr;
    }
    uint64_t information = 0;
    GetPrinterInfoCIO(handle->address.get(), &information, nullptr);
    handle->handler = std::make_unique<CIOHandler>(handle->address.get(), handle->instance.get());
    // Sent before the first Open, and its result is not looked at, so a refusal does not keep the
    // channel from being opened.
    if (ultraSleep) {
        handle->handler->IOCTL(kXIOControlUltraSleep, reinterpret_cast<void*>(kUltraSleepArgument));
    }
    if (!openWithin(*handle->handler, kOpenLimitMillis)) {
        return nullptr;
    }
    return handle.release();
}

extern "C" CMDAXA_EXPORT int SNMPSendAndGetDataWithXIO(SNMPXIOHandle* handle, const void* request,
                                                       unsigned requestLength, void* response, unsigned* responseLength)
{
    if (handle == nullptr || !handle->handler || responseLength == nullptr) {
        return cmdaccess::kUnusableArgument;
    }
    // The pass-through counts in 64 bits, the caller in 32. Narrowing the length again loses
    // nothing, because passThrough never returns more than the room it was given.
    uint64_t length = *responseLength;
    const int32_t result = passThrough(*handle->handler, request, requestLength, response, &length);
    *responseLength = static_cast<unsigned>(length);
    return result;
}

// Takes ownership and lets the destructor release the handler, the address and the instance. A
// null handle does nothing; another handle must not be used after this call.
extern "C" CMDAXA_EXPORT void SNMPCloseWithXIO(SNMPXIOHandle* handle)
{
    std::unique_ptr<SNMPXIOHandle> owned(handle);
}

// The reply packet serves twice: first it holds the request while that is encoded, then it is
// cleared and receives the decoded answer. What the caller had in it before is lost.
extern "C" int32_t SNMPDoObjectWithXIO(SNMPXIOHandle* handle, SNMPInputArray* request, netquery::SNMPPacket* reply,
                                       short pduType)
{
    if (handle == nullptr || !handle->handler || request == nullptr || reply == nullptr) {
        return cmdaccess::kUnusableArgument;
    }
    std::vector<uint8_t> message(kMessageBytes);
    std::vector<uint8_t> answer(kMessageBytes);
    SNMPSetpacketTable(reply, 0, request, pduType);
    uint16_t encoded = 0;
    // Nothing has been sent yet when the encoder refuses. The packet is cleared so that the caller
    // does not take its own request for an answer, and the encoder's code is returned.
    if (const int refused = SNMPEncode(reply, message.data(), &encoded); refused != 0) {
        std::memset(reply, 0, sizeof *reply);
        return refused;
    }
    uint64_t answered = answer.size();
    const int32_t result = passThrough(*handle->handler, message.data(), encoded, answer.data(), &answered);
    std::memset(reply, 0, sizeof *reply);
    uint16_t decoded = 0;
    SNMPDecode(reply, answer.data(), &decoded);
    return result;
}
