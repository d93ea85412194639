// Free commands to host-based printers over an I/O handler: the retrying
// steps, the command exchange with its decoded reply, and the command
// filter's sender of an encoded command.

#include "cmdaccess/hb_exchange.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "cmdaccess/io_handler.h"
#include "cmdaccess/printer_address.h"
#include "cmdaccess/request_packets.h"
#include "hb_exchange_steps.h"
#include "io_handler_limits.h"
#include "model_flags.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "results.h"

namespace cmdaccess {
namespace {

// Applies to each step separately, so the flush, write, flush and read of one exchange may
// together take about 40 seconds on top of the time for opening. The limit is looked at between
// calls, and a call that blocks can overrun it.
constexpr uint64_t kStepSeconds = 10;
constexpr uint64_t kCommandFilterOpenSeconds = 5;
using cmdaccess::kNoAddress;
using cmdaccess::kNotHostBased;
using platform::core::kParamErr;
constexpr unsigned char kFlushBeforeWrite = 1;
constexpr unsigned char kFlushAfterWrite = 0;

bool isS04Model(int32_t printerID)
{
    return cmdaccess::modelFlags(printerID).s04Printer == 1;
}

// Flush, write and flush again, then read the reply: 0 with the reply's
// length in replyLength, or the first failing step's result.
int32_t sendAndRead(CXIOHandler& handler, unsigned char* bytes, int32_t length, unsigned char* reply,
                    int32_t& replyLength)
{
    // Each step runs only if the one before gave 0, so a reply is never awaited for a command that
    // was not fully written.
    int32_t result = hostBaseIOFlash(&handler, kFlushBeforeWrite);
    if (result == 0) {
        result = hostBaseIOWrite(&handler, reinterpret_cast<char*>(bytes), &length);
    }
    if (result == 0) {
        result = hostBaseIOFlash(&handler, kFlushAfterWrite);
    }
    if (result == 0) {
        // The length goes in as the room in the buffer and comes out as the bytes received, so it
        // has to be set anew right before the read.
        replyLength = kExchangeReplyBytes;
        result = hostBaseIORead(&handler, reinterpret_cast<char*>(reply), &replyLength);
    }
    return result;
}

}  // namespace

int32_t openWithin(CXIOHandler& handler, uint64_t seconds)
{
    const StepLimit limit(seconds);
    for (;;) {
        const int32_t result = handler.Open();
        // The result is looked at before the limit, so Open is tried at least once and a success
        // that arrives late still counts.
        if (result == 0 || limit.passed()) {
            return result;
        }
    }
}

int32_t failExchange(CXIOHandler& handler, _ZRKStatus& status, int32_t result)
{
    // The -1 marks the record as holding no valid status, for callers that look at the record and
    // not at the result.
    status.statusCode = -1;
    handler.Close();
    return result;
}

}  // namespace cmdaccess

extern "C" int32_t hostBaseIOFlash(CXIOHandler* handler, unsigned char mode)
{
    if (handler == nullptr) {
        return cmdaccess::kParamErr;
    }
    const cmdaccess::StepLimit limit(cmdaccess::kStepSeconds);
    for (;;) {
        const int32_t result = handler->Flush(mode);
        // Only kXIOBusy is worth another try. Success and any other error end the loop at once.
        if (result != kXIOBusy || limit.passed()) {
            return result;
        }
    }
}

extern "C" int32_t hostBaseIOWrite(CXIOHandler* handler, char* bytes, int32_t* length)
{
    // Null bytes are allowed when the length is 0: the loop below is then skipped and the result
    // is 0.
    if (handler == nullptr || length == nullptr || *length < 0 || (bytes == nullptr && *length > 0)) {
        return cmdaccess::kParamErr;
    }
    // A device that takes nothing or only part of the bytes is asked again
    // with the rest, so that nothing is lost or sent twice.
    const int32_t total = *length;
    int32_t sent = 0;
    const cmdaccess::StepLimit limit(cmdaccess::kStepSeconds);
    while (sent < total) {
        long chunk = total - sent;
        const int32_t result = handler->Write(bytes + sent, &chunk);
        if (result == 0) {
            // Advances by what the device took. With 100 bytes of which 60 were accepted, the next
            // call starts at byte 60 and offers 40. The clamp keeps an odd count from the device
            // from moving the position backwards or past the end.
            sent += static_cast<int32_t>(std::clamp<long>(chunk, 0, total - sent));
        } else if (result != kXIOBusy) {
            *length = sent;
            return result;
        }
        // The limit matters only while bytes are missing, so a last piece that finishes late is
        // still a success. On a timeout the length tells the caller how many bytes went out.
        if (sent < total && limit.passed()) {
            *length = sent;
            return kXIOBusy;
        }
    }
    *length = sent;
    return 0;
}

