#pragma once
// The two-way protocol's flow control and recovery: job start, page start,
// bands gated by the printer's free buffer, the periodic checks of the
// printer's state, the end-of-job wait, reprint requests, and the request
// packets each generation sends. Every wait ends on cancel and, for a
// printer that answers but does not get on, after kProtocolWaitLimitMs.

#include <cstdint>
#include <functional>
#include <optional>

#include "hb_protocol.h"

namespace ferlay {

class WaitLimit;

// By the job's generation.
int32_t PostReprint();
int32_t RecoverPrint();
int32_t WaitPrintComplete();
int32_t GetPrinterStatus();
int32_t AnalizeCmdID(unsigned char* record, uint32_t length);

// The status code of the printer's last reply.
int16_t statusCode();
// True when low <= code <= high.
bool codeBetween(int code, int low, int high);

// Polls: the generation's status request when more than intervalMs passed
// since the last one; 0 or the request's error.
int32_t pollStatus(uint64_t intervalMs = kPollIntervalMs);
// True when the status monitor holds the printer (never while the queue is
// shared); waits for a monitor that is being launched once per job.
bool monitorHolds();
// The monitor's pending answer, consumed; 0 when none.
int32_t monitorAnswer();
// Polls while holds(status code) is true: 0, the poll's error, or the
// wait's end.
int32_t pollWhileStatus(const std::function<bool(int)>& holds);
// Runs the generation's periodic check with polls for ms (or until cancel):
// 0 or the first error.
int32_t checkWithPolls(uint64_t ms, int32_t (*periodicalCheck)());

int32_t GetAllPrinterStatus00();
int32_t GetAllPrinterStatus01();
int32_t GetAllPrinterStatus02();
int32_t GetPrinterStatus00();
int32_t GetPrinterStatus01();
int32_t GetPrinterStatus02();

int32_t SendResetTonerCmd00();
int32_t SendResetPrintJobCmd00();
int32_t SendResetPrinterCmd00();
int32_t SendEndJobCmd00();
int32_t SendContinueCmd01();
int32_t SendResetPrintJobCmd01();
int32_t SendResetPrinterCmd01();
int32_t SendEndDocCmd01();
int32_t SendEndJobCmd01();
int32_t SendResetConsumptionWorningFlagCmd02();
int32_t SendResetPrintWorningFlagCmd02();
int32_t SendResetClearableErrorFlagCmd02();
int32_t SendResetCopyErrorFlagCmd02();
int32_t SendContinueCmd02();
int32_t SendNoOpeCmd02();
int32_t SendResetPrintJobCmd02();
int32_t SendResetPrinterCmd02();
int32_t SendEndDocCmd02();
int32_t SendEndJobCmd02();

// Reprint requests: the last printed page from the printer's count, the page
// file closed, the print job reset. 0 or the reset's error.
int32_t SetReprintPageNum00();
int32_t SetReprintPageNum01();
int32_t SetReprintPageNum02();

int32_t BeginJob00(bool firstStart);
int32_t BeginJob01();
int32_t BeginJob02();
// Page starts: the page's spool file opened and spooling started (1 when it
// cannot be made), then the generation's checks; the record may be rewritten.
int32_t BeginPage00(unsigned char* record, uint32_t length);
int32_t BeginPage01(unsigned char* record, uint32_t length);
int32_t BeginPage02(unsigned char* record, uint32_t length);
int32_t WaitStartPage02();
int32_t SendBand00(const unsigned char* record, uint32_t length);
int32_t SendBand01(const unsigned char* record, uint32_t length);
int32_t SendBand02(const unsigned char* record, uint32_t length);
int32_t PeriodicalCheck00();
int32_t PeriodicalCheck01();
int32_t PeriodicalCheck02();
int32_t WaitPrintComplete00();
int32_t WaitPrintComplete01();
int32_t WaitPrintComplete02();

// A band of generations 00 and 01: spooled, the periodic check, a status
// request once the free buffer is down to pollBelow, then a wait (checks and
// polls) until the band and its head fit before it is sent.
int32_t sendBandWhenRoom(const unsigned char* record, uint32_t length, int32_t (*periodicalCheck)(),
                         int32_t (*getStatus)(), int32_t pollBelow);

// A job start's first wait: the generation's full status, then status
// requests every kStartPollIntervalMs, with a printer reset for each protocol
// error, until a request succeeds without one. 0, kRelayNoReply for a silent
// printer (cancelled by the request itself) or the end of limit.
int32_t waitForCleanStatus(const WaitLimit& limit, int32_t (*getAllStatus)(), int32_t (*getStatus)(),
                           int32_t (*resetPrinter)());

// A job start's second wait for generations 00 and 01: sendStart once the
// status code is at most busyAbove, else periodic checks with polls for
// kPollIntervalMs and another look, until the code is no longer above
// busyAbove. 0, the first error or the end of limit.
int32_t startWhenFree(const WaitLimit& limit, int16_t busyAbove, int32_t (*sendStart)(), int32_t (*periodicalCheck)());

// Before a reprint: the printer's count of printed pages kept as the last
// printed page, and the page file closed.
void closePageForReprint(HBProtocol& p, int32_t printed);

// How a generation 01 or 02 job's end is awaited.
struct JobEndWait {
    // Status codes that put the paper question to the monitor.
    bool (*asksPaper)(int code);
    // After the monitor acknowledged the question: 0 or an error; may be null.
    int32_t (*acknowledged)();
    int32_t (*periodicalCheck)();
    // After the check: a result that ends the wait, if any; may be null.
    std::optional<int32_t> (*afterCheck)();
};
// Polls until the printer no longer runs this job and no question is open,
// with the periodic check every kPollIntervalMs: 0, the first error or the
// wait's end.
int32_t waitJobEnd(const JobEndWait& wait);

// Starts spooling the page into a fresh spool file: 0 or kProtocolSpoolFailed.
int32_t startPageSpool(HBProtocol& p);

}  // namespace ferlay
