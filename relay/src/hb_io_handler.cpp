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
    cancelled_.store(0);
    int32_t result = kRelayFailed;
    for (int period = 0; period < kHostBasedOpenPeriods; ++period) {
        const uint64_t start = now();
        for (;;) {
            result = CIOHandler::Open();
            if (result == kRelayNoErr) {
                // A device whose kind cannot be told is taken as two-way.
                if (GetInfo(&info_) != kRelayNoErr) {
                    info_.channelKind = kXIOChannelNetwork;
                }
                return kRelayNoErr;
            }
            if (stopRequested()) {
                storeFailure();
                return result;
            }
            platform::core::delayMillis(kOpenRetryMs);
            if (now() - start >= kOpenPeriodMs) {
                break;
            }
        }
    }
    storeFailure();
    return result;
}

int32_t CPIOHandlerHB::Write(char* buffer, long* length)
{
    if (length == nullptr) {
        return cancelPath(kRelayFailed);
    }
    const long total = *length;
    long done = 0;
    uint64_t busySince = now();
    while (done < total) {
        long chunk = total - done;
        const int32_t result = CIOHandler::Write(buffer + done, &chunk);
        if (result == kRelayNoErr) {
            if (chunk > 0) {
                done += chunk;
                busySince = now();
            }
            continue;
        }
        if (result != kRelayBusy || stopRequested() || now() - busySince >= kBusyPrinterLimitMs) {
            storeFailure();
            return cancelPath(result != kRelayBusy ? result : kRelayFailed);
        }
        platform::core::delayMillis(kRetryPauseMs);
    }
    *length = total;
    return kRelayNoErr;
}

int32_t CPIOHandlerHB::Flush(unsigned char mode)
{
    const uint64_t start = now();
    for (;;) {
        const int32_t result = CIOHandler::Flush(mode);
        if (result == kRelayNoErr) {
            return kRelayNoErr;
        }
        if (result != kRelayBusy || stopRequested() || now() - start >= kBusyPrinterLimitMs) {
            return cancelPath(result != kRelayBusy ? result : kRelayFailed);
        }
        platform::core::delayMillis(kRetryPauseMs);
    }
}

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
            return cancelPath(result);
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
    const int32_t result = waitForStatusText(buffer, kEmptyStatusLimitMs);
    if (result == kRelayNoErr) {
        return kRelayNoErr;
    }
    return cancelPath(result == kRelayNoReply ? kRelayFailed : result);
}

}  // namespace ferlay
