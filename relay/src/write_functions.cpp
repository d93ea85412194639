// The relay's three write functions: the device, the capture file and
// standard output.

#include "write_functions.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cmdaccess/status_text_parse.h"
#include "io_handlers.h"
#include "job_notices.h"
#include "job_start.h"
#include "platform/core/clock.h"
#include "relay/ferlay.h"
#include "relay_state.h"
#include "results.h"

namespace ferlay {

namespace {

// The two-way protocol writes its status texts in the "ST:" layout of I/O type 3.
constexpr int32_t kProtocolStatusTextLayout = 3;

bool cancelPending()
{
    return flags().gIsCancelJob.load() != 0;
}

// For page printers the stored error also makes directPrintXIO skip the calls that follow.
void failDevice(int32_t error)
{
    job().pmError = error;
    flags().gIsOpenAndStatusError.store(1);
}

// Reads, parses, stores and pushes the device's status at most every 5 s.
int32_t pollStatus(JobState& state, CXIOHandler& handler)
{
    const uint64_t now = platform::core::clock().nowMillis();
    // The interval must be exceeded: 5000 ms after the last poll nothing is asked, after 5001 ms
    // the device is. While a cancel is pending no poll is made.
    if (!state.pmIsReadStatus || cancelPending() || now - state.pmTimeCounts <= kStatusPollIntervalMs) {
        return kRelayNoErr;
    }
    // Noted before the request, so a poll that fails uses up the interval as well.
    state.pmTimeCounts = now;
    char text[kStatusTextBytes]{};
    const int32_t result = handler.Status(text);
    if (result != kRelayNoErr) {
        markStatusFailed();
        failDevice(result);
        return result;
    }
    // The length is bounded by the buffer, as a status text that fills it has no terminator.
    const auto length = static_cast<int32_t>(strnlen(text, sizeof text));
    if (isPagePrinterType(state.pmPrinterType)) {
        parseStatus(text, length, state.pmStatus.get());
    } else {
        parseStatusHB(text, length, state.pmStatus.get(), state.pmIOXType);
    }
    storeStatus(*state.pmStatus, state.pmPrintNamePREF, state.pmIOXType);
    if (state.model.proxy != 0) {
        SetProxyStatus();
    }
    return kRelayNoErr;
}

}  // namespace

int16_t directPrintXIO(char* data, long* length, int32_t mode)
{
    JobState& state = job();
    // After a cancel or an error, page printers get success without any device access, so a send
    // loop can go on emptying the pipe. Other printer types still reach the handler, for example
    // for kPMCancelDevice.
    if (isPagePrinterType(state.pmPrinterType) && (cancelPending() || state.pmError != 0)) {
        return kRelayNoErr;
    }
    if ((mode == kPMWriteData || mode == kPMWriteUnit) && (length == nullptr || *length == 0)) {
        return kRelayNoErr;
    }
    CXIOHandler* handler = state.pmIOHandler.get();
    if (handler == nullptr || !state.pmStatus) {
        return static_cast<int16_t>(kRelayFailed);
    }
    // The poll comes before the mode is looked at: when it fails, its error is returned and the
    // requested operation is not carried out.
    int32_t result = pollStatus(state, *handler);
    if (result != kRelayNoErr) {
        return static_cast<int16_t>(result);
    }

    switch (mode) {
    case kPMWriteData:
        result = handler->Write(data, length);
        if (result != kRelayNoErr) {
            failDevice(result);
        } else {
            noteDataSent();
        }
        state.pmIsDataSend = true;
        break;
    case kPMFlush:
        // A failed flush is kept in pmError only; unlike a failed write it does not raise
        // gIsOpenAndStatusError.
        result = handler->Flush(0);
        if (result != kRelayNoErr) {
            state.pmError = result;
        }
        break;
    case kPMWriteUnit:
        // Each step runs only if the one before succeeded. The data are noted as sent before the
        // closing flush, so they count even when that flush fails.
        result = handler->Flush(1);
        if (result == kRelayNoErr) {
            result = handler->Write(data, length);
        }
        if (result == kRelayNoErr) {
            noteDataSent();
            result = handler->Flush(0);
        }
        if (result != kRelayNoErr) {
            markStatusFailed();
            failDevice(result);
        }
        state.pmIsDataSend = true;
        break;
    case kPMReadReply:
        result = handler->Read(data, length);
        // kRelayNoReply is an ordinary outcome here: it goes back to the caller without marking
        // the status or the device as failed.
        if (result != kRelayNoErr && result != kRelayNoReply) {
            markStatusFailed();
            failDevice(result);
        }
        break;
    case kPMReadStatus:
        result = handler->Status(data);
        if (result != kRelayNoErr) {
            state.pmError = result;
        }
        break;
    case kPMStoreStatusText:
        if (data != nullptr) {
            parseStatusHB(data, static_cast<int32_t>(strnlen(data, kStatusTextBytes)), state.pmStatus.get(),
                          kProtocolStatusTextLayout);
            // Set after the parse and before the store, so that the stored status carries the
            // job's own printer ID.
            state.pmStatus->printerID = state.pmPrinterID;
            storeStatus(*state.pmStatus, state.pmPrintNamePREF, state.pmIOXType);
        }
        result = kRelayNoErr;
        break;
    case kPMCancelDevice:
        result = handler->Cancel();
        markStatusFailed();
        // The result of the cancel replaces any earlier error, including by success.
        state.pmError = result;
        break;
    default:
        result = kRelayNoErr;
        break;
    }

    // A page printer gets here with a cancel pending only if the cancel arrived during this call,
    // because the test at the top returns for an earlier one.
    if (cancelPending()) {
        state.pmStatus->isPMRunning = 0;
        storeStatus(*state.pmStatus, state.pmPrintNamePREF, state.pmIOXType);
    }
    return static_cast<int16_t>(result);
}

int16_t directPrintFile(char* data, long* length, int32_t mode)
{
    const int fd = job().pmFileNum;
    if ((mode != kPMWriteData && mode != kPMWriteUnit) || length == nullptr || *length <= 0 || data == nullptr ||
        fd < 0) {
        return kRelayNoErr;
    }
    long done = 0;
    while (done < *length) {
        // A write may take only part of the data: if 6000 of 10000 bytes are accepted, the next
        // turn offers the remaining 4000 from offset 6000. A signal before any byte is written
        // just repeats the call.
        const ssize_t written = ::write(fd, data + done, static_cast<size_t>(*length - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        done += written;
    }
    return kRelayNoErr;
}

int16_t directPrint(char* data, long* length, int32_t mode)
{
    JobState& state = job();
    // Once output has failed, each later call fails here at once, which keeps the message below to
    // a single line per job.
    if (state.pmStatusWriteFailed) {
        return static_cast<int16_t>(kRelayFailed);
    }
    bool failed = false;
    if ((mode == kPMWriteData || mode == kPMWriteUnit) && length != nullptr && *length > 0 && data != nullptr) {
        failed = std::fwrite(data, 1, static_cast<size_t>(*length), stdout) != static_cast<size_t>(*length);
    }
    // fwrite may do no more than fill the stdio buffer, so a reader that has gone can first show
    // up as a failed flush.
    if (!failed && (mode == kPMFlush || mode == kPMWriteUnit)) {
        failed = std::fflush(stdout) != 0;
    }
    if (!failed) {
        return kRelayNoErr;
    }
    // The backend or the scheduler is gone: stop every writer, say so once.
    state.pmStatusWriteFailed = true;
    failDevice(kRelayFailed);
    std::fprintf(stderr, "ERROR: The print data could not be written to standard output\n");
    std::fflush(stderr);
    return static_cast<int16_t>(kRelayFailed);
}

}  // namespace ferlay
