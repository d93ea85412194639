#pragma once
// The answer lines of command jobs: printed by the command filter on
// standard error, where the scheduler turns them into the queue's state,
// from which the senders of command_job.h read them.
//
// Each writer carries its text in the queue's "marker-message", replacing
// the earlier reply there ("ATTR: marker-message='...'", the text escaped as
// the marker message needs). No state reason carries a reply: reasons are
// keywords of the print protocol ([a-z0-9._-]), and a printer's text is none.
// A status reply's text stops at the first CR or LF, its blanks, commas and
// other control characters become '_'.

#include <cstdint>

#include "cmdaxa_core_export.h"

extern "C" {

// A status reply: a text whose second to fourth characters are "ST:"
// becomes "@ZRK_STATUS_CODE=" and the text from its fifth character;
// otherwise the text with blanks turned into '_'. At most 1023 characters.
CMDAXA_EXPORT void attributesCommandStatus(const char* text);
CMDAXA_EXPORT void attributesCommandInquireCmd(const char* text);
CMDAXA_EXPORT void attributesCommandTotalStatusMib(const char* text);
CMDAXA_EXPORT void attributesCommandTotalStatusMib2(const char* text);
CMDAXA_EXPORT void attributesCommandGetDefault(const char* text);
CMDAXA_EXPORT void attributesCommandGetMibInfo(const char* text);
// The marker message "ERRORCODE=<number>".
CMDAXA_EXPORT void attributesCommandERRORCode(int32_t number);
}
