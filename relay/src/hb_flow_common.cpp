// What the generations' flow control shares: polling and the common waits,
// the status monitor's answers, the per-generation dispatchers and the
// request packets.

#include "common/app_state_files.h"
#include "hb_exchange.h"
#include "hb_flow.h"
#include "hb_replies.h"
#include "hb_spool.h"
#include "platform/core/clock.h"
#include "results.h"

namespace ferlay {

namespace {

constexpr int16_t kMonitorIoType = 1;

uint64_t now()
{
    return platform::core::clock().nowMillis();
}

}  // namespace

int16_t statusCode()
{
    return protocol().status.statusCode;
}

// Both bounds count as inside, so codeBetween(3000, 3000, 3999) is true.
bool codeBetween(int code, int low, int high)
{
    return code >= low && code <= high;
}

// Asks the printer at most once per interval and returns kRelayNoErr without asking when the last
// request is too recent, so success does not mean the status is fresh. The comparison is
// inclusive: with 1000 ms, a call exactly 1000 ms after the last request is still skipped and one
// at 1001 ms goes out.
int32_t pollStatus(uint64_t intervalMs)
{
    HBProtocol& p = protocol();
    const uint64_t time = now();
    if (p.polled && time - p.lastPoll <= intervalMs) {
        return kRelayNoErr;
    }
    // Both are set before the request, so a failed request also counts and is not repeated until
    // the interval has passed. The polled flag lets the first request of a job through whatever
    // lastPoll holds.
    p.polled = true;
    p.lastPoll = time;
    return GetPrinterStatus();
}

// Tells whether a status monitor is there to put a question to the user. It can block for up to
// kMonitorLaunchMs, and no status is polled meanwhile. A shared printer gets false at once.
bool monitorHolds()
{
    HBProtocol& p = protocol();
    if (p.printSharing) {
        return false;
    }
    if (isVpwStarting(p.queue.c_str(), kMonitorIoType) != 0) {
        return true;
    }
    if (!p.launchMonitor) {
        return false;
    }
    // A monitor being launched gets one wait per job.
    p.launchMonitor = false;
    // launchMonitor is already cleared here, so a later call in the same job does not wait again.
    // Looking every 500 ms for 10000 ms gives about twenty tries; a cancel ends them early with
    // false.
    const uint64_t start = now();
    while (now() - start < kMonitorLaunchMs && !protocolCancelled()) {
        platform::core::delayMillis(kMonitorLaunchPollMs);
        if (isVpwStarting(p.queue.c_str(), kMonitorIoType) != 0) {
            return true;
        }
    }
    return false;
}

// Yields 0 when no answer could be read. None of the kMonitor answers is 0, so callers can compare
// the result directly.
int32_t monitorAnswer()
{
    // Keyed by the queue, as the common library names its hand-over files:
    // model names may hold blanks, which no such file name takes.
    int32_t value = 0;
    return readAndDeleteVPWFile(protocol().queue.c_str(), &value) == 0 ? value : 0;
}

// Tests the present status before polling, so a status that is already outside the condition
// returns at once without a request. The loop turns every kPaceMs, but pollStatus holds the
// requests to its own interval.
int32_t pollWhileStatus(const std::function<bool(int)>& holds)
{
    const WaitLimit limit;
    while (holds(statusCode())) {
        const int32_t result = pollStatus();
        if (result != kRelayNoErr) {
            return result;
        }
        platform::core::delayMillis(kPaceMs);
        if (!limit.more()) {
            return limit.ended();
        }
    }
    return kRelayNoErr;
}

// Runs the periodical check and a paced poll until the time is up or the first of them fails. A
// cancel also ends it with kRelayNoErr, so callers must not read success as proof that the full
// time went by.
int32_t checkWithPolls(uint64_t ms, int32_t (*periodicalCheck)())
{
    const uint64_t start = now();
    while (now() - start < ms && !protocolCancelled()) {
        int32_t result = periodicalCheck();
        if (result == kRelayNoErr) {
            result = pollStatus();
        }
        if (result != kRelayNoErr) {
            return result;
        }
        platform::core::delayMillis(kPaceMs);
    }
    return kRelayNoErr;
}

// Closes the job again after its lost pages were resent, then waits for the printing to finish.
// Generations 01 and 02 end the job first and the document second; if the first command fails, the
// second and the wait are skipped.
int32_t PostReprint()
{
    HBProtocol& p = protocol();
    int32_t result = kRelayNoErr;
    switch (generationOf(p.bd)) {
    case 0:
        p.expectReply = true;
        // The packet's first byte is its length and is not sent: kENDJOB00 is {2, 0x01, 0x01}, so
        // two bytes go out, starting at index 1.
        result = SendCmdAndReadStatus(kENDJOB00 + 1, kENDJOB00[0], 0x01);
        break;
    case 1:
        result = SendEndJobCmd01();
        if (result == kRelayNoErr) {
            result = SendEndDocCmd01();
        }
        break;
    default:
        result = SendEndJobCmd02();
        if (result == kRelayNoErr) {
            result = SendEndDocCmd02();
        }
        break;
    }
    return result == kRelayNoErr ? WaitPrintComplete() : result;
}

// Printer type 1 goes to the 00 routine, 2 to 01 and anything else, such as the record's default
// of 3, to 02.
int32_t WaitPrintComplete()
{
    switch (generationOf(protocol().bd)) {
    case 0:
        return WaitPrintComplete00();
    case 1:
        return WaitPrintComplete01();
    default:
        return WaitPrintComplete02();
    }
}

int32_t GetPrinterStatus()
{
    switch (generationOf(protocol().bd)) {
    case 0:
        return GetPrinterStatus00();
    case 1:
        return GetPrinterStatus01();
    default:
        return GetPrinterStatus02();
    }
}

// Each request runs only if the one before it succeeded, and the first failure is returned. The
// second argument repeats the packet's command byte, and the reply decoders choose their block by
// the same codes.
int32_t GetAllPrinterStatus00()
{
    int32_t result = requestPacket(kREQCONFIG00, 0x05);
    if (result == kRelayNoErr) {
        result = requestPacket(kREQSETINFO00, 0x06);
    }
    return result == kRelayNoErr ? requestPacket(kREQMAINTEINFO00, 0x07) : result;
}

int32_t GetAllPrinterStatus01()
{
    const int32_t result = requestPacket(kREQCONFIG01, 0x10);
    return result == kRelayNoErr ? requestPacket(kREQSETINFO01, 0x11) : result;
}

// 'P' and 'Q' are 0x50 and 0x51, the command bytes that follow the introducer in these packets.
int32_t GetAllPrinterStatus02()
{
    const int32_t result = requestPacket(kREQSTATUS02, 'P');
    return result == kRelayNoErr ? requestPacket(kREQCONFIG02, 'Q') : result;
}

// AnalizeResponse00 has no case for 0x08, so under this code a reply refreshes the standard block
// and leaves the configuration, setting and maintenance fields alone.
int32_t GetPrinterStatus00()
{
    return requestPacket(kREQSTATUSINFO00, 0x08);
}

int32_t GetPrinterStatus01()
{
    return requestPacket(kREQSTATUSINFO01, 0x12);
}

int32_t GetPrinterStatus02()
{
    return requestPacket(kREQSTATUS02, 'P');
}

// In this and the following senders the second argument must match the command byte inside the
// packet: the first byte after the length for generation 00, the first after the introducer for
// the other two.
int32_t SendResetTonerCmd00()
{
    return sendPacket(kRESETTONER00, 0x09);
}
int32_t SendResetPrintJobCmd00()
{
    return sendPacket(kRESETPRINTJOB00, 0x0E);
}
// Shares command 0x0E with the print job reset; only the packet's last byte differs, 0x01 here and
// 0x00 there. Generations 01 and 02 tell their two resets apart in the same way.
int32_t SendResetPrinterCmd00()
{
    return sendPacket(kRESETPRINTER00, 0x0E);
}
int32_t SendEndJobCmd00()
{
    return sendPacket(kENDJOB00, 0x01);
}
int32_t SendContinueCmd01()
{
    return sendPacket(kCONTINUE01, 0x26);
}
int32_t SendResetPrintJobCmd01()
{
    return sendPacket(kRESETPRINTJOB01, 0x25);
}
int32_t SendResetPrinterCmd01()
{
    return sendPacket(kRESETPRINTER01, 0x25);
}
int32_t SendEndDocCmd01()
{
    return sendPacket(kENDDOC01, 0x01);
}
int32_t SendEndJobCmd01()
{
    return sendPacket(kENDJOB01, 0x03);
}
// The four flag resets of generation 02 share command 0x73; the byte after 0x01 picks the flag:
// 0x06 here, then 0x05, 0x04 and 0x01.
int32_t SendResetConsumptionWorningFlagCmd02()
{
    return sendPacket(kRSTCONWARNFLG02, 0x73);
}
int32_t SendResetPrintWorningFlagCmd02()
{
    return sendPacket(kRSTPRNWARNFLG02, 0x73);
}
int32_t SendResetClearableErrorFlagCmd02()
{
    return sendPacket(kRSTCLRERRFLG02, 0x73);
}
int32_t SendResetCopyErrorFlagCmd02()
{
    return sendPacket(kRSTCOPYERRFLG02, 0x73);
}
int32_t SendContinueCmd02()
{
    return sendPacket(kCONTINUE02, 0x71);
}
int32_t SendNoOpeCmd02()
{
    return sendPacket(kNOOPERATION02, 0x7F);
}
int32_t SendResetPrintJobCmd02()
{
    return sendPacket(kRESETPRINTJOB02, 0x70);
}
int32_t SendResetPrinterCmd02()
{
    return sendPacket(kRESETPRINTER02, 0x70);
}
int32_t SendEndDocCmd02()
{
    return sendPacket(kENDDOC02, 'A');
}
int32_t SendEndJobCmd02()
{
    return sendPacket(kENDJOB02, 'C');
}

// Spools the record first, then holds it back until the printer's reported buffer has room for it.
// A failure of the spool, a check or a poll returns before anything is sent.
int32_t sendBandWhenRoom(const unsigned char* record, uint32_t length, int32_t (*periodicalCheck)(),
                         int32_t (*getStatus)(), int32_t pollBelow)
{
    HBProtocol& p = protocol();
    int32_t result = spoolRecord(p, record, length);
    if (result == kRelayNoErr) {
        result = periodicalCheck();
    }
    // When the known room is down to pollBelow, the status is asked for directly, past the pacing
    // of pollStatus.
    if (result == kRelayNoErr && p.status.currentBuffSize <= pollBelow) {
        result = getStatus();
    }
    if (result != kRelayNoErr) {
        return result;
    }
    // Each band also costs the printer its head. A record of 4000 bytes with a head of 256 needs
    // 4256. The sum is 64 bits wide so that a large unsigned length cannot overflow it.
    const int64_t need = static_cast<int64_t>(length) + p.status.sizeOfBandHead;
    const WaitLimit limit;
    while (p.status.currentBuffSize < need) {
        result = periodicalCheck();
        if (result == kRelayNoErr) {
            result = pollStatus();
        }
        if (result != kRelayNoErr) {
            return result;
        }
        platform::core::delayMillis(kPaceMs);
        if (!limit.more()) {
            return limit.ended();
        }
    }
    // The room is booked here because the next status may come much later: 10000 free less 4256
    // leaves 5744 for the next band. The loop above guarantees a result of zero or more, and the
    // next decoded reply replaces the estimate.
    p.status.currentBuffSize = static_cast<int32_t>(p.status.currentBuffSize - need);
    p.expectReply = false;
    return SendCommand(record, length);
}

// Returns success once a status was read and protcolErrorCode is zero. A missing reply gives up at
// once, while other failures are retried until the limit ends.
int32_t waitForCleanStatus(const WaitLimit& limit, int32_t (*getAllStatus)(), int32_t (*getStatus)(),
                           int32_t (*resetPrinter)())
{
    const HBProtocol& p = protocol();
    int32_t result = getAllStatus();
    uint64_t lastTry = now();
    while (result != kRelayNoErr || p.status.protcolErrorCode != 0) {
        if (result == kRelayNoReply || !limit.more()) {
            return result == kRelayNoReply ? result : limit.ended();
        }
        // lastTry starts at the first full request, so the first retry comes kStartPollIntervalMs
        // after it. The reset's own result is not used; a later status decides whether the error
        // is gone.
        if (now() - lastTry >= kStartPollIntervalMs) {
            lastTry = now();
            result = getStatus();
            if (result == kRelayNoErr && p.status.protcolErrorCode != 0) {
                resetPrinter();
            }
        }
        platform::core::delayMillis(kPaceMs);
    }
    return kRelayNoErr;
}

// A code equal to busyAbove still counts as free. If the printer is free on entry, the start goes
// out at once; otherwise a second of checks and polls passes before the status is looked at again.
int32_t startWhenFree(const WaitLimit& limit, int16_t busyAbove, int32_t (*sendStart)(), int32_t (*periodicalCheck)())
{
    auto busy = [busyAbove] { return statusCode() > busyAbove; };
    do {
        if (!busy()) {
            return sendStart();
        }
        int32_t result = checkWithPolls(kPollIntervalMs, periodicalCheck);
        if (result != kRelayNoErr) {
            return result;
        }
        if (!busy()) {
            result = sendStart();
            if (result != kRelayNoErr) {
                return result;
            }
        }
        if (!limit.more()) {
            return limit.ended();
        }
    } while (busy());
    return kRelayNoErr;
}

// Resetting the handle closes the page's spool file, and spooling goes off with it so that the
// flag does not outlive the file. The page number is kept in 16 bits.
void closePageForReprint(HBProtocol& p, int32_t printed)
{
    p.lastPrintedPage = static_cast<uint16_t>(printed);
    p.pageFile.reset();
    p.spooling = false;
}

// Waits until the printer no longer runs this job and no question to the user is open. While a
// question stands, this loop stops its own polls and looks for the monitor's answer instead.
int32_t waitJobEnd(const JobEndWait& wait)
{
    HBProtocol& p = protocol();
    _ZRKStatus& s = p.status;
    bool question = false;
    uint64_t lastCheck = 0;
    bool checked = false;
    const WaitLimit limit;
    for (;;) {
        if (!question) {
            const int32_t result = pollStatus();
            if (result != kRelayNoErr) {
                return result;
            }
            if (wait.asksPaper(statusCode()) && monitorHolds()) {
                s.paperSizeError = 1;
                pushStatusText();
                question = true;
            }
        }
        if (question && monitorAnswer() == kMonitorAcknowledge) {
            question = false;
            const int32_t result = wait.acknowledged != nullptr ? wait.acknowledged() : kRelayNoErr;
            if (result != kRelayNoErr) {
                return result;
            }
        }
        // The checked flag makes the first pass run the check at once; after that it runs once per
        // kPollIntervalMs, though the loop itself turns every few milliseconds.
        if (!checked || now() - lastCheck >= kPollIntervalMs) {
            checked = true;
            lastCheck = now();
            const int32_t result = wait.periodicalCheck();
            if (result != kRelayNoErr) {
                return result;
            }
        }
        if (wait.afterCheck != nullptr) {
            if (const std::optional<int32_t> ended = wait.afterCheck()) {
                return *ended;
            }
        }
        platform::core::delayMillis(kPaceMs);
        // A running job with another number counts as the end of this one: with jobNumber 8 and
        // printDocID 7 the wait is over even though jobRunning is set.
        const bool running = s.jobRunning != 0 && s.printDocID == p.jobNumber;
        if (!running && !question) {
            return kRelayNoErr;
        }
        if (!limit.more()) {
            return limit.ended();
        }
    }
}

// pagesReceived picks the file, so it must already stand at the page to be spooled. On failure
// spooling is switched off, so the flag is not left set without an open file.
int32_t startPageSpool(HBProtocol& p)
{
    p.pageFile = openPageFile(p, p.pagesReceived, PageFileMode::Write);
    if (!p.pageFile) {
        p.spooling = false;
        return kProtocolSpoolFailed;
    }
    p.spooling = true;
    return kRelayNoErr;
}

}  // namespace ferlay
