// What both relay I/O handlers share: the cancel path, status records and
// the bounded wait for a status text.

#include <cstring>

#include "cmdaccess/status_text_parse.h"
#include "io_handlers.h"
#include "job_start.h"
#include "platform/core/clock.h"
#include "relay_state.h"
#include "results.h"

namespace ferlay {

// Supplies the steps from which a concrete handler builds its calls: opening within a limit,
// waiting for a status text, storing the outcome and failing. Replies and failures become fresh
// status records under the queue's name. The fail functions end in cancelPath, which sets
// cancelled_, and stopRequested reads that flag. A failure therefore has to be noted before the
// cancel, or it would look like a requested stop.
RelayIOHandler::RelayIOHandler(const CIOAddress* address, XIOInstance* instance, const char* queue, int32_t ioType,
                               uint8_t proxy, int32_t printerID)
    : CIOHandler(address, instance), address_(address), ioType_(ioType), printerID_(printerID), proxy_(proxy)
{
    if (queue != nullptr) {
        std::strncpy(queue_, queue, sizeof queue_ - 1);
    }
}

int32_t RelayIOHandler::Cancel()
{
    cancelled_.store(1);
    return CIOHandler::Cancel();
}

int32_t RelayIOHandler::Control(ControlElement*)
{
    return kRelayFailed;
}

int32_t RelayIOHandler::cancelPath(int32_t result)
{
    Cancel();
    return result;
}

// The job-wide cancel flag counts only for handlers that set followsRelayCancel_; the handler's
// own flag counts for all.
bool RelayIOHandler::stopRequested() const
{
    return cancelled() || (followsRelayCancel_ && flags().gIsCancelJob.load() != 0);
}

void RelayIOHandler::prepareRecord(_ZRKStatus& record) const
{
    std::memset(&record, 0, sizeof record);
    // An address too long for the record is left out, and addressSize stays 0.
    if (address_ != nullptr && address_->length <= sizeof record.printerAddress) {
        record.addressSize = address_->length;
        std::memcpy(record.printerAddress, address_->bytes, address_->length);
    }
    record.pIOXType = static_cast<int16_t>(ioType_);
    record.isPMRunning = 1;
}

void RelayIOHandler::storeReply(const char* text, bool push) const
{
    _ZRKStatus record;
    prepareRecord(record);
    // strnlen bounds the length, so a text that fills the buffer without a terminator is not read
    // past its end.
    parseStatus(text, static_cast<int32_t>(strnlen(text, kStatusTextBytes)), &record);
    storeStatus(record, queue_, ioType_);
    if (push && proxy_ != 0) {
        SetProxyStatusForCPIO(printerID_, queue_, ioType_, &record);
    }
}

void RelayIOHandler::storeFailure() const
{
    _ZRKStatus record;
    prepareRecord(record);
    record.statusCode = -1;
    // Overrides the 1 that prepareRecord has just set.
    record.isPMRunning = 0;
    storeStatus(record, queue_, ioType_);
}

int32_t RelayIOHandler::waitForStatusText(char* buffer, uint64_t limitMs)
{
    platform::core::Clock& clock = platform::core::clock();
    const uint64_t start = clock.nowMillis();
    WaitNotice notice(Awaited::Status);
    for (;;) {
        if (stopRequested()) {
            return kRelayFailed;
        }
        // Emptied before each read, so that text from an earlier pass cannot pass for a new reply.
        buffer[0] = '\0';
        const int32_t result = CIOHandler::Status(buffer);
        if (result != kRelayNoErr) {
            return result;
        }
        if (buffer[0] != '\0') {
            return kRelayNoErr;
        }
        notice.stillWaiting();
        // Checked after the read, so even a limit of 0 allows one attempt unless a stop was
        // requested.
        if (clock.nowMillis() - start >= limitMs) {
            return kRelayNoReply;
        }
        platform::core::delayMillis(kRetryPauseMs);
    }
}

int32_t RelayIOHandler::requireStatusText(char* buffer, uint64_t limitMs)
{
    const int32_t result = waitForStatusText(buffer, limitMs);
    if (result == kRelayNoErr) {
        return kRelayNoErr;
    }
    // Only the time limit gets the NoStatus notice; a stop or a device error goes to failRead,
    // which stays silent on a stop.
    if (result != kRelayNoReply) {
        return failRead(result);
    }
    noteFailure(Failure::NoStatus, limitMs);
    return cancelPath(kRelayFailed);
}

int32_t RelayIOHandler::failRead(int32_t result)
{
    if (!stopRequested()) {
        noteFailure(Failure::Closed);
    }
    return cancelPath(result);
}

int32_t RelayIOHandler::failTransfer(int32_t result)
{
    storeFailure();
    if (!stopRequested()) {
        noteFailure(result == kRelayBusy ? Failure::NotTaking : Failure::Closed, kBusyPrinterLimitMs);
    }
    // kRelayBusy tells callers they may repeat the call, so it must not leave here once the
    // handler is cancelled.
    return cancelPath(result == kRelayBusy ? kRelayFailed : result);
}

// Any open error is retried until the limit or a stop, and the last error is returned. Nothing is
// cancelled or stored here; that is left to the caller.
int32_t RelayIOHandler::openWithin(uint64_t limitMs)
{
    platform::core::Clock& clock = platform::core::clock();
    WaitNotice connecting(Awaited::Connection);
    const uint64_t start = clock.nowMillis();
    for (;;) {
        const int32_t result = CIOHandler::Open();
        if (result == kRelayNoErr) {
            connecting.arrived();
            return kRelayNoErr;
        }
        if (stopRequested() || clock.nowMillis() - start >= limitMs) {
            if (!stopRequested()) {
                noteFailure(Failure::Unreachable, limitMs);
            }
            return result;
        }
        platform::core::delayMillis(kOpenRetryMs);
    }
}

}  // namespace ferlay
