// Flow control and recovery of generation 00 printers.

#include "hb_exchange.h"
#include "hb_flow.h"
#include "hb_replies.h"
#include "platform/core/clock.h"
#include "results.h"

namespace ferlay {

namespace {

// Runs a generation 00 job by the status codes that the printer's replies leave in the shared
// HBProtocol. BeginJob00 waits for a clean status and sends the saved start, BeginPage00 opens the
// page's spool file, SendBand00 feeds the bands and WaitPrintComplete00 polls until the job has
// run out. Recovery is decided in PeriodicalCheck00, which the start, the bands and the final wait
// all run. Its results, such as kReprintNeeded or kProtocolPrinterReset, travel up to the caller
// as return values.
constexpr int16_t kJobStartBusy00 = 4899;  // codes above hold the job start
// A free buffer of 19999 makes sendBandWhenRoom ask for the status; 20000 does not.
constexpr int32_t kBandPollBelow00 = 19999;

// The saved start of job, with its reply (byte 0); a later start is no
// longer the first.
int32_t sendStartOfJob00()
{
    HBProtocol& p = protocol();
    int32_t result = kRelayNoErr;
    if (!p.startJob.empty()) {
        p.expectReply = true;
        result = SendCmdAndReadStatus(p.startJob.data(), static_cast<long>(p.startJob.size()), p.startJob[0]);
    }
    // Cleared even when the send failed or no start was saved.
    p.firstStart = false;
    return result;
}

}  // namespace

int32_t SetReprintPageNum00()
{
    HBProtocol& p = protocol();
    // The count is taken before the reset goes out, because replies decoded during that exchange
    // can change the status.
    closePageForReprint(p, p.status.numberOfPrinted);
    p.status.multiCopyError = 0;
    return SendResetPrintJobCmd00();
}

int32_t BeginJob00(bool firstStart)
{
    HBProtocol& p = protocol();
    p.firstStart = firstStart;
    // One limit covers both waits below, so time spent on getting a clean status is missing from
    // the wait for a free printer.
    const WaitLimit limit;
    int32_t result = waitForCleanStatus(limit, GetAllPrinterStatus00, GetPrinterStatus00, SendResetPrinterCmd00);
    if (result != kRelayNoErr) {
        return result;
    }
    result = startWhenFree(limit, kJobStartBusy00, sendStartOfJob00, PeriodicalCheck00);
    if (result != kRelayNoErr) {
        return result;
    }
    p.jobStartSent = true;
    // A restart counts on from the pages already printed, so that a second
    // recovery starts after them.
    p.status.numberOfPrinted = static_cast<int16_t>(firstStart ? 0 : p.lastPrintedPage);
    return kRelayNoErr;
}

int32_t BeginPage00(unsigned char* record, uint32_t length)
{
    HBProtocol& p = protocol();
    if (startPageSpool(p) != kRelayNoErr) {
        return kProtocolSpoolFailed;
    }
    // setvalue reads bytes 17 and 18, so the record needs at least 19 bytes. For a shorter one the
    // paper fields and the copies keep their earlier values.
    if (length > 18) {
        p.pagePaperSize = record[2];
        p.pagePaperSource = record[16];
        p.copies = static_cast<uint16_t>(setvalue(record + 17, 2));
        if (p.sizeErrorOverride) {
            // The stored source keeps the original byte; only the record is rewritten. Source 1
            // with a size other than that of cassette 1 becomes 0, and every other case becomes
            // 0x80.
            record[16] = p.pagePaperSource == 1 && p.pagePaperSize != p.status.sizeCodeOfCassette1 ? 0 : 0x80;
        }
    }
    p.pageStarted = true;
    if (!p.sizeErrorOverride) {
        checkPaperSize00(p);
    }
    return kRelayNoErr;
}

int32_t SendBand00(const unsigned char* record, uint32_t length)
{
    return sendBandWhenRoom(record, length, PeriodicalCheck00, GetPrinterStatus00, kBandPollBelow00);
}

int32_t PeriodicalCheck00()
{
    HBProtocol& p = protocol();
    _ZRKStatus& s = p.status;
    const int16_t current = s.statusCode;
    // 2030 lies inside the range that needs no action, so it is taken out by hand: 2029 returns
    // here and 2030 goes on.
    if (codeBetween(current, 1000, 2999) && current != 2030) {
        return kRelayNoErr;
    }
    if (current != 3020 && current != 2030) {
        // A jam shows by its code or by jumError, which can be set under another code. During a
        // multi-copy run it is left alone.
        const bool jam = codeBetween(current, 3030, 3032) || s.jumError != 0;
        if (!jam || s.multiCopyRun != 0) {
            return kRelayNoErr;
        }
        // The reprint is set up only once the code has left 3030 to 3032; until then this call
        // polls.
        const int32_t result = pollWhileStatus([](int c) { return codeBetween(c, 3030, 3032); });
        if (result != kRelayNoErr) {
            return result;
        }
        pushStatusText();
        const int32_t reset = SetReprintPageNum00();
        return reset != kRelayNoErr ? reset : kReprintNeeded;
    }
    if (monitorHolds()) {
        const WaitLimit limit;
        for (;;) {
            // Set on each turn of the loop. Every way out must clear it, or updates would stay
            // suppressed for the rest of the job.
            p.suppressUpdates = true;
            int32_t result = pollStatus();
            if (result != kRelayNoErr) {
                p.suppressUpdates = false;
                return result;
            }
            if (statusCode() == 7000) {
                break;
            }
            switch (monitorAnswer()) {
            case kMonitorContinue:
                p.sizeErrorOverride = true;
                s.sizeErrorFlag = 0;
                // Writing 1000 here lets the range test after the switch end the loop in the same
                // turn, without waiting for another poll.
                s.statusCode = 1000;
                pushStatusText();
                break;
            case kMonitorReset:
                p.suppressUpdates = false;
                result = SendResetPrinterCmd00();
                if (result == kRelayNoErr) {
                    result = GetPrinterStatus00();
                }
                if (result != kRelayNoErr) {
                    return result;
                }
                s.sizeErrorFlag = 0;
                s.statusCode = 1000;
                pushStatusText();
                // A reset chosen at the monitor returns kRelayFailed although it worked, unlike
                // the reset without a monitor below, which returns kProtocolPrinterReset.
                return kRelayFailed;
            case kMonitorReprint: {
                p.suppressUpdates = false;
                const int32_t reset = SetReprintPageNum00();
                return reset != kRelayNoErr ? reset : kReprintNeeded;
            }
            default:
                break;
            }
            if (codeBetween(statusCode(), 1000, 2999) && statusCode() != 2030) {
                break;
            }
            platform::core::delayMillis(kPaceMs);
            if (!limit.more()) {
                p.suppressUpdates = false;
                return limit.ended();
            }
        }
        p.suppressUpdates = false;
        return kRelayNoErr;
    }
    int32_t result = kRelayNoErr;
    // Without a monitor, 2030 is passed by itself: the override makes later pages skip the size
    // check, and code 1001 counts as normal at the next check.
    if (current == 2030) {
        p.sizeErrorOverride = true;
        s.sizeErrorFlag = 0;
        s.statusCode = 1001;
    } else {
        platform::core::delayMillis(kSettleMs);
        result = SendResetPrinterCmd00();
        if (result != kRelayNoErr) {
            return result;
        }
        const WaitLimit limit;
        // Waits for the printer to leave 4000 after the reset. When the limit runs out the loop
        // just stops, and the result is still kProtocolPrinterReset; only a failed poll gives
        // another one.
        while (statusCode() == 4000 && limit.more()) {
            result = pollStatus();
            if (result != kRelayNoErr) {
                return result;
            }
            platform::core::delayMillis(kPaceMs);
        }
        result = kProtocolPrinterReset;
    }
    pushStatusText();
    return result;
}

int32_t WaitPrintComplete00()
{
    HBProtocol& p = protocol();
    _ZRKStatus& s = p.status;
    bool question = false;
    const WaitLimit limit;
    for (;;) {
        int32_t result = kRelayNoErr;
        // While the paper question is open there is no poll here, so the code that raised it
        // stands until the monitor acknowledges it.
        if (!question) {
            result = pollStatus();
            if (result != kRelayNoErr) {
                return result;
            }
            if (statusCode() == 2020 && monitorHolds()) {
                s.paperSizeError = 1;
                pushStatusText();
                question = true;
            }
        }
        // Reading an answer consumes it, so it is fetched only when this loop can use it;
        // otherwise it is left for PeriodicalCheck00. It is also fetched before that check, which
        // could take it first.
        const int32_t answer = question || statusCode() == 2010 ? monitorAnswer() : 0;
        if (question && answer == kMonitorAcknowledge) {
            question = false;
        }
        result = PeriodicalCheck00();
        if (result != kRelayNoErr) {
            return result;
        }
        // PeriodicalCheck00 returns for codes such as 1000 without looking at jumError. A jam flag
        // that is set under such a code is caught here.
        if (s.jumError != 0 && s.multiCopyRun == 0 && !codeBetween(statusCode(), 3030, 3032)) {
            const int32_t reset = SetReprintPageNum00();
            return reset != kRelayNoErr ? reset : kReprintNeeded;
        }
        if (statusCode() == 2010 && answer == kMonitorResetToner) {
            result = SendResetTonerCmd00();
            if (result != kRelayNoErr) {
                return result;
            }
        }
        platform::core::delayMillis(kPaceMs);
        // A finished job still waits while the question is open; both must be settled.
        if (s.jobRunning == 0 && !question) {
            return kRelayNoErr;
        }
        if (!limit.more()) {
            return limit.ended();
        }
    }
}

}  // namespace ferlay
