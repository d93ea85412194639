// CPIOHandler: the page printers' handler, which waits out a busy device
// while it shows the printer's status.

#include "cmdaccess/status_text_parse.h"
#include "io_handlers.h"
#include "platform/core/clock.h"
#include "results.h"

namespace ferlay {

namespace {

// Puts retry loops around the base handler's Write, Flush and Read, so that a busy page printer
// delays the job for a bounded time instead of failing it at once. Open connects, reads the device
// info and, for some channel kinds, gets a first status text. Write and Flush hand each busy
// result to whileBusy, which either pauses for another try or ends the transfer, and refreshes the
// stored status meanwhile. Read repeats by itself while no bytes arrive. Failed transfers end in
// the shared cancel path, which leaves the handler cancelled.
uint64_t now()
{
    return platform::core::clock().nowMillis();
}

}  // namespace

CPIOHandler::CPIOHandler(const CIOAddress* address, XIOInstance* instance, const char* queue, int32_t ioType,
                         uint8_t proxy, int32_t printerID)
    : RelayIOHandler(address, instance, queue, ioType, proxy, printerID)
{
    // On USB the relay cancels with a reset packet of its own after the
    // loop; elsewhere a cancel request ends the handler's waits.
    followsRelayCancel_ = ioType != kXIOTypeUSB;
}

int32_t CPIOHandler::Open()
{
    // Clears a cancel left from an earlier use; otherwise stopRequested would end openWithin after
    // its first failed attempt.
    cancelled_.store(0);
    int32_t result = openWithin(kOpenPeriodMs);
    if (result != kRelayNoErr) {
        storeFailure();
        return result;
    }
    result = GetInfo(&info_);
    if (result != kRelayNoErr) {
        storeFailure();
        Close();
        return result;
    }
    char text[kStatusTextBytes]{};
    // Kinds 3 and 4 deliver a status without being asked, kinds 1 and 2 are sent a request first,
    // and with another kind the open succeeds with no status stored.
    switch (info_.channelKind) {
    case 3:
    case 4:
        result = Status2(text);
        if (result != kRelayNoErr) {
            storeFailure();
            Close();
            return result;
        }
        storeReply(text, false);
        return kRelayNoErr;
    case 1:
    case 2:
        break;
    default:
        return kRelayNoErr;
    }

    long length = kStatusRequestLength;
    // The results of these three calls are not looked at; the status read that follows decides
    // whether the open fails.
    CIOHandler::Flush(1);
    CIOHandler::Write(const_cast<char*>(kStatusRequest), &length);
    CIOHandler::Flush(0);
    // The qualified call goes past this class's Status, so an empty text comes back here as a
    // normal result and leads to a second request instead of a cancel.
    result = CIOHandler::Status(text);
    if (result != kRelayNoErr) {
        storeFailure();
        Close();
        return result;
    }
    if (text[0] != '\0') {
        storeReply(text, false);
        return kRelayNoErr;
    }

    const uint64_t emptyAt = now();
    length = kStatusRequestLength;
    result = CIOHandler::Write(const_cast<char*>(kStatusRequest), &length);
    if (result == kRelayNoErr) {
        result = CIOHandler::Flush(0);
    }
    if (result == kRelayBusy) {
        while (!stopRequested() && now() - emptyAt < kEmptyStatusLimitMs) {
            platform::core::delayMillis(kRetryPauseMs);
        }
        storeFailure();
        return kRelayNoErr;
    }
    if (result != kRelayNoErr || stopRequested()) {
        storeFailure();
        Close();
        return result != kRelayNoErr ? result : kRelayFailed;
    }
    // A printer that answers no status would fail the job at its first
    // poll: it fails here, before any of the job has gone to it.
    result = requireStatusText(text, kEmptyStatusLimitMs);
    if (result != kRelayNoErr) {
        storeFailure();
        Close();
        return result;
    }
    storeReply(text, false);
    return kRelayNoErr;
}

// Called after each busy result: true means try again, false means stop and return *result. The
// caller keeps busySince and lastStatus, so the time limit and the status interval span many
// calls.
bool CPIOHandler::whileBusy(uint64_t busySince, uint64_t& lastStatus, std::optional<WaitNotice>& notice,
                            int32_t* result)
{
    if (stopRequested()) {
        storeFailure();
        *result = cancelPath(kRelayFailed);
        return false;
    }
    // failTransfer turns the busy code into kRelayFailed, so the caller does not take the result
    // as a reason to repeat.
    if (now() - busySince >= kBusyPrinterLimitMs) {
        *result = failTransfer(kRelayBusy);
        return false;
    }
    if (!notice) {
        notice.emplace(Awaited::Data, kBusyStatusIntervalMs);
    }
    notice->stillWaiting();
    if (now() - lastStatus > kBusyStatusIntervalMs) {
        char text[kStatusTextBytes]{};
        const int32_t status = Status(text);
        if (status != kRelayNoErr) {
            storeFailure();
            *result = cancelPath(status);
            return false;
        }
        storeReply(text, true);
        // Taken after the status read, so the time that read needed does not count towards the
        // next interval.
        lastStatus = now();
    }
    platform::core::delayMillis(kRetryPauseMs);
    return true;
}

// Sends the buffer piece by piece, as the base Write sets chunk to the bytes it took. With 1000
// bytes and 400 taken, the next call offers 600 from offset 400.
int32_t CPIOHandler::Write(char* buffer, long* length)
{
    if (length == nullptr) {
        return cancelPath(kRelayFailed);
    }
    const long total = *length;
    long done = 0;
    uint64_t busySince = now();
    uint64_t lastStatus = busySince;
    std::optional<WaitNotice> notice;
    while (done < total) {
        long chunk = total - done;
        const int32_t result = CIOHandler::Write(buffer + done, &chunk);
        if (result == kRelayNoErr) {
            if (chunk > 0) {
                done += chunk;
                // Progress restarts the busy limit, so a slow printer may take longer than the
                // limit in total. lastStatus is kept, so short busy spells still add up to a
                // status refresh.
                busySince = now();
                notice.reset();
            }
            continue;
        }
        if (result != kRelayBusy) {
            return failTransfer(result);
        }
        int32_t ended = kRelayNoErr;
        if (!whileBusy(busySince, lastStatus, notice, &ended)) {
            return ended;
        }
    }
    *length = total;
    return kRelayNoErr;
}

int32_t CPIOHandler::Flush(unsigned char mode)
{
    // A flush reports no partial progress, so its limit runs from the start and is never
    // restarted.
    const uint64_t start = now();
    uint64_t lastStatus = start;
    std::optional<WaitNotice> notice;
    for (;;) {
        const int32_t result = CIOHandler::Flush(mode);
        if (result == kRelayNoErr) {
            return kRelayNoErr;
        }
        if (result != kRelayBusy) {
            return failTransfer(result);
        }
        int32_t ended = kRelayNoErr;
        if (!whileBusy(start, lastStatus, notice, &ended)) {
            return ended;
        }
    }
}

int32_t CPIOHandler::Read(char* buffer, long* length)
{
    if (length == nullptr) {
        return cancelPath(kRelayFailed);
    }
    // The base Read overwrites *length with the count it got, so the wanted size is kept to
    // restore it before each retry.
    const long wanted = *length;
    const uint64_t start = now();
    for (;;) {
        if (stopRequested()) {
            return cancelPath(kRelayFailed);
        }
        const int32_t result = CIOHandler::Read(buffer, length);
        if (result != kRelayNoErr) {
            return failRead(result);
        }
        if (*length > 0) {
            return kRelayNoErr;
        }
        if (now() - start >= kReadLimitMs) {
            return cancelPath(kRelayFailed);
        }
        *length = wanted;
        platform::core::delayMillis(kRetryPauseMs);
    }
}

int32_t CPIOHandler::Status(char* buffer)
{
    return requireStatusText(buffer, kEmptyStatusLimitMs);
}

int32_t CPIOHandler::Status2(char* buffer)
{
    return requireStatusText(buffer, kOpenStatusLimitMs);
}

}  // namespace ferlay
