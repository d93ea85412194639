#pragma once
// Job-language inquiries: "@ZRK INQUIRE <keyword>" sent over an I/O handler
// with status reports stopped around it, and the printer's answer text
// handed back. None of these functions takes the printer's busy flag;
// callers that need exclusion check it themselves.

#include <cstdint>

#include "cmdaxa_core_export.h"
#include "common/io_handler.h"
#include "common/zrk_status.h"

// The answer buffer of an inquiry holds at least this many bytes.
#define INQUIRY_ANSWER_BYTES 1024

extern "C" {

// Opens the handler (tried again every 1/6 second for 15 seconds), stops
// status reports, asks for the keyword, reads replies until one carries it
// and copies its text (the reply behind its 4-byte header, terminated) into
// answer (INQUIRY_ANSWER_BYTES bytes), resumes status reports and closes.
// 0; the Open result; 1 for a write or flush that stayed busy; -1 for a
// reply that never came; -50 for a NULL argument; another failing step's
// result as it came. A failing write or flush sets statusCode to -1.
CMDAXA_EXPORT int32_t hostBaseInquireCommandSub(CXIOHandler* handler, _ZRKStatus* status, char* keyword, char* answer);
// The same on a handler made from the record's cached address: 0 for a NULL
// record or an empty cache (nothing asked).
CMDAXA_EXPORT int32_t hostBaseInquireCommand(_ZRKStatus* status, char* keyword, char* answer);
// The inquiry for "TOTALSTATUS".
CMDAXA_EXPORT int32_t GetTotalStatus(char* answer, _ZRKStatus* status);

// The sending steps: "@ZRK RQ STATUS = 0 " and CR LF, flushed; and
// "@ZRK INQUIRE ", the keyword and CR LF, flushed. On a failure statusCode
// is -1, the handler is closed and the failure returned; else 0.
CMDAXA_EXPORT int32_t hostBaseRequestStopCommandSend(CXIOHandler* handler, _ZRKStatus* status);
CMDAXA_EXPORT int32_t hostBaseInquireCommandSend(CXIOHandler* handler, _ZRKStatus* status, char* keyword);
}
