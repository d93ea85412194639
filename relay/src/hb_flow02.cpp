// Flow control and recovery of generation 02 printers.

#include <cstring>
#include <initializer_list>

#include "common/system_queries.h"
#include "hb_exchange.h"
#include "hb_flow.h"
#include "hb_replies.h"
#include "platform/core/clock.h"
#include "results.h"

namespace ferlay {

namespace {

// Runs a generation 02 job, whose printer also reports the running job's host name and work for
// another interface. BeginJob02 records this computer's name and holds the start while the printer
// is busy with other work. WaitStartPage02 and SendBand02 hold pages and bands by currentBuffSize,
// which replies refresh and each band sent lowers. PeriodicalCheck02 sorts the status codes into
// jams and continuable errors and turns them into a reprint, a question to the monitor or a
// continue command; waits call it so that recovery also happens while they last.
constexpr uint8_t kAnySource = 0xFF;
// This code lies inside 1000 to 2999, which the range tests take as normal, so places that care
// about another job must test for it by name.
constexpr int16_t kOtherJobCode = 1004;

uint64_t now()
{
    return platform::core::clock().nowMillis();
}

bool jamCode(int c)
{
    // None of these codes is in continuableCode, so the order of the two tests in
    // PeriodicalCheck02 does not matter.
    for (int jam : {4008, 4009, 4012, 4016, 4017, 4021, 4031, 4081, 4082}) {
        if (c == jam) {
            return true;
        }
    }
    return false;
}

bool continuableCode(int c)
{
    return codeBetween(c, 3000, 3004) || c == 4011 || c == 4226 || c == 4241;
}

bool paperWarning(int c)
{
    for (int w : {2002, 2003, 2004, 2005, 2009, 2013, 2560, 2567, 2568}) {
        if (c == w) {
            return true;
        }
    }
    return false;
}

bool busyWithOther(const HBProtocol& p)
{
    return p.status.otherIfRunning != 0 || p.status.statusCode == kOtherJobCode;
}

int32_t sendStartOfDocument02()
{
    HBProtocol& p = protocol();
    if (p.startDoc.empty()) {
        return kRelayNoErr;
    }
    p.expectReply = true;
    // The wait ends on a reply that begins with '@', whatever function byte the saved record
    // holds.
    const int32_t result = SendCmdAndReadStatus(p.startDoc.data(), static_cast<long>(p.startDoc.size()), '@');
    p.expectReply = false;
    return result;
}

int32_t reprint02()
{
    const int32_t reset = SetReprintPageNum02();
    return reset != kRelayNoErr ? reset : kReprintNeeded;
}

// This computer's job, or one the printer runs for another interface.
bool ownJob(const HBProtocol& p)
{
    // Comparing hostNameLength bytes leaves out the terminator, so the printer's field may be
    // padded after the name.
    return p.status.otherIfRunning != 0 || std::memcmp(p.status.jobHostName, p.hostName, p.hostNameLength) == 0;
}

int32_t askMonitor02(HBProtocol& p, int16_t startCode)
{
    const WaitLimit limit;
    int32_t result = kRelayNoErr;
    auto stillContinuable = [](int c) {
        return c == kOtherJobCode || codeBetween(c, 3000, 3005) || c == 4011 || c == 4241;
    };
    do {
        p.suppressUpdates = true;
        // A failed poll ends the asking without an error. The pending answer is read and dropped,
        // so that it is not taken for the reply to a later question.
        if (pollStatus() != kRelayNoErr) {
            monitorAnswer();
            result = kRelayNoErr;
            break;
        }
        const int16_t c = statusCode();
        // Answers are dropped under both codes, but 1004 then ends the loop through its range
        // test, while 7000 keeps polling.
        if (c == 7000 || c == kOtherJobCode) {
            monitorAnswer();
        } else if (!(codeBetween(c, 3000, 3005) || c == 4011 || c == 4226 || c == 4241)) {
            // The printer has left the codes the question was about, so its status is fetched anew
            // and the answer no longer counts.
            result = GetPrinterStatus02();
            monitorAnswer();
        } else {
            switch (monitorAnswer()) {
            case kMonitorContinue:
                result = SendContinueCmd02();
                if (result == kRelayNoErr) {
                    result = pollWhileStatus(stillContinuable);
                }
                break;
            case kMonitorReset:
                p.suppressUpdates = false;
                result = SendResetPrinterCmd02();
                if (result == kRelayNoErr) {
                    result = GetPrinterStatus02();
                }
                return result == kRelayNoErr ? kRelayFailed : result;
            case kMonitorReprint:
                // The page is printed again only if the question began with 4226 and the printer
                // asks for the data to be sent again.
                if (startCode == 4226 && p.status.reSendRequest != 0) {
                    p.suppressUpdates = false;
                    return reprint02();
                }
                // For 4226 without such a request no continue command is sent; the loop only
                // polls. Other codes are continued just as if the monitor had said so.
                result = startCode != 4226 ? SendContinueCmd02() : kRelayNoErr;
                if (result == kRelayNoErr) {
                    result = pollWhileStatus(
                        [](int v) { return v == kOtherJobCode || codeBetween(v, 3000, 3005) || v == 4011; });
                }
                break;
            default:
                break;
            }
        }
        // Leaves by break, not return, so that suppressUpdates is cleared and the text pushed
        // below.
        if (result != kRelayNoErr) {
            break;
        }
        platform::core::delayMillis(kPaceMs);
        if (!limit.more()) {
            p.suppressUpdates = false;
            return limit.ended();
        }
    } while (!codeBetween(statusCode(), 1000, 2999));
    p.suppressUpdates = false;
    pushStatusText();
    return result;
}

}  // namespace

int32_t SetReprintPageNum02()
{
    HBProtocol& p = protocol();
    // This generation counts in printedPaperNum, not in numberOfPrinted. The copy error is not
    // cleared here, as PeriodicalCheck02 does that by a command.
    closePageForReprint(p, p.status.printedPaperNum);
    return SendResetPrintJobCmd02();
}

int32_t BeginJob02()
{
    HBProtocol& p = protocol();
    char name[kHostNameBytes + 1]{};
    getOSHostName(name, static_cast<int32_t>(kHostNameBytes));
    // The terminator is set by hand, so a name that fills all kHostNameBytes still ends. ownJob
    // later compares by the length taken here.
    name[kHostNameBytes] = '\0';
    std::memcpy(p.hostName, name, sizeof p.hostName);
    p.hostNameLength = std::strlen(p.hostName);

    const WaitLimit limit;
    int32_t result = waitForCleanStatus(limit, GetAllPrinterStatus02, GetPrinterStatus02, SendResetPrinterCmd02);
    if (result != kRelayNoErr) {
        return result;
    }
    for (;;) {
        // Tested before each wait, so a printer with no other work gets the start at once.
        if (!busyWithOther(p)) {
            result = sendStartOfDocument02();
            if (result != kRelayNoErr) {
                return result;
            }
            break;
        }
        if (checkWithPolls(kPollIntervalMs, PeriodicalCheck02) != kRelayNoErr) {
            return GetPrinterStatus02();
        }
        if (!limit.more()) {
            return limit.ended();
        }
    }
    p.jobStartSent = true;
    return GetPrinterStatus02();
}

int32_t WaitStartPage02()
{
    HBProtocol& p = protocol();
    int32_t result = SendNoOpeCmd02();
    // Free buffer reported by this exchange makes the wait below needless, so only a size of 0
    // goes on.
    if (result != kRelayNoErr || p.status.currentBuffSize != 0) {
        return result;
    }
    const WaitLimit limit;
    // Taken before the settling delay, so that the first turn of the loop normally asks for the
    // status at once. Later turns ask again each time kSettleMs has passed.
    uint64_t last = now();
    platform::core::delayMillis(kSettleMs);
    while (p.status.currentBuffSize == 0) {
        if (now() - last >= kSettleMs) {
            last = now();
            result = GetPrinterStatus02();
            if (result != kRelayNoErr) {
                return result;
            }
            continue;
        }
        platform::core::delayMillis(kPaceMs);
        if (!limit.more()) {
            return limit.ended();
        }
    }
    return kRelayNoErr;
}

int32_t BeginPage02(unsigned char* record, uint32_t length)
{
    HBProtocol& p = protocol();
    if (startPageSpool(p) != kRelayNoErr) {
        return kProtocolSpoolFailed;
    }
    const int32_t result = WaitStartPage02();
    if (result != kRelayNoErr) {
        return result;
    }
    const size_t at = functionOffset(record, length);
    // Byte at + 20 is read and may be rewritten, so the record must hold at least at + 21 bytes.
    // In generation 01 the source sits at at + 16.
    if (at != 0 && at + 20 < length) {
        unsigned char& source = record[at + 20];
        if (source != kAnySource && source > p.numberOfSources) {
            source = kAnySource;
        }
    }
    return kRelayNoErr;
}

int32_t SendBand02(const unsigned char* record, uint32_t length)
{
    HBProtocol& p = protocol();
    _ZRKStatus& s = p.status;
    // Spooled before any check can end the call, so the band reaches the page file even when the
    // check returns a reprint or an error.
    int32_t result = spoolRecord(p, record, length);
    if (result == kRelayNoErr) {
        result = PeriodicalCheck02();
    }
    if (result != kRelayNoErr) {
        return result;
    }
    // Kept apart from result: when the status request inside the loop fails, the band is still
    // sent and the error is returned after it.
    int32_t statusError = kRelayNoErr;
    // Both sides are compared as signed 64-bit values. A free size of -3000 would otherwise turn
    // into a huge unsigned number and seem to have room.
    if (s.currentBuffSize < static_cast<int64_t>(length)) {
        result = GetPrinterStatus02();
        if (result != kRelayNoErr) {
            return result;
        }
        const WaitLimit limit;
        uint64_t lastAsk = now();
        // Makes the first turn ask at once instead of after kPollIntervalMs.
        bool asked = false;
        auto mustWait = [&] {
            // With colour 0 a full buffer always holds the band. Otherwise it does so only for
            // print status 3 to 18 or a code of 4000 to 4999, and in other states the band goes
            // out without reported room.
            return p.colour == 0 || codeBetween(s.printStatus, 3, 18) || codeBetween(s.statusCode, 4000, 4999);
        };
        while (s.currentBuffSize < static_cast<int64_t>(length) && mustWait()) {
            if (!asked || now() - lastAsk >= kPollIntervalMs) {
                asked = true;
                lastAsk = now();
                // The upper 16 bits are kept from before the exchange. A change in them means that
                // the printer's state moved, and only then is the longer status request made.
                const uint32_t upper = static_cast<uint32_t>(s.printingStaus) >> 16;
                result = SendNoOpeCmd02();
                if (result != kRelayNoErr) {
                    return result;
                }
                if ((static_cast<uint32_t>(s.printingStaus) >> 16) != upper) {
                    statusError = GetPrinterStatus02();
                    if (statusError != kRelayNoErr) {
                        break;
                    }
                }
                // Goes back to the loop condition at once, since the reply may already have
                // reported enough room.
                continue;
            }
            result = PeriodicalCheck02();
            if (result != kRelayNoErr) {
                return result;
            }
            platform::core::delayMillis(kPaceMs);
            if (!limit.more()) {
                return limit.ended();
            }
        }
    }
    // Counts the band off until a reply brings a new size. A band of 4000 sent with 1000 free
    // leaves -3000, so the next one asks for the status first.
    s.currentBuffSize = static_cast<int32_t>(s.currentBuffSize - static_cast<int64_t>(length));
    // The band is plain data: SendCommand must pick the mode without a reply.
    p.expectReply = false;
    result = SendCommand(record, length);
    return statusError != kRelayNoErr ? statusError : result;
}

int32_t PeriodicalCheck02()
{
    HBProtocol& p = protocol();
    const _ZRKStatus& s = p.status;
    if (s.jobRunning == 0) {
        return kRelayNoErr;
    }
    const int16_t current = s.statusCode;
    int32_t result = kRelayNoErr;
    if (codeBetween(current, 1000, 2999)) {
        result = kRelayNoErr;
    } else if (jamCode(current)) {
        // A jam leads to a reprint only when the printer asks for the data again; otherwise 0 is
        // kept and a later check looks anew.
        if (s.reSendRequest != 0) {
            result = pollWhileStatus([](int c) { return jamCode(c) || c == kOtherJobCode; });
            if (result == kRelayNoErr) {
                result = reprint02();
            }
        }
    } else if (continuableCode(current)) {
        // ownJob comes first, so the monitor, which may have to be waited for, is not asked about
        // another computer's job. Code 4011 goes to askMonitor02 even when no monitor holds the
        // printer.
        if (ownJob(p) && (monitorHolds() || current == 4011)) {
            result = askMonitor02(p, current);
        } else {
            result = SendContinueCmd02();
            if (result == kRelayNoErr) {
                result = pollWhileStatus([](int c) {
                    return c == kOtherJobCode || codeBetween(c, 3000, 3005) || c == 4011 || c == 4226 || c == 4241;
                });
            }
            // Returns past the copy error step below, which the monitor's path still reaches.
            return result;
        }
    }
    // A reprint, a reset or an error of the steps above is the result; a copy
    // error still set is cleared by a later check.
    if (result == kRelayNoErr && s.multiCopyError != 0) {
        platform::core::delayMillis(kCopyErrorSettleMs);
        return SendResetCopyErrorFlagCmd02();
    }
    return result;
}

int32_t WaitPrintComplete02()
{
    // No afterCheck is needed, because jams are handled within PeriodicalCheck02. An acknowledged
    // paper warning resets the printer's flag and then fetches the status, so that the old code
    // does not raise the question again.
    static constexpr JobEndWait kWait{
        paperWarning,
        [] {
            const int32_t result = SendResetPrintWorningFlagCmd02();
            return result != kRelayNoErr ? result : GetPrinterStatus02();
        },
        PeriodicalCheck02,
        nullptr,
    };
    return waitJobEnd(kWait);
}

}  // namespace ferlay
