#pragma once
// Command jobs: small jobs of the type "application/vnd.cups-command" sent
// to a queue through the scheduler, answered by the queue's command filter
// with the lines of reply_writers.h, and read back from the queue's state.
//
// Each sender opens its own scheduler connection, submits one job and, when
// it waits for an answer, looks at the queue's state only once its own job
// has ended, so that it never takes the answer of an earlier job. Senders
// return 0, -1 for no connection, a rejected job, an unreadable state or no
// answer in time, or the printer-side error number of an error reply.

#include <cstdint>

#include "cmdaccess/module_type.h"
#include "cmdaxa_core_export.h"
#include "common/zrk_status.h"
#include "modeltables/capability_record.h"

// The total-status record: a signed 32-bit length and the text behind it.
struct TotalStatusRecord {
    int32_t length;
    char text[508 + 508 + 1];
};

extern "C" {

// Submits a command file holding only the command line; job-name "".
CMDAXA_EXPORT int32_t sendCommandToCommandFilter(const char* queue, const char* commandLine, const char* ignored);

// Fills the status record from a status reply for the requester (module
// types 6 and 9 submit a status job; 3 and 7 only read; others accept no
// reply); stores the queue's printer-state number on success. A status job
// still running at the deadline is cancelled; a reply that only it can have
// posted is still taken.
CMDAXA_EXPORT int32_t getPrinterStatusFromCommandFilter(_TabrixEnvironment* env, const char* queue,
                                                        _ModuleType requester, _ZRKStatus* status,
                                                        int32_t* printerState);

// The queue's printer-state number (3, 4, 5), -1 when it cannot be read.
CMDAXA_EXPORT int32_t isPrinterWorkingSub(const char* queue);

// Sheet 1, 2 configuration, 3 supplies, 4 usage history, others the plain
// status command; no answer is awaited.
CMDAXA_EXPORT int32_t sendStatusSheetCmdToCommandFilerSub(const char* queue, uint32_t sheet);

// One job-language question (a single line: a CR or LF refuses it with -1);
// the answer goes to answer (at least 1024 bytes).
CMDAXA_EXPORT int32_t getInquireCommandFromCommandFilter(const char* queue, const char* question, char* answer,
                                                         int32_t* printerState);

CMDAXA_EXPORT int32_t getTotalStatusMibFromCommandFilter(const char* queue, TotalStatusRecord* out,
                                                         int32_t* printerState);
CMDAXA_EXPORT int32_t getTotalStatusMib2FromCommandFilter(const char* queue, TotalStatusRecord* out,
                                                          int32_t* printerState);

// Raw printer command bytes up to the first zero byte (at most 189).
CMDAXA_EXPORT int32_t sendPrinterCommandToCommandFilter(const char* queue, const char* command);

// An encoded host-based command list (one line); env and status are not used.
CMDAXA_EXPORT int32_t execHBPrinterCommandToCommandFilter(_TabrixEnvironment* env, _ZRKStatus* status,
                                                          const char* queue, const char* encodedCommands);

// Default-value questions (one line each); answer of at least 1024 bytes.
CMDAXA_EXPORT int32_t getDefaultStatusFromCommandFilterSub(const char* queue, const char* request, char* answer,
                                                           int32_t* printerState);
CMDAXA_EXPORT int32_t getMibInfoFromCommandFilterSub(const char* queue, void* ignored1, void* ignored2,
                                                     const char* request, char* answer, int32_t* printerState);
}