extern "C" int32_t hostBaseIORead(CXIOHandler* handler, char* buffer, int32_t* length)
{
    if (handler == nullptr || buffer == nullptr || length == nullptr || *length < 1) {
        return cmdaccess::kParamErr;
    }
    // Each try asks for the whole room again; a read of no bytes means that
    // nothing has come yet.
    const int32_t room = *length;
    const cmdaccess::StepLimit limit(cmdaccess::kStepSeconds);
    for (;;) {
        long got = room;
        // A failed read is treated like an empty one and tried again until the limit. The caller
        // therefore gets kNoAnswer and not the handler's own error.
        if (handler->Read(buffer, &got) == 0 && got > 0) {
            *length = static_cast<int32_t>(std::min<long>(got, room));
            return 0;
        }
        if (limit.passed()) {
            *length = 0;
            return cmdaccess::kNoAnswer;
        }
    }
}

extern "C" int32_t execHBPrinterCommandUSBSub(CXIOHandler* handler, _TabrixEnvironment* environment, char* payload,
                                              int32_t length, _ZRKStatus* status)
{
    using namespace cmdaccess;
    if (handler == nullptr || environment == nullptr || status == nullptr) {
        return kParamErr;
    }
    // The device is opened before the model is examined, so an open failure is reported even for a
    // printer that takes no such command.
    if (const int32_t opened = openWithin(*handler, kExchangeOpenSeconds); opened != 0) {
        return opened;
    }
    // A model that is not host-based gets 0 with nothing sent and the record unchanged.
    if (environment->mHostbasedPrinter != 1) {
        return 0;
    }
    std::array<unsigned char, kCommandBufferBytes> framed{};
    const int32_t framedLength =
        frameCommandPacket(commandNeedsHeader(*environment), payload, length, framed.data(), kCommandBufferBytes);
    // Framing fails when header and payload together exceed the buffer or the arguments are
    // unusable; nothing has been written to the device at this point.
    if (framedLength < 0) {
        return failExchange(*handler, *status, kParamErr);
    }
    std::array<unsigned char, kExchangeReplyBytes> reply{};
    int32_t replyLength = 0;
    if (const int32_t result = sendAndRead(*handler, framed.data(), framedLength, reply.data(), replyLength);
        result != 0) {
        return failExchange(*handler, *status, result);
    }
    // Taken from the payload and not from the framed bytes, which may begin with the header. It
    // selects the extra decoder for the reply; an empty payload gives 0, which matches none of
    // them, so just the standard part is decoded.
    const unsigned char code = length > 0 ? static_cast<unsigned char>(payload[0]) : 0;
    decodeCommandReply(*environment, code, reply.data(), replyLength, status);
    return 0;
}

extern "C" int32_t execHBPrinterCommandUSB(_TabrixEnvironment* environment, char* payload, int32_t length,
                                           _ZRKStatus* status)
{
    using namespace cmdaccess;
    if (status == nullptr) {
        return kNoAddress;
    }
    // There is no queue name to fall back on here, so the record must already carry an address
    // from an earlier request.
    const OwnedAddress address(addressFromRecord(*status));
    if (!address) {
        return kNoAddress;
    }
    IOHandler handler(address.get(), nullptr, nullptr);
    return execHBPrinterCommandUSBSub(&handler, environment, payload, length, status);
}

extern "C" int32_t sendEncodeCommandData(_TabrixEnvironment* environment, const char* queueName, _ZRKStatus* status,
                                         const char* text, _ModuleType moduleType)
{
    using namespace cmdaccess;
    if (environment == nullptr || status == nullptr || text == nullptr) {
        return kParamErr;
    }
    // The same test as in makeEncodeCommandData, which produces no text for these models.
    if (environment->mHostbasedPrinter == 0 || isS04Model(environment->mPrinterID)) {
        return kNotHostBased;
    }
    // The command is decoded before the device is touched: one that would
    // not fit its buffer is refused whole.
    std::array<unsigned char, kCommandBufferBytes> command{};
    const int32_t commandLength = decodeCommandText(text, std::strlen(text), command.data(), kCommandBufferBytes);
    // A decoding error, a command too long for the buffer and an empty command all end here as
    // kParamErr.
    if (commandLength < 1) {
        return kParamErr;
    }
    const OwnedAddress address(cachedPrinterAddress(*status, queueName));
    if (!address) {
        return kNoAddress;
    }
    const bool namesQueue = moduleType == kModuleTypeFilter || moduleType == kModuleTypeCommandFilter;
    // Has to stay alive as long as the handler below, which holds a raw pointer to it.
    const platform::iolink::OwnedInstance instance(
        IolinkIopexInstanceSetup(namesQueue ? queueName : nullptr, nullptr, nullptr));
    if (!instance) {
        return kNoAddress;
    }
    CIOHandler handler(address.get(), instance.get());
    if (const int32_t opened = openWithin(handler, kCommandFilterOpenSeconds); opened != 0) {
        return opened;
    }
    std::array<unsigned char, kExchangeReplyBytes> reply{};
    int32_t replyLength = 0;
    // The reply is awaited but not decoded: 0 means that the printer answered, and the status
    // fields are not filled from it.
    const int32_t result = sendAndRead(handler, command.data(), commandLength, reply.data(), replyLength);
    handler.Close();
    return result;
}
