// CPIOHandlerHB: the host-based printers' handler; their status comes from
// the two-way protocol, so it only retries and reports failures.

#include "io_handlers.h"
#include "platform/core/clock.h"
#include "results.h"

namespace ferlay {

namespace {

uint64_t now()
{
    return platform::core::clock().nowMillis();
}

}  // namespace

CPIOHandlerHB::CPIOHandlerHB(const CIOAddress* address, XIOInstance* instance, const char* queue, int32_t ioType,
                             uint8_t proxy, int32_t printerID)
    : RelayIOHandler(address, instance, queue, ioType, proxy, printerID)
{}

int32_t CPIOHandlerHB::Open()
{
    // Clears a cancel left from earlier use, which would otherwise still stand during the new
    // opening.
    cancelled_.store(0);
    // Its periods follow each other without a break: one wait of all three.
    const int32_t result = openWithin(kHostBasedOpenPeriods * kOpenPeriodMs);
    if (result != kRelayNoErr) {
        storeFailure();
        return result;
    }
    // A device whose kind cannot be told is taken as two-way.
    if (GetInfo(&info_) != kRelayNoErr) {
        info_.channelKind = kXIOChannelNetwork;
    }
    return kRelayNoErr;
}

// Sends the whole buffer in as many pieces as the base handler takes. If it takes 4000 of 10000
// bytes, the next call offers 6000 from offset 4000. On failure the caller's length is left as it
// was passed.
int32_t CPIOHandlerHB::Write(char* buffer, long* length)
{
    if (length == nullptr) {
        return cancelPath(kRelayFailed);
    }
    const long total = *length;
    long done = 0;
    uint64_t busySince = now();
    std::optional<WaitNotice> notice;
    while (done < total) {
        long chunk = total - done;
        const int32_t result = CIOHandler::Write(buffer + done, &chunk);
        if (result == kRelayNoErr) {
            if (chunk > 0) {
                done += chunk;
                // Progress restarts the busy limit and drops the notice, so kBusyPrinterLimitMs
                // bounds one stall and not the whole transfer.
                busySince = now();
                notice.reset();
            }
            continue;
        }
        // Only a busy result is worth another try; any other failure, a stop request or a stall
        // past the limit ends the write.
        if (result != kRelayBusy || stopRequested() || now() - busySince >= kBusyPrinterLimitMs) {
            return failTransfer(result);
        }
        if (!notice) {
            notice.emplace(Awaited::Data, kBusyStatusIntervalMs);
        }
        notice->stillWaiting();
        platform::core::delayMillis(kRetryPauseMs);
    }
    *length = total;
    return kRelayNoErr;
}

// There is no partial progress to measure here, so one busy limit covers the whole call, counted
// from its start.
int32_t CPIOHandlerHB::Flush(unsigned char mode)
{
    const uint64_t start = now();
    WaitNotice notice(Awaited::Data, kBusyStatusIntervalMs);
    for (;;) {
        const int32_t result = CIOHandler::Flush(mode);
        if (result == kRelayNoErr) {
            return kRelayNoErr;
        }
        if (result != kRelayBusy || stopRequested() || now() - start >= kBusyPrinterLimitMs) {
            return failTransfer(result);
        }
        notice.stillWaiting();
        platform::core::delayMillis(kRetryPauseMs);
    }
}

// Repeats empty reads until data comes or kReadLimitMs has passed, which gives kRelayNoReply. That
// result also passes straight through from the base handler, without the failure handling the
// other errors get. The wanted length is restored before each retry because the empty read left it
// at zero.
int32_t CPIOHandlerHB::Read(char* buffer, long* length)
{
    if (length == nullptr) {
        return cancelPath(kRelayFailed);
    }
    const long wanted = *length;
    const uint64_t start = now();
    for (;;) {
        if (stopRequested()) {
            return cancelPath(kRelayFailed);
        }
        const int32_t result = CIOHandler::Read(buffer, length);
        if (result == kRelayNoReply) {
            return kRelayNoReply;
        }
        if (result != kRelayNoErr) {
            return failRead(result);
        }
        if (*length > 0) {
            return kRelayNoErr;
        }
        if (now() - start >= kReadLimitMs) {
            return kRelayNoReply;
        }
        *length = wanted;
        platform::core::delayMillis(kRetryPauseMs);
    }
}

int32_t CPIOHandlerHB::Status(char* buffer)
{
    return requireStatusText(buffer, kEmptyStatusLimitMs);
}

}  // namespace ferlay
