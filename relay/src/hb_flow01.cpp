// Flow control and recovery of generation 01 printers.

#include <initializer_list>

#include "hb_exchange.h"
#include "hb_flow.h"
#include "hb_replies.h"
#include "platform/core/clock.h"
#include "results.h"

namespace ferlay {

namespace {

// Runs a generation 01 job by the printer's status codes, using the shared waits for start, bands
// and job end. BeginJob01 sends the saved start of document, BeginPage01 starts the page's spool
// file and adjusts its record, and PeriodicalCheck01 is called throughout to react to error codes.
// That check leaves the decision to askMonitor01 when a monitor holds the printer, and otherwise
// continues or resets on its own. A jam leads through reprint01 to kReprintNeeded01, which the
// caller receives in place of 0.
constexpr int16_t kJobStartBusy01 = 5999;  // codes above hold the job start
// A free buffer of 79999 makes sendBandWhenRoom ask for the status; 80000 does not.
constexpr int32_t kBandPollBelow01 = 79999;
constexpr uint8_t kAnySource = 0xFF;

bool oneOf(int value, std::initializer_list<int> values)
{
    for (int v : values) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

int32_t sendStartOfDocument01()
{
    HBProtocol& p = protocol();
    if (p.startDoc.empty()) {
        return kRelayNoErr;
    }
    p.expectReply = true;
    // The reply is expected to begin with the command's own function byte, so that byte is looked
    // up in the saved record. Without an introducer 0 is passed instead.
    const size_t at = functionOffset(p.startDoc.data(), static_cast<uint32_t>(p.startDoc.size()));
    const int32_t result =
        SendCmdAndReadStatus(p.startDoc.data(), static_cast<long>(p.startDoc.size()), at != 0 ? p.startDoc[at] : 0);
    // Cleared after a failure too, so that later writes do not go out in the mode that expects a
    // reply.
    p.expectReply = false;
    return result;
}

// Polls while the code is one of those given.
int32_t pollWhile(std::initializer_list<int> codes)
{
    // Copying an initializer_list copies only a view of its array, which lives until the caller's
    // full expression ends. The lambda must therefore not be kept beyond this call.
    return pollWhileStatus([codes](int c) { return oneOf(c, codes); });
}

int32_t reprint01()
{
    const int32_t reset = SetReprintPageNum01();
    return reset != kRelayNoErr ? reset : kReprintNeeded01;
}

// The monitor decides on a continuable error or a reset.
int32_t askMonitor01(HBProtocol& p)
{
    const WaitLimit limit;
    for (;;) {
        // Set anew on each turn, because the continue branch clears it and the loop may come round
        // again.
        p.suppressUpdates = true;
        int32_t result = pollStatus();
        if (result != kRelayNoErr) {
            p.suppressUpdates = false;
            // After a failed poll the polled flag is dropped and the status is asked for again.
            // The second result is the one returned, so a single failure does not end the job.
            p.polled = false;
            result = pollStatus();
            pushStatusText();
            return result;
        }
        if (statusCode() == 7000) {
            break;
        }
        switch (monitorAnswer()) {
        case kMonitorContinue:
            // The answer is given; the printer's own codes tell when it got on.
            p.suppressUpdates = false;
            result = SendContinueCmd01();
            if (result == kRelayNoErr) {
                // Waits until the code is none of these three. The range test after the switch
                // then ends the loop if the printer is back to normal, and otherwise the monitor
                // is asked again.
                result = pollWhile({3000, 3040, 4010});
            }
            if (result != kRelayNoErr) {
                return result;
            }
            break;
        case kMonitorReset:
            p.suppressUpdates = false;
            result = SendResetPrinterCmd01();
            if (result == kRelayNoErr) {
                result = GetPrinterStatus01();
            }
            pushStatusText();
            // A reset that worked still gives kRelayFailed, because the monitor chose to end the
            // work; an error of the reset itself is passed on unchanged.
            return result == kRelayNoErr ? kRelayFailed : result;
        case kMonitorReprint:
            p.suppressUpdates = false;
            return reprint01();
        default:
            break;
        }
        if (codeBetween(statusCode(), 1000, 2999)) {
            break;
        }
        platform::core::delayMillis(kPaceMs);
        if (!limit.more()) {
            p.suppressUpdates = false;
            return limit.ended();
        }
    }
    p.suppressUpdates = false;
    pushStatusText();
    return kRelayNoErr;
}

}  // namespace

int32_t SetReprintPageNum01()
{
    HBProtocol& p = protocol();
    closePageForReprint(p, p.status.numberOfPrinted);
    p.status.multiCopyError = 0;
    return SendResetPrintJobCmd01();
}

int32_t BeginJob01()
{
    HBProtocol& p = protocol();
    // Read before the flag is set below, as it tells a restart from a first start. After a restart
    // with lastPrintedPage 3 the count begins at 3, otherwise at 0.
    const bool restart = p.jobStartSent;
    const WaitLimit limit;
    int32_t result = waitForCleanStatus(limit, GetAllPrinterStatus01, GetPrinterStatus01, SendResetPrinterCmd01);
    if (result != kRelayNoErr) {
        return result;
    }
    result = startWhenFree(limit, kJobStartBusy01, sendStartOfDocument01, PeriodicalCheck01);
    if (result != kRelayNoErr) {
        return result;
    }
    p.jobStartSent = true;
    p.status.numberOfPrinted = static_cast<int16_t>(restart ? p.lastPrintedPage : 0);
    return kRelayNoErr;
}

int32_t BeginPage01(unsigned char* record, uint32_t length)
{
    HBProtocol& p = protocol();
    if (startPageSpool(p) != kRelayNoErr) {
        return kProtocolSpoolFailed;
    }
    const size_t at = functionOffset(record, length);
    // Offsets count from the function byte, and byte at + 18 is the last one read. A record
    // without an introducer or too short for it is left as it is.
    if (at != 0 && at + 18 < length) {
        p.copies = static_cast<uint16_t>(setvalue(record + at + 17, 2));
        unsigned char& source = record[at + 16];
        // With 3 sources, a source of 3 stays and 4 becomes 0xFF.
        if (source != kAnySource && source > p.numberOfSources) {
            source = kAnySource;
        }
    }
    // The status is fetched first so that the check does not judge the new page by an old code.
    const int32_t result = GetPrinterStatus01();
    return result != kRelayNoErr ? result : PeriodicalCheck01();
}

int32_t SendBand01(const unsigned char* record, uint32_t length)
{
    return sendBandWhenRoom(record, length, PeriodicalCheck01, GetPrinterStatus01, kBandPollBelow01);
}

int32_t PeriodicalCheck01()
{
    HBProtocol& p = protocol();
    const _ZRKStatus& s = p.status;
    const int16_t current = s.statusCode;
    if (codeBetween(current, 1000, 2999)) {
        return kRelayNoErr;
    }
    const bool continuable = current == 3000 || current == 3040;
    // Of the codes outside 1000 to 2999, only 3000, 3040, 4000 and 4010 go past this block. The
    // others either mean a jam or need no action.
    if (!continuable && current != 4000 && current != 4010) {
        if (!codeBetween(current, 4030, 4032) && s.jumError == 0) {
            return kRelayNoErr;
        }
        if (s.multiCopyRun != 0) {
            return kRelayNoErr;
        }
        // The reprint waits until the code has left the jam range. A poll error ends the wait and
        // no reprint is set up.
        const int32_t result = pollWhile({4030, 4031, 4032});
        if (result != kRelayNoErr) {
            return result;
        }
        pushStatusText();
        return reprint01();
    }
    if (monitorHolds()) {
        return askMonitor01(p);
    }
    // 4010 is continued like the other two, so only 4000 reaches the reset below.
    if (continuable || current == 4010) {
        int32_t result = SendContinueCmd01();
        if (result != kRelayNoErr) {
            return result;
        }
        result = pollWhile({3000, 3040, 4010});
        pushStatusText(true);
        pushStatusText(true);
        return result;
    }
    platform::core::delayMillis(kSettleMs);
    int32_t result = SendResetPrinterCmd01();
    if (result != kRelayNoErr) {
        return result;
    }
    // Polls until the printer has left 4000. Success is reported as kProtocolPrinterReset, not 0,
    // so the caller learns that a reset took place.
    result = pollWhile({4000});
    pushStatusText();
    return result != kRelayNoErr ? result : kProtocolPrinterReset;
}

int32_t WaitPrintComplete01()
{
    // The lambdas capture nothing and so convert to plain function pointers, which lets one
    // constant table serve every call. Their state comes from protocol().
    static constexpr JobEndWait kWait{
        [](int c) { return c == 2020; },
        nullptr,
        PeriodicalCheck01,
        []() -> std::optional<int32_t> {
            const _ZRKStatus& s = protocol().status;
            // PeriodicalCheck01 returns for codes 1000 to 2999 before it looks at jumError, so a
            // jam flag set under such a code is handled here.
            if (s.jumError != 0 && s.multiCopyRun == 0 && !codeBetween(statusCode(), 4030, 4032)) {
                return reprint01();
            }
            return std::nullopt;
        },
    };
    return waitJobEnd(kWait);
}

}  // namespace ferlay
